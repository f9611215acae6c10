// cnp on real and hostile input: each table holds inputs built to break
// the program, or found breaking it in real registers, and what it does
// with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "run_cnp.h"

namespace {

// Each case names one argument and what cnp does with it. Most of these cannot be opened as files,
// so cnp prints a message on standard error and exits with status 2. Some are mostly digits, with
// a letter O, a space or a two-byte character among them; these are judged as one CNP text
// instead, printed as invalid with status 1. Going by the cases, a slash, a dot or a name made
// mostly of letters is enough to make an argument a path.
TEST(HostileInput, MissingFileOrMistypedCnp)
{
    // Fields in order: case name, arguments, standard input, expected standard output, expected
    // standard error, exit status. The space case also shows the reason naming --compact, which
    // would strip that space.
    const CommandCase cases[] = {
        // Not judged as a CNP, which would be one invalid text, status 1.
        {"a missing file of 13 characters is a missing file",
         {"validate", "--summary", "raport_01.csv"}, "", "",
         "cnp: raport_01.csv: No such file or directory", 2},
        {"a slash makes a path", {"validate", "dir/12345.txt"}, "", "",
         "cnp: dir/12345.txt: No such file or directory", 2},
        {"a name of letters mostly is a file", {"validate", "raport_ianuar"}, "", "",
         "cnp: raport_ianuar: No such file or directory", 2},
        {"a letter O among digits is still judged", {"validate", "18001O1221144"}, "",
         "18001O1221144\tinvalid\tcharacter 6 is not a digit\n", "", 1},
        {"a space among digits is still judged", {"validate", "1800101 21144"}, "",
         "1800101 21144\tinvalid\tcharacter 8 is a space, which --compact would remove\n", "", 1},
        {"13 characters of which one takes two bytes", {"validate", "18001\xC3\x9F" "1221144"}, "",
         "18001\xC3\x9F" "1221144\tinvalid\tcharacter 6 is not a digit\n", "", 1},
        {"12 digits and a dot: a file", {"validate", "180010122114."}, "", "",
         "cnp: 180010122114.: No such file or directory", 2},
    };
    for (const CommandCase& c : cases)
        expectRun(c);
}

}  // namespace

namespace {

// What Python's csv module reads from a file: one JSON array a record, and
// a first line "BOM" when the file starts with a UTF-8 byte-order mark.
std::string readWithPythonCsv(const std::string& path, char delimiter)
{
    const std::string script =
        "import csv, json, sys\n"
        "raw = open(sys.argv[1], 'rb').read()\n"
        "if raw.startswith(b'\\xef\\xbb\\xbf'): print('BOM')\n"
        "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
        "    for row in csv.reader(f, delimiter=sys.argv[2]):\n"
        "        print(json.dumps(row, ensure_ascii=False))\n";
    // The path writeFile returns is the one run, so the script sits in the scratch directory
    // beside the files it reads.
    const std::string scriptPath = writeFile("read_csv.py", script);
    // The delimiter is single-quoted so that ';' or a tab reaches Python as argv[2] rather than
    // being read by the shell. The path goes in unquoted, so it must hold no spaces or shell
    // characters. timeout 20 bounds the Python run.
    const std::string command = "timeout 20 /usr/bin/python3 " + scriptPath + " " + path + " '" +
                                std::string(1, delimiter) + "'";
    // Only Python's standard output is captured; its errors reach the test log, and the rows then
    // come back short and fail the comparison.
    FILE* pipe = popen(command.c_str(), "r");
    std::string rows;
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        rows.append(buffer, got);
    // pclose waits for Python to exit; its status is dropped, so a failed script shows only as
    // rows that differ.
    pclose(pipe);
    return rows;
}

// One run of validate --annotate over one or more files, checked by how Python's csv module reads
// the result.
struct AnnotateCase {
    const char* name;  // what could go wrong, and what holds
    // Written to the scratch directory and passed in this order. The order matters, because the
    // first file sets the header and the delimiter for the rest.
    std::vector<std::pair<std::string, std::string>> files;  // name, content
    std::vector<std::string> options;
    // One JSON array a record, with a "BOM" line first when the output starts with a byte-order
    // mark.
    std::string rows;  // as Python's csv reads the output
    // 0 when every record is valid, 1 when some are invalid, 2 when some record could not be
    // judged, as the cases show.
    int status;
};

// A file of the scratch directory as Python prints it in a list.
std::string quotedPath(const std::string& name)
{
    // Matches json.dumps only while the path holds no quote, backslash or control character, which
    // JSON would escape.
    return "\"" + scratchDirectory() + "/" + name + "\"";
}

}  // namespace

