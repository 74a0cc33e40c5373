/*
 * Drives one conversion through its dialogs with real clicks and drags, then compares the window,
 * the new database and the run state with what was moved. Each scripted step notes the texts it
 * sees in locals of the test, and the checks after startRun() work out the expected rows from
 * those notes. The expectations therefore follow the demo data, apart from the fixed count of
 * three employers and the numbers that follow from it.
 */
#include "DesktopFixture.h"
#include "support/qt/ListGestures.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

namespace pxl::test {
namespace {

using controls::TListBoxID;

// A whole run as a person does it: Toevoegen, employers moved with the arrow buttons and by dragging,
// an employee dragged out, every wage component and fund dialog answered, the result read.
TEST_F(DesktopTest, WholeRunThroughEveryDialog)
{
    QStringList employersOffered;
    QStringList firstEmployees;
    QString movedEmployee;
    QString movedComponent;
    QString result;
    script.expect("TfrmWisDatabase", [](QWidget* dialog) { clickButton(dialog, "btnToevoegen"); })
        .expect("TFrmWerkgever",
                [&](QWidget* dialog) {
                    auto* box = dualList(dialog);
                    auto* carry = box->list(TListBoxID::DESTINATION);
                    auto* leave = box->list(TListBoxID::SOURCE);
                    // Noted before anything moves, since the checks need the list as it was
                    // offered.
                    employersOffered = lineTexts(carry);
                    // The third employer out with the arrow, the first out by dragging and back again.
                    clickLine(carry, 2);
                    // Takes the selected line out of the destination list. With the third employer
                    // gone and the first one dragged out and back, two of the three are left to
                    // convert.
                    QTest::mouseClick(box->arrowButton(2), Qt::LeftButton);
                    clickLine(carry, 0);
                    dragSelection(carry, leave);
                    clickLine(leave, 0);
                    dragSelection(leave, carry);
                    clickButton(dialog, "btnVolgende");
                })
        .expect("TFrmWerknemers",
                [&](QWidget* dialog) {
                    auto* box = dualList(dialog);
                    auto* carry = box->list(TListBoxID::DESTINATION);
                    firstEmployees = lineTexts(carry);
                    clickLine(carry, 0);
                    movedEmployee = carry->item(0)->text();
                    dragSelection(carry, box->list(TListBoxID::SOURCE));
                    clickButton(dialog, "btnVolgende");
                })
        .expect("TFrmWerknemers", [](QWidget* dialog) { clickButton(dialog, "btnVolgende"); })
        .expect("TfrmLoonComp",
                [&](QWidget* dialog) {
                    auto* box = dualList(dialog);
                    auto* carry = box->list(TListBoxID::DESTINATION);
                    clickLine(carry, 0);
                    // As with the employee, the text has to be taken before the arrow moves the
                    // line away.
                    movedComponent = carry->item(0)->text();
                    QTest::mouseClick(box->arrowButton(2), Qt::LeftButton);
                    clickButton(dialog, "btnVolgende");
                })
        .expectEach("TfrmLoonComp", [](QWidget* dialog) { clickButton(dialog, "btnVolgende"); })
        .expectEach("TfrmSociaalFonds", [](QWidget* dialog) { clickButton(dialog, "btnVolgende"); })
        .expect("frmMessage", [&](QWidget* dialog) {
            result = dialog->windowTitle() + " " + heading(dialog);
            clickButton(dialog, "btnRight");
        });

    app::TfrmMain& main = openWindow();
    EXPECT_EQ(main.stStatus->text(), "geen");
    EXPECT_EQ(startRun(), run::RunOutcome::Succeeded);
    EXPECT_TRUE(script.finished()) << script.seen.join("\n").toStdString();
    // Two employers remain, each with its own dialog: the first was answered by the step that
    // moves a component, the second by the repeating one.
    EXPECT_EQ(script.seen.filter("TfrmLoonComp").size(), 2);
    EXPECT_EQ(script.seen.filter("TfrmSociaalFonds").size(), 2);
    EXPECT_EQ(result, "Informatie. Conversie succesvol.");
    EXPECT_EQ(main.stStatus->text(), "Conversie succesvol afgerond.");
    EXPECT_EQ(main.pgMain->value(), 32);
    EXPECT_TRUE(main.btnStart->isEnabled());
    EXPECT_FALSE(main.btnAnnuleer->isEnabled());

    // Elements 0 and 1 are used below, so a shorter list must end the test here. The first two
    // names are the ones expected in the database; the third employer was moved out.
    ASSERT_EQ(employersOffered.size(), 3);
    EXPECT_EQ(column("SELECT count(DISTINCT Werkgeversnummer) FROM Werkgever"), std::vector<std::string>{"2"});
    EXPECT_EQ(
        column("SELECT NAAM FROM Werkgever ORDER BY Werkgeversnummer"),
        (std::vector<std::string>{employersOffered[0].mid(5).toStdString(), employersOffered[1].mid(5).toStdString()}));
    // The dragged employee stayed behind; the others of the first employer came over.
    const int movedNumber = movedEmployee.left(5).toInt();
    EXPECT_EQ(column("SELECT count(*) FROM Werknemersgegevens WHERE Werkgeversnummer = 1 AND Werknemersnummer = " +
                     std::to_string(movedNumber)),
              std::vector<std::string>{"0"});
    // Exactly one fewer than offered: together with the check above, this shows that the dragged
    // employee is missing and nobody else.
    EXPECT_EQ(column("SELECT count(DISTINCT Werknemersnummer) FROM Werknemersgegevens WHERE Werkgeversnummer = 1"),
              std::vector<std::string>{std::to_string(firstEmployees.size() - 1)});
    // The wage component moved out of the first employer's dialog is not among the selected ones.
    const int kolom = movedComponent.left(2).toInt();
    // The line starts with a column of two characters, a separator and a number of three. A line
    // starting with " 1 012" would give column 1 and component 12, as toInt() skips the blanks and
    // reads the zero as decimal.
    const int nummer = movedComponent.mid(3, 3).toInt();
    int selectedOfFirst = 0;
    for (const run::TLooncomponent& component : main.runState().GeselecteerdeLooncomponenten) {
        // The same component may well be selected for the other employer, where nothing was moved,
        // so only employer 1 counts.
        if (component.Werkgeversnummer != 1)
            continue;
        ++selectedOfFirst;
        EXPECT_FALSE(component.Kolomnummer == kolom && component.Looncomponentnummer == nummer);
    }
    // Without this the loop would also pass when no component of employer 1 was selected at all.
    EXPECT_GT(selectedOfFirst, 0);
}

} // namespace
} // namespace pxl::test
