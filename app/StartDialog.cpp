/*
 * Asks how the run should treat the current 2024 database and reports the answer purely through
 * the dialog's result. There are no click handlers: each button carries its run code as modal
 * result, and the layout sizes the window to its contents.
 */
#include "app/StartDialog.h"

#include "controls/FlatButton.h"
#include "run/Interaction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pxl::app {

TfrmWisDatabase::TfrmWisDatabase(QWidget* parent) : DialogBase(parent)
{
    setObjectName("TfrmWisDatabase");
    setWindowTitle("Paxelon conversie 2024");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(4);
    // One label for each line fixes where the sentence breaks; the labels do not wrap, so the
    // longest line helps decide the dialog's width.
    for (const char* line : {"Wilt u de huidige Paxelon 2024 database overschrijven of",
                             "wilt u gegevens toevoegen aan de huidige Paxelon 2024 database?"}) {
        auto* label = new QLabel(line, this);
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
    }
    layout->addSpacing(10);
    auto* warning = new QLabel("LET OP: overschrijven verwijdert alle toegevoegde werkgevers.", this);
    warning->setTextFormat(Qt::PlainText);
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);
    layout->addWidget(warning);
    layout->addSpacing(14);

    btnToevoegen = new controls::TVRXFlatButton("&Toevoegen", this);
    btnOverschrijven = new controls::TVRXFlatButton("&Overschrijven", this);
    btnAnnuleren = new controls::TVRXFlatButton("&Annuleren", this);
    btnToevoegen->setObjectName("btnToevoegen");
    btnOverschrijven->setObjectName("btnOverschrijven");
    btnAnnuleren->setObjectName("btnAnnuleren");
    // These codes come from run/Interaction.h, where chooseStart answers with the same ones, so
    // the result needs no translation on its way to the engine.
    btnToevoegen->setModalResult(run::StartAppend);
    btnOverschrijven->setModalResult(run::StartOverwrite);
    btnAnnuleren->setModalResult(run::StartCancel);
    btnAnnuleren->setCancel(true);
    // Enter chooses adding, which keeps the employers already there; overwriting takes a
    // deliberate choice. The focus set at the end points to the same button.
    btnToevoegen->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (controls::TVRXFlatButton* button : {btnToevoegen, btnOverschrijven, btnAnnuleren}) {
        button->setMinimumSize(95, 25);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // Keeps the window at the size its contents ask for, so the user cannot resize it and a larger
    // font makes it grow.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    btnToevoegen->setFocus();
}

} // namespace pxl::app
