// Rows per second of the Jet reader: every table of a Jet file copied into a new SQLite file, repeated until a
// few seconds have passed, with the time of reading the Jet rows alone beside it: in this process, and through the
// child process the program reads Jet files with (its opening, a fork and the catalog, apart). Usage:
// bench_jet_import JETFILE [seconds]
#include "db/JetFile.h"
#include "db/JetImport.h"
#include "db/JetReaderProcess.h"
#include "db/JetValues.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Only libmdb and the value decoding, nothing written.
std::int64_t readAll(const fs::path& jetFile)
{
    pxl::db::JetFile file(jetFile);
    std::int64_t rows = 0;
    for (const std::string& name : file.tableNames()) {
        pxl::db::JetTable table = file.openTable(name);
        while (table.nextRow()) {
            for (std::size_t column = 0; column < table.columns().size(); ++column)
                pxl::db::readJetValue(table, column);
            ++rows;
        }
    }
    return rows;
}

// The same through the child process: the rows as they arrive, and the time its opening took.
std::int64_t readAllThroughChild(const fs::path& jetFile, double& openingSeconds)
{
    const auto start = Clock::now();
    const auto source = pxl::db::readJetFile(jetFile);
    openingSeconds += secondsSince(start);
    std::int64_t rows = 0;
    for (std::size_t index = 0; index < source->tables().size(); ++index) {
        const auto tableRows =
            source->rows(index, std::vector<bool>(source->tables()[index].columns.size(), true));
        while (tableRows->next())
            ++rows;
    }
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_jet_import JETFILE [seconds]\n");
        return 2;
    }
    const fs::path jetFile = argv[1];
    const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
    const fs::path out = fs::temp_directory_path() / ("bench_jet_import." + std::to_string(::getpid()) + ".sqlite");

    std::int64_t rows = 0;
    const auto importStart = Clock::now();
    while (secondsSince(importStart) < seconds) {
        fs::remove(out);
        rows += pxl::db::importJetFile(jetFile, out).rows();
    }
    const double importSeconds = secondsSince(importStart);
    fs::remove(out);

    std::int64_t readRows = 0;
    const auto readStart = Clock::now();
    while (secondsSince(readStart) < seconds)
        readRows += readAll(jetFile);
    const double readSeconds = secondsSince(readStart);

    std::int64_t childRows = 0;
    int openings = 0;
    double openingSeconds = 0;
    const auto childStart = Clock::now();
    while (secondsSince(childStart) < seconds) {
        childRows += readAllThroughChild(jetFile, openingSeconds);
        ++openings;
    }
    const double childSeconds = secondsSince(childStart);

    std::printf("import into SQLite:            %lld rows in %.2f s = %.0f rows/s\n", static_cast<long long>(rows),
                importSeconds, rows / importSeconds);
    std::printf("reading alone, this process:   %lld rows in %.2f s = %.0f rows/s\n",
                static_cast<long long>(readRows), readSeconds, readRows / readSeconds);
    std::printf("reading alone, child process:  %lld rows in %.2f s = %.0f rows/s; its opening %.1f ms each, the rows "
                "after it %.0f rows/s\n",
                static_cast<long long>(childRows), childSeconds, childRows / childSeconds,
                1000 * openingSeconds / openings, childRows / (childSeconds - openingSeconds));
    return 0;
}
