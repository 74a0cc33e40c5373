#pragma once

#include "app/DialogBase.h"

#include <QLabel>

namespace pxl::controls {
class TVRXFlatButton;
}

namespace pxl::app {

// The one form behind every message of the program, in four kinds: error, information and warning with
// one "&Ok" button (result 1), and the question with "&Ja" (6), "&Nee" (7) and "&Annuleren" (2). Escape and
// the close box give 2. The form sizes itself to its texts.
class TfrmMessage : public DialogBase {
    Q_OBJECT
  public:
    explicit TfrmMessage(QWidget* owner);

    void InitError(const QString& text, const QString& explanation);
    void InitInformation(const QString& text, const QString& explanation);
    void InitWarning(const QString& text, const QString& explanation);
    void InitQuestion(const QString& text, const QString& explanation);

    bool isPrepared() const { return m_prepared; }

    QLabel* labText;
    QLabel* labExplanation;
    QLabel* imWarning;
    QLabel* imError;
    QLabel* imQuestion;
    QLabel* imInfo;
    controls::TVRXFlatButton* btnLeft;
    controls::TVRXFlatButton* btnMiddle;
    controls::TVRXFlatButton* btnRight;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    enum class Kind { Error, Information, Warning, Question };
    void init(Kind kind, const QString& text, const QString& explanation);
    void ArrangeLayout();

    bool m_prepared = false;
};

// Each shows the message modally over `owner` (the active form when null) and returns the result.
int ShowErrorMessage(const QString& text, const QString& explanation, QWidget* owner = nullptr);
int ShowWarningMessage(const QString& text, const QString& explanation, QWidget* owner = nullptr);
int ShowInformationMessage(const QString& text, const QString& explanation, QWidget* owner = nullptr);
// 6 (Ja), 7 (Nee) or 2 (Annuleren, Escape, close box).
int ShowQuestionMessage(const QString& text, const QString& explanation, QWidget* owner = nullptr);

// The form a new dialog belongs to: the open modal form, else the active window.
QWidget* activeForm();

} // namespace pxl::app
