#include "JetSamples.h"
#include "db/JetFile.h"
#include "db/JetImport.h"
#include "support/TempDir.h"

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
enum ChildExit { Imported = 0, Refused = 1, OtherError = 2 };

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

// Imports in a child process, so that a crash or a hang is a finding instead of the end of the tests.
int importInChild(const fs::path& jetFile, const fs::path& out)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(20);
        try {
            db::importJetFile(jetFile, out);
            ::_exit(Imported);
        } catch (const db::JetError&) {
            ::_exit(Refused);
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
                ADD_FAILURE() << name << " seed " << seed << ": status " << status << " (128 + 14: a hang)";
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

} // namespace
} // namespace pxl::test
