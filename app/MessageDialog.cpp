/*
 * Shows the program's messages in a single form that sizes itself to its texts. The four Show
 * functions go through showMessage, which creates the form on the stack, calls the matching Init
 * method and returns the result of the modal loop. The Init methods all lead to init, which sets
 * captions, buttons and texts before ArrangeLayout measures them. ArrangeLayout also marks the
 * form as prepared, and a form shown without that mark closes itself.
 */
#include "app/MessageDialog.h"

#include "app/Language.h"
#include "controls/FlatButton.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace pxl::app {

namespace {

constexpr int IconLeft = 10;
constexpr int IconTop = 10;
constexpr int IconSize = 35;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int ExplanationMaxWidth = 400;
constexpr int ExplanationDesignLeft = 16;
constexpr int TextLeft = IconLeft + IconSize + 20;
// Three buttons of 75 plus four gaps of 11 make 269, the gaps being those ArrangeLayout uses. At
// this width the buttons start at 11, 97 and 183, which leaves 11 on either side.
constexpr int MinimumClientWidth = 3 * ButtonWidth + 44;

QLabel* makeIcon(QWidget* parent, QStyle::StandardPixmap pixmap, const char* name)
{
    auto* icon = new QLabel(parent);
    icon->setObjectName(name);
    icon->setPixmap(parent->style()->standardIcon(pixmap).pixmap(IconSize, IconSize));
    icon->setGeometry(IconLeft, IconTop, IconSize, IconSize);
    icon->setAlignment(Qt::AlignCenter);
    // All four icons share one position, so they start hidden and init shows the one that fits the
    // kind.
    icon->hide();
    return icon;
}

// Sizes a word-wrapped label to its text within the given bounds; a word wider than the bound widens it.
void fitLabel(QLabel* label, int maxWidth, int maxHeight)
{
    // The height of 100000 stands for no limit, so the measured height is that of the whole
    // wrapped text. The inner max below keeps the upper bound of the clamp at 1 or more, as
    // std::clamp requires bounds in order.
    const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, maxWidth, 100000),
                                                           Qt::TextWordWrap | Qt::AlignLeft, label->text());
    label->resize(std::max(1, needed.width() + 2), std::clamp(needed.height(), 1, std::max(1, maxHeight)));
}

// Line ends as the engine writes them ("\r\n") shown as one break.
QString plainLines(QString text)
{
    // The pair must go first; replacing single "\r" characters first would turn each "\r\n" into
    // two breaks.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text;
}

// A quoted full path in an explanation stands on a line of its own, so that it is never read as part of
// the sentence around it nor broken where the wrapping happens to fall.
QString pathsOnOwnLines(QString text)
{
    // Matches a quoted text that starts with a slash, one punctuation mark after it and the spaces
    // around it. `Map "/tmp/a b", niet gevonden` becomes three lines: `Map`, `"/tmp/a b",` and
    // `niet gevonden`.
    static const QRegularExpression quotedPath(R"( *("/[^"\n]*"[.,:;]?) *)");
    text.replace(quotedPath, "\n\\1\n");
    // A path at the end of the text gets a break after it too, which would show as an empty line
    // above the buttons.
    while (text.endsWith('\n'))
        text.chop(1);
    return text;
}

// The widest line that must not be wrapped: a path line of the explanation.
int widestPathLine(const QLabel* label)
{
    // Stays 0 when no line begins with a quoted path; ArrangeLayout then raises it to the normal
    // width. It recognises the lines by their first two characters, so pathsOnOwnLines must have
    // run before.
    int widest = 0;
    for (const QString& line : label->text().split('\n'))
        if (line.startsWith("\"/"))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line) + 2);
    return widest;
}

int showMessage(void (TfrmMessage::*init)(const QString&, const QString&), const QString& text,
                const QString& explanation, QWidget* owner)
{
    // Without an owner the form attaches to the active one. The member pointer selects the kind,
    // and exec() blocks until a button, Escape or the close box ends the form.
    TfrmMessage form(owner ? owner : activeForm());
    (form.*init)(text, explanation);
    return form.exec();
}

} // namespace

