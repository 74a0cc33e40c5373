/*
 * Makes each form modal and sends a rejection through the first cancel button that is visible and
 * enabled, so that the button's own click handling runs.
 */
#include "app/DialogBase.h"

#include "controls/FlatButton.h"

namespace pxl::app {

DialogBase::DialogBase(QWidget* parent) : QDialog(parent)
{
    setModal(true);
}

void DialogBase::reject()
{
    const auto buttons = findChildren<controls::TVRXFlatButton*>();
    for (controls::TVRXFlatButton* button : buttons) {
        if (button->isCancel() && button->isVisible() && button->isEnabled()) {
            button->click();
            return;
        }
    }
    if (m_escapeCloses)
        done(ResultCancel);
}

} // namespace pxl::app
