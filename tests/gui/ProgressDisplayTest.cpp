#include "DesktopFixture.h"

#include <QLabel>
#include <QProgressBar>

namespace pxl::test {
namespace {

// What the window shows of a run's progress once the user cancelled, and at its very end.
TEST_F(DesktopTest, TheTimeLeftGoesAndTheBarStopsOnACancel)
{
    app::TfrmMain& main = openWindow();
    app::DesktopInteraction& ui = main.interaction();
    ui.setProgressRange(0, 32);
    ui.setProgress(10);
    run::ProgressReport report;
    report.secondsLeft = 75;
    ui.showProgress(report);
    EXPECT_EQ(main.stTijdOver->text(), "nog 1:15");

    // Under half a second left reads as no time at all.
    report.secondsLeft = 0.3;
    ui.showProgress(report);
    EXPECT_EQ(main.stTijdOver->text(), "");

    report.secondsLeft = 75;
    ui.showProgress(report);
    QTest::mouseClick(main.btnAnnuleer, Qt::LeftButton);
    EXPECT_EQ(main.stTijdOver->text(), "");
    // The run goes on reporting while it stops: neither the time nor the bar moves.
    ui.showProgress(report);
    ui.setProgress(32);
    EXPECT_EQ(main.stTijdOver->text(), "");
    EXPECT_EQ(main.pgMain->value(), 10);
    main.runState().Annuleren = false;
    main.EnableControls(true);
}

TEST_F(DesktopTest, ACancelledRunEndsWithoutAFullBar)
{
    script.expect("TfrmWisDatabase", [](QWidget* d) { clickButton(d, "btnToevoegen"); })
        .expect("TFrmWerkgever", [](QWidget* d) { clickButton(d, "Button1"); })
        .expect("frmMessage", [](QWidget* d) { clickButton(d, "btnRight"); });
    app::TfrmMain& main = openWindow();
    EXPECT_EQ(startRun(), run::RunOutcome::Cancelled);
    EXPECT_LT(main.pgMain->value(), main.pgMain->maximum());
    EXPECT_EQ(main.stTijdOver->text(), "");
}

} // namespace
} // namespace pxl::test
