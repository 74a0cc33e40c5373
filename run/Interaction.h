#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pxl::run {

// Dialog results, as the payroll program's dialogs return them.
enum DialogResult : int {
    ResultOk = 1,
    ResultCancel = 2,
    ResultYes = 6,
    ResultNo = 7,
};

// Results of the start dialog.
enum StartChoice : int {
    StartAppend = 16880,
    StartOverwrite = 16881,
    StartCancel = 2,
};

enum class SelectionKind { Werkgevers, Werknemers, Looncomponenten, SocialeFondsen };

// One line of a selection dialog: the text exactly as the dialog shows it, with the numbers it stands
// for kept beside it, so that wide numbers never have to be read back from the text.
struct SelectionItem {
    std::string text;
    std::vector<int> numbers;
};

// What a selection dialog offers: the lines on each side, in the order the lists show them.
struct SelectionOffer {
    SelectionKind kind = SelectionKind::Werkgevers;
    std::string caption;
    // The 2023 employer a per-employer dialog is about; -1 for the employer selection itself.
    int werkgeversnummer = -1;
    std::vector<SelectionItem> carryOver;
    std::vector<SelectionItem> leaveBehind;
    // The lists keep themselves sorted by text.
    bool sorted = true;
};

// One 2024 employer that a 2023 employer could replace: an employer whose LB number starts alike.
struct RestoreCandidate {
    int werkgeversnummer = 0;
    std::string loonbelastingnummer;
    std::string naam;
};

// The restore dialog ("Herstellen werkgever") for one 2023 employer.
struct RestoreOffer {
    int werkgeversnummer = 0;     // the 2023 employer
    std::string caption;          // the window caption
    std::string text;             // the line above the candidates
    bool toevoegenToegestaan = false;
    std::vector<RestoreCandidate> candidates;
};

enum class RestoreAction { Vervangen, Toevoegen, Annuleren };

// How far a run is, for the front ends' progress displays.
struct ProgressReport {
    std::string step;   // the name of the step that runs
    int stepNumber = 0; // 1-based, of stepCount
    int stepCount = 0;
    double percent = 0;       // of the run's expected work, 0 to 100
    double rowsPerSecond = 0; // rows the steps handled per second of work so far; 0 while unknown
    // Seconds of work left, estimated from the rows still to do; none until enough is done to judge.
    std::optional<double> secondsLeft;
};

struct RestoreChoice {
    RestoreAction action = RestoreAction::Annuleren;
    int werkgeversnummer = 0; // the 2024 employer to replace, with Vervangen
};

// Everything a conversion run asks of the person in front of it. The engine knows no other front end:
// the desktop program, the command line and the tests each implement this.
class Interaction {
public:
    virtual ~Interaction() = default;

    virtual void setStatus(const std::string& text) = 0;
    virtual void setProgressRange(int minimum, int maximum) = 0;
    virtual void setProgress(int position) = 0;
    // Rows done so far of the running step's `total` rows (0 or less: the step does not know its total).
    // The long steps call it as they go, as often as for every row; the engine passes it on as
    // showProgress at most a few times a second.
    virtual void setRowProgress(long long /*done*/, long long /*total*/) {}
    // The run's progress with the time left; called a few times a second at most while the steps work.
    virtual void showProgress(const ProgressReport& /*report*/) {}
    // Lets pending events be handled; called for every row, so the front end decides how often it
    // really does anything.
    virtual void processEvents() = 0;

    // The four message dialogs; each returns the dialog result.
    virtual int showError(const std::string& text, const std::string& explanation) = 0;
    virtual int showWarning(const std::string& text, const std::string& explanation) = 0;
    virtual int showInformation(const std::string& text, const std::string& explanation) = 0;
    // ResultYes, ResultNo or ResultCancel.
    virtual int askQuestion(const std::string& text, const std::string& explanation) = 0;
    // The platform's plain message box.
    virtual void showPlainMessage(const std::string& text) = 0;

    // Opens a file the run wrote (the missing-IBAN report) with the desktop's opener; the result is
    // not checked.
    virtual void openDocument(const std::string& file) = 0;
    // The conversion report the run wrote, told before the result message that ends the run, so that the
    // front end can offer to open it there.
    virtual void offerReport(const std::string& /*file*/) {}

    // The start dialog: StartAppend, StartOverwrite or StartCancel.
    virtual int chooseStart() = 0;

    // A selection dialog: the lines on the carry-over side when the user goes on, in list order;
    // nothing when the user cancels.
    virtual std::optional<std::vector<SelectionItem>> select(const SelectionOffer& offer) = 0;

    // The restore dialog. Vervangen is only returned after the user confirmed the replacement; Toevoegen
    // only when the offer allows it.
    virtual RestoreChoice chooseRestore(const RestoreOffer& offer) = 0;
};

} // namespace pxl::run
