/*
 * Checks what the windows show: whether long texts fit their labels, which captions and messages
 * appear, when the buttons are enabled and how focus is drawn. The first tests build a dialog
 * directly from an offer or a message and measure its layout without running anything. The
 * DesktopTest cases need the main window; two of them script a whole run and look at the state
 * during it or at the log after it. showsWhole() is the shared measure for labels and covers
 * width, height and the parent's edge.
 */
#include "DesktopFixture.h"
#include "app/MessageDialog.h"
#include "app/RestoreDialog.h"
#include "app/SelectionDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <fstream>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

// True when a word-wrapped label is tall and wide enough for every line of its text.
bool showsWhole(const QLabel* label)
{
    // Lays the text out again at the label's present width, with a height no text here reaches, so
    // the result is the room the text really needs.
    const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 100000),
                                                           Qt::TextWordWrap | Qt::AlignLeft, label->text());
    // The width can exceed the label's even with wrapping, because a single word that is too long
    // is not broken. The last condition catches a label that is large enough but runs past the
    // right edge of its parent.
    return needed.width() <= label->width() && needed.height() <= label->height() &&
           label->geometry().right() < label->parentWidget()->width();
}

const std::string LongName = "Hoveniersbedrijf en Groenvoorziening Van den Boomgaard-Oosterheuvel V.O.F.";

TEST(WindowTextsTest, TheRestoreDialogShowsTheWholeLineAboutTheEmployer)
{
    // A short and a long name go through the same checks, so the layout must follow the text and
    // not suit just one length.
    for (const std::string& name : {std::string("Bakker"), LongName}) {
        run::RestoreOffer offer;
        offer.caption = "Herstellen werkgever: 4 " + name;
        offer.text = "De backup bevat al een werkgever : " + name + " met LBnummer: 789589";
        offer.candidates = {{7, "789589L01", name}};
        app::TfrmWGSelect dialog(offer);
        SCOPED_TRACE(name);
        EXPECT_EQ(dialog.lblWG->text().toStdString(), offer.text);
        EXPECT_TRUE(showsWhole(dialog.lblWG));
        // What follows stands below it, and the grid keeps its place inside the dialog.
        EXPECT_GT(dialog.Label2->y(), dialog.lblWG->geometry().bottom());
        EXPECT_GT(dialog.dbgridWerkgevers->y(), dialog.Label2->geometry().bottom());
        // Both positions are mapped to the dialog, because y() counts from a widget's own parent
        // and the grid and the button need not share one. The point at the grid's height is its
        // lower edge.
        EXPECT_LT(dialog.dbgridWerkgevers->mapTo(&dialog, QPoint(0, dialog.dbgridWerkgevers->height())).y(),
                  dialog.btnAnnuleren->mapTo(&dialog, QPoint(0, 0)).y());
    }
}

TEST(WindowTextsTest, ADialogAboutOneEmployerNamesItInside)
{
    run::SelectionOffer perEmployer;
    perEmployer.kind = run::SelectionKind::Looncomponenten;
    perEmployer.werkgeversnummer = 4;
    perEmployer.caption = "Looncomponenten voor werkgever \"" + LongName + "\"";
    app::SelectionDialog dialog(perEmployer);
    // The label is a null pointer in dialogs without such a line, as the end of this test shows,
    // so it must be checked before it is used.
    ASSERT_NE(dialog.lblCaption, nullptr);
    EXPECT_EQ(dialog.windowTitle().toStdString(), perEmployer.caption);
    EXPECT_EQ(dialog.lblCaption->text().toStdString(), perEmployer.caption);
    EXPECT_TRUE(showsWhole(dialog.lblCaption));
    EXPECT_GT(dialog.VRXDualListBox1->mapTo(&dialog, QPoint(0, 0)).y(), dialog.lblCaption->geometry().bottom());

    // Only the caption is set, with no employer number; such an offer has to give a dialog without
    // the inner line.
    run::SelectionOffer employers;
    employers.caption = "Werkgevers";
    EXPECT_EQ(app::SelectionDialog(employers).lblCaption, nullptr);
}

TEST(WindowTextsTest, CaptionsGetNothingAddedByThePlatform)
{
    // Qt adds an application display name to every window title once one is set; the program sets none,
    // so the display name is only the fallback of the application name.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_NE(QCoreApplication::applicationName(), "Paxelon 2024 conversie");
}

TEST(WindowTextsTest, APathInAMessageStandsWholeOnALineOfItsOwn)
{
    const QString path = "/home/gebruiker/paxelon/2024/administratie van het kantoor/"
                         "PXLX2024.mdb.2026-12-17_210000.bak";
    app::TfrmMessage form(nullptr);
    form.InitInformation("Conversie succesvol.", "De conversie is succesvol afgerond. De vorige Paxelon 2024 "
                                                 "database is bewaard als \"" +
                                                     path + "\".");
    const QStringList lines = form.labExplanation->text().split('\n');
    // Both lines are read by index next. The break replaces the space before the opening quote, so
    // the first line ends in "als"; the spaces inside the path must not break it.
    ASSERT_EQ(lines.size(), 2) << form.labExplanation->text().toStdString();
    EXPECT_EQ(lines[0], "De conversie is succesvol afgerond. De vorige Paxelon 2024 database is bewaard als");
    EXPECT_EQ(lines[1], "\"" + path + "\".");
    // Wide enough that the path line is not wrapped.
    EXPECT_GE(form.labExplanation->width(), form.labExplanation->fontMetrics().horizontalAdvance(lines[1]));
    // This alone would also accept a path wrapped over several lines in a label tall enough for
    // them, which is why the width is compared separately above.
    EXPECT_TRUE(showsWhole(form.labExplanation));
}

