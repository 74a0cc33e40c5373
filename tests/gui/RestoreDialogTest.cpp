/*
 * Checks the dialog that asks what to do with an employer the database already has: first alone,
 * on an offer made here, then inside real runs. In the tests on the dialog alone, onDialog()
 * queues what the person does, choose() shows the dialog modally, and the choice is read after it
 * closed. Questions the dialog raises are queued after it, because the script follows the order of
 * appearance. The last test converts once and then meets the same employers again, so its runs
 * depend on each other and on their order.
 */
#include "app/RestoreDialog.h"

#include "DesktopFixture.h"
#include "support/DatabaseFileChecks.h"

#include <QLabel>
#include <QTableView>

namespace pxl::test {
namespace {

// Gives an offer with two candidates, 7 and 12, whose numbers differ from the employer's own
// number 4. A test can thus tell from the choice which row was taken.
run::RestoreOffer offer(bool toevoegenToegestaan)
{
    run::RestoreOffer restore;
    restore.werkgeversnummer = 4;
    restore.caption = "Herstellen werkgever: 4 Bakkerij Jansen - 123456789L01";
    restore.text = "De backup bevat al een werkgever : Bakkerij Jansen met LBnummer: 123456789";
    restore.toevoegenToegestaan = toevoegenToegestaan;
    restore.candidates = {{7, "123456789L01", "Bakkerij Jansen"}, {12, "123456789L02", "Jansen Brood"}};
    return restore;
}

class RestoreDialogTest : public ::testing::Test {
  protected:
    // What the person does once the dialog shows; expect the questions it raises after this.
    void onDialog(const std::function<void(app::TfrmWGSelect&)>& act)
    {
        // The action is captured by copy because it runs later, inside exec(), when the argument
        // of onDialog() may be gone. The cast has no check of its own and relies on the script
        // passing a dialog of the name given here.
        script.expect("TfrmWGSelect", [act](QWidget* dialog) { act(*static_cast<app::TfrmWGSelect*>(dialog)); });
    }

    // Shows the dialog and gives the choice it closed with.
    run::RestoreChoice choose(const run::RestoreOffer& restore)
    {
        // The dialog has to outlive exec(), as the choice is read from it after it closed.
        app::TfrmWGSelect dialog(restore);
        dialog.exec();
        return dialog.choice();
    }