// The output puts cnp_valid and cnp_reason first, then cnp_file when several files are read, then
// the record's own fields unchanged. A record that cannot be judged keeps an empty cnp_valid, with
// its fault as the reason. In the semicolon case, the second file's header "cnp;x" read with a
// comma is one column named "cnp;x". It has no column "cnp", so its record comes back whole as one
// field with the row 1 reason. In the unclosed-quote case, the faulty record ends with its own
// line and the next line is judged alone.
TEST(HostileInput, AnnotateKeepsEveryRecord)
{
    // 1800101221145 differs from the valid 1800101221144 only in its last digit. The text is
    // already in JSON quotes, since it is spliced into the expected rows.
    const std::string controlReason = "\"control digit is 5, expected 4\"";
    const AnnotateCase cases[] = {
        {"extra field: the verdict comes first, not under the wrong column, and the extra "
         "field stays last",
         {{"extra.csv", "id,cnp\n1,1800101221145,note\n"}}, {"--column", "cnp"},
         "[\"cnp_valid\", \"cnp_reason\", \"id\", \"cnp\"]\n"
         "[\"false\", " + controlReason + ", \"1\", \"1800101221145\", \"note\"]\n", 1},
        {"byte-order mark: written back first",
         {{"bom.csv", "\xEF\xBB\xBF" "cnp,nume\n1800101221144,\xC8\x98tefan\n"}}, {"--column", "cnp"},
         "BOM\n[\"cnp_valid\", \"cnp_reason\", \"cnp\", \"nume\"]\n"
         "[\"true\", \"\", \"1800101221144\", \"\xC8\x98tefan\"]\n", 0},
        {"unclosed quote: written back closed, not open to swallow the next row",
         {{"open.csv", "cnp,nume\n1800101221144,\"Ion\n1800101221145,Ana\n"}}, {"--column", "cnp"},
         "[\"cnp_valid\", \"cnp_reason\", \"cnp\", \"nume\"]\n"
         "[\"\", \"quoted field not closed before the end of the input\", \"1800101221144\", \"Ion\"]\n"
         "[\"false\", " + controlReason + ", \"1800101221145\", \"Ana\"]\n", 2},
        // With several files each record names its own in cnp_file.
        {"two files: the header written once, not again mid-stream",
         {{"a.csv", "cnp,x\n1800101221144,1\n"}, {"b.csv", "cnp\n1800101221145\n"}}, {"--column", "cnp"},
         "[\"cnp_valid\", \"cnp_reason\", \"cnp_file\", \"cnp\", \"x\"]\n"
         "[\"true\", \"\", " + quotedPath("a.csv") + ", \"1800101221144\", \"1\"]\n"
         "[\"false\", " + controlReason + ", " + quotedPath("b.csv") + ", \"1800101221145\"]\n", 1},
        {"no header: later files as read, not padded to the first file's width",
         {{"wide.csv", "1800101221144,a,b\n"}, {"narrow.csv", "1800101221145\n"}},
         {"--column", "1", "--no-header"},
         "[\"true\", \"\", " + quotedPath("wide.csv") + ", \"1800101221144\", \"a\", \"b\"]\n"
         "[\"false\", " + controlReason + ", " + quotedPath("narrow.csv") + ", \"1800101221145\"]\n", 1},
        {"a later file in another delimiter is read with the first one's: its records come "
         "back, the missing column as their reason",
         {{"comma.csv", "cnp,x\n1800101221144,1\n"}, {"semicolon.csv", "cnp;x\n1800101221144;1\n"}},
         {"--column", "cnp"},
         "[\"cnp_valid\", \"cnp_reason\", \"cnp_file\", \"cnp\", \"x\"]\n"
         "[\"true\", \"\", " + quotedPath("comma.csv") + ", \"1800101221144\", \"1\"]\n"
         "[\"\", \"no column \\\"cnp\\\" in the header (row 1)\", " + quotedPath("semicolon.csv") +
         ", \"1800101221144;1\"]\n", 2},
    };
    for (const AnnotateCase& c : cases) {
        // --annotate and the case's options come before the files, which go last.
        std::vector<std::string> arguments{"validate", "--annotate"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        // The expected cnp_file values come from quotedPath, so the expectations hold only while
        // writeFile returns scratchDirectory() + "/" + name.
        for (const auto& [name, content] : c.files)
            arguments.push_back(writeFile(name, content));
        // Every case writes to the same file, replacing the last case's output. runCnp gets this
        // path as its third argument, and the file is read back from it afterwards.
        const std::string output = scratchDirectory() + "/annotated.csv";
        const CommandRun run = runCnp(arguments, "", output);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        // Comparing Python's reading rather than bytes accepts any CSV quoting cnp chooses, as
        // long as the fields come back the same.
        EXPECT_EQ(readWithPythonCsv(output, ','), c.rows) << c.name;
    }
}

// In text output, tab, CR, LF and the backslash become \t, \r, \n and \\. Control bytes, DEL,
// bytes that are not UTF-8, C1 controls and the listed invisible or bidirectional characters
// become lowercase \xNN. Other UTF-8 stays as it is. Lengths in the reasons count the raw input's
// characters, and a byte that is not UTF-8 counts as one. "\x7f\xff\xc2\x9b" gives 3. The tab case
// gives 13 + 1 + 5 = 19. The LF case joins two CNPs around an LF inside a quoted column value,
// giving 13 + 1 + 13 = 27 for row 2.
TEST(HostileInput, TextOutputCannotBeForged)
{
    // Written raw, a text would let `cut -f2` read a "valid" that the input
    // wrote, an LF make a row of its own, and ESC reach the terminal.
    const CommandCase cases[] = {
        {"a tab cannot make a column", {"validate"}, "1800101221145\tvalid\n",
         "1800101221145\\tvalid\tinvalid\texpected 13 characters, got 19\n", "", 1},
        {"a CR cannot hide the verdict", {"validate"}, "1800101221145\rX\n",
         "1800101221145\\rX\tinvalid\texpected 13 characters, got 15\n", "", 1},
        {"an LF in an argument stays in its one line",
         {"validate", "--column", "1", "-"}, "cnp\n\"1800101221144\n1800101221144\"\n",
         "2\t1800101221144\\n1800101221144\tinvalid\texpected 13 characters, got 27\n", "", 1},
        {"escape sequences do not reach the terminal", {"validate"}, "\x1b[2J1800101221144\n",
         "\\x1b[2J1800101221144\tinvalid\texpected 13 characters, got 17\n", "", 1},
        {"the backslash itself is escaped, so that the escapes are not ambiguous", {"validate"},
         "a\\tb\n", "a\\\\tb\tinvalid\texpected 13 characters, got 4\n", "", 1},
        {"DEL, a byte that is not UTF-8 and a C1 control (CSI)", {"validate"},
         "\x7f\xff\xc2\x9b\n", "\\x7f\\xff\\xc2\\x9b\tinvalid\texpected 13 characters, got 3\n", "", 1},
        {"a right-to-left override cannot show the columns in another order", {"validate"},
         "\xE2\x80\xAE" "4411221010081\n",
         "\\xe2\\x80\\xae4411221010081\tinvalid\texpected 13 characters, got 14\n", "", 1},
        {"the other bidirectional controls, each alone", {"validate"},
         "\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9\n",
         "\\xd8\\x9c\\xe2\\x80\\x8e\\xe2\\x80\\x8f\\xe2\\x80\\xaa\\xe2\\x81\\xa6\\xe2\\x81\\xa9"
         "\tinvalid\texpected 13 characters, got 6\n", "", 1},
        // Written raw, each looks like nothing on screen, so that an invalid
        // text would show as a valid CNP.
        {"a zero-width space inside 13 characters", {"validate"}, "180010\xE2\x80\x8B" "221144\n",
         "180010\\xe2\\x80\\x8b221144\tinvalid\tcharacter 7 is not a digit\n", "", 1},
        {"the line and paragraph separators", {"validate"}, "1800101221144\xE2\x80\xA8\n\xE2\x80\xA9" "1\n",
         "1800101221144\\xe2\\x80\\xa8\tinvalid\texpected 13 characters, got 14\n"
         "\\xe2\\x80\\xa91\tinvalid\texpected 13 characters, got 2\n", "", 1},
        {"a byte-order mark past the start of the input", {"validate"},
         "\xEF\xBB\xBF" "1800101221144\n\xEF\xBB\xBF" "1800101221144\n",
         "1800101221144\tvalid\n\\xef\\xbb\\xbf1800101221144\tinvalid\texpected 13 characters, got 14\n", "", 1},
        {"the zero-width non-joiner and joiner, the word joiner, an invisible operator", {"validate"},
         "\xE2\x80\x8C\xE2\x80\x8D\xE2\x81\xA0\xE2\x81\xA4\n",
         "\\xe2\\x80\\x8c\\xe2\\x80\\x8d\\xe2\\x81\\xa0\\xe2\\x81\\xa4\tinvalid\texpected 13 characters, got 4\n",
         "", 1},
        {"in decode's report", {"decode"}, "1800101221144\xE2\x80\x8B\n",
         "CNP: 1800101221144\\xe2\\x80\\x8b\n------------------\n"
         "Not decoded: expected 13 characters, got 14 (CNP INVALID)\n", "", 1},
        {"marks beside them stay as they are: U+2010, U+202F, U+2065", {"validate"},
         "\xE2\x80\x90\xE2\x80\xAF\xE2\x81\xA5\n",
         "\xE2\x80\x90\xE2\x80\xAF\xE2\x81\xA5\tinvalid\texpected 13 characters, got 3\n", "", 1},
        {"UTF-8 letters stay as they are", {"validate"}, "\xC8\x98tefan\n",
         "\xC8\x98tefan\tinvalid\texpected 13 characters, got 6\n", "", 1},
        {"the report of decode", {"decode"}, "1\t2\n",
         "CNP: 1\\t2\n------------------\nNot decoded: expected 13 characters, got 3 (CNP INVALID)\n",
         "", 1},
        {"a file name in a message", {"validate", "no\x1b[2Jfile\n.txt"}, "", "",
         "cnp: no\\x1b[2Jfile\\n.txt: No such file or directory\n", 2},
        {"a header name in a message", {"validate", "--column", "cnp"}, "id,\"x\x1b]0;\x07\"\n",
         "", "which has 2 columns: \"id\", \"x\\x1b]0;\\x07\"\n", 2},
    };
    for (const CommandCase& c : cases)
        expectRun(c);
}

namespace {

struct ShellRun {
    // Stays -1 when the command printed nothing, as when timeout's KILL ends bash before its echo
    // runs.
    int status = -1;  // cnp's exit status, which the command echoes last
    std::string out;
    // Holds the standard error of timeout, bash and every command in the pipeline that does not
    // redirect its own. This is why the cases send yes's errors to /dev/null.
    std::string err;
};

// Runs a shell command in which $CNP is the program, bounded by `timeout`.
ShellRun runShellOutput(const std::string& command)
{
    // Standard error goes to a file, so popen has only one stream to drain. Each run's 2>
    // truncates the file.
    const std::string errPath = scratchDirectory() + "/shell-stderr";
    // CNP is set in the environment of timeout and bash, so $CNP in the command expands to the
    // program. The command sits inside single quotes, so it must hold none itself; the cases use
    // \" instead, as in trap "" PIPE. After 20 s bash is killed and echoes nothing.
    const std::string line = "CNP=" + std::string(CNP_PROGRAM) + " timeout -s KILL 20 bash -c '" +
                             command + "' 2>" + errPath;
    FILE* pipe = popen(line.c_str(), "r");
    std::string out;
    char buffer[256];
    // Reads until fread returns 0, at end of output or on error.
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, got);
    pclose(pipe);
    ShellRun run;
    run.out = out;
    // Read after pclose, when the shell has exited and everything it wrote to the file is there.
    std::FILE* err = std::fopen(errPath.c_str(), "r");
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, err)) > 0;)
        run.err.append(buffer, got);
    std::fclose(err);
    return run;
}

