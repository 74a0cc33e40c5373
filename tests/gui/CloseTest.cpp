/*
 * Interrupts the main window and checks what becomes of it: closing at rest, closing during a run
 * with Ja and with Nee, and pressing Annuleer during a run. Each test first queues its dialog
 * answers in the fixture's script, because close() and startRun() do not return until their
 * dialogs are answered. The interruption comes from a timer that ticks while the run handles
 * events, so it too must be set up before startRun(). Afterwards the tests compare the run's
 * outcome, the window's visibility and, for cancelled runs, the bytes of the 2024 database.
 */
#include "DesktopFixture.h"
#include "support/DatabaseFileChecks.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

namespace pxl::test {
namespace {

// Answers every selection dialog with "&Volgende >" after Toevoegen.
void acceptEverySelection(ModalScript& script)
{
    // The result message comes after the selections, so callers queue their frmMessage answers
    // after this call.
    script.expect("TfrmWisDatabase", [](QWidget* d) { clickButton(d, "btnToevoegen"); })
        .expect("TFrmWerkgever", [](QWidget* d) { clickButton(d, "btnVolgende"); })
        .expectEach("TFrmWerknemers", [](QWidget* d) { clickButton(d, "btnVolgende"); })
        .expectEach("TfrmLoonComp", [](QWidget* d) { clickButton(d, "btnVolgende"); })
        .expectEach("TfrmSociaalFonds", [](QWidget* d) { clickButton(d, "btnVolgende"); });
}

// Closes the main window once, as soon as the run is in its conversion steps (no dialog open).
class CloseDuringConversion {
  public:
    explicit CloseDuringConversion(app::TfrmMain& window) : m_window(window)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (!m_closed && m_window.isRunning() && !QApplication::activeModalWidget() &&
                m_window.pgMain->value() >= 4) {
                // Set before close(), which stays in the question dialog while the timer goes on
                // ticking. After Nee the run continues and the other conditions hold again, so
                // without the flag the question would come back with no answer queued for it.
                m_closed = true;
                m_window.close();
            }
        });
        m_timer.start(1);
    }
    // Tells that close() was called, not that the window went: after Nee it is true while the
    // window is still visible.
    bool closed() const { return m_closed; }

  private:
    app::TfrmMain& m_window;
    QTimer m_timer;
    bool m_closed = false;
};

TEST_F(DesktopTest, ClosingAsksAndNeeKeepsTheWindow)
{
    app::TfrmMain& main = openWindow();
    QString question;
    script.expect("frmMessage", [&](QWidget* d) {
        question = d->windowTitle() + " / " + d->findChild<QLabel*>("labExplanation")->text();
        clickButton(d, "btnMiddle");
    });
    main.close();
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(question, "Weet u het zeker ? / Weet u zeker dat u de conversie applicatie wilt beëindigen ?");

    script.expect("frmMessage", [](QWidget* d) { clickButton(d, "btnLeft"); });
    QTest::mouseClick(main.btnAfsluiten, Qt::LeftButton);
    EXPECT_FALSE(main.isVisible());
}

// Closing during a run asks; Ja cancels the run, the window waits for the run to end and then closes, and
// the 2024 database is untouched.
TEST_F(DesktopTest, ClosingDuringARunCancelsItAndClosesAfterIt)
{
    app::TfrmMain& main = openWindow();
    // Read after openWindow(), since opening the window can itself store the selection colour in
    // this database.
    const std::string before = fileBytes(newDatabase());
    bool runningWhenAsked = false;
    QString result;
    acceptEverySelection(script);
    script
        .expect("frmMessage",
                [&](QWidget* d) {
                    runningWhenAsked = main.isRunning();
                    clickButton(d, "btnLeft");
                })
        .expect("frmMessage", [&](QWidget* d) {
            result = heading(d);
            EXPECT_TRUE(main.isVisible()); // still there while the run reports
            clickButton(d, "btnRight");
        });
    CloseDuringConversion closer(main);
    EXPECT_EQ(startRun(), run::RunOutcome::Cancelled);
    EXPECT_TRUE(closer.closed());
    EXPECT_TRUE(runningWhenAsked);
    EXPECT_EQ(result, "Conversie mislukt.");
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(fileBytes(newDatabase()), before);
    EXPECT_TRUE(workingFilesIn(newFolder()).empty());
}

TEST_F(DesktopTest, NeeToClosingDuringARunLetsItFinish)
{
    app::TfrmMain& main = openWindow();
    acceptEverySelection(script);
    // The first message is the question about closing, the second the result of the run that went
    // on.
    script.expect("frmMessage", [](QWidget* d) { clickButton(d, "btnMiddle"); }).expect("frmMessage", [](QWidget* d) {
        clickButton(d, "btnRight");
    });
    CloseDuringConversion closer(main);
    EXPECT_EQ(startRun(), run::RunOutcome::Succeeded);
    EXPECT_TRUE(closer.closed());
    EXPECT_TRUE(main.isVisible());
}

// Annuleer is live while the conversion steps run.
TEST_F(DesktopTest, AnnuleerDuringTheConversionCancelsIt)
{
    app::TfrmMain& main = openWindow();
    const std::string before = fileBytes(newDatabase());
    acceptEverySelection(script);
    // Only the result message is queued: Annuleer cancels without asking first, unlike closing the
    // window.
    script.expect("frmMessage", [](QWidget* d) { clickButton(d, "btnRight"); });
    bool pressed = false;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        if (!pressed && main.isRunning() && !QApplication::activeModalWidget() && main.pgMain->value() >= 4) {
            EXPECT_TRUE(main.btnAnnuleer->isEnabled());
            EXPECT_FALSE(main.btnStart->isEnabled());
            pressed = true;
            QTest::mouseClick(main.btnAnnuleer, Qt::LeftButton);
        }
    });
    presser.start(1);
    EXPECT_EQ(startRun(), run::RunOutcome::Cancelled);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(main.stStatus->text(), "Conversie afgebroken door gebruiker.");
    EXPECT_EQ(fileBytes(newDatabase()), before);
}

} // namespace
} // namespace pxl::test
