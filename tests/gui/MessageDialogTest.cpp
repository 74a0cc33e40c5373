/*
 * Checks the message dialog's answers, looks and layout for its four kinds. A form must get its
 * kind from one of the Init methods before exec(); without one it closes by itself. The answer
 * tests run from a table: init() prepares the form, a queued call gives the answer once exec() is
 * waiting, and the result of exec() is compared. The looks and layout tests never show the form
 * and read its widgets straight after Init, while the wrapper functions are answered through a
 * ModalScript.
 */
#include "app/MessageDialog.h"

#include "controls/FlatButton.h"
#include "support/qt/ModalScript.h"

#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace pxl::test {
namespace {

using app::TfrmMessage;

enum class Kind { Error, Warning, Information, Question };

// Turns the table's kind into the matching Init call, so that one test body serves every case.
void init(TfrmMessage& form, Kind kind, const QString& text, const QString& explanation)
{
    switch (kind) {
    case Kind::Error:
        form.InitError(text, explanation);
        break;
    case Kind::Warning:
        form.InitWarning(text, explanation);
        break;
    case Kind::Information:
        form.InitInformation(text, explanation);
        break;
    case Kind::Question:
        form.InitQuestion(text, explanation);
        break;
    }
}

// One way to answer a form and the number exec() must then return. In the table Ok gives 1, Ja 6
// and Nee 7, while Annuleren, Escape and the close box give 2.
struct AnswerCase {
    const char* name;
    Kind kind;
    std::function<void(TfrmMessage&)> answer;
    int result;
};

class MessageAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(MessageAnswerTest, GivesTheResultOfTheAnswer)
{
    const AnswerCase& c = GetParam();
    TfrmMessage form(nullptr);
    init(form, c.kind, "Tekst", "Uitleg");
    // Queued before exec(), because exec() blocks; the call is made from the dialog's own event
    // loop.
    QTimer::singleShot(0, &form, [&] { c.answer(form); });
    EXPECT_EQ(form.exec(), c.result);
}

void click(controls::TVRXFlatButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Enter on a question gives 7, the same as Nee, because that is the default button. Escape gives 2
// even on an error, where Ok is the only button to be seen.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, MessageAnswerTest,
    ::testing::Values(AnswerCase{"ErrorOk", Kind::Error, [](TfrmMessage& f) { click(f.btnRight); }, 1},
                      AnswerCase{"WarningOk", Kind::Warning, [](TfrmMessage& f) { click(f.btnRight); }, 1},
                      AnswerCase{"InformationOk", Kind::Information, [](TfrmMessage& f) { click(f.btnRight); }, 1},
                      AnswerCase{"InformationEnter", Kind::Information,
                                 [](TfrmMessage& f) { QTest::keyClick(&f, Qt::Key_Return); }, 1},
                      AnswerCase{"ErrorEscape", Kind::Error,
                                 [](TfrmMessage& f) { QTest::keyClick(&f, Qt::Key_Escape); }, 2},
                      AnswerCase{"WarningCloseBox", Kind::Warning, [](TfrmMessage& f) { f.close(); }, 2},
                      AnswerCase{"QuestionJa", Kind::Question, [](TfrmMessage& f) { click(f.btnLeft); }, 6},
                      AnswerCase{"QuestionNee", Kind::Question, [](TfrmMessage& f) { click(f.btnMiddle); }, 7},
                      AnswerCase{"QuestionAnnuleren", Kind::Question, [](TfrmMessage& f) { click(f.btnRight); }, 2},
                      AnswerCase{"QuestionEnterIsNee", Kind::Question,
                                 [](TfrmMessage& f) { QTest::keyClick(&f, Qt::Key_Return); }, 7},
                      AnswerCase{"QuestionEscape", Kind::Question,
                                 [](TfrmMessage& f) { QTest::keyClick(f.btnLeft, Qt::Key_Escape); }, 2},
                      AnswerCase{"QuestionCloseBox", Kind::Question, [](TfrmMessage& f) { f.close(); }, 2}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// The widget Tab moves to from `widget`.
QWidget* nextTabStop(QWidget* widget)
{
    // The focus chain is a ring, so the walk stops when it is back at its start; a widget without
    // another tab stop gets itself as the answer.
    QWidget* next = widget->nextInFocusChain();
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

TEST(MessageDialogTest, CaptionsButtonsAndIconsPerKind)
{
    TfrmMessage error(nullptr);
    error.InitError("Fatale conversie fout.", "Uitleg");
    EXPECT_EQ(error.windowTitle(), "Fout!");
    EXPECT_EQ(error.btnRight->text(), "&Ok");
    // The form is never shown, so isVisible() would be false for every widget; isHidden() tells
    // which ones were hidden on purpose.
    EXPECT_TRUE(error.btnLeft->isHidden());
    EXPECT_TRUE(error.btnMiddle->isHidden());
    EXPECT_FALSE(error.imError->isHidden());
    EXPECT_TRUE(error.imInfo->isHidden());

    TfrmMessage question(nullptr);
    question.InitQuestion("Weet u het zeker ?", "Uitleg");
    EXPECT_EQ(question.windowTitle(), "Weet u het zeker ?");
    EXPECT_EQ(question.btnLeft->text(), "&Ja");
    EXPECT_EQ(question.btnMiddle->text(), "&Nee");
    EXPECT_EQ(question.btnRight->text(), "&Annuleren");
    EXPECT_TRUE(question.btnMiddle->isDefault());
    EXPECT_FALSE(question.imQuestion->isHidden());
    // Tab order: Nee, Annuleren, Ja.
    EXPECT_EQ(nextTabStop(question.btnMiddle), question.btnRight);
    EXPECT_EQ(nextTabStop(question.btnRight), question.btnLeft);
}

TEST(MessageDialogTest, LongTextsWrapAndTheFormGrowsAroundThem)
{
    TfrmMessage form(nullptr);
    // Repeated until neither text can fit on one line, which forces both the wrapping and the
    // growth.
    const QString longText = QString("Conversie afgebroken. De tabel \"Werkgever\" kon niet succesvol geconverteerd "
                                     "worden. ")
                                 .repeated(3);
    const QString longExplanation = QString("TfrmMain.OpenDatabases: ConnectDatabase: de database kon niet worden "
                                            "geopend. ")
                                        .repeated(6);
    form.InitError(longText, longExplanation);
    const QRect text = form.labText->geometry();
    const QRect explanation = form.labExplanation->geometry();
    EXPECT_LE(explanation.width(), 402);
    EXPECT_GT(text.height(), 20); // wrapped onto several lines
    EXPECT_GE(text.top(), 0);
    // From here on the parts must stand below each other without overlap: heading and icon, then
    // explanation, then buttons.
    EXPECT_GT(explanation.top(), text.bottom());
    EXPECT_GT(explanation.top(), form.imError->geometry().bottom());
    EXPECT_GT(form.btnRight->y(), explanation.bottom());
    EXPECT_LE(form.btnRight->geometry().right(), form.width() - 11);
    EXPECT_LE(form.btnRight->geometry().bottom(), form.height() - 10);
    EXPECT_GE(form.width(), explanation.right());
    // The left button has its place inside the form even when hidden.
    EXPECT_GE(form.btnLeft->x(), 0);
}

TEST(MessageDialogTest, ShownWithoutAKindItClosesAtOnceWith2)
{
    // No answer is queued, so a form that stayed open would block the test here.
    TfrmMessage form(nullptr);
    EXPECT_FALSE(form.isPrepared());
    EXPECT_EQ(form.exec(), 2);
}

TEST(MessageDialogTest, TheWrappersReturnTheAnswer)
{
    // Must exist before the wrappers are called, since each returns only after its dialog has
    // closed.
    ModalScript script;
    script.expect("frmMessage", [](QWidget* d) { clickButton(d, "btnLeft"); }).expect("frmMessage", [](QWidget* d) {
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(app::ShowQuestionMessage("Vraag", "Uitleg"), 6);
    EXPECT_EQ(app::ShowInformationMessage("Info", "Uitleg"), 2);
    // Both answers must have been used, so each wrapper really showed a dialog.
    EXPECT_TRUE(script.finished());
}

} // namespace
} // namespace pxl::test
