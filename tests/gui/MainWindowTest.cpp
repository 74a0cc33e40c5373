/*
 * Drives the main window and its smaller dialogs, and checks the start-up locks and the stored
 * form of the selection colour. Most window tests go through openWindow(); those that need a
 * missing old folder or a failing constructor build TfrmMain themselves. The colour tests share
 * two pieces of state: the application's palette, and parameters in the 2024 database. They plant
 * both before the window opens, because it reads them while opening, and look at them again
 * afterwards.
 */
#include "DesktopFixture.h"
#include "app/AboutDialog.h"
#include "app/BrowseDialog.h"
#include "app/ColourScheme.h"
#include "app/InstanceLocks.h"
#include "app/OptionsDialog.h"
#include "app/Startup.h"
#include "db/Connection.h"
#include "db/DbParams.h"
#include "report/ProgressEstimate.h"
#include "run/Settings.h"
#include "support/DatabaseFileChecks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace pxl::test {
namespace {

namespace fs = std::filesystem;

// The connection is closed again before returning, so a window opened next finds the value stored
// and no connection of the test's left over.
void setParam(const fs::path& database, const std::string& key, const std::string& value)
{
    db::Connection connection;
    connection.open(database, db::LockMode::Shared);
    db::SetDBParamValue(&connection, key, value);
    connection.close();
}

std::string param(const fs::path& database, const std::string& key)
{
    db::Connection connection;
    connection.open(database, db::LockMode::Shared);
    std::string value = db::GetDBParamValue(&connection, key);
    connection.close();
    return value;
}

void setSelectionColour(const QColor& colour)
{
    // Sets the active and the inactive group alike, so the outcome does not depend on which window
    // has the focus. The palette belongs to the whole application and outlives a test, so each
    // colour test sets its own starting colour first.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Active, QPalette::Highlight, colour);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, colour);
    QApplication::setPalette(palette);
}

TEST_F(DesktopTest, StartsIdleWithTheLocationsItWasGiven)
{
    app::TfrmMain& main = openWindow();
    EXPECT_EQ(main.windowTitle(), "Paxelon 2024 conversie");
    EXPECT_EQ(main.stStatus->text(), "geen");
    EXPECT_EQ(main.edtOldDB->text(), app::folderText(oldFolder()));
    EXPECT_EQ(main.edtNewDB->text(), app::folderText(newFolder()));
    EXPECT_TRUE(main.edtOldDB->isReadOnly());
    EXPECT_TRUE(main.edtNewDB->isHidden());
    EXPECT_TRUE(main.btnStart->isEnabled());
    EXPECT_FALSE(main.btnAnnuleer->isEnabled());
    EXPECT_EQ(main.gbRivmot->title(), "Locatie van de PXL 2023 database");
    EXPECT_EQ(main.runState().DatabaseDriver, "SQLite");

    main.EnableControls(false);
    // One check for four controls: it fails as soon as any of them is still enabled. Annuleer goes
    // the other way, being enabled exactly when the rest is not.
    EXPECT_FALSE(main.btnStart->isEnabled() || main.btnAfsluiten->isEnabled() || main.gbRivmot->isEnabled() ||
                 main.miOpties->isEnabled());
    EXPECT_TRUE(main.btnAnnuleer->isEnabled());
    main.EnableControls(true);
    EXPECT_TRUE(main.miOpties->isEnabled());
}

TEST_F(DesktopTest, TheTimeLeftStandsBesideTheProgressBarDuringARun)
{
    app::TfrmMain& main = openWindow();
    EXPECT_EQ(main.stTijdOver->text(), "");
    run::ProgressReport report;
    // 75 seconds is 1 minute and 15 seconds. From an hour on the minutes get two digits: 3725 is
    // 3600 + 2 * 60 + 5, hence 1:02:05.
    report.secondsLeft = 75;
    main.interaction().showProgress(report);
    EXPECT_EQ(main.stTijdOver->text(), "nog 1:15");
    report.secondsLeft = 3725;
    main.interaction().showProgress(report);
    EXPECT_EQ(main.stTijdOver->text(), "nog 1:02:05");
    // Without an estimate the label becomes empty again and does not keep the last time.
    report.secondsLeft.reset();
    main.interaction().showProgress(report);
    EXPECT_EQ(main.stTijdOver->text(), "");
}

// The settings entry takes the place of the registry; "/d" overrides it with the temporary folder.
TEST_F(DesktopTest, TheOldLocationComesFromTheSettingsOrFromSlashD)
{
    run::Settings settings;
    settings.setValue("PXL2023.Path", "/srv/pxl2023");
    settings.save(run::Settings::defaultFile());
    // The windows are built here without openWindow(), which would fill in the demo's old folder
    // and so hide where the location comes from.
    app::DesktopOptions options;
    options.newFolder = newFolder();
    options.oldFolder = std::nullopt;
    {
        // Lives in its own block, so that it is gone before the second window is built.
        app::TfrmMain main(options);
        main.show();
        EXPECT_EQ(main.edtOldDB->text(), "/srv/pxl2023/");
    }
    // The setting is still in the file, so this also shows that the argument wins over it.
    options.firstArgument = "/d";
    app::TfrmMain main(options);
    main.show();
    EXPECT_EQ(main.edtOldDB->text(), app::folderText(fs::temp_directory_path()));
}

TEST_F(DesktopTest, SlashOListsEmployeesByNumber)
{
    app::DesktopOptions options;
    options.firstArgument = "/O";
    openWindow(options);
    QStringList byNumber;
    script.expect("TfrmWisDatabase", [](QWidget* d) { clickButton(d, "btnToevoegen"); })
        .expect("TFrmWerkgever", [](QWidget* d) { clickButton(d, "btnVolgende"); })
        .expect("TFrmWerknemers",
                [&](QWidget* d) {
                    // Read before the click, because Button1 ends the selection here and the run
                    // goes straight to its result message.
                    for (const auto& line : dualList(d)->DestinationItems())
                        byNumber << line.text;
                    clickButton(d, "Button1");
                })
        .expect("frmMessage", [](QWidget* d) { clickButton(d, "btnRight"); });
    startRun();
    // A list of one line or none is always in order, so the comparison below would prove nothing.
    ASSERT_GT(byNumber.size(), 1);
    QStringList sorted = byNumber;
    // Compares just the first five characters, where the line has the number, and leaves the rest
    // of the line out of the order.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.left(5) < b.left(5); });
    EXPECT_EQ(byNumber, sorted);
}

TEST_F(DesktopTest, BrowseKeepsTheFolderOfTheChosenFile)
{
    app::TfrmMain& main = openWindow();
    // The answer has to be set before the click that asks for it. The folder is never created, so
    // the window takes it from the file's path alone.
    app::setNextBrowseAnswer(QString::fromStdString((dir / "elders" / "PXLX2023.mdb").string()));
    QTest::mouseClick(main.Button1, Qt::LeftButton);
    EXPECT_EQ(main.edtOldDB->text(), app::folderText(dir / "elders"));
    // No answer means that nothing was chosen; the folder from the first time must then stay.
    app::setNextBrowseAnswer(std::nullopt);
    QTest::mouseClick(main.Button1, Qt::LeftButton);
    EXPECT_EQ(main.edtOldDB->text(), app::folderText(dir / "elders"));
}

TEST_F(DesktopTest, HelpTextsOfTheMainWindow)
{
    app::TfrmMain& main = openWindow();
    QStringList headings;
    const auto read = [&](QWidget* d) {
        headings << heading(d);
        clickButton(d, "btnRight");
    };
    script.expect("frmMessage", read).expect("frmMessage", read);
    QTest::mouseClick(main.btnOldQuestion, Qt::LeftButton);
    main.RivMotconversiehelp1Click();
    EXPECT_EQ(headings, (QStringList{"PXL 2023 database locatie.", "Paxelon 2024 Conversie help"}));
    // When no window of the program is active there is no focus widget at all, so that is accepted
    // as well.
    EXPECT_TRUE(main.btnStart->hasFocus() || QApplication::focusWidget() == nullptr);

    QString version;
    script.expect("TfrmAboutConv", [&](QWidget* d) {
        version = d->findChild<QLabel*>("labVersion")->text();
        clickButton(d, "btnOk");
    });
    main.Info1Click();
    EXPECT_EQ(version, "2024.01");
}

TEST_F(DesktopTest, OptionsDialogChoosesTheDriver)
{
    app::TfrmMain& main = openWindow();
    app::TfrmOptions* options = main.options();
    EXPECT_TRUE(options->cbAuto->isChecked());
    EXPECT_FALSE(options->cbDrivers->isEnabled());
    script.expect("TfrmOptions", [](QWidget* d) {
        auto* automatic = d->findChild<QCheckBox*>("cbAuto");
        // Clicks near the left edge, on the box itself: a check box reacts only on its box and
        // text, and the middle of a wide one may lie beyond them.
        QTest::mouseClick(automatic, Qt::LeftButton, {}, QPoint(5, automatic->height() / 2));
        EXPECT_TRUE(d->findChild<QComboBox*>("cbDrivers")->isEnabled());
        clickButton(d, "btnOk");
    });
    main.Geavanceerdeopties1Click();
    EXPECT_EQ(main.runState().DatabaseDriver, "SQLite");
    EXPECT_TRUE(options->cbDrivers->isEnabled());

    script.expect("TfrmOptions", [](QWidget* d) { clickButton(d, "btnCancel"); });
    // A value the dialog would not give, so that a Cancel that still stored the driver would show
    // up.
    main.runState().DatabaseDriver = "eerder";
    main.Geavanceerdeopties1Click();
    EXPECT_EQ(main.runState().DatabaseDriver, "eerder");

    // The inner catch checks the text and throws on, so that the outer check still sees the
    // exception and its type.
    EXPECT_THROW(
        {
            try {
                options->InitDatabaseDrivers({});
            } catch (const std::exception& error) {
                EXPECT_STREQ(error.what(), "MS Jet driver is niet beschikbaar.");
                throw;
            }
        },
        std::runtime_error);
}

// The scheme's selection colour for this program only; the colour it had is kept in the 2024 database
// and comes back at close.
TEST_F(DesktopTest, SelectionColourIsSavedAndRestored)
{
    const QColor own(10, 20, 30);
    setSelectionColour(own);
    app::TfrmMain& main = openWindow();
    EXPECT_FALSE(main.colourScheme().GebruikOudeKleuren());
    EXPECT_EQ(app::ColourScheme::selectionColour(), app::scheme::Selection);
    // Red is in the lowest byte, then green, then blue: 10 + 5120 + 1966080 = 1971210.
    EXPECT_EQ(param(newDatabase(), "SelSysColor"), std::to_string(10 + 20 * 256 + 30 * 65536));

    script.expect("frmMessage", [](QWidget* d) { clickButton(d, "btnLeft"); });
    main.close();
    EXPECT_EQ(app::ColourScheme::selectionColour(), own);
}

TEST_F(DesktopTest, AnEarlierSavedColourSurvivesAStartWithTheSchemeColour)
{
    // 197379 is 3 + 3 * 256 + 3 * 65536, a dark grey unlike the scheme's colour. If the palette
    // already shows the scheme's colour at the start, saving it would overwrite the user's own
    // colour, and nothing could bring that back.
    setParam(newDatabase(), "SelSysColor", "197379");
    setSelectionColour(app::scheme::Selection);
    openWindow();
    EXPECT_EQ(param(newDatabase(), "SelSysColor"), "197379");
}

TEST_F(DesktopTest, GebruikOudeKleurenSwitchesTheSchemeOffOnlyWhenExactlyY)
{
    const QColor own(40, 50, 60);
    setSelectionColour(own);
    setParam(newDatabase(), "gebruik_oude_kleuren", "Y");
    {
        app::TfrmMain& main = openWindow();
        EXPECT_TRUE(main.colourScheme().GebruikOudeKleuren());
        EXPECT_EQ(app::ColourScheme::selectionColour(), own);
        // With the scheme off the palette is left alone, so there is no colour to keep and none is
        // written.
        EXPECT_EQ(param(newDatabase(), "SelSysColor"), "");
        // Destroys this window before the second one is opened; main must not be used after it.
        window.reset();
    }
    setParam(newDatabase(), "gebruik_oude_kleuren", "y");
    EXPECT_FALSE(openWindow().colourScheme().GebruikOudeKleuren());
    EXPECT_EQ(app::ColourScheme::selectionColour(), app::scheme::Selection);
}

// The colour settings are read from the 2024 folder, wherever the program was started from.
TEST_F(DesktopTest, StartsFromAnyWorkingFolder)
{
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    // Catching a failure here lets the test reach the next line, which puts the working folder
    // back for the tests that follow.
    EXPECT_NO_THROW(openWindow());
    fs::current_path(previous);
}

TEST_F(DesktopTest, AMissing2024DatabaseKeepsTheProgramFromStarting)
{
    fs::remove(newDatabase());
    app::DesktopOptions options;
    options.oldFolder = oldFolder();
    options.newFolder = newFolder();
    try {
        // Built directly because the constructor itself is expected to throw; FAIL() is reached
        // only if it does not.
        app::TfrmMain main(options);
        FAIL() << "started without a 2024 database";
    } catch (const std::exception& error) {
        // rfind() from position 0 can match only at the start, so this checks that the text begins
        // with the method's name.
        EXPECT_EQ(std::string(error.what()).rfind("TfrmMain.OpenNewPXLDatabase: ", 0), 0u) << error.what();
    }
}

TEST(StartupTest, LibraryVersionsAndLocks)
{
    EXPECT_TRUE(app::CheckLibraryVersions());
    TempDir locks;
    const QString folder = QString::fromStdString(locks.path().string());
    // The returned object holds the lock for as long as it lives, and a null result means that
    // another holder has it.
    auto first = app::CreateInstanceMutex(folder, "PXLCONV");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(app::CreateInstanceMutex(folder, "PXLCONV"), nullptr); // a second copy
    EXPECT_FALSE(app::payrollApplicationRuns(folder));
    {
        auto payroll = app::CreateInstanceMutex(folder, "PXL2024.EXE");
        EXPECT_TRUE(app::payrollApplicationRuns(folder));
    }
    // The block's end released the payroll lock, so the program no longer counts as running.
    EXPECT_FALSE(app::payrollApplicationRuns(folder));
    first.reset();
    EXPECT_NE(app::CreateInstanceMutex(folder, "PXLCONV"), nullptr);
}

TEST(ColourRefTest, StoredColoursReadBackOnlyWhenWholeAndWithin32Bits)
{
    // Written in decimal this is 13345286, the text on the next line: 203 * 65536 + 162 * 256 + 6.
    EXPECT_EQ(app::toColorRef(app::scheme::Selection), 0xCBA206u);
    EXPECT_EQ(app::storedSelectionColour("13345286"), app::fromColorRef(13345286));
    EXPECT_FALSE(app::storedSelectionColour(""));
    EXPECT_FALSE(app::storedSelectionColour(" "));
    EXPECT_FALSE(app::storedSelectionColour("-5"));
    EXPECT_FALSE(app::storedSelectionColour("12a"));
    // This is 2 to the power 32, one more than fits in 32 bits; the value below is the largest
    // that does.
    EXPECT_FALSE(app::storedSelectionColour("4294967296"));
    EXPECT_TRUE(app::storedSelectionColour("4294967295"));
}

} // namespace
} // namespace pxl::test
