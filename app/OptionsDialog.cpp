/*
 * Lets the user pick the database driver from a combo box that a check box locks or unlocks.
 * InitDatabaseDrivers fills the combo and sets a first confirmed driver, so it belongs before the
 * first use of databaseDriver(). After that the combo holds the live choice, read by
 * selectedDriver(), while m_databaseDriver changes only when btnOk is clicked.
 */
#include "app/OptionsDialog.h"

#include "app/HelpTexts.h"
#include "app/MessageDialog.h"
#include "controls/FlatButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <sqlite3.h>
#include <stdexcept>

namespace pxl::app {

QStringList storageProviders()
{
    // The payroll databases are SQLite files; the build links SQLite, so it is the one provider.
    return sqlite3_libversion_number() > 0 ? QStringList{"SQLite"} : QStringList{};
}

TfrmOptions::TfrmOptions(QWidget* parent) : DialogBase(parent)
{
    setObjectName("TfrmOptions");
    setWindowTitle("Geavanceerde opties");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* group = new QGroupBox("Geavanceerde opties ", this);
    cbAuto = new QCheckBox("Gebruik automatische instellingen", group);
    cbAuto->setObjectName("cbAuto");
    cbAuto->setChecked(true);
    cbDrivers = new QComboBox(group);
    cbDrivers->setObjectName("cbDrivers");
    // Matches the checked cbAuto by hand: setChecked(true) ran before the toggled handler below
    // was connected, so no signal sets this first state.
    cbDrivers->setEnabled(false);
    cbDrivers->setMinimumWidth(200);
    Button3 = new controls::TVRXFlatButton("?", group);
    Button3->setObjectName("Button3");
    QFont bold = Button3->font();
    bold.setBold(true);
    Button3->setFont(bold);
    Button3->setFixedSize(17, 17);
    Button3->setFocusPolicy(Qt::ClickFocus);

    auto* grid = new QGridLayout(group);
    grid->addWidget(cbAuto, 0, 0, 1, 3);
    grid->addWidget(new QLabel("Database soort:", group), 1, 0);
    grid->addWidget(cbDrivers, 1, 1);
    grid->addWidget(Button3, 1, 2);

    btnCancel = new controls::TVRXFlatButton("&Cancel", this);
    btnOk = new controls::TVRXFlatButton("&Ok", this);
    btnCancel->setObjectName("btnCancel");
    btnOk->setObjectName("btnOk");
    btnCancel->setModalResult(ResultCancel);
    btnCancel->setCancel(true);
    btnOk->setDefault(true);
    for (controls::TVRXFlatButton* button : {btnCancel, btnOk})
        button->setFixedSize(75, 25);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cbAuto, &QCheckBox::toggled, this, [this](bool automatic) { cbDrivers->setEnabled(!automatic); });
    // Button3 takes the focus when clicked; handing it to btnOk first means the keyboard is back
    // on "&Ok" once the help message closes.
    connect(Button3, &QPushButton::clicked, this, [this] {
        btnOk->setFocus();
        ShowInformationMessage(DriverHelp.heading, DriverHelp.explanation, this);
    });
    // btnOk has no modal result of its own, so this handler both stores the driver and closes the
    // dialog, in that order: whoever waits for result 1 finds databaseDriver() up to date.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        m_databaseDriver = selectedDriver();
        done(1);
    });
}

void TfrmOptions::InitDatabaseDrivers(const QStringList& providers)
{
    cbDrivers->clear();
    cbDrivers->addItems(providers);
    // An empty list leaves the combo cleared, but the throw comes before m_databaseDriver is
    // assigned, so the driver confirmed earlier stays.
    if (cbDrivers->count() == 0)
        throw std::runtime_error("MS Jet driver is niet beschikbaar.");
    cbDrivers->setCurrentIndex(0);
    m_databaseDriver = selectedDriver();
}

QString TfrmOptions::selectedDriver() const
{
    return cbDrivers->currentText();
}

} // namespace pxl::app
