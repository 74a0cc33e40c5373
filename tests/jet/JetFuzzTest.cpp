#include "JetSamples.h"
#include "db/JetFile.h"
#include "db/JetImport.h"
#include "db/JetReaderProcess.h"
#include "run/Conversion.h"
#include "run/ConversionRun.h"
#include "support/DatabaseFileChecks.h"
#include "support/DemoRun.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <iterator>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

// How an import of a damaged copy ended, as the child reports it by its exit status.
enum ChildExit { Imported = 0, Refused = 1, OtherError = 2, ReaderCrashed = 3 };

// The time limit of the reader in these tests: a child that gets no further in a damaged file is given up on.
constexpr std::chrono::seconds FuzzStallLimit{4};

// The words of the reader for a child process that ended without having sent what was asked: libmdb crashed (or a
// sanitizer stopped it), which is a finding, not a refusal.
bool saysTheReaderCrashed(const std::string& message)
{
    return message.find("het lezen is afgebroken door signaal") != std::string::npos ||
           message.find("het lezen is onverwacht gestopt") != std::string::npos;
}

std::vector<char> readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& file, const std::vector<char>& bytes)
{
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A damaged copy: a few bytes overwritten at random places, or the file cut short. The signature stays, so
// that the damage reaches the reader instead of the recognition.
std::vector<char> damagedCopy(std::vector<char> bytes, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    if (seed % 4 == 0) {
        bytes.resize(std::uniform_int_distribution<std::size_t>(64, bytes.size() - 1)(random));
        return bytes;
    }
    const int changes = std::uniform_int_distribution<int>(1, 24)(random);
    for (int i = 0; i < changes; ++i)
        bytes[std::uniform_int_distribution<std::size_t>(20, bytes.size() - 1)(random)] =
            static_cast<char>(random());
    return bytes;
}

// Imports as the program does (the Jet file read in a child process of its own), in a child process of the test,
// so that a crash or a hang of the import itself is a finding instead of the end of the tests. A reader that gets
// no further is the program's answer to a file on which libmdb loops: a refusal.
int importInChild(const fs::path& jetFile, const fs::path& out)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(20);
        try {
            db::JetReadWatch watch;
            watch.stallLimit = FuzzStallLimit;
            const auto source = db::readJetFile(jetFile, watch);
            db::importJetFile(*source, out);
            ::_exit(Imported);
        } catch (const db::JetError& error) {
            ::_exit(saysTheReaderCrashed(error.what()) ? ReaderCrashed : Refused);
        } catch (...) {
            ::_exit(OtherError);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(JetFuzzTest, DamagedSamplesAreRefusedOrReadWhole)
{
    PXL_SKIP_WITHOUT_JET_SAMPLES();
    // A few seeds by default, so that the test stays quick; PXL_JET_FUZZ_SEEDS asks for more.
    const char* asked = std::getenv("PXL_JET_FUZZ_SEEDS");
    const std::uint64_t seeds = asked && *asked ? std::strtoull(asked, nullptr, 10) : 12;
    TempDir dir;
    for (const char* name : {"nwind.mdb", "DateTestDatabase.mdb", "ASampleDatabase.accdb"}) {
        const std::vector<char> original = readBytes(jetSample(name));
        db::JetFile intact(jetSample(name));
        std::map<std::string, std::int64_t> intactCounts;
        for (const std::string& table : intact.tableNames())
            intactCounts[table] = intact.openTable(table).rowCount();

        for (std::uint64_t seed = 1; seed <= seeds; ++seed) {
            const fs::path copy = dir / ("damaged-" + std::to_string(seed) + "-" + name);
            const fs::path out = dir / ("out-" + std::to_string(seed) + "-" + name + ".sqlite");
            writeBytes(copy, damagedCopy(original, seed));
            const int status = importInChild(copy, out);
            if (status != Imported && status != Refused) {
                ADD_FAILURE() << name << " seed " << seed << ": status " << status
                              << " (3: the reader crashed; 128 + 14: a hang)";
                continue;
            }
            EXPECT_EQ(fs::exists(out), status == Imported) << name << " seed " << seed;
            if (status != Imported)
                continue;
            // What is read is read whole: every table with the count the intact file gives.
            for (const auto& [table, rows] : intactCounts)
                EXPECT_EQ(firstValue(out, "SELECT count(*) FROM \"" + table + "\""), std::to_string(rows))
                    << name << " seed " << seed << " " << table;
        }
    }
}

// A damaged copy of the Jet 4 sample on which libmdb reads its catalog forever: it is cut short, and libmdb goes on
// reading pages beyond the end of the file.
class LoopingJetFile : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (!fs::exists(jetSample("DateTestDatabase.mdb")))
            GTEST_SKIP() << "no Jet sample files in " << PXL_JET_SAMPLES;
        writeBytes(copy, damagedCopy(readBytes(jetSample("DateTestDatabase.mdb")), 152));
    }

    TempDir dir;
    const fs::path copy = dir / "pxlx2023.mdb";
};

