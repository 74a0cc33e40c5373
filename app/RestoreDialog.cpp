/*
 * Asks what to do with an employer that resembles existing ones: replace the selected candidate,
 * add it as new, or stop. The constructor places everything by pixel, pushes the parts below the
 * first text down by the height its wrapping adds, and ends with InitDialog for the state that
 * depends on ToevoegenToegestaan. Adding and cancelling close through the modal result of their
 * button; replacing goes through btnVervangenClick, which confirms and stores the number first.
 * choice() turns the dialog's result into the engine's answer, so it has meaning only after the
 * dialog has closed.
 */
#include "app/RestoreDialog.h"

#include "app/CandidateModel.h"
#include "app/MessageDialog.h"
#include "controls/FlatButton.h"
#include "employers/SelectieTekst.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace pxl::app {

namespace {

constexpr int RestoreDialogWidth = 541;
constexpr int RestoreDialogHeight = 289;
constexpr int ButtonBarHeight = 35;

// The labels stand outside any layout, so each is moved and sized to its text here. Plain text
// keeps characters such as < or & in an employer's name from being read as markup.
QLabel* label(const QString& text, QWidget* parent, int left, int top, const char* name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    label->adjustSize();
    return label;
}

} // namespace

TfrmWGSelect::TfrmWGSelect(const run::RestoreOffer& offer, QWidget* parent) : DialogBase(parent)
{
    setObjectName("TfrmWGSelect");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(offer.caption.empty() ? QString("Herstellen werkgever") : QString::fromStdString(offer.caption));
    ToevoegenToegestaan = offer.toevoegenToegestaan;

    auto* panel2 = new QFrame(this);
    panel2->setObjectName("Panel2");
    panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel2->setLineWidth(1);
    // The line about the employer names it and its LB number in full: a long name wraps, and what the
    // wrapping adds makes the dialog taller.
    lblWG = label(QString::fromStdString(offer.text), panel2, 10, 16, "lblWG");
    lblWG->setWordWrap(true);
    // 541 - 4 - 20 = 517 pixels: the panel keeps 2 pixels free on either side, the label 10 inside
    // it.
    const int textWidth = RestoreDialogWidth - 4 - 2 * 10;
    lblWG->setFixedSize(textWidth, lblWG->heightForWidth(textWidth));
    // What the text needs beyond one line. If a line is 13 pixels high and the text wraps to 26,
    // extra is 13 and the dialog becomes 302 high instead of 289; a text on one line gives 0.
    const int extra = std::max(0, lblWG->height() - lblWG->fontMetrics().height());
    setFixedSize(RestoreDialogWidth, RestoreDialogHeight + extra);
    // Without extra the panel is 289 - 35 - 4 = 250 high and ends at 252, 2 pixels above the
    // button bar that starts at 254.
    panel2->setGeometry(2, 2, RestoreDialogWidth - 4, RestoreDialogHeight + extra - ButtonBarHeight - 4);
    Label2 = label("Selecteer één van de onderstaande werkgevers om te vervangen", panel2, 10, 40 + extra, "Label2");
    // Stands right after the line it completes, however wide the font makes that line.
    lblKiesToevoegen = label("of kies \"Toevoegen\"", panel2, std::max(324, Label2->geometry().right() + 5),
                             40 + extra, "lblKiesToevoegen");
    lblKiesToevoegen->hide();

    dbgridWerkgevers = new QTableView(panel2);
    dbgridWerkgevers->setObjectName("dbgridWerkgevers");
    dbgridWerkgevers->setGeometry(7, 60 + extra, 527 - 4, 186);
    // The model has to be set before the columns are resized and row 0 is selected, as both act on
    // the model present at that moment. Column 0 must show the employer number, because
    // btnVervangenClick reads it back from there.
    dbgridWerkgevers->setModel(new CandidateModel(offer.candidates, dbgridWerkgevers));
    dbgridWerkgevers->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgridWerkgevers->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgridWerkgevers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgridWerkgevers->setStyleSheet("QTableView { background-color: rgb(255, 255, 223); }");
    dbgridWerkgevers->verticalHeader()->setDefaultSectionSize(18);
    dbgridWerkgevers->verticalHeader()->setFixedWidth(14);
    dbgridWerkgevers->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    dbgridWerkgevers->horizontalHeader()->setStretchLastSection(true);
    // The number and LB columns as wide as their titles and values; the name takes the rest.
    dbgridWerkgevers->resizeColumnToContents(0);
    dbgridWerkgevers->resizeColumnToContents(1);
    if (!offer.candidates.empty())
        dbgridWerkgevers->selectRow(0);

    auto* pnlButtons = new QFrame(this);
    pnlButtons->setObjectName("pnlButtons");
    pnlButtons->setGeometry(0, height() - ButtonBarHeight, RestoreDialogWidth, ButtonBarHeight);
    btnVervangen = new controls::TVRXFlatButton("&Vervangen", pnlButtons);
    btnToevoegen = new controls::TVRXFlatButton("&Toevoegen", pnlButtons);
    btnAnnuleren = new controls::TVRXFlatButton("&Annuleren", pnlButtons);
    btnVervangen->setObjectName("btnVervangen");
    btnToevoegen->setObjectName("btnToevoegen");
    btnAnnuleren->setObjectName("btnAnnuleren");
    btnVervangen->setGeometry(126, 5, 85, 25);
    btnToevoegen->setGeometry(228, 5, 85, 25);
    btnAnnuleren->setGeometry(329, 5, 85, 25);
    // btnVervangen gets no modal result: that would close the dialog without the confirmation and
    // without a number.
    btnToevoegen->setModalResult(mrToevoegen);
    btnAnnuleren->setModalResult(ResultCancel);
    btnAnnuleren->setCancel(true);
    // Each call puts its second widget directly after its first, so the pairs form a chain and
    // keep this order: add, cancel, replace, grid.
    setTabOrder(btnToevoegen, btnAnnuleren);
    setTabOrder(btnAnnuleren, btnVervangen);
    setTabOrder(btnVervangen, dbgridWerkgevers);

    connect(btnVervangen, &QPushButton::clicked, this, &TfrmWGSelect::btnVervangenClick);
    connect(dbgridWerkgevers, &QTableView::doubleClicked, this, &TfrmWGSelect::btnVervangenClick);
    InitDialog();
}

