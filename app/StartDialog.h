#pragma once

#include "app/DialogBase.h"

namespace pxl::controls {
class TVRXFlatButton;
}

namespace pxl::app {

// The start dialog: add to the 2024 database (16880), overwrite it (16881) or stop (2).
class TfrmWisDatabase : public DialogBase {
    Q_OBJECT
  public:
    explicit TfrmWisDatabase(QWidget* parent = nullptr);

    controls::TVRXFlatButton* btnToevoegen;
    controls::TVRXFlatButton* btnOverschrijven;
    controls::TVRXFlatButton* btnAnnuleren;
};

} // namespace pxl::app
