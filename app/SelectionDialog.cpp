/*
 * Shows the lines of an offer in two lists and returns those the user leaves on the carry-over
 * side. One class serves all kinds of selection: lookOf supplies the object name, help text and
 * measurements that differ. fill copies the offered lines to m_items and gives each list entry its
 * index there, so chosen() finds the full item again wherever the entry has been moved. The
 * Volgende button passes through a check before it closes the dialog, the cancel button closes it
 * directly.
 */
#include "app/SelectionDialog.h"

#include "app/HelpTexts.h"
#include "app/MessageDialog.h"
#include "controls/DualListBox.h"
#include "controls/FlatButton.h"

#include <QFrame>
#include <QLabel>

namespace pxl::app {

namespace {

using controls::TListBoxID;

// The tops are measured inside the parent panel: questionTop in the button bar, listTop in the
// main panel.
struct FormLook {
    const char* name;
    HelpText help;
    int buttonBarHeight;
    int questionTop;
    int listTop;
};

FormLook lookOf(run::SelectionKind kind)
{
    switch (kind) {
    case run::SelectionKind::Werkgevers:
        return {"TFrmWerkgever", WerkgeversHelp, 35, 7, 2};
    case run::SelectionKind::Werknemers:
        return {"TFrmWerknemers", WerknemersHelp, 35, 7, 2};
    case run::SelectionKind::Looncomponenten:
        return {"TfrmLoonComp", LooncomponentenHelp, 35, 7, 2};
    // The higher bar leaves 320 - 41 = 279 pixels for the main panel, exactly the height of the
    // list box, so the list starts at 0. With a bar of 35 there are 285, which leaves room to
    // start at 2.
    case run::SelectionKind::SocialeFondsen:
        return {"TfrmSociaalFonds", SocialeFondsenHelp, 41, 5, 0};
    }
    // Reached only by a value outside the cases above. Without a default label, a compiler that
    // checks switches can report a kind added later.
    return {"TFrmWerkgever", WerkgeversHelp, 35, 7, 2};
}

constexpr int SelectionDialogWidth = 622;
constexpr int SelectionDialogHeight = 320;
constexpr int CaptionMargin = 6;

} // namespace

const char* selectionFormName(run::SelectionKind kind)
{
    // The name points to a string literal, so it stays valid after the temporary FormLook is gone.
    return lookOf(kind).name;
}

SelectionDialog::SelectionDialog(const run::SelectionOffer& offer, QWidget* parent)
    : DialogBase(parent), m_kind(offer.kind)
{
    const FormLook look = lookOf(offer.kind);
    setObjectName(look.name);
    setWindowTitle(QString::fromStdString(offer.caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    setEscapeCloses(false);
    // The window manager shortens a caption that is wider than the dialog, so a dialog about one employer
    // also names it inside, above the lists.
    int captionHeight = 0;
    // A negative number marks an offer that is not about one employer; captionHeight then stays 0
    // and the panels start at the top.
    if (offer.werkgeversnummer >= 0) {
        lblCaption = new QLabel(QString::fromStdString(offer.caption), this);
        lblCaption->setObjectName("lblCaption");
        lblCaption->setTextFormat(Qt::PlainText);
        lblCaption->setWordWrap(true);
        QFont bold = lblCaption->font();
        bold.setBold(true);
        // The bold font must be set before heightForWidth, as wider letters can wrap the caption
        // onto another line.
        lblCaption->setFont(bold);
        const int width = SelectionDialogWidth - 2 * CaptionMargin;
        lblCaption->setGeometry(CaptionMargin, CaptionMargin, width, lblCaption->heightForWidth(width));
        // A caption 28 high gives 28 + 6 = 34. The dialog is then 354 high, the main panel runs
        // from 34 to 319, and a bar of 35 fits exactly below it.
        captionHeight = lblCaption->height() + CaptionMargin;
    }
    // Has to precede the panels: the button bar is placed from height().
    setFixedSize(SelectionDialogWidth, SelectionDialogHeight + captionHeight);

    auto* pnlButtons = new QFrame(this);
    pnlButtons->setObjectName("pnlButtons");
    pnlButtons->setGeometry(0, height() - look.buttonBarHeight, SelectionDialogWidth, look.buttonBarHeight);
    auto* pnlMain = new QFrame(this);
    pnlMain->setObjectName("pnlMain");
    pnlMain->setGeometry(0, captionHeight, SelectionDialogWidth, SelectionDialogHeight - look.buttonBarHeight);

    VRXDualListBox1 = new controls::TVRXDualListBox(pnlMain);
    VRXDualListBox1->setGeometry(2, look.listTop, 617, 279);
    VRXDualListBox1->setCaptionSource("Niet overnemen naar Paxelon 2024:");
    VRXDualListBox1->setCaptionDestination("Overnemen naar Paxelon 2024:");

    btnNewQuestion = new controls::TVRXFlatButton("?", pnlButtons);
    btnNewQuestion->setObjectName("btnNewQuestion");
    QFont bold = btnNewQuestion->font();
    bold.setBold(true);
    btnNewQuestion->setFont(bold);
    btnNewQuestion->setGeometry(16, look.questionTop, 17, 17);
    btnNewQuestion->setFocusPolicy(Qt::ClickFocus);
    Button1 = new controls::TVRXFlatButton("Annuleer", pnlButtons);
    Button1->setObjectName("Button1");
    Button1->setGeometry(440, 5, 75, 25);
    btnVolgende = new controls::TVRXFlatButton("&Volgende >", pnlButtons);
    btnVolgende->setObjectName("btnVolgende");
    btnVolgende->setGeometry(536, 5, 75, 25);
    btnVolgende->setDefault(true);

    connect(Button1, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    connect(btnVolgende, &QPushButton::clicked, this, &SelectionDialog::btnVolgendeClick);
    connect(btnNewQuestion, &QPushButton::clicked, this, &SelectionDialog::btnNewQuestionClick);

    // Comes after all controls are made, since fill uses both btnVolgende and the list box.
    fill(offer);
    VRXDualListBox1->list(TListBoxID::DESTINATION)->setFocus();
}

void SelectionDialog::fill(const run::SelectionOffer& offer)
{
    btnVolgende->setEnabled(false);
    VRXDualListBox1->ClearList(TListBoxID::SOURCE);
    VRXDualListBox1->ClearList(TListBoxID::DESTINATION);
    VRXDualListBox1->setSorted(offer.sorted);
    m_items.clear();
    m_items.reserve(offer.carryOver.size() + offer.leaveBehind.size());
    const auto addSide = [this](TListBoxID side, const std::vector<run::SelectionItem>& lines) {
        for (const run::SelectionItem& line : lines) {
            // Added first, so that size() - 1 is the index of this very line. With two lines to
            // carry over and one to leave behind, the entries get 0 and 1 on the destination side
            // and 2 on the source side. Sorting or moving entries does not disturb this, as
            // m_items keeps its order until the next fill.
            m_items.push_back(line);
            VRXDualListBox1->AddItemObject(side, QString::fromStdString(line.text),
                                           QVariant::fromValue<qulonglong>(m_items.size() - 1));
        }
    };
    addSide(TListBoxID::DESTINATION, offer.carryOver);
    addSide(TListBoxID::SOURCE, offer.leaveBehind);
    btnVolgende->setEnabled(true);
}

// Follows the order of the destination list, not that of the offer: entries shown as 2, 0 return
// m_items[2] and then m_items[0]. An index beyond m_items yields an item with only the text filled
// in.
std::vector<run::SelectionItem> SelectionDialog::chosen() const
{
    std::vector<run::SelectionItem> lines;
    for (const auto& line : VRXDualListBox1->DestinationItems()) {
        const auto index = line.object.toULongLong();
        lines.push_back(index < m_items.size() ? m_items[index] : run::SelectionItem{line.text.toStdString(), {}});
    }
    return lines;
}

void SelectionDialog::btnVolgendeClick()
{
    // Only the employer selection insists on at least one line. The other kinds may continue with
    // an empty destination list, and chosen() then returns an empty vector.
    if (m_kind == run::SelectionKind::Werkgevers && VRXDualListBox1->DestinationItems().isEmpty()) {
        ShowInformationMessage(NoEmployerChosen.heading, NoEmployerChosen.explanation, this);
        return;
    }
    done(1);
}

void SelectionDialog::btnNewQuestionClick()
{
    // The click gave the help button the focus; moving it to the lists first lets the user go on
    // there after the message.
    VRXDualListBox1->setFocus();
    const HelpText help = lookOf(m_kind).help;
    ShowInformationMessage(help.heading, help.explanation, this);
}

} // namespace pxl::app
