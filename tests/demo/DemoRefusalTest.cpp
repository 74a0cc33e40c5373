// The generator never writes over an earlier demo, and refuses options it cannot honour, in both
// cases before it writes anything.

#include "DemoProbe.h"
#include "demo/DemoAdministration.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>
#include <string>

using pxl::schema::DemoOptions;
using pxl::schema::writeDemoAdministration;
using pxl::test::demoFilesIn;
using pxl::test::DemoProbe;
using pxl::test::TempDir;

namespace {

// A file that cannot be opened reads as an empty string, so comparing with the expected content
// also catches a file that has disappeared.
std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& file, const std::string& content)
{
    // The year folder does not exist yet in a fresh temporary folder, and ofstream does not create
    // folders.
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the content is on
    // file before the generator looks.
    std::ofstream(file, std::ios::binary) << content;
}

} // namespace

TEST(DemoRefusal, AnExistingDatabaseIsLeftAsItIsAndNothingElseIsWritten)
{
    // One round for each of the three files: a single leftover must be enough to stop the
    // generator, whichever one it is.
    for (const char* existing : {"2023/pxlx2023.mdb", "2024/PXLX2024.mdb", "2024/PXLC2024.mdb"}) {
        SCOPED_TRACE(existing);
        const TempDir dir;
        const auto file = dir / existing;
        // The content is not a database at all, so the refusal has to come from the file being
        // there and not from what it holds.
        writeFile(file, "oude demo");

        // Caught by hand instead of with EXPECT_THROW, because the message must name the file that
        // is in the way and tell the user what to do.
        try {
            writeDemoAdministration(dir.path(), DemoOptions{2, 2, 1});
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find("remove the old demo first"), std::string::npos) << message;
        }

        EXPECT_EQ(readFile(file), "oude demo");
        const auto files = demoFilesIn(dir.path());
        for (const auto& database : {files.old, files.current, files.constants}) {
            // The two databases that were not there beforehand must still be absent, which shows
            // that the check covers all three before the first is created.
            if (database != file) {
                EXPECT_FALSE(std::filesystem::exists(database)) << database;
            }
        }
    }
}

TEST(DemoRefusal, ASecondDemoInTheSameFolderLeavesTheFirstUnchanged)
{
    const TempDir dir;
    writeDemoAdministration(dir.path(), DemoOptions{2, 3, 1});
    const auto files = demoFilesIn(dir.path());
    // The probe is a temporary, so its connection is closed again before the second attempt.
    const auto before = DemoProbe(files.old).contentHashes();

    // The seed differs from the first run (2 instead of 1), so that data written over the first
    // demo would be likely to show in the hashes.
    EXPECT_THROW(writeDemoAdministration(dir.path(), DemoOptions{2, 3, 2}), std::runtime_error);

    EXPECT_EQ(DemoProbe(files.old).contentHashes(), before);
    // SQLite keeps a rollback journal under this name during a write transaction; one left behind
    // would mean the old database had been touched.
    EXPECT_FALSE(std::filesystem::exists(files.old.string() + "-journal"));
}

TEST(DemoRefusal, OptionsOutOfRangeAreRefusedBeforeAnythingIsWritten)
{
    // The limits apply to the products as well: 5000 employers of 21 employees make 105000
    // employees, although either number alone is acceptable.
    const DemoOptions cases[] = {
        {0, 8, 1},     // no employer
        {10000, 1, 1}, // employer numbers beyond four digits
        {3, 0, 1},     // no employee
        {5000, 21, 1}, // employee numbers beyond five digits
    };
    for (const DemoOptions& options : cases) {
        SCOPED_TRACE(std::to_string(options.employers) + " x " + std::to_string(options.employeesPerEmployer));
        const TempDir dir;
        EXPECT_THROW(writeDemoAdministration(dir.path(), options), std::invalid_argument);
        // An empty folder is stricter than missing databases: the year folders may not have been
        // created either.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}