TfrmMessage::TfrmMessage(QWidget* owner) : DialogBase(owner)
{
    setObjectName("frmMessage");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    imWarning = makeIcon(this, QStyle::SP_MessageBoxWarning, "imWarning");
    imError = makeIcon(this, QStyle::SP_MessageBoxCritical, "imError");
    imQuestion = makeIcon(this, QStyle::SP_MessageBoxQuestion, "imQuestion");
    imInfo = makeIcon(this, QStyle::SP_MessageBoxInformation, "imInfo");

    labText = new QLabel(this);
    labText->setObjectName("labText");
    labText->setTextFormat(Qt::PlainText);
    QFont bold = labText->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    labText->setFont(bold);
    // A provisional place; ArrangeLayout moves the heading once its text and height are known.
    labText->move(TextLeft, IconTop + IconSize / 2 - labText->height() / 2);

    labExplanation = new QLabel(this);
    labExplanation->setObjectName("labExplanation");
    labExplanation->setTextFormat(Qt::PlainText);

    btnLeft = new controls::TVRXFlatButton(QString(), this);
    btnMiddle = new controls::TVRXFlatButton(QString(), this);
    btnRight = new controls::TVRXFlatButton(QString(), this);
    btnLeft->setObjectName("btnLeft");
    btnMiddle->setObjectName("btnMiddle");
    btnRight->setObjectName("btnRight");
    for (controls::TVRXFlatButton* button : {btnLeft, btnMiddle, btnRight}) {
        button->resize(ButtonWidth, ButtonHeight);
        button->hide();
    }
}

void TfrmMessage::InitError(const QString& text, const QString& explanation)
{
    init(Kind::Error, text, explanation);
}

void TfrmMessage::InitInformation(const QString& text, const QString& explanation)
{
    init(Kind::Information, text, explanation);
}

void TfrmMessage::InitWarning(const QString& text, const QString& explanation)
{
    init(Kind::Warning, text, explanation);
}

void TfrmMessage::InitQuestion(const QString& text, const QString& explanation)
{
    init(Kind::Question, text, explanation);
}

void TfrmMessage::init(Kind kind, const QString& text, const QString& explanation)
{
    const bool dutch = IsNederlands();
    switch (kind) {
    case Kind::Error:
        setWindowTitle(dutch ? "Fout!" : "Failure!");
        break;
    case Kind::Information:
        setWindowTitle(dutch ? "Informatie." : "Information.");
        break;
    case Kind::Warning:
        setWindowTitle(dutch ? "Waarschuwing!" : "Warning!");
        break;
    case Kind::Question:
        // A question uses its own heading as the caption. simplified() folds line breaks and
        // repeated spaces into single spaces, since a title bar has one line.
        setWindowTitle(plainLines(text).simplified());
        break;
    }
    labText->setText(plainLines(text));
    labExplanation->setText(pathsOnOwnLines(plainLines(explanation)));
    const bool question = kind == Kind::Question;
    // The right button serves every kind: Ok with 1, or Annuleren with the cancel result. The
    // other two are filled in as well but shown only for a question.
    btnRight->setText(question ? (dutch ? "&Annuleren" : "&Cancel") : "&Ok");
    btnRight->setModalResult(question ? ResultCancel : 1);
    btnMiddle->setText(dutch ? "&Nee" : "&No");
    btnMiddle->setModalResult(7);
    btnLeft->setText(dutch ? "&Ja" : "&Yes");
    btnLeft->setModalResult(6);
    // Clearing all three first leaves a single default button. For a question that is Nee, so
    // pressing Enter straight away does not confirm.
    for (controls::TVRXFlatButton* button : {btnLeft, btnMiddle, btnRight})
        button->setDefault(false);
    (question ? btnMiddle : btnRight)->setDefault(true);
    // Has to follow the setText calls, because the layout is computed from the texts.
    ArrangeLayout();

    btnRight->show();
    btnMiddle->setVisible(question);
    btnLeft->setVisible(question);
    imError->setVisible(kind == Kind::Error);
    imInfo->setVisible(kind == Kind::Information);
    imWarning->setVisible(kind == Kind::Warning);
    imQuestion->setVisible(question);
    // Tab goes from Nee to Annuleren and then to Ja.
    if (question) {
        setTabOrder(btnMiddle, btnRight);
        setTabOrder(btnRight, btnLeft);
        btnMiddle->setFocus();
    } else {
        btnRight->setFocus();
    }
}