void TfrmWGSelect::InitDialog()
{
    // Enabling comes before the focus call at the end, since a disabled button does not accept the
    // focus. The focus starts on adding or cancelling, so that a stray key press does not begin a
    // replacement.
    btnToevoegen->setEnabled(ToevoegenToegestaan);
    lblKiesToevoegen->setVisible(ToevoegenToegestaan);
    (ToevoegenToegestaan ? btnToevoegen : btnAnnuleren)->setFocus();
}

// Serves both the button and a double click in the grid. The dialog closes only when the question
// is answered with 6 and the chosen row yields a whole number; otherwise it stays open and
// GekozenWerkgeversnummer keeps its value.
void TfrmWGSelect::btnVervangenClick()
{
    if (ShowQuestionMessage("Paxelon conversie 2024? ",
                            "Alle gegevens van de geselecteerde werkgever zullen verloren gaan. Weet u zeker dat u "
                            "de geselecteerde werkgever wilt vervangen?",
                            this) != 6)
        return;
    const QModelIndex current = dbgridWerkgevers->currentIndex();
    const QModelIndexList rows = dbgridWerkgevers->selectionModel()->selectedRows(0);
    // The selected row goes before the current cell, which can exist without being selected. With
    // neither, the index is invalid and the text stays empty.
    const QModelIndex chosen = !rows.isEmpty() ? rows.first() : current.siblingAtColumn(0);
    const QString text = chosen.isValid() ? chosen.data().toString() : QString();
    if (const auto number = employers::geheelGetal(text.toStdString())) {
        // Stored before done(), because choice() combines this number with the result.
        GekozenWerkgeversnummer = *number;
        done(mrVervangen);
    }
}

// Only a replacement carries an employer number. Every other result, including the 0 a dialog has
// before it is closed, counts as stopping.
run::RestoreChoice TfrmWGSelect::choice() const
{
    switch (result()) {
    case mrVervangen:
        return {run::RestoreAction::Vervangen, GekozenWerkgeversnummer};
    case mrToevoegen:
        return {run::RestoreAction::Toevoegen, 0};
    default:
        return {run::RestoreAction::Annuleren, 0};
    }
}

} // namespace pxl::app
