#pragma once

#include "app/DialogBase.h"

#include <QStringList>

class QCheckBox;
class QComboBox;

namespace pxl::controls {
class TVRXFlatButton;
}

namespace pxl::app {

// The storage providers this build can open the payroll databases with. Empty when none is available.
QStringList storageProviders();

// "Geavanceerde opties": the database driver with which the working copy is reopened. One instance lives
// as long as the main window; "&Ok" takes the chosen driver, "&Cancel" changes nothing.
class TfrmOptions : public DialogBase {
    Q_OBJECT
  public:
    explicit TfrmOptions(QWidget* parent = nullptr);

    // Fills the driver list; throws "MS Jet driver is niet beschikbaar." when there is none.
    void InitDatabaseDrivers(const QStringList& providers);
    QString selectedDriver() const;
    // The driver "&Ok" last confirmed (the first entry until then).
    QString databaseDriver() const { return m_databaseDriver; }

    QCheckBox* cbAuto;
    QComboBox* cbDrivers;
    controls::TVRXFlatButton* Button3;
    controls::TVRXFlatButton* btnCancel;
    controls::TVRXFlatButton* btnOk;

  private:
    QString m_databaseDriver;
};

} // namespace pxl::app
