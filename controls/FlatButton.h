#pragma once

#include <QPushButton>

namespace pxl::controls {

// The push button of every form: a caption with an accelerator ("&Start"), an optional glyph, the default
// role (Enter), the cancel role (Escape, through the form) and a modal result that closes its modal form.
class TVRXFlatButton : public QPushButton {
    Q_OBJECT
  public:
    explicit TVRXFlatButton(const QString& caption, QWidget* parent = nullptr);

    // A result other than 0 closes the dialog the button stands on with that result when clicked.
    int modalResult() const { return m_modalResult; }
    void setModalResult(int result) { m_modalResult = result; }

    // The cancel button is clicked when Escape is pressed on its form.
    bool isCancel() const { return m_cancel; }
    void setCancel(bool cancel) { m_cancel = cancel; }

    void setGlyph(const QIcon& glyph) { setIcon(glyph); }

  private:
    void closeWithModalResult();

    int m_modalResult = 0;
    bool m_cancel = false;
};

} // namespace pxl::controls