// The same, for a command whose only output is cnp's exit status.
ShellRun runShell(const std::string& command)
{
    ShellRun run = runShellOutput(command);
    // The output must be the echoed status alone. stoi reads its leading digits and ignores the
    // newline after them.
    if (!run.out.empty())
        run.status = std::stoi(run.out);
    return run;
}

}  // namespace

// /dev/full fails every write with ENOSPC. With SIGPIPE ignored by the trap, writing after head -c
// 1 exits fails with EPIPE instead of killing cnp. PIPESTATUS picks cnp's own status: index 0 when
// generate starts the pipeline, index 1 when yes feeds it. 18446744073709551615 is 2^64 − 1, the
// largest unsigned 64-bit count.
TEST(HostileInput, FailedWriteStopsTheRun)
{
    // Each case expects the whole of standard error to be this one line, with the C library's text
    // for the error.
    const std::string full = "cnp: write error: No space left on device\n";
    const std::string pipe = "cnp: write error: Broken pipe\n";
    // Each stops with status 2: the endless ones are not left running until
    // killed (timeout's KILL echoes no status), and --help and --version
    // do not return 0 when nothing was written.
    const struct {
        const char* name;
        std::string command;
        std::string err;
    } cases[] = {
        {"endless generate to a full disk",
         "$CNP generate -n 18446744073709551615 >/dev/full; echo $?", full},
        {"endless input to a full disk",
         "yes 1800101221144 2>/dev/null | $CNP validate >/dev/full; echo ${PIPESTATUS[1]}", full},
        {"endless generate to a closed pipe, SIGPIPE ignored",
         "trap \"\" PIPE; $CNP generate -n 18446744073709551615 | head -c 1 >/dev/null; "
         "echo ${PIPESTATUS[0]}",
         pipe},
        {"endless input to a closed pipe, SIGPIPE ignored",
         "trap \"\" PIPE; yes 1800101221144 2>/dev/null | $CNP validate --format json | "
         "head -c 1 >/dev/null; echo ${PIPESTATUS[1]}",
         pipe},
        {"annotated records to a full disk",
         "yes \"1800101221144,x\" 2>/dev/null | $CNP validate --column 1 --annotate >/dev/full; "
         "echo ${PIPESTATUS[1]}",
         full},
        {"decode to a full disk", "$CNP decode 1800101221144 >/dev/full; echo $?", full},
        {"counties to a full disk", "$CNP counties >/dev/full; echo $?", full},
        {"--help to a full disk", "$CNP --help >/dev/full; echo $?", full},
        {"--version to a full disk", "$CNP --version >/dev/full; echo $?", full},
        {"help of a command to a full disk", "$CNP validate --help >/dev/full; echo $?", full},
    };
    for (const auto& c : cases) {
        const ShellRun run = runShell(c.command);
        // A run killed by the 20 s timeout echoes nothing and leaves -1 here, so this also catches
        // a run that does not stop.
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
    }
}

