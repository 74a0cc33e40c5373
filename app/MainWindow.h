#pragma once

#include "app/ColourScheme.h"
#include "app/DesktopInteraction.h"
#include "app/DesktopOptions.h"
#include "run/Conversion.h"
#include "run/ConversionRun.h"
#include "run/RunState.h"

#include <QMainWindow>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace pxl::controls {
class TVRXFlatButton;
}

namespace pxl::app {

class TfrmOptions;

// Ends the program after the reason was shown to the user (no driver available).
struct ProgramEnds : std::exception {
    const char* what() const noexcept override { return "program ends"; }
};

// The main window "Paxelon 2024 conversie": the 2023 location, Start, Annuleer, status and progress.
// It only wires the controls to the engine: the run itself is the engine's, the dialogs are its own
// classes, and everything the run asks goes through the desktop interaction.
class TfrmMain : public QMainWindow {
    Q_OBJECT
  public:
    // The main window's creation: colour scheme, options dialog, run state, driver list. Throws what
    // keeps the program from starting.
    explicit TfrmMain(const DesktopOptions& options, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The colour scheme's start: saves the selection colour in the 2024 database and applies the scheme.
    void Initialize();
    // Start, Afsluiten, the "Opties" menu and the location group follow `enabled`; Annuleer the opposite.
    void EnableControls(bool enabled);

    bool isRunning() const { return m_running; }
    run::RunOutcome lastOutcome() const { return m_lastOutcome; }
    run::RunState& runState() { return m_state; }
    DesktopInteraction& interaction() { return m_interaction; }
    // The running conversion's side of the interaction (it logs what passes), or nothing between runs.
    run::Interaction* runInteraction() const { return m_run ? &m_run->interaction : nullptr; }
    TfrmOptions* options() const { return m_options; }
    const ColourScheme& colourScheme() const { return m_colours; }
    std::filesystem::path newFolder() const;
    std::filesystem::path oldFolder() const;

    // Called by the interaction when the run's steps begin, after the start choice: the controls off and the
    // busy cursor until the run ends.
    void runStarted();

    QProgressBar* pgMain;
    QLabel* stStatus;
    QLabel* stTijdOver; // the estimated time left beside the progress bar, during a run
    QGroupBox* gbRivmot;
    QLineEdit* edtOldDB;
    QLineEdit* edtNewDB;
    controls::TVRXFlatButton* Button1;
    controls::TVRXFlatButton* btnOldQuestion;
    controls::TVRXFlatButton* btnStart;
    controls::TVRXFlatButton* btnAnnuleer;
    controls::TVRXFlatButton* btnAfsluiten;
    QAction* miOpties;
    QAction* miAfsluiten;

  public slots:
    void btnStartClick();
    void btnAnnuleerClick();
    void Button1Click();
    void btnOldQuestionClick();
    void RivMotconversiehelp1Click();
    void Info1Click();
    void Geavanceerdeopties1Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildWindow();
    void FormActivate();
    void FormClose();
    run::ConversionSettings conversionSettings() const;
    // Runs `work` against the 2024 database in the 2024 folder, opened and closed around it.
    template <typename Work> void withNewDatabase(Work&& work);

    DesktopOptions m_startOptions;
    run::RunState m_state;
    DesktopInteraction m_interaction;
    ColourScheme m_colours;
    TfrmOptions* m_options = nullptr;
    bool m_activated = false;
    bool m_running = false;
    run::Conversion* m_run = nullptr; // the conversion of the run in progress
    bool m_busyCursor = false;
    bool m_closeAfterRun = false;
    bool m_closeConfirmed = false;
    run::RunOutcome m_lastOutcome = run::RunOutcome::NotStarted;
};

// A folder as the location fields show it: with a trailing separator.
QString folderText(const std::filesystem::path& folder);

} // namespace pxl::app