    ModalScript script;
};

TEST_F(RestoreDialogTest, ToevoegenOnlyWhenNoCandidateHasTheSameNumber)
{
    app::TfrmWGSelect allowed(offer(true));
    EXPECT_TRUE(allowed.btnToevoegen->isEnabled());
    // isHidden() and not isVisible(): this dialog is never shown, so isVisible() would be false
    // for every widget in it.
    EXPECT_FALSE(allowed.lblKiesToevoegen->isHidden());
    EXPECT_EQ(allowed.windowTitle(), "Herstellen werkgever: 4 Bakkerij Jansen - 123456789L01");
    EXPECT_EQ(allowed.dbgridWerkgevers->model()->rowCount(), 2);
    // The hint stands after the line it completes, not over it.
    EXPECT_GT(allowed.lblKiesToevoegen->x(), allowed.Label2->geometry().right());

    app::TfrmWGSelect refused(offer(false));
    EXPECT_FALSE(refused.btnToevoegen->isEnabled());
    EXPECT_TRUE(refused.lblKiesToevoegen->isHidden());
}

TEST_F(RestoreDialogTest, ToevoegenAndAnnulerenAndEscape)
{
    onDialog([](auto& d) { QTest::mouseClick(d.btnToevoegen, Qt::LeftButton); });
    EXPECT_EQ(choose(offer(true)).action, run::RestoreAction::Toevoegen);
    onDialog([](auto& d) { QTest::mouseClick(d.btnAnnuleren, Qt::LeftButton); });
    EXPECT_EQ(choose(offer(true)).action, run::RestoreAction::Annuleren);
    // Escape goes to the dialog itself and has to end in the same choice as the Annuleren button.
    onDialog([](auto& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(choose(offer(true)).action, run::RestoreAction::Annuleren);
}

TEST_F(RestoreDialogTest, VervangenAfterJaTakesTheChosenRow)
{
    QString question;
    onDialog([](app::TfrmWGSelect& d) {
        // Row 1 is the second candidate, so 12 is the number that must come back; the first row
        // would give 7.
        d.dbgridWerkgevers->selectRow(1);
        QTest::mouseClick(d.btnVervangen, Qt::LeftButton);
    });
    script.expect("frmMessage", [&](QWidget* message) {
        question = message->windowTitle();
        clickButton(message, "btnLeft");
    });
    // The offer refuses Toevoegen, which shows that Vervangen does not depend on that permission.
    const run::RestoreChoice choice = choose(offer(false));
    EXPECT_EQ(question, "Paxelon conversie 2024?");
    EXPECT_EQ(choice.action, run::RestoreAction::Vervangen);
    EXPECT_EQ(choice.werkgeversnummer, 12);
}

TEST_F(RestoreDialogTest, DoubleClickAsksTooAndNeeKeepsTheDialogOpen)
{
    int questions = 0;
    onDialog([](app::TfrmWGSelect& d) {
        // No row is selected here first, yet the question must already come; the script answers it
        // with Nee before the lines below go on.
        QTest::mouseClick(d.btnVervangen, Qt::LeftButton);
        // After Nee the dialog is still there: a double-click on the first row asks again.
        const QRect row = d.dbgridWerkgevers->visualRect(d.dbgridWerkgevers->model()->index(0, 1));
        // visualRect() gives viewport coordinates, so the double-click is sent to the viewport and
        // not to the grid, whose headers would shift the position.
        QTest::mouseDClick(d.dbgridWerkgevers->viewport(), Qt::LeftButton, {}, row.center());
    });
    script
        .expect("frmMessage",
                [&](QWidget* message) {
                    ++questions;
                    clickButton(message, "btnMiddle"); // Nee: the dialog stays
                })
        .expect("frmMessage", [&](QWidget* message) {
            ++questions;
            clickButton(message, "btnLeft");
        });
    const run::RestoreChoice choice = choose(offer(true));
    // Two questions prove that both the button and the double-click asked; the choice alone would
    // also be right if only the second had.
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(choice.action, run::RestoreAction::Vervangen);
    EXPECT_EQ(choice.werkgeversnummer, 7);
}

// A second run over the converted demo meets the employers again: the three choices in a real run.
TEST_F(DesktopTest, RestoreChoicesInARun)
{
    openWindow();
    script.expect("TfrmWisDatabase", [](QWidget* d) { clickButton(d, "btnToevoegen"); })
        .expect("TFrmWerkgever", [](QWidget* d) { clickButton(d, "btnVolgende"); })
        .expectEach("TFrmWerknemers", [](QWidget* d) { clickButton(d, "btnVolgende"); })
        .expectEach("TfrmLoonComp", [](QWidget* d) { clickButton(d, "btnVolgende"); })
        .expectEach("TfrmSociaalFonds", [](QWidget* d) { clickButton(d, "btnVolgende"); })
        .expect("frmMessage", [](QWidget* d) { clickButton(d, "btnRight"); });
    // The later runs need this one: only a converted database holds the employers that bring up
    // the restore dialog. Hence a failure here ends the test.
    ASSERT_EQ(startRun(), run::RunOutcome::Succeeded);
    const auto employers = column("SELECT count(DISTINCT Werkgeversnummer) FROM Werkgever");
    ASSERT_EQ(employers, std::vector<std::string>{"3"});

    // Annuleren: the run is cancelled without a fatal error.
    const std::string converted = fileBytes(newDatabase());
    // The script stops after the first restore dialog: Annuleren there ends the run, so no dialogs
    // for employees, components or funds follow, only the closing message.
    script.expect("TfrmWisDatabase", [](QWidget* d) { clickButton(d, "btnToevoegen"); })
        .expect("TFrmWerkgever", [](QWidget* d) { clickButton(d, "btnVolgende"); })
        .expect("TfrmWGSelect", [](QWidget* d) { clickButton(d, "btnAnnuleren"); })
        .expect("frmMessage", [](QWidget* d) { clickButton(d, "btnRight"); });
    EXPECT_EQ(startRun(), run::RunOutcome::Cancelled);
    // Compared byte for byte, so any change the cancelled run left in the new database shows up,
    // not just a different number of employers.
    EXPECT_EQ(fileBytes(newDatabase()), converted);

    // The cancelled run also showed one restore dialog. Without this the count below would be 1 +
    // 3 = 4 and not 3.
    script.seen.clear();
    // Vervangen for every employer: each replaces its own 2024 row, the first candidate.
    script.expect("TfrmWisDatabase", [](QWidget* d) { clickButton(d, "btnToevoegen"); })
        .expect("TFrmWerkgever", [](QWidget* d) { clickButton(d, "btnVolgende"); })
        .expect("TfrmWGSelect", [](QWidget* d) { clickButton(d, "btnVervangen"); })
        .expect("frmMessage", [](QWidget* d) { clickButton(d, "btnLeft"); })
        .expect("TfrmWGSelect", [](QWidget* d) { clickButton(d, "btnVervangen"); })
        .expect("frmMessage", [](QWidget* d) { clickButton(d, "btnLeft"); })
        .expect("TfrmWGSelect", [](QWidget* d) { clickButton(d, "btnVervangen"); })
        .expect("frmMessage", [](QWidget* d) { clickButton(d, "btnLeft"); })
        .expectEach("TFrmWerknemers", [](QWidget* d) { clickButton(d, "btnVolgende"); })
        .expectEach("TfrmLoonComp", [](QWidget* d) { clickButton(d, "btnVolgende"); })
        .expectEach("TfrmSociaalFonds", [](QWidget* d) { clickButton(d, "btnVolgende"); })
        .expect("frmMessage", [](QWidget* d) { clickButton(d, "btnRight"); });
    EXPECT_EQ(startRun(), run::RunOutcome::Succeeded) << script.seen.join("\n").toStdString();
    // One dialog for each of the three employers; fewer would mean that an employer was converted
    // without the question.
    EXPECT_EQ(script.seen.filter("TfrmWGSelect").size(), 3);
    // Every employer replaced itself: still three employers.
    EXPECT_EQ(column("SELECT count(DISTINCT Werkgeversnummer) FROM Werkgever"), std::vector<std::string>{"3"});
}

} // namespace
} // namespace pxl::test
