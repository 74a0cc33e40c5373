/*
 * Runs a conversion with every dialog answered, presses the middle button of the result message
 * and compares the path handed to the opener with the report found in newFolder(). The script is
 * complete before startRun(), since the dialogs are answered from it while the run goes on. Its
 * lambdas leave the button text and the explanation in locals, which the checks read once the run
 * has returned.
 */
#include "DesktopFixture.h"

#include <QLabel>

#include <filesystem>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

// The conversion report the run wrote beside its log.
fs::path reportIn(const fs::path& folder)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("pxlconv-rapport-"))
            return entry.path();
    // The caller tests for this empty path, so a run without a report fails there and not in the
    // path comparison.
    return {};
}

// The result message of a run offers its conversion report: with an opener the button opens it, without one a
// message says where it is.
class ReportOfferTest : public DesktopTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReportOfferTest, ResultMessageOpensTheReportOrSaysWhereItIs)
{
    reportOpenerAvailable = GetParam();
    QString button;
    QString whereItIs;
    script.expect("TfrmWisDatabase", [](QWidget* dialog) { clickButton(dialog, "btnToevoegen"); })
        .expectEach("TFrmWerkgever", [](QWidget* dialog) { clickButton(dialog, "btnVolgende"); })
        .expectEach("TFrmWerknemers", [](QWidget* dialog) { clickButton(dialog, "btnVolgende"); })
        .expectEach("TfrmLoonComp", [](QWidget* dialog) { clickButton(dialog, "btnVolgende"); })
        .expectEach("TfrmSociaalFonds", [](QWidget* dialog) { clickButton(dialog, "btnVolgende"); })
        .expect("frmMessage", [&](QWidget* dialog) {
            auto* open = dialog->findChild<controls::TVRXFlatButton*>("btnMiddle");
            // A missing or hidden button gives an empty text, which fails the later comparison
            // with "&Rapport openen".
            button = open && open->isVisible() ? open->text() : QString();
            clickButton(dialog, "btnMiddle");
        });
    // The second message is expected only without an opener; expected in the other case too, it
    // would leave the script unfinished.
    if (!reportOpenerAvailable)
        script.expect("frmMessage", [&](QWidget* dialog) {
            whereItIs = dialog->findChild<QLabel*>("labExplanation")->text();
            clickButton(dialog, "btnRight");
        });

    openWindow();
    EXPECT_EQ(startRun(), run::RunOutcome::Succeeded);
    EXPECT_TRUE(script.finished()) << script.seen.join("\n").toStdString();
    EXPECT_EQ(button, "&Rapport openen");
    const fs::path report = reportIn(newFolder());
    ASSERT_FALSE(report.empty());
    // Element 0 is read from here on, so an empty list has to end the test. One entry is expected
    // in both cases: the path is recorded even when no opener is available.
    ASSERT_EQ(openedReports.size(), 1u);
    EXPECT_EQ(fs::path(openedReports[0]), fs::absolute(report).lexically_normal());
    if (!reportOpenerAvailable) {
        EXPECT_TRUE(whereItIs.contains(QString::fromStdString(openedReports[0]))) << whereItIs.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Opener, ReportOfferTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Available" : "Missing"; });

} // namespace
} // namespace pxl::test