// Here `yes` writes the line "x"x," each time, which leaves a quote open at the end of every line.
// All 400,000 rows are faulty. Only 400,000 − 399,980 = 20 of them get a message of their own,
// then one line counts the rest, so only the end of standard error is compared. In the second case
// the 200,000 lines of 14 bytes make 2,800,000 bytes, past 1 MiB. Every CNP after the quote is
// still counted valid, with row 1 as the one faulty record.
TEST(HostileInput, UnclosedQuotesTakeLinearTime)
{
    // An unclosed quote must not read the rest of the input again, which
    // makes time grow with the square of the lines. Each case is a few MB,
    // bounded by a 10 s timeout, which a linear read stays well within.
    const struct {
        const char* name;
        std::string command;
        std::string out;
        std::string errEnd;
    } cases[] = {
        {"400,000 unclosed quotes, each line a faulty row",
         "yes \"\\\"x\\\"x,\\\"\" | head -n 400000 | timeout 10 $CNP validate --column 1 --no-header "
         "--quiet --summary; echo $?",
         "0 checked, 0 valid, 0 invalid, 0 blank, 400000 faulty\n2\n", "cnp: standard input: 399980 more faulty rows\n"},
        {"one quote opened on the first line, 200,000 CNPs after it: cut at 1 MiB",
         "(echo \\\"; yes 1800101221144 | head -n 200000) | timeout 10 $CNP validate --column 1 "
         "--no-header --quiet --summary; echo $?",
         "200000 checked, 200000 valid, 0 invalid, 0 blank, 1 faulty\n2\n",
         "cnp: standard input: row 1: quoted field not closed before the end of the input\n"},
    };
    for (const auto& c : cases) {
        const ShellRun run = runShellOutput(c.command);
        EXPECT_EQ(run.out, c.out) << c.name;
        // Checked first so that a short error output fails plainly; the min below keeps substr's
        // start in range even then.
        EXPECT_GE(run.err.size(), c.errEnd.size()) << c.name;
        EXPECT_EQ(run.err.substr(run.err.size() - std::min(run.err.size(), c.errEnd.size())), c.errEnd)
            << c.name << ": " << run.err;
    }
}

