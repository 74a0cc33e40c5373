/*
 * Cancels or refuses the conversion at chosen points and checks that the 2024 database keeps its
 * exact bytes. Each test opens the window, queues an answer for each dialog in the order expected,
 * and only then calls startRun, which returns the outcome. The answers store texts in local
 * variables, which are compared after the run.
 */
#include "DesktopFixture.h"
#include "support/DatabaseFileChecks.h"

#include <QLabel>
#include <QProgressBar>

namespace pxl::test {
namespace {

// One row of the table below: the way to a dialog, the button that cancels there and the outcome.
// The outcome also decides whether a closing message is expected and which status text the window
// must show.
struct CancelCase {
    const char* name;
    // The dialogs answered with "&Volgende >" / "&Toevoegen" before the one that cancels.
    std::vector<const char*> before;
    const char* cancelledIn;
    const char* cancelButton;
    run::RunOutcome outcome;
};

// Uses WithParamInterface because DesktopTest is already a test fixture; TestWithParam would bring
// in a second testing::Test base.
class CancelInDialogTest : public DesktopTest, public ::testing::WithParamInterface<CancelCase> {};

// Cancelling in any dialog leaves the 2024 database as it was and removes the working files; a cancel in
// the start dialog starts nothing at all.
TEST_P(CancelInDialogTest, LeavesThe2024DatabaseAsItWas)
{
    const CancelCase& c = GetParam();
    app::TfrmMain& main = openWindow();
    const std::string before = fileBytes(newDatabase());
    QString warning;
    for (const char* name : c.before) {
        // The start dialog goes on with another button than the rest. The names are compared as
        // strings, since comparing the pointers would not compare the text. The answer captures
        // the pointer by value because it runs after this loop has ended.
        const char* next = std::string(name) == "TfrmWisDatabase" ? "btnToevoegen" : "btnVolgende";
        script.expect(name, [next](QWidget* dialog) { clickButton(dialog, next); });
    }
    script.expect(c.cancelledIn, [&](QWidget* dialog) { clickButton(dialog, c.cancelButton); });
    // Only a run that had started reports its cancellation. After a cancel in the start dialog no
    // message is expected.
    if (c.outcome == run::RunOutcome::Cancelled)
        script.expect("frmMessage", [&](QWidget* dialog) {
            warning = dialog->windowTitle() + " " + heading(dialog);
            clickButton(dialog, "btnRight");
        });

    EXPECT_EQ(startRun(), c.outcome);
    // Catches a run that ended before reaching all expected dialogs; the list of dialogs seen then
    // shows how far it came.
    EXPECT_TRUE(script.finished()) << script.seen.join("\n").toStdString();
    EXPECT_EQ(fileBytes(newDatabase()), before);
    EXPECT_TRUE(workingFilesIn(newFolder()).empty());
    if (c.outcome == run::RunOutcome::Cancelled) {
        EXPECT_EQ(warning, "Waarschuwing! Conversie mislukt.");
        EXPECT_EQ(main.stStatus->text(), "Conversie afgebroken door gebruiker.");
    } else {
        EXPECT_EQ(main.stStatus->text(), "geen");
    }
    EXPECT_TRUE(main.btnStart->isEnabled());
}

// A dialog that appears more than once is listed once for each appearance. The Looncomponenten
// case answers 1 + 1 + 3 = 5 dialogs and cancels in the first TfrmLoonComp; SocialeFondsen answers
// 8. A change in how often the run shows a dialog therefore means changing these lists.
INSTANTIATE_TEST_SUITE_P(
    EveryDialog, CancelInDialogTest,
    ::testing::Values(
        CancelCase{"Start", {}, "TfrmWisDatabase", "btnAnnuleren", run::RunOutcome::NotStarted},
        CancelCase{"Werkgevers", {"TfrmWisDatabase"}, "TFrmWerkgever", "Button1", run::RunOutcome::Cancelled},
        CancelCase{"Werknemers",
                   {"TfrmWisDatabase", "TFrmWerkgever"},
                   "TFrmWerknemers",
                   "Button1",
                   run::RunOutcome::Cancelled},
        CancelCase{"Looncomponenten",
                   {"TfrmWisDatabase", "TFrmWerkgever", "TFrmWerknemers", "TFrmWerknemers", "TFrmWerknemers"},
                   "TfrmLoonComp",
                   "Button1",
                   run::RunOutcome::Cancelled},
        CancelCase{"SocialeFondsen",
                   {"TfrmWisDatabase", "TFrmWerkgever", "TFrmWerknemers", "TFrmWerknemers", "TFrmWerknemers",
                    "TfrmLoonComp", "TfrmLoonComp", "TfrmLoonComp"},
                   "TfrmSociaalFonds",
                   "Button1",
                   run::RunOutcome::Cancelled}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

// Overwrite asks first; "Nee" starts nothing.
TEST_F(DesktopTest, OverwriteNeedsConfirmation)
{
    // No dialog is queued after the question, as the run must end with that answer.
    app::TfrmMain& main = openWindow();
    const std::string before = fileBytes(newDatabase());
    QString question;
    script.expect("TfrmWisDatabase", [](QWidget* dialog) { clickButton(dialog, "btnOverschrijven"); })
        .expect("frmMessage", [&](QWidget* dialog) {
            question = dialog->windowTitle();
            clickButton(dialog, "btnMiddle");
        });
    EXPECT_EQ(startRun(), run::RunOutcome::NotStarted);
    EXPECT_EQ(question, "Weet u het zeker ?");
    EXPECT_EQ(fileBytes(newDatabase()), before);
    EXPECT_EQ(main.stStatus->text(), "geen");
}

// The employer selection does not go on without an employer.
TEST_F(DesktopTest, EmployerSelectionNeedsOneEmployer)
{
    // Two messages are expected: the first refuses to go on without an employer, the second
    // follows the cancel. Only the first heading is kept for the check at the end.
    openWindow();
    QString message;
    script.expect("TfrmWisDatabase", [](QWidget* dialog) { clickButton(dialog, "btnToevoegen"); })
        .expect("TFrmWerkgever",
                [&](QWidget* dialog) {
                    QTest::mouseClick(dualList(dialog)->arrowButton(4), Qt::LeftButton);
                    clickButton(dialog, "btnVolgende");
                })
        .expect("frmMessage",
                [&](QWidget* dialog) {
                    // The selection dialog is the parent of this message and can be cancelled only
                    // once the message has closed, so that click is left to a timer that fires
                    // after this answer returns. With the parent as the timer's context, the click
                    // is dropped if the parent is destroyed first.
                    message = heading(dialog);
                    clickButton(dialog, "btnRight");
                    // Still open: the user gives up.
                    QTimer::singleShot(20, dialog->parentWidget(),
                                       [owner = dialog->parentWidget()] { clickButton(owner, "Button1"); });
                })
        .expect("frmMessage", [](QWidget* dialog) { clickButton(dialog, "btnRight"); });
    EXPECT_EQ(startRun(), run::RunOutcome::Cancelled);
    EXPECT_EQ(message, "Werkgevers selecteren");
}

} // namespace
} // namespace pxl::test
