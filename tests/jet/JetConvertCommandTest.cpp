#include "JetSamples.h"
#include "support/ChildProcess.h"
#include "support/DatabaseFileChecks.h"
#include "support/DemoRun.h"
#include "support/TempDir.h"

#include <cstdlib>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

// A real Jet file in the place of the 2023 database, though not one of the payroll program: `pxlconv convert` reads
// it through the Jet reader, finds no database of the 2023 edition in it and stops, the 2024 folder as it was and
// the Jet file untouched.
TEST(JetConvertCommandTest, AJetFileOfAnotherProgramIsReadAndRefusedAsNo2023Database)
{
    PXL_SKIP_WITHOUT_JET_SAMPLES();
    TempDir dir;
    TempDir scratch;
    ::setenv("XDG_CONFIG_HOME", scratch.path().c_str(), 1);
    DemoTemplate::small().copyTo(dir.path());
    fs::remove(dir / "2023" / "pxlx2023.mdb");
    const fs::path jetFile = dir / "2023" / "Pxlx2023.mdb";
    fs::copy_file(jetSample("nwind.mdb"), jetFile);
    const std::string jetBefore = fileBytes(jetFile);
    const FolderFiles before = folderFiles(dir / "2024");

    const ProgramResult result = runProgram({PXLCONV_BINARY, "convert", "--old", (dir / "2023").string(), "--new",
                                             (dir / "2024").string()},
                                            scratch.path());

    EXPECT_EQ(result.status, 1) << result.out << result.err;
    EXPECT_NE(result.err.find("PXL 2023 database (Jet) inlezen"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("heeft niet het goede formaat"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("(geen versie gevonden)"), std::string::npos) << result.err;
    EXPECT_EQ(filesAdded(before, folderFiles(dir / "2024")), std::vector<std::string>{});
    EXPECT_EQ(workingFilesIn(dir / "2024"), std::vector<std::string>{});
    EXPECT_TRUE(folderFiles(dir / "2024").at("PXLX2024.mdb") == before.at("PXLX2024.mdb"));
    EXPECT_TRUE(fileBytes(jetFile) == jetBefore);
}

} // namespace
} // namespace pxl::test
