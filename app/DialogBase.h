#pragma once

#include <QDialog>

namespace pxl::app {

// A modal form of the program. Escape and the close box click the form's cancel button when it has one;
// otherwise they close the form with result 2 only where the form allows it, and do nothing elsewhere
// (the selection forms have neither a cancel button nor a close box).
class DialogBase : public QDialog {
    Q_OBJECT
  public:
    explicit DialogBase(QWidget* parent = nullptr);

    void setEscapeCloses(bool closes) { m_escapeCloses = closes; }

    // Cancel, as the platform codes it.
    static constexpr int ResultCancel = 2;

  public slots:
    void reject() override;

  private:
    bool m_escapeCloses = true;
};

} // namespace pxl::app
