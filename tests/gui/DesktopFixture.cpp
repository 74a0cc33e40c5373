/*
 * Prepares the surroundings of a desktop test and drives the main window in them. SetUp() sets the
 * environment variables and writes a demo of three employers before any window exists;
 * openWindow() then builds the window on those folders, and startRun() presses Start in it.
 * TearDown() destroys the window while the test's settings folder is still in force, and then
 * fails the test if the script noted anything.
 */
#include "DesktopFixture.h"

#include "app/MessageDialog.h"
#include "demo/DemoAdministration.h"
#include "support/DatabaseFileChecks.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace pxl::test {

void DesktopTest::SetUp()
{
    previousConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir / "config").string()));
    // A test key for the PIN-code password, so that the runs end without the missing-settings warning.
    qputenv("PXL_PINCODE_KEY", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ01");
    qputenv("PXL_PINCODE_MASK", "165");
    qputenv("PXL_PINCODE_PREFIX", "PXL");
    schema::DemoOptions demo;
    demo.employers = 3;
    demo.employeesPerEmployer = 4;
    schema::writeDemoAdministration(dir / "demo", demo);
}

void DesktopTest::TearDown()
{
    window.reset();
    qputenv("XDG_CONFIG_HOME", previousConfigHome);
    for (const char* name : {"PXL_PINCODE_KEY", "PXL_PINCODE_MASK", "PXL_PINCODE_PREFIX"})
        qunsetenv(name);
    EXPECT_TRUE(script.failures.isEmpty()) << script.failures.join("\n").toStdString();
}

app::TfrmMain& DesktopTest::openWindow(app::DesktopOptions options)
{
    // Only missing folders are filled in, so a test can pass just a first argument and still get
    // the demo.
    if (!options.oldFolder)
        options.oldFolder = oldFolder();
    if (!options.newFolder)
        options.newFolder = newFolder();
    // The new window is built before the assignment destroys an earlier one, so a test that opens
    // two in turn calls window.reset() in between.
    window = std::make_unique<app::TfrmMain>(options);
    window->interaction().documentOpener = [this](const std::string& file) {
        openedDocuments.push_back(file);
        return openerWorks;
    };
    window->interaction().reportOpener = [this](const std::string& file) {
        openedReports.push_back(file);
        return reportOpenerAvailable;
    };
    window->Initialize();
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return *window;
}

run::RunOutcome DesktopTest::startRun()
{
    QTest::mouseClick(window->btnStart, Qt::LeftButton);
    // The click returns only when the run has ended, which this checks.
    EXPECT_FALSE(window->isRunning());
    return window->lastOutcome();
}

std::vector<std::string> DesktopTest::column(const std::string& sql) const
{
    return queryColumn(newDatabase(), sql);
}

controls::TVRXDualListBox* DesktopTest::dualList(QWidget* dialog)
{
    return dialog->findChild<controls::TVRXDualListBox*>("VRXDualListBox1");
}

QString DesktopTest::heading(QWidget* dialog)
{
    const auto* label = dialog->findChild<QLabel*>("labText");
    return label ? label->text() : QString();
}

} // namespace pxl::test
