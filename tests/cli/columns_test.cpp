// Delimited files: the record reader on its own (checked against Python's
// csv module on the fixtures) and validate/decode --column on spreadsheet
// exports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "columns.h"
#include "delimited.h"
#include "byte_order_mark.h"
#include "lines.h"
#include "run_cnp.h"

namespace {

using Fields = std::vector<std::string>;

struct Record {
    std::uint64_t row;
    std::string bytes;
    // True when the record's line end was CRLF rather than LF, as for "a,b\r\n". A record with no
    // line end at the close of the input has it false.
    bool crlf;
    // True for a record whose opening quote never closed. Such a record is reported as its first
    // line alone, and the lines after it are read again as records.
    bool unclosedQuote;

    // Compares all four members, so EXPECT_EQ on vectors of records notices a difference in any
    // one of them.
    bool operator==(const Record& other) const
    {
        return row == other.row && bytes == other.bytes && crlf == other.crlf &&
               unclosedQuote == other.unclosedQuote;
    }
};

// Lets gtest print a Record in failure messages. The CRLF and unclosed marks appear only when set,
// so a plain record prints as {row 1, "a"} and an open one as {row 2, ""b,c", unclosed}.
std::ostream& operator<<(std::ostream& out, const Record& record)
{
    return out << "{row " << record.row << ", \"" << record.bytes << "\"" << (record.crlf ? ", CRLF" : "")
               << (record.unclosedQuote ? ", unclosed" : "") << "}";
}

// Record handler given to BasicRecordSplitter. It is called once per record, in input order, and
// stores each record's bytes in a string of its own, so the list can be compared once feeding has
// ended.
struct Collect {
    std::vector<Record> records;
    void operator()(const cli::DelimitedRecord& record)
    {
        records.push_back({record.row, std::string(record.bytes), record.crlf, record.unclosedQuote});
    }
};

// The input fed in blocks of `size` bytes (0: at once), a byte-order mark
// at its start skipped as the commands skip it.
std::vector<Record> recordsOf(const std::string& input, char delimiter, std::size_t size = 0)
{
    // The splitter calls back into this collector, and the wrapper in front of it drops a leading
    // byte-order mark before any byte reaches the splitter.
    Collect collect;
    cli::BasicRecordSplitter<Collect> splitter(delimiter, collect);
    cli::WithoutByteOrderMark<cli::BasicRecordSplitter<Collect>> reader(splitter);
    // A size of 0 turns into a step one longer than the input, so the loop feeds the whole input
    // in one call. For "a\nb" with size 2 the feeds are "a\n" and "b". Empty input is never fed,
    // and only finish runs.
    const std::size_t step = size == 0 ? input.size() + 1 : size;
    for (std::size_t start = 0; start < input.size(); start += step)
        reader.feed(std::string_view(input).substr(start, step));
    // Needed to hand on a last record that has no line end, such as "b" in "a\nb", and a record
    // whose quote is still open at the end of the input.
    reader.finish();
    return collect.records;
}

// One table row: a name for failure messages, the bytes to read, and the records expected from
// them.
struct RecordCase {
    const char* name;
    std::string input;
    std::vector<Record> records;
};

TEST(DelimitedReader, RecordsEndAtLineEndsOutsideQuotes)
{
    const RecordCase cases[] = {
        {"empty input", "", {}},
        {"LF and CRLF", "a,b\r\nc,d\n", {{1, "a,b", true, false}, {2, "c,d", false, false}}},
        {"no line end after the last record", "a\nb", {{1, "a", false, false}, {2, "b", false, false}}},
        {"empty lines are records", "\n\r\nx\n", {{1, "", false, false}, {2, "", true, false}, {3, "x", false, false}}},
        {"line ends inside quotes", "1,\"a\r\nb\nc\",2\r\n3\n",
         {{1, "1,\"a\r\nb\nc\",2", true, false}, {2, "3", false, false}}},
        {"doubled quotes do not close", "\"a\"\"\n\"\"b\",c\n", {{1, "\"a\"\"\n\"\"b\",c", false, false}}},
        {"a quote inside an unquoted field is a character", "ab\"c,d\ne\"\n",
         {{1, "ab\"c,d", false, false}, {2, "e\"", false, false}}},
        {"a lone CR is a character", "a\rb,c\n", {{1, "a\rb,c", false, false}}},
        {"byte-order mark skipped", "\xEF\xBB\xBFid\n1\n", {{1, "id", false, false}, {2, "1", false, false}}},
        {"a lone first byte of the mark is kept", "\xEF" "id\n", {{1, "\xEF" "id", false, false}}},
        // The rest of the input after the first line of a record whose quote
        // never closes is read again as records.
        {"unclosed quote, the next lines read again", "a\n\"b,c\nd,e\r\nf\n",
         {{1, "a", false, false}, {2, "\"b,c", false, true}, {3, "d,e", true, false}, {4, "f", false, false}}},
        {"unclosed quote on the last line", "a\n\"b", {{1, "a", false, false}, {2, "\"b", false, true}}},
        // Read whole, the quote of "b closes the one of "a; read again after
        // the first line, it opens a field that the quote of "c closes.
        {"the rest is read afresh", "\"a\n\"b,\"c\n",
         {{1, "\"a", false, true}, {2, "\"b,\"c", false, false}}},
    };
    // Every case is read whole and again in blocks of 1, 2, 3 and 5 bytes. This lets a CRLF pair,
    // a doubled quote and the three bytes of the mark fall across block edges, and the records
    // must come out the same each time.
    for (const RecordCase& c : cases)
        for (std::size_t size : {0u, 1u, 2u, 3u, 5u})
            EXPECT_EQ(recordsOf(c.input, ',', size), c.records) << c.name << ", blocks of " << size;
}

TEST(DelimitedReader, FieldsAreTakenAsWritten)
{
    struct Case {
        std::string record;
        char delimiter;
        Fields fields;
    };
    // An empty record has no fields at all, while a lone delimiter gives two empty ones. A
    // delimiter other than the one passed is ordinary text, and spaces around a field are kept.
    const Case cases[] = {
        {"", ',', {}},
        {",", ',', {"", ""}},
        {"a,b", ';', {"a,b"}},
        {" a , b ", ',', {" a ", " b "}},
        {"\"a,b\",c", ',', {"a,b", "c"}},
        {"\"a\"\"b\"", ',', {"a\"b"}},
        {"\"\"", ',', {""}},
        {"\"\",\"\"\"\"", ',', {"", "\""}},
        {"\"a\nb\"\tc", '\t', {"a\nb", "c"}},
        // After the closing quote the field goes on to the delimiter, and a
        // quote not at the start of a field is a character: Python's csv
        // reads them so.
        {"\"ab\"cd,e", ',', {"abcd", "e"}},
        {"\"a\"\"b\"c\"d", ',', {"a\"bc\"d"}},
        {" \"a,b\"", ',', {" \"a", "b\""}},
        {"\"open,to the end", ',', {"open,to the end"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cli::fieldsOf(c.record, c.delimiter), c.fields) << c.record;

    // Index 2 counts from zero, so this picker takes the third field of comma-separated records.
    cli::FieldPicker third(',', 2);
    std::string_view field;
    // Set by pick to the number of fields it found; read after a failed pick.
    std::size_t count = 0;
    // The fields are 1 | a,"b | x"y | 4. The quoted comma does not split the record and the
    // doubled quote becomes one, so the third field is x"y with its quoting removed.
    EXPECT_TRUE(third.pick("1,\"a,\"\"b\",\"x\"\"y\",4", field, count));
    EXPECT_EQ(field, "x\"y");
    // "1,\"a,b\"" has only two fields, because the comma sits inside quotes. The pick fails and
    // count reports those two.
    EXPECT_FALSE(third.pick("1,\"a,b\"", field, count));
    EXPECT_EQ(count, 2u);
}

TEST(DelimitedReader, DelimiterOfTheHeaderLine)
{
    // Each case pairs a header line with the delimiter expected from it. In "a,b;c;d\te" the
    // semicolon occurs twice against one comma and one tab. In the quoted case the commas inside
    // quotes do not outweigh the semicolons. A line with no delimiter, or an empty one, yields the
    // comma.
    const std::pair<std::string, char> cases[] = {
        {"id,nume,cnp", ','},
        {"id;nume;cnp", ';'},
        {"id\tnume\tcnp", '\t'},
        {"\"a,b,c\";\"d\";e", ';'},
        {"cnp", ','},
        {"", ','},
        {"a,b;c;d\te", ';'},
    };
    for (const auto& [line, delimiter] : cases)
        EXPECT_EQ(cli::detectDelimiter(line), delimiter) << line;
}

// Python's csv module, with the fixture's delimiter, reads the same fields
// as the reader does, record for record (an empty line is a record without
// fields for both).
std::vector<Fields> pythonRecords(const std::string& path, char delimiter)
{
    // newline='' leaves line ends inside quoted fields to the csv reader, as the C++ splitter
    // handles them. utf-8-sig drops the byte-order mark as WithoutByteOrderMark does. Each record
    // is printed as one JSON array of strings.
    const std::string script =
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
        "    for row in csv.reader(f, delimiter=sys.argv[2]):\n"
        "        print(json.dumps(row))\n";
    const std::string scriptPath = writeFile("read_csv.py", script);
    // The delimiter goes through the shell in single quotes, so a tab or a semicolon arrives as
    // one argument instead of being taken as white space or a command separator.
    const std::string command = CNP_PYTHON " " + scriptPath + " " + path + " '" +
                                std::string(1, delimiter) + "'";
    std::vector<Fields> records;
    // pclose is the deleter, so the pipe is closed and the child reaped when the function returns.
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char buffer[4096];
    std::string out;
    // Reads until fread returns 0, so output longer than the buffer is kept whole.
    while (const std::size_t got = fread(buffer, 1, sizeof buffer, pipe.get()))
        out.append(buffer, got);
    std::istringstream text(out);
    // One JSON line per record. An empty CSV line prints [] and becomes a record with no fields,
    // as fieldsOf gives for empty bytes.
    for (std::string line; std::getline(text, line);)
        records.push_back(nlohmann::json::parse(line).get<Fields>());
    return records;
}

TEST(DelimitedReader, AgreesWithPythonCsvOnTheFixtures)
{
    const std::pair<const char*, char> fixtures[] = {
        {"spreadsheet-semicolon-crlf.csv", ';'},
        {"quoted.csv", ','},
        {"no-header.tsv", '\t'},
        {"short-record.csv", ','},
    };
    for (const auto& [name, delimiter] : fixtures) {
        const std::vector<Fields> expected = pythonRecords(fixture(name), delimiter);
        // An empty list would mean Python printed nothing for a fixture that has records.
        // Comparing against it would prove nothing about the reader.
        ASSERT_FALSE(expected.empty()) << name;
        // The reader's records are built whole and in blocks of 1 and 7 bytes, and each set must
        // match Python's.
        for (std::size_t size : {0u, 1u, 7u}) {
            std::vector<Fields> ours;
            // Only the bytes of each record are split into fields; the row, CRLF and unclosed
            // flags play no part in this comparison.
            for (const Record& record : recordsOf(readWhole(fixture(name)), delimiter, size))
                ours.push_back(cli::fieldsOf(record.bytes, delimiter));
            EXPECT_EQ(ours, expected) << name << ", blocks of " << size;
        }
    }
}

// What a ColumnReader hands on, written down in one line per call.
struct Transcript {
    // One line per callback, appended in the order the ColumnReader makes the calls, so a single
    // string comparison checks both the calls and their order.
    std::string calls;

    // Receives the input name; ignored here, since the test checks only the calls about rows.
    void input(const std::string&) {}

    // Records the header's row, the delimiter detected or given, and the number of fields the
    // header has.
    void header(const cli::DelimitedRecord& record, char delimiter, std::size_t fields)
    {
        calls += "header " + std::to_string(record.row) + " " + delimiter + " " + std::to_string(fields) + "\n";
    }
    // Records the chosen column's text, its quoting already removed, with the row of its record.
    void field(const cli::DelimitedRecord& record, std::string_view text, char)
    {
        calls += "field " + std::to_string(record.row) + " " + std::string(text) + "\n";
    }
    // Records a row that could not give a field, with the reason the reader also writes to its
    // error stream.
    void fault(const cli::DelimitedRecord& record, std::string_view reason, char)
    {
        calls += "fault " + std::to_string(record.row) + " " + std::string(reason) + "\n";
    }
    // Records a row whose record is an empty line.
    void blank(const cli::DelimitedRecord& record) { calls += "blank " + std::to_string(record.row) + "\n"; }
    // Records bytes the reader passes over, written as they came.
    void skipped(std::string_view bytes) { calls += "skipped " + std::string(bytes) + "\n"; }
    // Records the row of a record that the reader reports through this call.
    void longRecord(const cli::DelimitedRecord& record, std::string_view, char)
    {
        calls += "long " + std::to_string(record.row) + "\n";
    }
};

// The delimiter is detected from the header line however the input arrives:
// here a byte at a time, the header's line end in the middle of CRLF.
TEST(DelimitedReader, ColumnOfRecordsFedAByteAtATime)
{
    // A header with semicolons, whose LF arrives apart from its CR when fed bytewise. Row 2 holds
    // a quoted field containing a semicolon. Row 3 is empty and row 4 has only two fields. Row 5
    // quotes its CNP and has no final line end.
    const std::string input = "id;Nume;CNP\r\n1;\"Pop; Ion\";1800101221144\r\n\r\n2;Ana\r\n3;x;\"5000229400019\"";
    cli::ColumnChoice choice;
    // Lowercase while the header says CNP; the expected calls show the name still finds the third
    // column.
    choice.name = "cnp";
    Transcript transcript;
    std::ostringstream errors;
    cli::ColumnReader<Transcript> reader(choice, transcript, errors, nullptr);
    // Names the input; the name appears in the error message as "list.csv".
    reader.begin("list.csv");
    for (char c : input)
        reader.feed(std::string_view(&c, 1));
    // Row 5 has no line end, so only finish hands it on.
    reader.finish();
    // The detected delimiter is ';' with 3 header fields. The quoted "Pop; Ion" does not shift the
    // columns, the empty row 3 is reported as blank, and the quotes around the last CNP are
    // removed.
    EXPECT_EQ(transcript.calls,
              "header 1 ; 3\n"
              "field 2 1800101221144\n"
              "blank 3\n"
              "fault 4 2 fields, no column 3\n"
              "field 5 5000229400019\n");
    // A fault also goes to the error stream as "cnp: <input>: row N: <reason>".
    EXPECT_EQ(errors.str(), "cnp: list.csv: row 4: 2 fields, no column 3\n");
    // After at least one fault the reader reports that a fault was seen.
    EXPECT_TRUE(reader.faultSeen());
}

TEST(Columns, ValidateNamesEachVerdictByItsRow)
{
    // Each case gives a name, the arguments, standard input, expected standard output, expected
    // standard error and exit status. Some standard error expectations are only a fragment of the
    // message. With --column, a verdict line is the row, the field, the verdict and any reason,
    // separated by tabs. When several inputs are named, the input comes first, as "-". A record of
    // 1 MiB of commas holds 1048576 delimiters and so 1048577 fields. That is the largest column
    // number accepted. 4294967297, cut to 32 bits, would be 1, and it is refused like any other
    // too-large number.
    const CommandCase cases[] = {
        {"spreadsheet export: mark, semicolons, CRLF; name in any case",
         {"validate", "--column", "cnp", fixture("spreadsheet-semicolon-crlf.csv")}, "",
         "2\t1800101221144\tvalid\n"
         "3\t2750305401235\tinvalid\tcontrol digit is 5, expected 1\n"
         "4\t5000229400019\tvalid\n",
         "", 1},
        {"column by number, delimiter named",
         {"validate", "--column", "3", "--delimiter", ";", fixture("spreadsheet-semicolon-crlf.csv")}, "",
         "2\t1800101221144\tvalid\n"
         "3\t2750305401235\tinvalid\tcontrol digit is 5, expected 1\n"
         "4\t5000229400019\tvalid\n",
         "", 1},
        // A quoted line end makes one row of two lines; the empty line is a
        // row of its own; spaces around a field stay.
        {"quoted commas, quotes and line ends",
         {"validate", "--column", "CNP", fixture("quoted.csv")}, "",
         "2\t1800101221144\tvalid\n"
         "3\t 1800101221144 \tinvalid\texpected 13 characters, got 15; --compact would remove the 2 "
         "spaces, tabs and dashes\n"
         "4\t5000229400019\tvalid\n"
         "6\t1800101221144\tvalid\n"
         "7\t\tblank\n"
         "8\t18001\"01221144\tinvalid\texpected 13 characters, got 14\n",
         "", 1},
        {"--compact drops the spaces around a field",
         {"validate", "--column", "cnp", "--compact", "--quiet", "--summary", fixture("quoted.csv")},
         "", "6 checked, 4 valid, 1 invalid, 1 blank\n  1 length\n", "", 1},
        {"no header, tab",
         {"validate", "--column", "1", "--no-header", "--delimiter", "tab", fixture("no-header.tsv")}, "",
         "1\t1800101221144\tvalid\n"
         "2\t2750305401235\tinvalid\tcontrol digit is 5, expected 1\n"
         "3\t5000229400019\tvalid\n",
         "", 1},
        {"short record: reported, the rows after it judged",
         {"validate", "--column", "cnp", fixture("short-record.csv")}, "",
         "2\t1800101221144\tvalid\n4\t5000229400019\tvalid\n",
         "cnp: " + fixture("short-record.csv") + ": row 3: 2 fields, no column 3\n", 2},
        {"unclosed quote: reported, the rows after it judged",
         {"validate", "--column", "cnp", fixture("unclosed-quote.csv")}, "",
         "2\t1800101221144\tvalid\n4\t5000229400019\tvalid\n",
         "cnp: " + fixture("unclosed-quote.csv") +
             ": row 3: quoted field not closed before the end of the input\n",
         2},
        {"column name not in the header: that input skipped, the next read",
         {"validate", "--column", "cod", "-", fixture("no-header.tsv")}, "cod\n1800101221144\n",
         "-\t2\t1800101221144\tvalid\n",
         "cnp: " + fixture("no-header.tsv") +
             ": no column \"cod\" in the header (row 1), which has 2 columns: \"1800101221144\", "
             "\"Popescu Ion\"\n",
         2},
        {"column number past the header", {"validate", "--column", "4", "-"}, "a,b\n1,2\n", "",
         "cnp: standard input: no column 4 in the header (row 1), which has 2 columns: \"a\", \"b\"", 2},
        {"each file has its own header and rows",
         {"validate", "--column", "cnp", fixture("no-header.tsv"), "-"},
         "x;CNP\n1;5000229400019\n", "-\t2\t5000229400019\tvalid\n", "no column \"cnp\"", 2},
        {"empty input", {"validate", "--column", "cnp", "--quiet", "--summary"}, "",
         "0 checked, 0 valid, 0 invalid, 0 blank\n", "", 0},
        {"header only", {"validate", "--column", "cnp"}, "id,cnp\r\n", "", "", 0},
        {"a CNP argument is a file name here", {"validate", "--column", "1", "1800101221144"}, "", "",
         "cnp: 1800101221144: No such file or directory", 2},
        {"no header: a name is refused", {"validate", "--column", "cnp", "--no-header"}, "", "",
         "cnp: --column cnp: without a header (--no-header) the column is a number", 2},
        {"column 0", {"validate", "--column", "0"}, "", "", "cnp: --column 0: columns are counted from 1", 2},
        {"column 0 with zeros before", {"validate", "--column", "000"}, "", "",
         "cnp: --column 000: columns are counted from 1", 2},
        {"zeros before a column number", {"validate", "--column", "0002"}, "a,b\n1,1800101221144\n",
         "2\t1800101221144\tvalid\n", "", 0},
        // Before, "no column 999999999" for both: a number the user never typed.
        {"a number too long to hold", {"validate", "--column", "99999999999999999999"}, "a,b\n", "",
         "cnp: --column 99999999999999999999: more columns than a record of 1 MiB holds (1048577 at most)\n",
         2},
        {"2^32 + 1", {"validate", "--column", "4294967297"}, "a,b\n", "",
         "cnp: --column 4294967297: more columns than a record of 1 MiB holds (1048577 at most)\n", 2},
        {"one past the most a record of 1 MiB holds", {"validate", "--column", "1048578"}, "a,b\n", "",
         "cnp: --column 1048578: more columns than a record of 1 MiB holds (1048577 at most)\n", 2},
        {"the most a record of 1 MiB holds is looked for", {"validate", "--column", "1048577"}, "a,b\n", "",
         "cnp: standard input: no column 1048577 in the header (row 1), which has 2 columns: \"a\", \"b\"\n", 2},
        {"unknown delimiter", {"validate", "--column", "1", "--delimiter", ":"}, "", "",
         "cnp: --delimiter :: expected , or ; or tab or |", 2},
        {"delimiter without column", {"validate", "--delimiter", ";"}, "", "",
         "cnp: --delimiter: only with --column", 2},
        {"a record of 1 MiB of delimiters has 1048577 columns", {"validate", "--column", "1048577", "--no-header"},
         std::string(1024 * 1024, ',') + "\n", "1\t\tblank\n", "", 0},
    };
    // Runs each case and checks its output, errors and status against the table.
    for (const CommandCase& c : cases)
        expectRun(c);
}

TEST(Columns, AnnotateWritesTheRecordsBackWithTheVerdict)
{
    // --annotate writes cnp_valid and cnp_reason in front of every record, joined with the input's
    // own delimiter, and leaves the rest of each record's bytes as read. A reason holding the
    // delimiter is quoted. A blank cell gets no verdict and the reason "blank". An empty line
    // stays empty. Without a header no header fields are added.
    const CommandCase cases[] = {
        {"same delimiter, same bytes, CRLF and byte-order mark kept",
         {"validate", "--column", "CNP", "--annotate", fixture("spreadsheet-semicolon-crlf.csv")}, "",
         "\xEF\xBB\xBF" "cnp_valid;cnp_reason;id;Nume;CNP;Oras\r\n"
         "true;;1;Popescu Ion;1800101221144;Iasi\r\n"
         "false;control digit is 5, expected 1;2;\"Ionescu; Maria\";2750305401235;Bucuresti\r\n"
         "true;;3;Pop Ana;5000229400019;\"Cluj-Napoca\"\r\n",
         "", 1},
        {"quoting of the record untouched, reason quoted for the comma",
         {"validate", "--column", "cnp", "--annotate", fixture("quoted.csv")}, "",
         "cnp_valid,cnp_reason,id,nume,cnp,oras\n"
         "true,,1,\"Popescu, Ion\",1800101221144,Iasi\n"
         "false,\"expected 13 characters, got 15; --compact would remove the 2 spaces, tabs and "
         "dashes\",2,\"Dumitru \"\"Mitica\"\" Pop\", 1800101221144 ,Iasi\n"
         "true,,3,\"Pop\nAna\",5000229400019,\"Cluj, Napoca\"\n"
         "\n"
         "true,,5,Ion \"Nelu\" Dan,\"1800101221144\",\"\"\n"
         ",blank,6,,,\n"
         "false,\"expected 13 characters, got 14\",7,\"\",\"18001\"\"01221144\",x\n",
         "", 1},
        // Before, the short record got the field it lacked appended.
        {"short record keeps its row and its bytes, the reason in place of a verdict",
         {"validate", "--column", "cnp", "--annotate", fixture("short-record.csv")}, "",
         "cnp_valid,cnp_reason,id,nume,cnp\n"
         "true,,1,Popescu Ion,1800101221144\n"
         ",\"2 fields, no column 3\",2,Ionescu Maria\n"
         "true,,3,Pop Ana,5000229400019\n",
         "row 3: 2 fields, no column 3", 2},
        {"no header: none added",
         {"validate", "--column", "1", "--no-header", "--annotate", fixture("no-header.tsv")}, "",
         "true\t\t1800101221144\tPopescu Ion\n"
         "false\tcontrol digit is 5, expected 1\t2750305401235\t\"Ionescu\tMaria\"\n"
         "true\t\t5000229400019\tPop Ana\n",
         "", 1},
        // Before, the quote was left open and swallowed the next record.
        {"unclosed quote in the header: the header is its first line, its quote closed",
         {"validate", "--column", "1", "--annotate"}, "cnp,\"x\n1800101221144,1\n",
         "cnp_valid,cnp_reason,cnp,\"x\"\ntrue,,1800101221144,1\n",
         "row 1: quoted field not closed", 2},
        {"annotate needs a column", {"validate", "--annotate"}, "", "",
         "cnp: --annotate: only with --column", 2},
    };
    // Runs each annotate case the same way as the validate table.
    for (const CommandCase& c : cases)
        expectRun(c);
}

// The row goes with the decoded fields in every format, as the line of the
// record in JSON and CSV. Only the row and
// the verdict are looked at here; the fields themselves are decode's own.
TEST(Columns, DecodeNamesEachRecordByItsRow)
{
    // Column 1 without a header. The empty second line gets no object, so two objects come back,
    // for rows 1 and 3. The second CNP is invalid, which gives status 1.
    const CommandRun json = runCnp({"decode", "--column", "1", "--no-header", "--format", "json"},
                                   "1800101221144,x\n\n5000229400018,y\n");
    EXPECT_EQ(json.status, 1);
    std::vector<nlohmann::json> objects;
    std::istringstream jsonLines(json.out);
    for (std::string line; std::getline(jsonLines, line);)
        objects.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(objects.size(), 2u);
    // "line" carries the row of the record the CNP came from.
    EXPECT_EQ(objects[0]["line"], 1);
    EXPECT_EQ(objects[0]["cnp"], "1800101221144");
    EXPECT_EQ(objects[0]["valid"], true);
    EXPECT_EQ(objects[1]["line"], 3);
    EXPECT_EQ(objects[1]["valid"], false);

    // Semicolon input is detected from its header, while the CSV written out uses commas. It is
    // split back with the same reader to check the columns.
    const CommandRun csv = runCnp({"decode", "--column", "cnp", "--format", "csv"},
                                  "id;cnp\n7;5000229400019\n");
    EXPECT_EQ(csv.status, 0);
    std::vector<Fields> rows;
    for (const Record& record : recordsOf(csv.out, ','))
        rows.push_back(cli::fieldsOf(record.bytes, ','));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "line");
    EXPECT_EQ(rows[1][0], "2");
    // The cnp column is found by its header name, so the test holds whatever position decode gives
    // it after "line".
    const auto cnpColumn = std::find(rows[0].begin(), rows[0].end(), "cnp") - rows[0].begin();
    ASSERT_LT(static_cast<std::size_t>(cnpColumn), rows[1].size());
    EXPECT_EQ(rows[1][cnpColumn], "5000229400019");

    // --compact removes the dash before judging. The text report must start with the row, as
    // "Rand: 2", then the CNP in its compacted form.
    const CommandRun text = runCnp({"decode", "--column", "2", "--compact"}, "id,cnp\n1,1800101-221144\n");
    EXPECT_EQ(text.status, 0);
    // rfind from position 0 returns 0 only if the output starts with the expected text.
    EXPECT_EQ(text.out.rfind("Rand: 2\nCNP: 1800101221144\n", 0), 0u) << text.out;
}

// A quoted field far longer than a read block, between ordinary records.
TEST(Columns, RecordLongerThanAReadBlock)
{
    // Header row 1, then 20000 valid records as rows 2 to 20001.
    std::string input = "id,cnp\n";
    for (int i = 0; i < 20000; ++i)
        input += "1,\"1800101221144\"\n";
    // Four read blocks of line ends, within the 1 MiB a record may have.
    input += "2,\"" + std::string(512 * 1024, '\n') + "\"\n3,5000229400019\n";
    const std::string path = writeFile("long.csv", input);
    // --quiet leaves only the summary on standard output.
    const CommandRun run = runCnp({"validate", "--column", "cnp", "--quiet", "--summary", path});
    // The long field holds line ends only: a blank cell.
    EXPECT_EQ(run.out, "20002 checked, 20001 valid, 0 invalid, 1 blank\n");
    EXPECT_EQ(run.status, 0);
    const CommandRun rows = runCnp({"validate", "--column", "cnp", path});
    // Row 20003 shows that the long record counts as one row, row 20002, despite its 524288 line
    // ends: rows count records, not lines.
    EXPECT_NE(rows.out.find("\n20003\t5000229400019\tvalid\n"), std::string::npos);
}

TEST(Columns, SkipRowsKeepsTheSpreadsheetsRowNumbers)
{
    const std::string title = fixture("title-lines.csv");
    // Skipped lines still count, so with --skip-rows 2 the header is row 3 and the first verdict
    // is row 4. When the header lacks the column, the message names a row close below that has it,
    // with the --skip-rows and --delimiter to use; the twelfth line is not looked at. A skipped
    // line of 300000 quotes is not read as a field, and one block cannot hold it. Skipping more
    // lines than a non-empty input has is an error, while empty input gives none.
    const CommandCase cases[] = {
        {"title lines skipped; a quote and delimiters in them are not read",
         {"validate", "--column", "COD NUMERIC PERSONAL", "--skip-rows", "2", "--compact", title}, "",
         "4\t1800101221144\tvalid\n"
         "5\t2750305401235\tinvalid\tcontrol digit is 5, expected 1\n"
         "6\t5000229400019\tvalid\n",
         "", 1},
        {"without --skip-rows the title is the header, and the row that names the column is shown",
         {"validate", "--column", "cod numeric personal", title}, "", "",
         "cnp: " + title + ": no column \"cod numeric personal\" in the header (row 1), which has 2 columns: "
         "\"Raport \"clienți\", \" iunie 2024;;\"; row 3 names it: try --skip-rows 2\n",
         2},
        {"a given delimiter that is not the header's is named too",
         {"validate", "--column", "cnp", "--delimiter", ","}, "Raport\nid;cnp\n1;1800101221144\n", "",
         "cnp: standard input: no column \"cnp\" in the header (row 1), which has 1 column: \"Raport\"; row 2 "
         "names it: try --skip-rows 1 --delimiter \";\"\n",
         2},
        {"rows far below are not looked at", {"validate", "--column", "cnp"},
         "Raport\n" + std::string(10, '\n') + "id;cnp\n", "",
         "cnp: standard input: no column \"cnp\" in the header (row 1), which has 1 column: \"Raport\"\n", 2},
        {"--skip-rows 0 skips nothing", {"validate", "--column", "cnp", "--skip-rows", "0"},
         "cnp\n1800101221144\n", "2\t1800101221144\tvalid\n", "", 0},
        {"with --no-header, lines above the first data row",
         {"validate", "--column", "1", "--no-header", "--skip-rows", "2"}, "Titlu\r\n\r\n1800101221144\r\n",
         "3\t1800101221144\tvalid\n", "", 0},
        {"a skipped line of any length, without a line end at the end of a block",
         {"validate", "--column", "cnp", "--skip-rows", "1"}, std::string(300000, '"') + "\ncnp\n1800101221144\n",
         "3\t1800101221144\tvalid\n", "", 0},
        {"more lines skipped than the input has", {"validate", "--column", "cnp", "--skip-rows", "3"},
         "a\nb", "", "cnp: standard input: --skip-rows 3 skips all 2 lines; nothing is left to read\n", 2},
        {"an empty input", {"validate", "--column", "cnp", "--skip-rows", "3"}, "", "", "", 0},
        {"not a number", {"validate", "--column", "cnp", "--skip-rows", "x"}, "", "",
         "cnp: --skip-rows x: expected the number of lines above the header, 0 or more\n", 2},
        {"a sign is not a number", {"validate", "--column", "cnp", "--skip-rows=+1"}, "", "",
         "cnp: --skip-rows +1: expected the number of lines above the header, 0 or more\n", 2},
        {"only with --column", {"validate", "--skip-rows", "1"}, "", "", "cnp: --skip-rows: only with --column\n", 2},
        {"decode rows alike", {"decode", "--column", "cnp", "--skip-rows", "1", "--format", "csv"},
         "Raport\ncnp\n1800101221144\n",
         "line,cnp,valid,reason,sex,sex_text,birth_date,year,month,month_name,day,county_code,county,"
         "registry_number,control_digit,year_of_century\n"
         "3,1800101221144,true,,M,Masculin,1980-01-01,1980,1,Ianuarie,1,22,Iasi,114,4,80\n",
         "", 0},
    };
    // Runs each skip-rows case through the same check.
    for (const CommandCase& c : cases)
        expectRun(c);
}

TEST(Columns, VerticalBarIsADelimiter)
{
    const std::string pipe = fixture("pipe-delimited.txt");
    // The verdicts shared by the detected and the given delimiter cases, which must agree.
    const std::string verdicts = "2\t1800101221144\tvalid\n3\t2750305401235\tinvalid\tcontrol digit is 5, expected 1\n";
    const CommandCase cases[] = {
        {"detected from the header", {"validate", "--column", "cnp", pipe}, "", verdicts, "", 1},
        {"given", {"validate", "--column", "3", "--delimiter", "|", pipe}, "", verdicts, "", 1},
        {"given to a comma file: one field", {"validate", "--column", "2", "--delimiter", "|"},
         "a,b\n1,1800101221144\n", "", "with --delimiter \",\" it has 2 columns", 2},
    };
    for (const CommandCase& c : cases)
        expectRun(c);

    // The annotated output keeps the | delimiter, and "Ana | Maria" stays quoted because it holds
    // it.
    const CommandRun annotated = runCnp({"validate", "--column", "cnp", "--annotate", pipe});
    EXPECT_EQ(annotated.out,
              "cnp_valid|cnp_reason|id|nume|cnp\n"
              "true||1|Pop, Ion|1800101221144\n"
              "false|control digit is 5, expected 1|2|\"Ana | Maria\"|2750305401235\n");
    const std::string path = writeFile("annotated_pipe.txt", annotated.out);
    // Python's csv reads the annotated output back with | as delimiter. The fields must be the
    // intended ones, with the comma in "Pop, Ion" left unquoted as plain text.
    const std::string script =
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
        "    print(json.dumps(list(csv.reader(f, delimiter='|'))))\n";
    EXPECT_EQ(nlohmann::json::parse(pythonOutput(script, path)), nlohmann::json::parse(R"([
        ["cnp_valid", "cnp_reason", "id", "nume", "cnp"],
        ["true", "", "1", "Pop, Ion", "1800101221144"],
        ["false", "control digit is 5, expected 1", "2", "Ana | Maria", "2750305401235"]])"));
}

}  // namespace
