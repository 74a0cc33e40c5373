// The accrued-holiday-days step alone on the demo administration at two scales (the second twice the first):
// last year's database as the demo writes it, a working copy holding its employers and employees as the
// employer and employee steps leave them, and the step's time, employees and ledger rows per second.
// Usage: bench_holiday_days [employers] [employees-per-employer]
#include "bench/BenchArguments.h"
#include "bench/DefaultAnswers.h"
#include "db/DateTime.h"
#include "run/Conversion.h"
#include "run/Interaction.h"
#include "run/RunState.h"
#include "demo/DemoAdministration.h"
#include "tables/ConvertOpgebouwdeVakantieDagen.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sqlite3.h>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Any failing statement ends the whole benchmark with exit code 1, so the steps after it can rely
// on the data being in place and no time is printed for a half-filled working copy.
void exec(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), error ? error : "?");
        std::exit(1);
    }
}

// Meant for queries that give one row with one number, such as COUNT(*): only the first column of
// the first row is read.
long long count(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    sqlite3_step(statement);
    const long long result = sqlite3_column_int64(statement, 0);
    // SQLite refuses to close a connection with sqlite3_close while a statement on it is
    // unfinalized, so the result is read out first and the statement released here.
    sqlite3_finalize(statement);
    return result;
}

// The working copy as the employer and employee steps leave it: every current employer under its own
// number, every employee once.
void prepareWorkingCopy(const fs::path& oldDatabase, const fs::path& workingCopy)
{
    sqlite3* db = nullptr;
    sqlite3_open(workingCopy.c_str(), &db);
    // The old database is attached to the working copy's connection so that each INSERT can select
    // straight from one into the other.
    exec(db, "ATTACH '" + oldDatabase.string() + "' AS old");
    exec(db, "BEGIN");
    // Only the row with the latest Ingangsdatum of each number is taken: of rows dated 2023-01-01
    // and 2023-07-01 the second one supplies RegelingVakantieDgnToepassen, and it is stored under
    // 9999-12-31. The alias W2 lets the inner query refer to the outer row as Werkgever.
    exec(db, "INSERT INTO Werkgever (Werkgeversnummer, Ingangsdatum, RegelingVakantieDgnToepassen) "
             "SELECT DISTINCT Werkgeversnummer, '9999-12-31', RegelingVakantieDgnToepassen FROM old.Werkgever "
             "WHERE Ingangsdatum = (SELECT MAX(Ingangsdatum) FROM old.Werkgever W2 "
             "WHERE W2.Werkgeversnummer = Werkgever.Werkgeversnummer)");
    // Both dates are constants, so DISTINCT folds the dated rows of one employee into one: three
    // rows of employee 12 under employer 7 become a single row.
    exec(db, "INSERT INTO Werknemersgegevens (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum) "
             "SELECT DISTINCT Werkgeversnummer, Werknemersnummer, '9999-12-31', '9999-12-31' "
             "FROM old.Werknemersgegevens");
    exec(db, "COMMIT");
    // Detaching has to wait for the COMMIT, because SQLite reports a database that still takes
    // part in the open transaction as locked.
    exec(db, "DETACH old");
    sqlite3_close(db);
}

// The figures of one scale. The employees are those whose employer has
// RegelingVakantieDgnToepassen set, not all that were written; the rows are what the step's table
// holds afterwards.
struct Result {
    long long employees = 0;
    long long rows = 0;
    double seconds = 0;
    double cpuSeconds = 0; // the machine may be shared: the processor time of the step tells more
};

// Processor time of all threads of this process together, in seconds: 2 s and 500,000,000 ns give
// 2.5. Only the difference between two calls is of use.
double cpuNow()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Builds a fresh administration in a directory of its own, times the step once on it and removes
// the directory again. Writing the data, preparing the copy and counting all stay outside the
// measured time.
Result measure(const fs::path& root, int employers, int perEmployer)
{
    const fs::path dir = root / ("scale-" + std::to_string(employers));
    // What an aborted run left behind must go first: copy_file below throws when its target
    // already exists.
    fs::remove_all(dir);
    pxl::schema::writeDemoAdministration(dir, {employers, perEmployer, 1});
    const fs::path oldDatabase = dir / "2023" / "pxlx2023.mdb";
    const fs::path workingCopy = dir / "2024" / "rivmot2.mdb";
    fs::copy_file(dir / "2024" / "PXLX2024.mdb", workingCopy);
    prepareWorkingCopy(oldDatabase, workingCopy);

    pxl::run::RunState state;
    pxl::bench::DefaultAnswers ui;
    pxl::run::Conversion conversion(state, ui, {});
    conversion.oldConn.open(oldDatabase);
    conversion.newConn.open(workingCopy);
    // Each employer keeps its number as the new one, matching the rows prepareWorkingCopy wrote.
    // The number is set on the entry just added, hence size() - 1.
    for (int nummer = 1; nummer <= employers; ++nummer) {
        state.GeselecteerdeWerkgevers.add(pxl::run::TWerkgever(nummer, ""));
        state.GeselecteerdeWerkgevers.setNieuwWerkgeversnummer(state.GeselecteerdeWerkgevers.size() - 1, nummer);
    }

    Result result;
    result.employees = count(conversion.newConn.handle(),
                             "SELECT COUNT(*) FROM Werknemersgegevens WN JOIN Werkgever WG "
                             "ON WG.Werkgeversnummer = WN.Werkgeversnummer WHERE WG.RegelingVakantieDgnToepassen");
    // The wall clock starts before and stops after the processor clock, so it also includes the
    // two short clock readings.
    const auto start = Clock::now();
    const double cpuStart = cpuNow();
    pxl::tables::ConvertOpgebouwdeVakantieDagen(conversion);
    result.cpuSeconds = cpuNow() - cpuStart;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.rows = count(conversion.newConn.handle(), "SELECT COUNT(*) FROM OpgebouwdeVakantieDagen");
    conversion.oldConn.close();
    conversion.newConn.close();
    fs::remove_all(dir);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    constexpr const char* Usage = "[employers] [employees-per-employer]";
    // With the defaults the first scale writes 250 x 50 = 12,500 employees and the second 500 x 50
    // = 25,000.
    const int employers = pxl::bench::sizeArgument(argc, argv, 1, 250, Usage);
    const int perEmployer = pxl::bench::sizeArgument(argc, argv, 2, 50, Usage);
    const fs::path root = fs::temp_directory_path() / "pxl-bench-holiday-days";
    fs::create_directories(root);
    const Result small = measure(root, employers, perEmployer);
    const Result large = measure(root, employers * 2, perEmployer);
    std::printf("%-10s %10s %10s %10s %14s %14s\n", "employees", "step s", "cpu s", "rows", "employees/s", "rows/s");
    for (const Result& r : {small, large})
        std::printf("%-10lld %10.3f %10.3f %10lld %14.0f %14.0f\n", r.employees, r.seconds, r.cpuSeconds, r.rows,
                    r.employees / r.seconds, r.rows / r.seconds);
    // A step whose time grows in line with the data shows about x2.00; 1.5 s followed by 3.6 s
    // would show x2.40, more than proportional growth.
    std::printf("growth for twice the data: time x%.2f, processor time x%.2f\n", large.seconds / small.seconds,
                large.cpuSeconds / small.cpuSeconds);
    fs::remove_all(root);
    return 0;
}
