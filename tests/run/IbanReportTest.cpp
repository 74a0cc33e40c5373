/*
 * Checks how the report of lines gathered in the run state is encoded, staged and put in place.
 * Staging prepares the text without touching the existing report, and placing then replaces that
 * report and opens it. With no lines both calls leave everything alone. Staging must come first,
 * as that is where an unusable target is found.
 */
#include "report/IbanReport.h"
#include "run/Conversion.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace pxl;

namespace {

// Binary mode keeps the CR LF pairs as they are on disk. A missing file reads as an empty string.
std::string bytesOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class IbanReportTest : public ::testing::Test {
  protected:
    run::ConversionSettings settings()
    {
        run::ConversionSettings s;
        s.programFolder = dir.path();
        return s;
    }

    // Must be declared before the report path, which is built from it.
    test::TempDir dir;
    run::RunState state;
    test::ScriptedInteraction ui;
    std::filesystem::path report = dir / run::IbanReportName;
};

TEST_F(IbanReportTest, LinesEndWithCrLfInTheWindowsCodePage)
{
    // The two UTF-8 bytes of é become the single byte E9, and the three of € become 80.
    EXPECT_EQ(run::ibanReportText({"Bakkerij Bos", "Café Dé Kroon: 12 €"}),
              "Bakkerij Bos\r\nCaf\xE9 D\xE9 Kroon: 12 \x80\r\n");
    EXPECT_EQ(run::ibanReportText({"\xE4\xB8\xAD"}), "?\r\n") << "what the code page lacks becomes a question mark";
}

TEST_F(IbanReportTest, AReportIsWrittenAndOpenedOnlyWhenThereAreLines)
{
    std::ofstream(report) << "oud rapport";
    run::Conversion conversion(state, ui, settings());
    run::stageIbanReport(conversion);
    run::placeIbanReport(conversion);
    EXPECT_EQ(bytesOf(report), "oud rapport") << "no lines: an older report stays as it was";
    EXPECT_TRUE(ui.openedDocuments.empty());

    // Set after the conversion was built, so the conversion must see later changes to this state.
    // The blank at the end of the second line must survive.
    state.WerknemersZonderIBAN = {"Bakkerij Bos", "Jansen, J. "};
    run::stageIbanReport(conversion);
    EXPECT_EQ(bytesOf(report), "oud rapport") << "written privately until it is put in place";
    EXPECT_TRUE(ui.openedDocuments.empty());
    run::placeIbanReport(conversion);
    EXPECT_EQ(bytesOf(report), "Bakkerij Bos\r\nJansen, J. \r\n");
    ASSERT_EQ(ui.openedDocuments.size(), 1u);
    EXPECT_EQ(ui.openedDocuments[0], report.string());
}

// A folder where the report goes is found while the run can still fail, before the 2024 database is replaced.
TEST_F(IbanReportTest, AFolderInThePlaceOfTheReportFailsTheStaging)
{
    std::filesystem::create_directory(report);
    state.WerknemersZonderIBAN = {"Bakkerij Bos"};
    run::Conversion conversion(state, ui, settings());
    try {
        run::stageIbanReport(conversion);
        FAIL() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     ("Kan \"" + report.string() + "\" niet schrijven: er staat een map met die naam.").c_str());
    }
}

} // namespace