namespace {

// One pipeline feeding a very long line into cnp. Only the end of the output and the exit status
// are compared.
struct LongLineCase {
    const char* name;
    std::string source;     // a shell pipeline that writes the input
    std::string arguments;  // of cnp
    // Compared with `tail -c` of the output, taking as many bytes as this string holds.
    std::string outEnd;     // the end of standard output
    int status;
};

}  // namespace

// /usr/bin/time -f %M writes cnp's peak resident size in kilobytes to a file, which must stay
// below 20 MiB. Under AddressSanitizer the lines are shorter and that bound is not checked.
TEST(HostileInput, MemoryStaysBoundedWhateverTheLine)
{
    // Memory must not follow the longest line: a line over 1 MiB is judged
    // from counts taken as it streams by, its start kept and marked.
#if defined(__SANITIZE_ADDRESS__)
    // The sanitized build reads a byte in hundreds of nanoseconds: the same
    // cases, on lines of a few MB, still past the 1 MiB kept.
    const std::string size = "5000000";
    const std::string spaces = "4000000";
#else
    const std::string size = "200000000";
    const std::string spaces = "50000000";
#endif
    // One line of NUL bytes with no line end at all.
    const std::string zeros = "head -c " + size + " /dev/zero";
    const std::string cut = "[...cut: " + size + " bytes in all]";
    const std::string reason = "expected 13 characters, got " + size;
    // The NULs become spaces, then echo adds the CNP and a newline. With 50,000,000 spaces the
    // line is 50,000,013 bytes long, the number spacedLength holds.
    const std::string spacesThenCnp = "(head -c " + spaces + " /dev/zero | tr \"\\0\" \" \"; echo 1800101221144)";
    const std::string spacedLength = std::to_string(std::stoul(spaces) + 13);
    // In the annotated case the header is "cnp" and the long record of NULs is ended by the lone
    // echo. The last bytes out are that record's tail, written back as it streamed, then the CNP's
    // verdict.
    const LongLineCase cases[] = {
        {"quiet", zeros, "validate --quiet --summary", "1 checked, 0 valid, 1 invalid\n  1 length\n", 1},
        {"text", zeros, "validate", cut + "\tinvalid\t" + reason + "\n", 1},
        {"json", zeros, "validate --format json",
         cut + "\",\"valid\":false,\"reason\":\"" + reason +
             "\",\"sex\":null,\"sex_text\":null,\"birth_date\":null,\"year\":null,\"month\":null,"
             "\"month_name\":null,\"day\":null,\"county_code\":null,\"county\":null,"
             "\"registry_number\":null,\"control_digit\":null,\"year_of_century\":null}\n",
         1},
        {"csv", zeros, "validate --format csv", cut + ",false,\"" + reason + "\",,,,,,,,,,,,\n", 1},
        {"decode", zeros, "decode", cut + "\n------------------\nNot decoded: " + reason + " (CNP INVALID)\n", 1},
        {"spaces that --compact removes, then a CNP", spacesThenCnp, "validate",
         "[...cut: " + spacedLength + " bytes in all]\tinvalid\texpected 13 characters, got " + spacedLength +
             "; --compact would remove the " + spaces + " spaces, tabs and dashes\n",
         1},
        {"the same with --compact: the CNP itself", spacesThenCnp, "validate --compact",
         "1800101221144\tvalid\n", 0},
        {"a column: the record is too long to judge", zeros, "validate --column 1 --no-header --quiet --summary",
         "0 checked, 0 valid, 0 invalid, 0 blank, 1 faulty\n", 2},
        {"a column, annotated: written back as it streams by",
         "(echo cnp; " + zeros + "; echo; echo 1800101221144)", "validate --column cnp --annotate",
         std::string(8, '\0') + "\ntrue,,1800101221144\n", 2},
    };
    const std::string peakPath = scratchDirectory() + "/peak";
    for (const LongLineCase& c : cases) {
        // timeout passes on time's status, which is cnp's, so PIPESTATUS[1] is cnp's exit status.
        // It is echoed after tail's output with a leading space, so out is outEnd, a space, the
        // status and a newline.
        const ShellRun run = runShellOutput(
            c.source + " | timeout 20 /usr/bin/time -o " + peakPath + " -f %M $CNP " + c.arguments +
            " | tail -c " + std::to_string(c.outEnd.size()) + "; echo \" ${PIPESTATUS[1]}\"");
        EXPECT_EQ(run.out, c.outEnd + " " + std::to_string(c.status) + "\n") << c.name;
        // time writes "Command exited with non-zero status N" first then.
        std::ifstream peak(peakPath);
        std::string line;
        unsigned long kilobytes = 0;
        // The number is on the file's last line; when cnp exits non-zero, time writes its "exited
        // with non-zero status" line first, and this loop reads past it.
        while (std::getline(peak, line))
            kilobytes = std::strtoul(line.c_str(), nullptr, 10);
        // A zero means the peak file was missing or held no number.
        EXPECT_GT(kilobytes, 0u) << c.name;
#if !defined(__SANITIZE_ADDRESS__)  // whose shadow memory is not the program's
        EXPECT_LT(kilobytes, 20u * 1024) << c.name;
#endif
    }
}

