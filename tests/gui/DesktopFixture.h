#pragma once

#include "app/DesktopOptions.h"
#include "app/MainWindow.h"
#include "controls/DualListBox.h"
#include "controls/FlatButton.h"
#include "support/TempDir.h"
#include "support/qt/ModalScript.h"

#include <QByteArray>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace pxl::test {

// A demo administration in a temporary folder, the main window on it and a script that answers the
// dialogs the way a person would. The settings file is the test's own.
class DesktopTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The main window, created, initialised and shown as the program does.
    app::TfrmMain& openWindow(app::DesktopOptions options = {});
    // Presses Start and waits until the run has ended.
    run::RunOutcome startRun();

    std::filesystem::path oldFolder() const { return dir / "demo" / "2023"; }
    std::filesystem::path newFolder() const { return dir / "demo" / "2024"; }
    std::filesystem::path newDatabase() const { return newFolder() / "PXLX2024.mdb"; }
    std::vector<std::string> column(const std::string& sql) const;

    static controls::TVRXDualListBox* dualList(QWidget* dialog);
    // Reads the message dialog's heading.
    static QString heading(QWidget* dialog);

    TempDir dir;
    ModalScript script;
    std::unique_ptr<app::TfrmMain> window;
    std::vector<std::string> openedDocuments;
    bool openerWorks = true; // whether the recorded opener reports the document as opened
    // The reports the result message opened, and whether the desktop has an opener for them.
    std::vector<std::string> openedReports;
    bool reportOpenerAvailable = true;
    QByteArray previousConfigHome;
};

} // namespace pxl::test
