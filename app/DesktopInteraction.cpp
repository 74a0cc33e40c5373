/*
 * Lets a conversion run talk to its user through the main window and modal dialogs. setStatus only
 * stores its text; flushStatus puts it on the label, at a progress step, at a pump or before a
 * dialog that needs it up to date. offerReport also only stores: the next error, warning or
 * information message uses the file name up and shows a button for it. Dialogs take owner() as
 * their parent, and a NormalCursor lives as long as each of them is open.
 */
#include "app/DesktopInteraction.h"

#include "app/DesktopOpener.h"
#include "app/MainWindow.h"
#include "app/MessageDialog.h"
#include "app/RestoreDialog.h"
#include "app/SelectionDialog.h"
#include "app/StartDialog.h"
#include "app/Startup.h"
#include "controls/FlatButton.h"
#include "report/ProgressEstimate.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <filesystem>

#include <utility>

namespace pxl::app {

namespace {

QString fromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// The normal cursor while a dialog waits for the user; the busy cursor of the run comes back after it.
class NormalCursor {
  public:
    // Qt keeps override cursors on a stack. Whether one was active is remembered here, so that the
    // destructor pops exactly what the constructor pushed.
    NormalCursor() : m_overridden(QApplication::overrideCursor() != nullptr)
    {
        if (m_overridden)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalCursor()
    {
        if (m_overridden)
            QApplication::restoreOverrideCursor();
    }
    // A copy would pop the cursor stack a second time.
    NormalCursor(const NormalCursor&) = delete;
    NormalCursor& operator=(const NormalCursor&) = delete;

  private:
    bool m_overridden;
};

} // namespace

DesktopInteraction::DesktopInteraction(TfrmMain& window) : m_window(window)
{
    documentOpener = openWithDesktopProgram;
    reportOpener = openWithDesktopProgram;
}

// A message raised while another dialog is open belongs to that dialog, so that it stays above it;
// the main window is the parent only when no modal window is active.
QWidget* DesktopInteraction::owner() const
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return &m_window;
}

void DesktopInteraction::setStatus(const std::string& text)
{
    m_pendingStatus = fromUtf8(text);
    m_statusPending = true;
}

// The flag decides, not the text, because an empty status is a valid one that clears the label.
void DesktopInteraction::flushStatus()
{
    if (!m_statusPending)
        return;
    m_statusPending = false;
    m_window.stStatus->setText(m_pendingStatus);
}

void DesktopInteraction::setProgressRange(int minimum, int maximum)
{
    m_window.pgMain->setRange(minimum, maximum);
    m_window.runStarted();
}

void DesktopInteraction::setProgress(int position)
{
    // After a cancel the steps that are skipped still count; the bar stays where the run was stopped.
    if (!m_window.runState().Annuleren)
        m_window.pgMain->setValue(position);
    // The status is brought up to date after a cancel too, when the bar no longer moves.
    flushStatus();
    // The bar and the status show the step at once, even before the next pump; the rest of the window
    // has not changed.
    m_window.pgMain->repaint();
    m_window.stStatus->repaint();
}

void DesktopInteraction::showProgress(const run::ProgressReport& report)
{
    // No time left after a cancel (the run reports none either, but the button clears it at once).
    m_window.stTijdOver->setText(m_window.runState().Annuleren ? QString() : fromUtf8(run::timeLeftText(report)));
}

// Texts that come faster than the pump replace each other unseen. With the default interval of 8
// ms and requests 3, 6 and 9 ms after the last handling, only the status waiting at 9 ms reaches
// the label.
void DesktopInteraction::processEvents()
{
    // The status is shown at pump time, so that a row loop does not relabel the window for every row.
    m_pump.pump([this] { flushStatus(); });
}

int DesktopInteraction::showError(const std::string& text, const std::string& explanation)
{
    flushStatus();
    NormalCursor cursor;
    if (!m_offeredReport.empty())
        return showResultWithReport(&TfrmMessage::InitError, text, explanation);
    return ShowErrorMessage(fromUtf8(text), fromUtf8(explanation), owner());
}

int DesktopInteraction::showWarning(const std::string& text, const std::string& explanation)
{
    flushStatus();
    NormalCursor cursor;
    if (!m_offeredReport.empty())
        return showResultWithReport(&TfrmMessage::InitWarning, text, explanation);
    return ShowWarningMessage(fromUtf8(text), fromUtf8(explanation), owner());
}

int DesktopInteraction::showInformation(const std::string& text, const std::string& explanation)
{
    flushStatus();
    NormalCursor cursor;
    if (!m_offeredReport.empty())
        return showResultWithReport(&TfrmMessage::InitInformation, text, explanation);
    return ShowInformationMessage(fromUtf8(text), fromUtf8(explanation), owner());
}

// A question does not use up an offered report; the offer waits for the next error, warning or
// information message.
int DesktopInteraction::askQuestion(const std::string& text, const std::string& explanation)
{
    flushStatus();
    NormalCursor cursor;
    return ShowQuestionMessage(fromUtf8(text), fromUtf8(explanation), owner());
}

void DesktopInteraction::showPlainMessage(const std::string& text)
{
    flushStatus();
    NormalCursor cursor;
    QMessageBox box(QMessageBox::NoIcon, QString(ApplicationTitle), fromUtf8(text), QMessageBox::Ok,
                    owner());
    box.setObjectName("plainMessage");
    // Without this Qt may take text that looks like markup for rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// A later offer replaces one not yet shown, and an empty name withdraws it.
void DesktopInteraction::offerReport(const std::string& file)
{
    m_offeredReport = file;
}

// The member pointer selects the kind of message, so that errors, warnings and information share
// this one path to the report button.
int DesktopInteraction::showResultWithReport(void (TfrmMessage::*init)(const QString&, const QString&),
                                             const std::string& text, const std::string& explanation)
{
    // Tells a press of the report button apart from the other results of the form.
    constexpr int OpenReport = 100;
    constexpr int OpenReportWidth = 120;
    // The offer is cleared before the form runs, so a message shown while it is open, or after it,
    // does not offer the same report again.
    const std::string report = std::exchange(m_offeredReport, {});
    TfrmMessage form(owner());
    (form.*init)(fromUtf8(text), fromUtf8(explanation));
    form.btnMiddle->setText("&Rapport openen");
    form.btnMiddle->setModalResult(OpenReport);
    form.btnMiddle->resize(OpenReportWidth, form.btnMiddle->height());
    // The widened button keeps a gap of 11 pixels to the right one: with that at x = 300 it starts
    // at 300 - 11 - 120 = 169 and ends at 289.
    form.btnMiddle->move(form.btnRight->x() - 11 - OpenReportWidth, form.btnMiddle->y());
    form.btnMiddle->show();
    const int result = form.exec();
    if (result != OpenReport)
        return result;
    // An unset opener and one that returns false are treated alike: the user is told where the
    // file is.
    if (!reportOpener || !reportOpener(report))
        ShowInformationMessage("Conversierapport.",
                               fromUtf8("Geen programma kon het conversierapport openen. Het staat in \"" +
                                        report + "\"."),
                               owner());
    // The caller gets 1 here, since 100 has a meaning only inside this method.
    return 1;
}

void DesktopInteraction::openDocument(const std::string& file)
{
    if (documentOpener && documentOpener(file))
        return;
    // Through the run, so that the warning is in its log too.
    run::Interaction& run = m_window.runInteraction() ? *m_window.runInteraction() : *this;
    // The path is made absolute because the user cannot know the working folder: run in /data,
    // "out/../iban.txt" is shown as /data/iban.txt.
    run.showWarning("Rapport niet geopend.",
                    "Het overzicht van de werknemers zonder IBAN is geschreven, maar geen programma kon het openen. "
                    "U vindt het in \"" +
                        std::filesystem::absolute(file).lexically_normal().string() + "\".");
}

int DesktopInteraction::chooseStart()
{
    NormalCursor cursor;
    TfrmWisDatabase dialog(owner());
    const int result = dialog.exec();
    // A result that is neither append nor overwrite becomes cancel, so callers have three values
    // to handle.
    return result == run::StartAppend || result == run::StartOverwrite ? result : run::StartCancel;
}

std::optional<std::vector<run::SelectionItem>> DesktopInteraction::select(const run::SelectionOffer& offer)
{
    flushStatus();
    NormalCursor cursor;
    SelectionDialog dialog(offer, owner());
    // No value means the dialog was not confirmed, which differs from a confirmed list that is
    // empty.
    if (dialog.exec() != run::ResultOk)
        return std::nullopt;
    return dialog.chosen();
}

run::RestoreChoice DesktopInteraction::chooseRestore(const run::RestoreOffer& offer)
{
    flushStatus();
    NormalCursor cursor;
    TfrmWGSelect dialog(offer, owner());
    // The result of exec is not needed, as the form itself keeps the choice; it has to be read
    // before the form goes out of scope.
    dialog.exec();
    return dialog.choice();
}

} // namespace pxl::app