// A run whose output holds a line of a megabyte: a difference is told by
// where it starts, not by the whole output.
void expectLongRun(const CommandCase& c)
{
    const CommandRun run = runCnp(c.arguments, c.input);
    // The first position where the two outputs part. It is end() when one output is a prefix of
    // the other, and then the substr below is empty.
    const auto differsAt = std::mismatch(run.out.begin(), run.out.end(), c.out.begin(), c.out.end());
    // Prints sizes and 80 bytes from the first difference, rather than outputs of a megabyte.
    EXPECT_TRUE(run.out == c.out) << c.name << ": " << run.out.size() << " bytes written, " << c.out.size()
                                  << " expected, first difference at byte "
                                  << (differsAt.first - run.out.begin()) << ": "
                                  << run.out.substr(static_cast<std::size_t>(differsAt.first - run.out.begin()), 80);
    EXPECT_EQ(run.status, c.status) << c.name;
    // An empty expected error means none may be written; otherwise the expected text only has to
    // appear somewhere in standard error.
    if (c.err.empty())
        EXPECT_EQ(run.err, "") << c.name;
    else
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.name << ": " << run.err;
}

// Every record is kept whole up to 1 MiB, its line end not counted, and
// one byte more makes it long: the first record of an input as any other,
// after --skip-rows too: the first record of a column not judged up to a
// read block more, and a CRLF record of exactly 1 MiB not taken for a
// longer one.
TEST(HostileInput, OneBoundForEveryRecord)
{
    // 1,048,576 bytes, the longest record kept whole.
    const std::size_t bound = 1024 * 1024;
    const std::string cnp = "1800101221144";
    for (const std::string lineEnd : {"\n", "\r\n"}) {
        for (const bool first : {true, false}) {
            // Exactly the bound, one byte over, and 131,071 bytes over, just short of 128 KiB past
            // it.
            for (const std::size_t size : {bound, bound + 1, bound + 128 * 1024 - 1}) {
                const std::string ones(size, '1');
                const std::string name = std::string(first ? "first" : "second") + " record of " +
                                         std::to_string(size) + " bytes, " +
                                         (lineEnd == "\n" ? "LF" : "CRLF");
                // The long record comes first or second, the valid CNP in the other place, both
                // with the same line end.
                const std::string input = first ? ones + lineEnd + cnp + lineEnd : cnp + lineEnd + ones + lineEnd;
                // The size counts only the ones. A CRLF record of exactly 1,048,576 bytes is
                // reported as "got 1048576", not 1048577.
                const std::string reason = "\tinvalid\texpected 13 characters, got " + std::to_string(size) + "\n";
                // Lines: a long one is judged all the same, its text cut.
                const std::string shown = size <= bound ? ones
                                                        : ones.substr(0, bound) + "[...cut: " +
                                                              std::to_string(size) + " bytes in all]";
                const std::string valid = cnp + "\tvalid\n";
                // As lines, every line is judged. The long one is invalid, so the status is 1
                // whatever its size. The c_str() pointer lives until the end of this full
                // expression, which covers the call.
                expectLongRun({("lines, " + name).c_str(), {"validate"}, input,
                           first ? shown + reason + valid : valid + shown + reason, "", 1});
                // Records: a long one is not judged.
                for (const bool skip : {false, true}) {
                    std::vector<std::string> arguments{"validate", "--column", "1", "--no-header"};
                    if (skip)
                        arguments.insert(arguments.end(), {"--skip-rows", "1"});
                    const std::uint64_t row = skip ? 2 : 1;
                    const std::uint64_t longRow = first ? row : row + 1;
                    const std::uint64_t cnpRow = first ? row + 1 : row;
                    const std::string cnpVerdict = std::to_string(cnpRow) + "\t" + valid;
                    const std::string judged = std::to_string(longRow) + "\t" + ones + reason;
                    const std::string caseName = "records" + std::string(skip ? " after --skip-rows 1, " : ", ") + name;
                    // Up to the bound, the long record is judged in full under its row number.
                    // Over it, only its row is named on standard error, status 2, and the CNP is
                    // still judged.
                    if (size <= bound)
                        expectLongRun({caseName.c_str(), arguments, (skip ? "title" + lineEnd : "") + input,
                                   first ? judged + cnpVerdict : cnpVerdict + judged, "", 1});
                    else
                        expectLongRun({caseName.c_str(), arguments, (skip ? "title" + lineEnd : "") + input, cnpVerdict,
                                   "cnp: standard input: row " + std::to_string(longRow) +
                                       ": record longer than 1 MiB, not judged\n",
                                   2});
                }
            }
        }
    }
    // The header is a record as any other.
    const std::string header = "CNP," + std::string(bound - 4, 'x');
    expectLongRun({"a header of 1 MiB", {"validate", "--column", "CNP"}, header + "\r\n" + cnp + ",x\r\n",
               "2\t" + cnp + "\tvalid\n", "", 0});
    expectLongRun({"a header one byte longer", {"validate", "--column", "CNP"}, header + "x\n" + cnp + ",x\n", "",
               "cnp: standard input: row 1: record longer than 1 MiB, not judged\n", 2});
}

