/*
 * A timer looks every 5 ms for an active modal widget and matches it with the front of a queue of
 * steps. A match posts the step's action to the event loop; a mismatch records a failure and posts
 * the closing of the dialog. An event filter forgets a dialog when it hides, so that its next
 * showing counts again. Steps are used in the order in which they were added.
 */
#include "support/qt/ModalScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTest>
#include <QWindow>
#include <algorithm>

namespace pxl::test {

ModalScript::ModalScript()
{
    connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
    m_timer.start(5);
}

ModalScript& ModalScript::expect(const QString& objectName, Action action)
{
    m_steps.push_back({objectName, std::move(action), false});
    return *this;
}

bool ModalScript::finished() const
{
    // Single steps leave the queue once met, so only repeating ones may remain.
    return std::all_of(m_steps.begin(), m_steps.end(), [](const Step& step) { return step.repeats; });
}

ModalScript& ModalScript::expectEach(const QString& objectName, Action action)
{
    m_steps.push_back({objectName, std::move(action), true});
    return *this;
}

void ModalScript::poll()
{
    // The pointers of destroyed dialogs have become null by themselves.
    m_handled.removeAll(nullptr);
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || m_handled.contains(modal))
        return;
    // A person acts on what is on the screen: wait until the dialog is exposed and active.
    if (!modal->windowHandle() || !modal->windowHandle()->isExposed() || QApplication::activeWindow() != modal)
        return;
    m_handled.append(modal);
    modal->installEventFilter(this);
    seen << modal->objectName() + ": " + modal->windowTitle();
    if (qEnvironmentVariableIsSet("PXL_SCRIPT_TRACE"))
        qInfo("dialog %s", qPrintable(seen.last()));
    // Another name ends a repeating step: with A repeating and then B, dialog B drops A and
    // matches B.
    while (!m_steps.empty() && m_steps.front().repeats && m_steps.front().objectName != modal->objectName())
        m_steps.pop_front();
    if (m_steps.empty() || m_steps.front().objectName != modal->objectName()) {
        failures << "unexpected dialog " + modal->objectName() + " \"" + modal->windowTitle() + "\"" +
                        (m_steps.empty() ? QString() : ", expected " + m_steps.front().objectName);
        QPointer<QWidget> target = modal;
        QTimer::singleShot(0, this, [target] {
            if (auto* dialog = qobject_cast<QDialog*>(target.data()))
                dialog->done(2);
        });
        return;
    }
    // Copied before the pop, which destroys the step.
    Action action = m_steps.front().action;
    if (!m_steps.front().repeats)
        m_steps.pop_front();
    // Posted, so that an action that opens another dialog does not run inside this timer's own slot.
    QPointer<QWidget> target = modal;
    // The dialog may be gone by the time this runs, hence the guarded pointer.
    QTimer::singleShot(0, this, [target, action = std::move(action)] {
        if (target)
            action(target.data());
    });
}

bool ModalScript::eventFilter(QObject* watched, QEvent* event)
{
    // A dialog that was closed is new when it shows again (the options dialog lives on).
    if (event->type() == QEvent::Hide) {
        m_handled.removeAll(qobject_cast<QWidget*>(watched));
        watched->removeEventFilter(this);
    }
    // The event goes on to the dialog in every case.
    return false;
}

void clickButton(QWidget* dialog, const char* objectName)
{
    auto* button = dialog->findChild<QAbstractButton*>(objectName);
    if (!button)
        qFatal("%s has no button %s", qPrintable(dialog->objectName()), objectName);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace pxl::test