// Whether reading the file in this very process ends within `seconds`, tried in a child that is killed otherwise.
bool readsInThisProcessWithin(const fs::path& file, int seconds)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(static_cast<unsigned>(seconds));
        // libmdb's complaints about every page it reads beyond the end.
        ::freopen("/dev/null", "w", stderr);
        try {
            db::readJetFileInThisProcess(file);
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status);
}

TEST_F(LoopingJetFile, IsRefusedAsDamagedOnceTheReaderGetsNoFurther)
{
    ASSERT_FALSE(readsInThisProcessWithin(copy, 3)) << "libmdb no longer loops on this copy: the test shows nothing";

    db::JetReadWatch watch;
    watch.stallLimit = std::chrono::seconds(1);
    const auto start = std::chrono::steady_clock::now();
    try {
        db::readJetFile(copy, watch);
        FAIL() << "the damaged copy was read";
    } catch (const db::JetError& error) {
        EXPECT_EQ(std::string(error.what()), "Het Jet-bestand \"" + copy.string() +
                                                 "\" is beschadigd: de catalogus kan niet gelezen worden (het lezen "
                                                 "kwam in 1 seconde niet verder).");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(LoopingJetFile, ACancelStopsTheReaderAtOnce)
{
    db::JetReadWatch watch;
    const auto start = std::chrono::steady_clock::now();
    const auto cancelAt = start + std::chrono::milliseconds(300);
    watch.keepWaiting = [cancelAt] { return std::chrono::steady_clock::now() < cancelAt; };
    EXPECT_THROW(db::readJetFile(copy, watch), db::JetImportCancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - cancelAt, std::chrono::milliseconds(500));
}

// The run reads the 2023 database through the same reader: a file on which libmdb loops stops the run as damaged,
// the 2024 folder as it was and the file untouched.
TEST_F(LoopingJetFile, StopsTheRunAsADamagedFile)
{
    TempDir administration;
    DemoTemplate::small().copyTo(administration.path());
    const fs::path oldDatabase = administration / "2023" / "pxlx2023.mdb";
    fs::copy_file(copy, oldDatabase, fs::copy_options::overwrite_existing);
    const FolderFiles before = folderFiles(administration / "2024");

    run::ConversionSettings settings;
    settings.oldFolder = administration / "2023";
    settings.newFolder = administration / "2024";
    settings.programFolder = administration / "2024";
    settings.jetReader = [](const fs::path& file, db::JetReadWatch watch) {
        watch.stallLimit = std::chrono::seconds(1);
        return db::readJetFile(file, std::move(watch));
    };
    run::RunState state;
    ScriptedInteraction ui;
    run::Conversion conversion(state, ui, settings);
    EXPECT_EQ(run::btnStartClick(conversion), run::RunOutcome::Failed);

    ASSERT_TRUE(ui.showed("error", "Fatale conversie fout."));
    EXPECT_EQ(ui.messages.back().explanation,
              "De PXL 2023 database kan niet ingelezen worden. Het Jet-bestand \"" + oldDatabase.string() +
                  "\" is beschadigd: de catalogus kan niet gelezen worden (het lezen kwam in 1 seconde niet verder).");
    EXPECT_EQ(filesAdded(before, folderFiles(administration / "2024")), std::vector<std::string>{});
    EXPECT_EQ(workingFilesIn(administration / "2024"), std::vector<std::string>{});
    EXPECT_TRUE(folderFiles(administration / "2024").at("PXLX2024.mdb") == before.at("PXLX2024.mdb"));
    EXPECT_TRUE(fileBytes(oldDatabase) == fileBytes(copy));
}

} // namespace
} // namespace pxl::test