TEST(HostileInput, SmallerFaults)
{
    // The length 8 is given because the NUL bytes in the prefix would otherwise end the C string
    // early. The escape sequence and CNP after it appear on no expected standard output.
    const std::string zip = std::string("PK\x03\x04\x14\x00\x06\x00", 8) + "\x1b[2J1800101221144\n";
    const std::string ole = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "\x1b[2J\n";
    const std::string spreadsheet =
        "a workbook (xlsx, ods or xls), not lines of text: read its sheet with --column NAME|N\n";
    const std::string xlsx = writeFile("export.xlsx", zip);
    const std::string xls = writeFile("export.xls", ole);
    // The -q after -- is taken as a file, so the inputs before it are still judged and the status
    // is 2. The repeated -n case expects cnp's own run with only the last -n, which matches only
    // if --seed 1 fixes what generate writes. "PK" alone, two bytes, is judged as text.
    const CommandCase cases[] = {
        {"-- ends the options, inputs after it", {"validate", "1800101221144", "--", "1800101221145", "-q"}, "",
         "1800101221144\tvalid\n1800101221145\tinvalid\tcontrol digit is 5, expected 4\n",
         "cnp: -q: No such file or directory", 2},
        {"-- first, then a dash: standard input", {"validate", "--", "-"}, "1800101221144\n",
         "1800101221144\tvalid\n", "", 0},
        {"-- for a command without inputs", {"generate", "--", "x"}, "", "",
         "cnp: unexpected argument: x (see `cnp generate --help`)", 2},
        {"an option given twice: the last wins", {"generate", "-n", "2", "-n", "3", "--seed", "1"}, "",
         runCnp({"generate", "-n", "3", "--seed", "1"}).out, "", 0},
        {"a format given twice: the last wins", {"validate", "--format", "json", "--format", "text", "1800101221144"},
         "", "1800101221144\tvalid\n", "", 0},
        // A workbook's bytes are not echoed to the terminal as texts.
        {"an xlsx file", {"validate", xlsx, "1800101221144"}, "", "1800101221144\tvalid\n",
         "cnp: " + xlsx + ": " + spreadsheet, 2},
        {"an xls file read as a column", {"validate", "--column", "1", xls}, "", "",
         "cnp: " + xls + ": an .xls workbook of the old binary format (Excel 97-2003), which cnp does not "
         "read: save it as .xlsx (Excel or LibreOffice: Save As) and read that\n", 2},
        {"a spreadsheet on standard input, to decode", {"decode"}, zip, "",
         "cnp: standard input: " + spreadsheet, 2},
        {"\"PK\" alone is text", {"validate"}, "PK\n", "PK\tinvalid\texpected 13 characters, got 2\n", "", 1},
    };
    for (const CommandCase& c : cases)
        expectRun(c);
}