void TfrmMessage::ArrangeLayout()
{
    m_prepared = true;
    labText->setWordWrap(true);
    labExplanation->setWordWrap(true);

    // 400 + 16 - 65 gives 351 for the heading, which starts further right than the explanation
    // because of the icon.
    const int textMaxWidth = ExplanationMaxWidth + ExplanationDesignLeft - TextLeft;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->availableGeometry().height() : 768;
    fitLabel(labText, textMaxWidth, screenHeight - IconTop - 30);
    // A path line widens the explanation rather than wrap, up to the screen's width.
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    // The max keeps the clamp's bounds in order on a narrow screen. On a screen 1024 wide the
    // limit is 984: a path line of 520 gives 520, no path line gives 400, and one of 1200 gives
    // 984 and wraps.
    const int widest = std::max(ExplanationMaxWidth, screenWidth - 40);
    fitLabel(labExplanation, std::clamp(widestPathLine(labExplanation), ExplanationMaxWidth, widest), 100000);

    // The heading stands centred beside the icon; a heading taller than the icon starts at its top.
    const int textTop = std::max(IconTop, IconTop + IconSize / 2 - labText->height() / 2);
    labText->move(TextLeft, textTop);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. A heading 16 high
    // stands at 19 and ends above the icon's lower edge at 45, so the explanation starts at 55.
    const int explanationTop = std::max(IconTop + IconSize, labText->geometry().bottom() + 1) + 10;
    labExplanation->move(IconLeft, explanationTop);

    const int clientWidth = std::max(
        MinimumClientWidth, std::max(labText->geometry().right() + 1, labExplanation->geometry().right() + 1) + 10);
    const int buttonTop = labExplanation->geometry().bottom() + 1 + 20;
    // Placed from the right edge inwards, so a lone Ok button sits in the corner. A width of 420
    // puts them at 334, 248 and 162.
    btnRight->move(clientWidth - ButtonWidth - 11, buttonTop);
    btnMiddle->move(btnRight->x() - 11 - ButtonWidth, buttonTop);
    btnLeft->move(btnMiddle->x() - 11 - ButtonWidth, buttonTop);
    setFixedSize(clientWidth, buttonTop + ButtonHeight + 10);
}

void TfrmMessage::showEvent(QShowEvent* event)
{
    DialogBase::showEvent(event);
    if (!m_prepared) {
        // Shown without a kind: nothing to say, so it only beeps and closes.
        QApplication::beep();
        // Deferred to the event loop because the dialog is still being shown at this point. The
        // result equals that of Escape.
        QTimer::singleShot(0, this, [this] { done(ResultCancel); });
    }
}

QWidget* activeForm()
{
    // A message raised from an open dialog must belong to that dialog, not to the window behind
    // it. The result is null when the application has no active window.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

int ShowErrorMessage(const QString& text, const QString& explanation, QWidget* owner)
{
    return showMessage(&TfrmMessage::InitError, text, explanation, owner);
}

int ShowWarningMessage(const QString& text, const QString& explanation, QWidget* owner)
{
    return showMessage(&TfrmMessage::InitWarning, text, explanation, owner);
}

int ShowInformationMessage(const QString& text, const QString& explanation, QWidget* owner)
{
    return showMessage(&TfrmMessage::InitInformation, text, explanation, owner);
}

// A caller that tests for 6, as the main window does on closing, treats Nee, Annuleren and Escape
// alike as a refusal.
int ShowQuestionMessage(const QString& text, const QString& explanation, QWidget* owner)
{
    return showMessage(&TfrmMessage::InitQuestion, text, explanation, owner);
}

} // namespace pxl::app
