#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

class QWidget;

namespace pxl::test {

// Answers the program's modal dialogs as they open, the way a person would: each step waits for a modal
// dialog with the given object name and then runs its action on it (clicking, dragging, reading texts).
// A dialog nobody expected is recorded as a failure and closed with result 2.
class ModalScript : public QObject {
    Q_OBJECT
  public:
    using Action = std::function<void(QWidget*)>;

    ModalScript();

    ModalScript& expect(const QString& objectName, Action action);
    // Any number of dialogs of that name in a row (none included), each answered by `action`.
    ModalScript& expectEach(const QString& objectName, Action action);
    // True when every step that must come has come.
    bool finished() const;
    // The object names of the dialogs met, in order, with their window titles.
    QStringList seen;
    QStringList failures;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void poll();

    struct Step {
        QString objectName;
        Action action;
        bool repeats = false;
    };
    std::deque<Step> m_steps;
    // Dialogs already answered: one that shows again after a nested message is not new.
    QList<QPointer<QWidget>> m_handled;
    QTimer m_timer;
};

// Clicks the child button with that object name (test helpers for actions).
void clickButton(QWidget* dialog, const char* objectName);

} // namespace pxl::test
