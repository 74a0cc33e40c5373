/*
 * Drives a conversion from one fixed-size window: it gathers the folders and start options, hands
 * them to the engine and shows the engine's progress. The hidden 2024 field must be filled before
 * anything opens the 2024 database, because the settings for opening it are read back from the
 * location fields. Start runs the engine inside its own click handler, with m_run pointing at the
 * conversion on that handler's stack. Annuleer and closing the window only raise a flag in the
 * shared run state, and a close confirmed during a run is carried out when the Start handler
 * finishes. The colour scheme's reading, saving and restoring each open the 2024 database briefly
 * through withNewDatabase.
 */
#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "app/BrowseDialog.h"
#include "app/HelpTexts.h"
#include "app/MessageDialog.h"
#include "app/Startup.h"
#include "app/OptionsDialog.h"
#include "controls/FlatButton.h"
#include "db/OpenDatabases.h"
#include "run/Settings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QVBoxLayout>

namespace pxl::app {

namespace fs = std::filesystem;

namespace {

constexpr int MainWindowWidth = 565;
// The window height of 271 holds the title bar; what the program draws is the rest.
constexpr int MainWindowHeight = 244;

controls::TVRXFlatButton* makeButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* button = new controls::TVRXFlatButton(caption, parent);
    button->setObjectName(name);
    button->setFixedSize(75, 25);
    return button;
}

// Click focus keeps these small buttons out of the Tab order. A click still moves the focus onto
// one, which is why btnOldQuestionClick passes it on to Start.
controls::TVRXFlatButton* makeQuestionButton(const char* name, QWidget* parent)
{
    auto* button = new controls::TVRXFlatButton("?", parent);
    button->setObjectName(name);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    button->setFixedSize(17, 17);
    button->setFocusPolicy(Qt::ClickFocus);
    return button;
}

// Shows what an event handler raised in a plain box; the program goes on.
template <typename Handler> void guarded(QWidget* parent, Handler&& handler)
{
    // Qt does not support exceptions that leave a slot, so they must end here. Statements after
    // the guarded call still run when the handler failed, and btnStartClick relies on that for its
    // clean-up.
    try {
        handler();
    } catch (const std::exception& error) {
        QMessageBox::critical(parent, QString(ApplicationTitle), QString::fromStdString(error.what()));
    }
}

} // namespace

QString folderText(const fs::path& folder)
{
    // The test on the last character prevents a double separator: "/data/pxl" becomes
    // "/data/pxl/", while "/data/pxl/" stays as it is.
    QString text = QString::fromStdString(folder.string());
    if (!text.endsWith('/'))
        text += '/';
    return text;
}

TfrmMain::TfrmMain(const DesktopOptions& options, QWidget* parent)
    : QMainWindow(parent), m_startOptions(options), m_interaction(*this)
{
    setObjectName("frmMain");
    buildWindow();
    // The 2024 folder is known before anything reads the 2024 database: the program's folder or --new.
    edtNewDB->setText(folderText(options.newFolder.value_or(run::programFolder())));

    // Colour scheme: whether it is switched off.
    withNewDatabase([this](db::Connection& connection) { m_colours.readSetting(connection); });

    // The dialog is a child of the window, so Qt deletes it along with the window.
    m_options = new TfrmOptions(this);
    // The colour reading above was given this same run state, so it is set back to its initial
    // values before a conversion uses it.
    m_state = run::RunState();
    stStatus->setText("geen");

    // The wait cursor is an application-wide override and needs exactly one restore for each set.
    // Both paths restore it, the failing one before the message appears, so that the user does not
    // answer a dialog under a wait cursor.
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_options->InitDatabaseDrivers(storageProviders());
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& error) {
        QApplication::restoreOverrideCursor();
        ShowErrorMessage("Fatale fout.",
                         QString("De ADO library kon niet geinitialiseerd worden. De foutcode: ") + error.what(), this);
        // The user has already seen the reason, so a type of its own tells the caller to stop
        // rather than report an error again.
        throw ProgramEnds();
    }
}

TfrmMain::~TfrmMain()
{
    // Covers a window destroyed while a run still had the busy cursor set; the override belongs to
    // the application and would outlive the window.
    if (m_busyCursor)
        QApplication::restoreOverrideCursor();
}

