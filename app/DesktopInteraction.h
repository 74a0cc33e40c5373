#pragma once

#include "app/EventPump.h"
#include "run/Interaction.h"

#include <QString>

class QWidget;

#include <functional>

namespace pxl::app {

class TfrmMain;
class TfrmMessage;

// The engine's questions answered by the desktop program: status and progress in the main window,
// messages and choices in the program's dialogs, pending events handled through the throttled pump.
class DesktopInteraction : public run::Interaction {
  public:
    explicit DesktopInteraction(TfrmMain& window);

    void setStatus(const std::string& text) override;
    void setProgressRange(int minimum, int maximum) override;
    void setProgress(int position) override;
    void processEvents() override;
    void showProgress(const run::ProgressReport& report) override;
    int showError(const std::string& text, const std::string& explanation) override;
    int showWarning(const std::string& text, const std::string& explanation) override;
    int showInformation(const std::string& text, const std::string& explanation) override;
    int askQuestion(const std::string& text, const std::string& explanation) override;
    void showPlainMessage(const std::string& text) override;
    void openDocument(const std::string& file) override;
    void offerReport(const std::string& file) override;
    int chooseStart() override;
    std::optional<std::vector<run::SelectionItem>> select(const run::SelectionOffer& offer) override;
    run::RestoreChoice chooseRestore(const run::RestoreOffer& offer) override;

    // Shows a status text that is still waiting for the next pump.
    void flushStatus();
    EventPump& pump() { return m_pump; }

    // Opens a written report; the desktop's opener unless replaced (the tests record instead). False when
    // nothing opened it.
    std::function<bool(const std::string&)> documentOpener;

    // Opens the conversion report from the result message; false when there is no opener, and the message then
    // says where the report is. The desktop's opener unless replaced (the tests record instead).
    std::function<bool(const std::string&)> reportOpener;

  private:
    QWidget* owner() const;
    // The run's result message with a button that opens the offered report.
    int showResultWithReport(void (TfrmMessage::*init)(const QString&, const QString&), const std::string& text,
                             const std::string& explanation);
    std::string m_offeredReport;

    TfrmMain& m_window;
    EventPump m_pump;
    QString m_pendingStatus;
    bool m_statusPending = false;
};

} // namespace pxl::app
