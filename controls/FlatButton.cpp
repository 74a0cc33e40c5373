#include "controls/FlatButton.h"

#include <QDialog>

namespace pxl::controls {

TVRXFlatButton::TVRXFlatButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setFlat(false);
    // Runs after the handlers the form connected, so that a handler can still change the result.
    connect(this, &QPushButton::clicked, this, &TVRXFlatButton::closeWithModalResult, Qt::QueuedConnection);
}

void TVRXFlatButton::closeWithModalResult()
{
    if (m_modalResult == 0)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(window()); dialog && dialog->isVisible())
        dialog->done(m_modalResult);
}

} // namespace pxl::controls