void TfrmMain::buildWindow()
{
    setWindowTitle(ApplicationTitle);
    // CustomizeWindowHint drops the default title bar buttons, so only the ones listed appear.
    // There is no maximise button, in keeping with the fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    QMenu* bestand = menuBar()->addMenu("&Bestand");
    // The menu item and the Afsluiten button both call close(), so both pass through closeEvent
    // with its question and its handling of a run in progress.
    miAfsluiten = bestand->addAction("&Afsluiten", this, &QWidget::close);
    miAfsluiten->setObjectName("Afsluiten1");
    QMenu* opties = menuBar()->addMenu("Opties");
    opties->setObjectName("mnuOpties");
    miOpties = opties->menuAction();
    miOpties->setObjectName("miOpties");
    opties->addAction("Geavanceerde opties...", this, &TfrmMain::Geavanceerdeopties1Click)
        ->setObjectName("Geavanceerdeopties1");
    QMenu* help = menuBar()->addMenu("&Help");
    help->addAction("Paxelon conversie help...", this, &TfrmMain::RivMotconversiehelp1Click)
        ->setObjectName("RivMotconversiehelp1");
    help->addAction("&Info", this, &TfrmMain::Info1Click)->setObjectName("Info1");

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 6, 8, 0);
    layout->setSpacing(6);

    auto* status = new QGroupBox("Conversie status ", central);
    status->setObjectName("gbStatus");
    auto* statusLayout = new QGridLayout(status);
    statusLayout->setContentsMargins(10, 14, 10, 10);
    pgMain = new QProgressBar(status);
    pgMain->setObjectName("pgMain");
    pgMain->setTextVisible(false);
    pgMain->setFixedHeight(18);
    pgMain->setRange(0, 32);
    pgMain->setValue(0);
    stStatus = new QLabel(status);
    stStatus->setObjectName("stStatus");
    stStatus->setTextFormat(Qt::PlainText);
    stStatus->setMinimumWidth(100);
    // The label's own width hint is ignored and the stretched column decides its width, so a long
    // status text cannot push the layout wider.
    stStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stTijdOver = new QLabel(status);
    stTijdOver->setObjectName("stTijdOver");
    stTijdOver->setTextFormat(Qt::PlainText);
    stTijdOver->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Reserves room for a full time text in advance, so that the progress bar beside it keeps its
    // width when the time appears or is cleared.
    stTijdOver->setMinimumWidth(stTijdOver->fontMetrics().horizontalAdvance("nog 0:00:00"));
    statusLayout->addWidget(pgMain, 0, 0, 1, 2);
    statusLayout->addWidget(stTijdOver, 0, 2);
    statusLayout->addWidget(new QLabel("Status:", status), 1, 0);
    statusLayout->addWidget(stStatus, 1, 1);
    statusLayout->setColumnStretch(1, 1);
    layout->addWidget(status);

    gbRivmot = new QGroupBox("Locatie van de PXL 2023 database", central);
    gbRivmot->setObjectName("gbRivmot");
    gbRivmot->setFixedHeight(65);
    auto* location = new QHBoxLayout(gbRivmot);
    location->setContentsMargins(10, 14, 10, 8);
    edtOldDB = new QLineEdit(gbRivmot);
    edtOldDB->setObjectName("edtOldDB");
    edtOldDB->setReadOnly(true);
    Button1 = makeButton("Bladeren...", "Button1", gbRivmot);
    btnOldQuestion = makeQuestionButton("btnOldQuestion", gbRivmot);
    location->addWidget(edtOldDB, 1);
    location->addWidget(Button1);
    location->addWidget(btnOldQuestion);
    // The 2024 location is the program's folder and never shown.
    edtNewDB = new QLineEdit(gbRivmot);
    edtNewDB->setObjectName("edtNewDB");
    // Although hidden and in no layout, this field is where the 2024 folder is kept: newFolder()
    // reads it, and through it every conversionSettings() call.
    edtNewDB->hide();
    layout->addWidget(gbRivmot);

    auto* buttonBar = new QWidget(central);
    buttonBar->setObjectName("pnlButtonBar");
    buttonBar->setFixedHeight(41);
    auto* buttons = new QHBoxLayout(buttonBar);
    buttons->setContentsMargins(0, 0, 0, 0);
    btnStart = makeButton("&Start", "btnStart", buttonBar);
    btnAnnuleer = makeButton("A&nnuleer", "btnAnnuleer", buttonBar);
    btnAfsluiten = makeButton("&Afsluiten", "btnAfsluiten", buttonBar);
    btnAnnuleer->setEnabled(false);
    btnStart->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(btnStart);
    buttons->addWidget(btnAnnuleer);
    buttons->addWidget(btnAfsluiten);
    layout->addWidget(buttonBar);
    setCentralWidget(central);
    setFixedSize(MainWindowWidth, MainWindowHeight);

    connect(btnStart, &QPushButton::clicked, this, &TfrmMain::btnStartClick);
    connect(btnAnnuleer, &QPushButton::clicked, this, &TfrmMain::btnAnnuleerClick);
    connect(btnAfsluiten, &QPushButton::clicked, this, &QWidget::close);
    connect(Button1, &QPushButton::clicked, this, &TfrmMain::Button1Click);
    connect(btnOldQuestion, &QPushButton::clicked, this, &TfrmMain::btnOldQuestionClick);
}