TEST_F(DesktopTest, ControlsStayOnWhileTheStartDialogAsks)
{
    // Both flags start as false, so a dialog that never appears fails the test just like buttons
    // in the wrong state.
    bool startOnDuringStartDialog = false;
    bool startOffDuringSelection = false;
    script.expect("TfrmWisDatabase",
                  [&](QWidget* d) {
                      // The buttons have to be read here, while the dialog is open; after the run
                      // their state at this moment is gone.
                      startOnDuringStartDialog = window->btnStart->isEnabled() && !window->btnAnnuleer->isEnabled();
                      clickButton(d, "btnToevoegen");
                  })
        .expect("TFrmWerkgever",
                [&](QWidget* d) {
                    startOffDuringSelection = !window->btnStart->isEnabled() && window->btnAnnuleer->isEnabled();
                    clickButton(d, "Button1");
                })
        .expect("frmMessage", [](QWidget* d) { clickButton(d, "btnRight"); });
    openWindow();
    EXPECT_EQ(startRun(), run::RunOutcome::Cancelled);
    EXPECT_TRUE(startOnDuringStartDialog);
    EXPECT_TRUE(startOffDuringSelection);
    // The cancelled run must give the start button back, or no new run could be started from the
    // window.
    EXPECT_TRUE(window->btnStart->isEnabled());
}

TEST_F(DesktopTest, AReportNoProgramCouldOpenIsNamedWithItsPlace)
{
    // Makes the opening fail, which adds a warning ahead of the result message; hence the two
    // frmMessage steps below, of which the first keeps the text.
    openerWorks = false;
    QString warning;
    script.expect("TfrmWisDatabase", [](QWidget* d) { clickButton(d, "btnToevoegen"); })
        .expect("TFrmWerkgever", [](QWidget* d) { clickButton(d, "btnVolgende"); })
        .expectEach("TFrmWerknemers", [](QWidget* d) { clickButton(d, "btnVolgende"); })
        .expectEach("TfrmLoonComp", [](QWidget* d) { clickButton(d, "btnVolgende"); })
        .expectEach("TfrmSociaalFonds", [](QWidget* d) { clickButton(d, "btnVolgende"); })
        .expect("frmMessage",
                [&](QWidget* d) {
                    // Heading and explanation are joined with a line break so that the check on
                    // the start of the text covers the complete heading.
                    warning = heading(d) + "\n" + d->findChild<QLabel*>("labExplanation")->text();
                    clickButton(d, "btnRight");
                })
        .expect("frmMessage", [](QWidget* d) { clickButton(d, "btnRight"); });
    openWindow();
    ASSERT_EQ(startRun(), run::RunOutcome::Succeeded);
    // The attempt is recorded even though it failed, so one entry means that the run tried once
    // and did not repeat it.
    ASSERT_EQ(openedDocuments.size(), 1u);
    const QString report = QString::fromStdString((newFolder() / "WERKNEMERS_ZONDER_IBAN.TXT").string());
    EXPECT_TRUE(warning.startsWith("Rapport niet geopend.\n")) << warning.toStdString();
    EXPECT_TRUE(warning.contains("\"" + report + "\"")) << warning.toStdString();

    std::ifstream log(newFolder() / "pxlconv.log");
    const std::string logText((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // The log does not claim it was opened, and holds the warning.
    EXPECT_EQ(logText.find("Document geopend"), std::string::npos);
    // This also gives the check above its worth: a log that could not be read leaves an empty
    // text, in which "Document geopend" is missing as well.
    EXPECT_NE(logText.find("Rapport niet geopend."), std::string::npos);
}

TEST_F(DesktopTest, TheFocusedButtonStandsOutFromTheOthers)
{
    app::TfrmMain& main = openWindow();
    // Qt gives a widget the keyboard focus only in the active window, so without this hasFocus()
    // below could stay false.
    QApplication::setActiveWindow(&main);
    // Draws the button and takes the middle pixel of its top row, where a difference in the border
    // shows and the caption does not interfere.
    const auto topEdge = [](QWidget* button) { return button->grab().toImage().pixelColor(button->width() / 2, 0); };
    const auto distance = [](const QColor& a, const QColor& b) {
        // Adds up the differences of the three colour channels, from 0 to 765. A change of 60 in
        // each gives 180 and passes the limit of 150 below; 50 in each gives exactly 150 and does
        // not.
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    // The plain button and the default one, each with and without the focus.
    for (controls::TVRXFlatButton* button : {main.btnAfsluiten, main.btnStart}) {
        // Moves the focus away first, so the reference pixel is taken from the button without it,
        // also when the button had it from the start.
        main.edtOldDB->setFocus();
        const QColor without = topEdge(button);
        button->setFocus();
        ASSERT_TRUE(button->hasFocus());
        EXPECT_GT(distance(topEdge(button), without), 150) << button->objectName().toStdString();
    }
}

} // namespace
} // namespace pxl::test
