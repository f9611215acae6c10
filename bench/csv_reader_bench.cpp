// Picking one column out of a delimited file and judging it, side by side:
// Debian's libcsv (trimming off, so that fields are taken as written) and
// the program's own reader (src/cli/delimited.h). Both read the file in the
// same 128 KiB blocks and judge the same fields with cnp::check; runs
// alternate and the best of each is printed.
//
//   csv_reader_bench FILE COLUMN [RUNS]     COLUMN counted from 1, comma-delimited
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <csv.h>
#include <fcntl.h>
#include <unistd.h>

#include "delimited.h"
#include <cnp/validity.h>

namespace {

struct Counts {
    std::uint64_t records = 0;
    std::uint64_t valid = 0;
};

template <typename Feed>
void readBlocks(const char* path, Feed feed)
{
    // Both readers get blocks of this one size, so each sees the same sequence of reads and only
    // the parsing differs.
    constexpr std::size_t blockSize = 128 * 1024;
    const std::unique_ptr<char[]> block(new char[blockSize]);
    // A file that cannot be opened ends the whole program with status 2, the same status as a
    // usage error.
    const int fd = open(path, O_RDONLY);
    if (fd < 0) {
        std::perror(path);
        std::exit(2);
    }
    // Reads until end of file (0) or an error (negative); a block can end inside a record, so each
    // feed must carry a partial record over to the next call.
    for (ssize_t got; (got = read(fd, block.get(), blockSize)) > 0;)
        feed(block.get(), static_cast<std::size_t>(got));
    close(fd);
}

// libcsv calls back for every field and every record end.
struct LibcsvState {
    // Zero-based index of the wanted field in each record.
    std::size_t column;
    std::size_t field = 0;
    Counts counts;
};

// Reporting no byte as a space keeps libcsv from trimming, and the terminator function lets only a
// line feed end a record.
int noSpace(unsigned char) { return 0; }
int lineFeed(unsigned char c) { return c == '\n'; }

void onField(void* text, std::size_t size, void* data)
{
    auto& state = *static_cast<LibcsvState*>(data);
    // The post-increment compares the field's index before counting it, so with column 0 the first
    // field of each record is judged.
    if (state.field++ == state.column)
        state.counts.valid += cnp::isValid(std::string_view(static_cast<const char*>(text), size));
}

// Resetting the index here makes the next record's fields count from 0 again.
void onRecordEnd(int, void* data)
{
    auto& state = *static_cast<LibcsvState*>(data);
    state.field = 0;
    ++state.counts.records;
}

Counts withLibcsv(const char* path, std::size_t column)
{
    csv_parser parser;
    csv_init(&parser, 0);
    csv_set_space_func(&parser, noSpace);
    csv_set_term_func(&parser, lineFeed);
    LibcsvState state{column, 0, {}};
    readBlocks(path, [&](const char* block, std::size_t size) {
        csv_parse(&parser, block, size, onField, onRecordEnd, &state);
    });
    // Hands over a last record whose line feed is absent, through the same callbacks.
    csv_fini(&parser, onField, onRecordEnd, &state);
    csv_free(&parser);
    return state.counts;
}

struct OwnReader {
    cli::FieldPicker picker;
    Counts counts;

    // Every record is counted, but one where pick finds no such column adds nothing to valid.
    void operator()(const cli::DelimitedRecord& record)
    {
        ++counts.records;
        std::string_view field;
        std::size_t fields = 0;
        if (picker.pick(record.bytes, field, fields))
            counts.valid += cnp::isValid(field);
    }
};

Counts withOwnReader(const char* path, std::size_t column)
{
    OwnReader reader{cli::FieldPicker(',', column), {}};
    cli::BasicRecordSplitter<OwnReader> splitter(',', reader);
    readBlocks(path, [&](const char* block, std::size_t size) {
        splitter.feed(std::string_view(block, size));
    });
    // Passes on any record still held because the input ended without a line end.
    splitter.finish();
    return reader.counts;
}

template <typename Read>
double milliseconds(Read read, Counts& counts)
{
    const auto start = std::chrono::steady_clock::now();
    counts = read();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: csv_reader_bench FILE COLUMN [RUNS]\n");
        return 2;
    }
    const char* path = argv[1];
    // COLUMN is counted from 1 on the command line, so "3" becomes index 2.
    const std::size_t column = std::strtoul(argv[2], nullptr, 10) - 1;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    // A start far above any real time means the first run always becomes the best.
    double bestLibcsv = 1e18;
    double bestOwn = 1e18;
    Counts libcsv;
    Counts own;
    // The two readers alternate within each run, so both meet a similar state of caches and clock;
    // only the fastest run of each is kept.
    for (int i = 0; i < runs; ++i) {
        bestLibcsv = std::min(bestLibcsv, milliseconds([&] { return withLibcsv(path, column); }, libcsv));
        bestOwn = std::min(bestOwn, milliseconds([&] { return withOwnReader(path, column); }, own));
    }
    std::printf("%-28s %10.1f ms   %llu records, %llu valid\n", "libcsv", bestLibcsv,
                static_cast<unsigned long long>(libcsv.records), static_cast<unsigned long long>(libcsv.valid));
    std::printf("%-28s %10.1f ms   %llu records, %llu valid\n", "own reader (delimited.h)", bestOwn,
                static_cast<unsigned long long>(own.records), static_cast<unsigned long long>(own.valid));
    // Exit status 0 only when both readers agree on records and on valid fields, so the timing
    // also cross-checks the readers.
    return libcsv.valid == own.valid && libcsv.records == own.records ? 0 : 1;
}