// Builds a short-lived conversion on the shared run state, opens the 2024 database and passes its
// connection to `work`. The connection is closed on both paths, and an exception from `work` goes
// on to the caller. A failure to open leaves before the try block, so `work` does not run then.
template <typename Work> void TfrmMain::withNewDatabase(Work&& work)
{
    run::Conversion conversion(m_state, m_interaction, conversionSettings());
    db::OpenNewPXLDatabase(conversion);
    try {
        work(conversion.newConn);
    } catch (...) {
        conversion.newConn.close();
        throw;
    }
    conversion.newConn.close();
}

void TfrmMain::Initialize()
{
    // The skin is applied only after the saving succeeded and the database is closed again. A
    // failure is rethrown as a runtime_error with the method's name in front, so the original
    // exception type is lost to the caller.
    try {
        withNewDatabase([this](db::Connection& connection) { m_colours.SetWindowsSystemColors(connection); });
        m_colours.SkinApplication();
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("TfrmMain.Initialize: ") + error.what());
    }
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window can be shown more than once, for instance after being hidden. The flag limits the
    // start-up filling to the first time, so a location chosen later is not overwritten.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

// Fills the 2023 location from up to three sources, each overwriting the one before: the stored
// path, the temporary folder for "/d", then the old folder from the start options. With a stored
// "/data/a", the argument "/d" and an old folder "/data/b", the field ends as "/data/b/".
void TfrmMain::FormActivate()
{
    m_state.DatabaseDriver = m_options->databaseDriver().toStdString();
    const run::Settings settings = run::Settings::load();
    const std::string registered = settings.value("PXL2023.Path");
    // An empty setting is skipped because folderText would turn it into "/", the root folder.
    if (!registered.empty())
        edtOldDB->setText(folderText(registered));
    setWindowTitle(ApplicationTitle);
    gbRivmot->setTitle("Locatie van de PXL 2023 database");
    if (m_startOptions.firstArgument == "/d")
        edtOldDB->setText(folderText(fs::temp_directory_path()));
    if (m_startOptions.oldFolder)
        edtOldDB->setText(folderText(*m_startOptions.oldFolder));
    edtNewDB->setText(folderText(m_startOptions.newFolder.value_or(run::programFolder())));
}

fs::path TfrmMain::oldFolder() const
{
    return fs::path(edtOldDB->text().toStdString());
}

fs::path TfrmMain::newFolder() const
{
    return fs::path(edtNewDB->text().toStdString());
}

// Settings are loaded afresh on each call, so a run uses the passwords stored at that moment and
// the folders then in the fields. The "/O" comparison is case-sensitive: "/o" does not switch it
// on.
run::ConversionSettings TfrmMain::conversionSettings() const
{
    const run::Settings settings = run::Settings::load();
    run::ConversionSettings conversion;
    conversion.oldFolder = oldFolder();
    conversion.newFolder = newFolder();
    conversion.programFolder = conversion.newFolder;
    conversion.databasePassword = settings.value("DatabasePassword");
    conversion.constDatabasePassword = settings.value("ConstDatabasePassword");
    conversion.werknemersOpNummer = m_startOptions.firstArgument == "/O";
    return conversion;
}

// Annuleer is the exact opposite of the rest, so it can be pressed only during a run. Switching
// off the options menu also keeps the driver from being changed halfway.
void TfrmMain::EnableControls(bool enabled)
{
    btnStart->setEnabled(enabled);
    btnAfsluiten->setEnabled(enabled);
    miOpties->setEnabled(enabled);
    gbRivmot->setEnabled(enabled);
    btnAnnuleer->setEnabled(!enabled);
}

