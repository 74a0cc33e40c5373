/*
 * Checks where `convert` looks for its databases when --old or --new is left out. The fixture
 * copies the program into a folder of its own, and the tests start that copy instead of the built
 * binary, so the folder's content decides what is found. One test leaves out each option in turn
 * and expects a refusal; the other puts the 2024 databases beside the program and expects a good
 * run.
 */
#include "CliRun.h"

#include <filesystem>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

const char* const FoldersHint = "Geef de mappen op met --old MAP2023 (de map van \"pxlx2023.mdb\") en --new MAP2024 "
                                "(de map van \"PXLX2024.mdb\" en \"PXLC2024.mdb\").";

// `convert` without --old or --new looks in the folders the program takes by itself: its own folder for 2024,
// the settings for 2023. A copy of the program in a folder of its own shows what it does there.
class DefaultFoldersTest : public CliRun {
  protected:
    void SetUp() override
    {
        // The base class goes first, then the folder is made, since copy_file does not create the
        // folder it copies into.
        CliRun::SetUp();
        fs::create_directory(programFolder);
        fs::copy_file(PXLCONV_BINARY, programFolder / "pxlconv");
    }

    ProgramResult convertWith(const std::vector<std::string>& extra)
    {
        std::vector<std::string> arguments = {(programFolder / "pxlconv").string(), "convert"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return runProgram(arguments, scratch.path());
    }

    // The base class and its `scratch` are constructed before this member, so the path can be
    // derived from it here; the folder itself appears only in SetUp().
    const fs::path programFolder = scratch / "programma";
};

TEST_F(DefaultFoldersTest, AMissingDatabaseIsNamedWithWhereItWasLookedForAndHowToNameTheFolders)
{
    folders.werkgever2023(1, "Aannemer Aarts");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    } const cases[] = {
        {{"--old", folders.oldFolder().string()},
         "De Paxelon 2024 database \"" + (programFolder / "PXLX2024.mdb").string() +
             "\" bestaat niet (gezocht in de map van het programma: --new is niet opgegeven)."},
        {{"--new", folders.newFolder().string()},
         "De PXL 2023 database is niet gevonden: --old is niet opgegeven en de instelling PXL2023.Path is leeg."},
    };
    for (const Case& c : cases) {
        const ProgramResult result = convertWith(c.arguments);

        EXPECT_EQ(result.status, 1) << result.err;
        // The whole error output is compared, not searched, so one extra or missing line fails the
        // case.
        EXPECT_EQ(result.err, "pxlconv convert: " + c.message + "\n" + FoldersHint + "\n");
        EXPECT_EQ(result.err.find("schrijfrechten"), std::string::npos);
        // A log file in either folder would mean that the run had begun, whereas a missing
        // database has to be reported before that.
        EXPECT_FALSE(fs::exists(programFolder / "pxlconv.log")) << "the run started in the program's folder";
        EXPECT_FALSE(fs::exists(folders.newFolder() / "pxlconv.log")) << "the run started";
    }
}

TEST_F(DefaultFoldersTest, TheProgramsFolderHoldingThe2024DatabasesIsUsed)
{
    folders.werkgever2023(1, "Aannemer Aarts");
    // Both 2024 databases are copied because SetUp() puts nothing but the program in this folder.
    // With --new left out, they can be found only there.
    fs::copy_file(folders.newDatabase(), programFolder / "PXLX2024.mdb");
    fs::copy_file(folders.constDatabase(), programFolder / "PXLC2024.mdb");

    const ProgramResult result = convertWith({"--old", folders.oldFolder().string()});

    EXPECT_EQ(result.status, 0) << result.out << result.err;
}

} // namespace
} // namespace pxl::test
