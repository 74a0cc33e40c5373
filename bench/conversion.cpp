// A default headless conversion of the demo administration at two scales (the second twice the first),
// against the floor of a converter that verifies what it reads: SQLite copying every row of the same 2023
// database into an empty copy of its schema (INSERT INTO ... SELECT per table, one transaction), then
// SQLite's integrity check of that 2023 database, one after the other. Prints the time, the ratios to the
// floor and to the copy alone, CPU time, rows written per second, the converter's peak memory and the time
// of every step of the run, costliest first. Also what the integrity checks a run makes cost on their own:
// of its three input databases (the 2023 one beside the steps) and of the result before it replaces the
// 2024 database. Last, the case of a 2023 database kept in a Jet file: the share of the run its import takes.
// Usage: bench_conversion [employers] [employees-per-employer]
#include "bench/BenchArguments.h"
#include "bench/DefaultAnswers.h"
#include "db/Connection.h"
#include "db/IntegrityCheck.h"
#include "demo/DemoAdministration.h"
#include "demo/JetStandIn.h"
#include "run/Conversion.h"
#include "run/ConversionRun.h"
#include "schema/Schema.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Measurement {
    double seconds = 0;
    double cpuSeconds = 0; // user and system time: steadier than the wall clock on a shared machine
    long peakKilobytes = 0;
    std::vector<std::pair<std::string, double>> steps; // name and seconds, in run order
};

// The lines "  <seconds> s  <step>" that "convert --step-times" writes after "Tijd per stap:".
std::vector<std::pair<std::string, double>> readStepTimes(const fs::path& file)
{
    std::vector<std::pair<std::string, double>> steps;
    std::ifstream in(file);
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line == "Tijd per stap:") {
            inTable = true;
            continue;
        }
        if (!inTable)
            continue;
        std::istringstream fields(line);
        double seconds = 0;
        std::string unit;
        if (!(fields >> seconds >> unit) || unit != "s")
            break;
        std::string name;
        std::getline(fields >> std::ws, name);
        steps.emplace_back(name, seconds);
    }
    return steps;
}

long long countRows(sqlite3* db, const std::string& table)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, ("SELECT count(*) FROM \"" + table + "\"").c_str(), -1, &statement, nullptr);
    sqlite3_step(statement);
    const long long rows = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return rows;
}

std::vector<std::string> tablesOf(sqlite3* db)
{
    std::vector<std::string> tables;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%'", -1,
                       &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return tables;
}

long long totalRows(const fs::path& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    long long rows = 0;
    for (const auto& table : tablesOf(db))
        rows += countRows(db, table);
    sqlite3_close(db);
    return rows;
}