void TfrmMain::runStarted()
{
    // The controls go off once the start choice is made and the run begins, not while the start dialog asks.
    EnableControls(false);
    // Overrides stack up, so a second call must not set another one: btnStartClick restores just
    // once.
    if (!m_busyCursor) {
        m_busyCursor = true;
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
}

void TfrmMain::btnStartClick()
{
    // The controls stay enabled until runStarted, so m_running is what stops a second Start while
    // the start dialog is still open.
    if (m_running)
        return;
    m_running = true;
    m_closeAfterRun = false;
    guarded(this, [this] {
        run::Conversion conversion(m_state, m_interaction, conversionSettings());
        // Points at a local object, so it must be null again before that object goes out of scope,
        // on the normal path and on the failing one. When the run throws, m_lastOutcome keeps its
        // earlier value.
        m_run = &conversion;
        try {
            m_lastOutcome = run::btnStartClick(conversion);
        } catch (...) {
            m_run = nullptr;
            throw;
        }
        m_run = nullptr;
    });
    // From here on the code runs after success, failure and a start that was called off alike. In
    // the last case runStarted may not have been called, hence the test on m_busyCursor.
    m_interaction.flushStatus();
    stTijdOver->clear();
    if (m_busyCursor) {
        m_busyCursor = false;
        QApplication::restoreOverrideCursor();
    }
    EnableControls(true);
    // Must be cleared before close() below, or closeEvent would take the window for busy and put
    // the closing off again.
    m_running = false;
    if (m_closeAfterRun) {
        // The user confirmed closing during the run; the run has ended, so the window goes now.
        m_closeConfirmed = true;
        close();
    }
}

void TfrmMain::btnAnnuleerClick()
{
    // Only asks the run to stop. The controls come back when the engine returns to btnStartClick,
    // not here.
    m_state.Annuleren = true;
    stTijdOver->clear();
}

// When the dialog returns no file, the field keeps its text. Choosing "/data/pxl/x.db" stores
// "/data/pxl/".
void TfrmMain::Button1Click()
{
    // The dialog starts in the current location when that folder exists; only the chosen file's folder is kept.
    if (const auto chosen = browseForOldDatabase(this, edtOldDB->text()))
        edtOldDB->setText(folderText(QFileInfo(*chosen).absolutePath().toStdString()));
}

void TfrmMain::btnOldQuestionClick()
{
    btnStart->setFocus();
    ShowInformationMessage(OldDatabaseHelp.heading, OldDatabaseHelp.explanation, this);
}

void TfrmMain::RivMotconversiehelp1Click()
{
    ShowInformationMessage(ConversionHelp.heading, ConversionHelp.explanation, this);
}

void TfrmMain::Info1Click()
{
    TfrmAboutConv about(this);
    about.exec();
}

void TfrmMain::Geavanceerdeopties1Click()
{
    // Any result other than 1 leaves the run state's driver as it was.
    if (m_options->exec() == 1)
        m_state.DatabaseDriver = m_options->databaseDriver().toStdString();
}

// Without a run, one confirmation leads straight to FormClose. During a run the event is refused
// and m_closeAfterRun set; btnStartClick later sets m_closeConfirmed and calls close(), and that
// second event skips the question.
void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (!m_closeConfirmed) {
        // 6 is the Ja button. Nee, Annuleren, Escape and the close box give other values and keep
        // the window open.
        if (ShowQuestionMessage("Weet u het zeker ?", "Weet u zeker dat u de conversie applicatie wilt beëindigen ?",
                                this) != 6) {
            event->ignore();
            return;
        }
        if (m_running) {
            // The run stops at its next check of the cancel flag; the window closes once it has ended, so
            // that the working copy is cleaned up and never copied half-made.
            m_state.Annuleren = true;
            m_closeAfterRun = true;
            m_interaction.setStatus("Conversie wordt afgebroken...");
            m_interaction.flushStatus();
            event->ignore();
            return;
        }
    }
    FormClose();
    event->accept();
}

void TfrmMain::FormClose()
{
    // Catching here matters because closeEvent accepts the event right after this call; an
    // exception would skip that.
    try {
        withNewDatabase([this](db::Connection& connection) { m_colours.RestoreWindowsSystemColors(connection); });
    } catch (const std::exception& error) {
        // The program ends all the same: its own colours go with it, and a user must never be kept from
        // closing because the 2024 database went missing.
        QMessageBox::critical(this, QString(ApplicationTitle), QString::fromStdString(error.what()));
    }
}

} // namespace pxl::app