double cpuSeconds(const rusage& usage)
{
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

double cpuSecondsOf(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return cpuSeconds(usage);
}

Measurement floorCopy(const fs::path& source, const fs::path& target)
{
    fs::remove(target);
    pxl::schema::createDatabase(target, pxl::schema::Edition::Pxl2023);
    sqlite3* db = nullptr;
    sqlite3_open(target.c_str(), &db);
    const double cpuStart = cpuSecondsOf(RUSAGE_SELF);
    const auto start = Clock::now();
    sqlite3_exec(db, ("ATTACH '" + source.string() + "' AS src").c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const auto& table : tablesOf(db)) {
        sqlite3_exec(db, ("DELETE FROM main.\"" + table + "\"").c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, ("INSERT INTO main.\"" + table + "\" SELECT * FROM src.\"" + table + "\"").c_str(), nullptr,
                     nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpuSecondsOf(RUSAGE_SELF) - cpuStart;
    sqlite3_close(db);
    return {seconds, cpu, 0, {}};
}

Measurement convert(const fs::path& dir)
{
    const std::string oldDir = (dir / "2023").string();
    const std::string newDir = (dir / "2024").string();
    const fs::path errors = dir / "stderr.txt";
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int devNull = ::open("/dev/null", O_WRONLY);
        const int errorFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(devNull, 1);
        dup2(errorFile, 2);
        execl(PXLCONV_BINARY, "pxlconv", "convert", "--old", oldDir.c_str(), "--new", newDir.c_str(), "--step-times",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "conversion failed with status %d; its messages are in %s\n", status, errors.c_str());
        std::exit(1);
    }
    return {seconds, cpuSeconds(usage), usage.ru_maxrss, readStepTimes(errors)};
}

// The steps that took time at either scale, costliest (at the larger scale) first.
void printStepTimes(const Measurement& small, const Measurement& large, int smallEmployees, int largeEmployees)
{
    std::map<std::string, double> smallSeconds(small.steps.begin(), small.steps.end());
    auto steps = large.steps;
    std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::printf("\ntime per step (s)%*s %10d %10d %8s\n", 28, "", smallEmployees, largeEmployees, "growth");
    for (const auto& [name, seconds] : steps) {
        const double before = smallSeconds[name];
        if (seconds < 0.0005 && before < 0.0005)
            continue;
        // The comparison of the amounts runs during the compaction, beside its copy.
        const std::string label = name == "AfstemmingBedragen" ? "  AfstemmingBedragen (in CompactNewDatabase)" : name;
        std::printf("%-45s %10.3f %10.3f %8.2f\n", label.c_str(), before, seconds, before > 0 ? seconds / before : 0.0);
    }
}

// The time of SQLite's integrity check of each file in turn, as the run checks them.
Measurement integrityCheck(const std::vector<fs::path>& files)
{
    const double cpuStart = cpuSecondsOf(RUSAGE_SELF);
    const auto start = Clock::now();
    for (const fs::path& file : files) {
        pxl::db::Connection connection;
        connection.open(file, pxl::db::LockMode::Exclusive, pxl::db::Access::ReadOnly);
        pxl::db::checkNotDamaged(connection, file.string());
    }
    return {std::chrono::duration<double>(Clock::now() - start).count(), cpuSecondsOf(RUSAGE_SELF) - cpuStart, 0, {}};
}

struct Result {
    int employees = 0;
    Measurement conversion;
    Measurement copy;        // the floor's copy of every row
    Measurement check2023;   // the floor's integrity check of the 2023 database
    Measurement inputCheck;  // the run's checks of its three inputs
    Measurement resultCheck; // the run's check of its result
    long long rowsWritten = 0;

    double floorSeconds() const { return copy.seconds + check2023.seconds; }
    double floorCpuSeconds() const { return copy.cpuSeconds + check2023.cpuSeconds; }
};

Result measure(const fs::path& root, int employers, int perEmployer)
{
    const fs::path dir = root / ("scale-" + std::to_string(employers));
    fs::remove_all(dir);
    pxl::schema::writeDemoAdministration(dir, {employers, perEmployer, 1});
    const fs::path newDatabase = dir / "2024" / "PXLX2024.mdb";
    const long long before = totalRows(newDatabase);
    Result result;
    result.employees = employers * perEmployer;
    const fs::path oldDatabase = dir / "2023" / "pxlx2023.mdb";
    result.copy = floorCopy(oldDatabase, root / "floor.mdb");
    result.check2023 = integrityCheck({oldDatabase});
    result.inputCheck = integrityCheck({oldDatabase, dir / "2024" / "PXLC2024.mdb", newDatabase});
    result.conversion = convert(dir);
    result.resultCheck = integrityCheck({newDatabase});
    result.rowsWritten = totalRows(newDatabase) - before;
    fs::remove_all(dir);
    return result;
}

struct InProcessRun {
    double seconds = 0;
    std::optional<pxl::run::JetImportFacts> jetImport;
};

// A conversion of the administration in `dir` in this process, with the settings `adjust` gives.
InProcessRun convertInProcess(const fs::path& dir, pxl::run::ConversionSettings settings)
{
    settings.oldFolder = dir / "2023";
    settings.newFolder = dir / "2024";
    settings.programFolder = dir / "2024";
    pxl::run::RunState state;
    pxl::bench::DefaultAnswers answers;
    pxl::run::Conversion conversion(state, answers, settings);
    const auto start = Clock::now();
    if (pxl::run::btnStartClick(conversion) != pxl::run::RunOutcome::Succeeded) {
        std::fprintf(stderr, "the conversion in this process failed\n");
        std::exit(1);
    }
    return {std::chrono::duration<double>(Clock::now() - start).count(), conversion.jetImport};
}

// The demo administration converted in this process twice: as it is, and with its 2023 database kept in a Jet file
// whose tables the run's Jet reader takes from the demo's SQLite file. The Jet reader only reads, so no Jet file of
// the payroll schema can be written: the second run reads through the stand-in the tests use (demo/JetStandIn.h),
// which hands over the stored values without libmdb's decoding; bench_jet_import measures that on a real Jet file.
void measureJetInput(const fs::path& root, int employers, int perEmployer)
{
    const fs::path dir = root / "jet";
    fs::remove_all(dir);
    pxl::schema::writeDemoAdministration(dir, {employers, perEmployer, 1});
    fs::copy(dir, root / "jet-plain", fs::copy_options::recursive);
    const InProcessRun plain = convertInProcess(root / "jet-plain", {});
    fs::remove_all(root / "jet-plain");

    const fs::path tables = dir / "tables2023.sqlite";
    fs::rename(dir / "2023" / "pxlx2023.mdb", tables);
    pxl::demo::writeJetSignatureFile(dir / "2023" / "pxlx2023.mdb");
    pxl::run::ConversionSettings settings;
    settings.jetReader = [tables](const fs::path& file, pxl::db::JetReadWatch) {
        return pxl::demo::sqliteTablesAsJet(tables, file);
    };
    const InProcessRun jet = convertInProcess(dir, settings);
    fs::remove_all(dir);
    if (!jet.jetImport) {
        std::fprintf(stderr, "the run did not import the Jet input\n");
        std::exit(1);
    }
    const pxl::run::JetImportFacts& import = *jet.jetImport;
    std::printf("\nJet input, %d employees (the Jet reader's seam fed with the demo's 2023 tables: no Jet file of the "
                "payroll schema can be written; bench_jet_import gives libmdb's own speed):\n",
                employers * perEmployer);
    std::printf("  run %.3f s (the same administration from SQLite: %.3f s), import %.3f s = %.1f %% of the run, "
                "%lld rows from %d tables, %.0f rows/s\n",
                jet.seconds, plain.seconds, import.seconds, 100.0 * import.seconds / jet.seconds,
                static_cast<long long>(import.rows), import.tables, import.rows / import.seconds);
}

} // namespace

int main(int argc, char** argv)
{
    const int employers = pxl::bench::sizeArgument(argc, argv, 1, 250, "[employers] [employees-per-employer]");
    const int perEmployer = pxl::bench::sizeArgument(argc, argv, 2, 50, "[employers] [employees-per-employer]");
    // A folder of its own: several benchmarks may run on one machine at once.
    const fs::path root = fs::temp_directory_path() / ("pxl-bench-conversion-" + std::to_string(getpid()));
    fs::create_directories(root);
    const Result small = measure(root, employers, perEmployer);
    const Result large = measure(root, employers * 2, perEmployer);
    std::printf("floor = copy of every row + integrity check of the 2023 database, one after the other\n");
    std::printf("%-10s %9s %8s %8s %8s %7s %7s %9s %9s %7s %8s %10s %9s\n", "employees", "convert s", "copy s",
                "check s", "floor s", "/floor", "/copy", "conv cpu", "floor cpu", "/floor", "rows", "rows/s",
                "peak MiB");
    for (const Result& r : {small, large})
        std::printf("%-10d %9.3f %8.3f %8.3f %8.3f %7.2f %7.2f %9.3f %9.3f %7.2f %8lld %10.0f %9.1f\n", r.employees,
                    r.conversion.seconds, r.copy.seconds, r.check2023.seconds, r.floorSeconds(),
                    r.conversion.seconds / r.floorSeconds(), r.conversion.seconds / r.copy.seconds,
                    r.conversion.cpuSeconds, r.floorCpuSeconds(), r.conversion.cpuSeconds / r.floorCpuSeconds(),
                    r.rowsWritten, r.rowsWritten / r.conversion.seconds, r.conversion.peakKilobytes / 1024.0);
    std::printf("growth for twice the data: time x%.2f (cpu x%.2f), peak memory x%.2f\n",
                large.conversion.seconds / small.conversion.seconds,
                large.conversion.cpuSeconds / small.conversion.cpuSeconds,
                static_cast<double>(large.conversion.peakKilobytes) / small.conversion.peakKilobytes);
    for (const Result& r : {small, large})
        std::printf("integrity checks of the run, %d employees: inputs %.3f s (the 2023 database beside the steps), "
                    "result %.3f s before the replacement\n",
                    r.employees, r.inputCheck.seconds, r.resultCheck.seconds);
    printStepTimes(small.conversion, large.conversion, small.employees, large.employees);
    measureJetInput(root, employers, perEmployer);
    fs::remove_all(root);
    return 0;
}
