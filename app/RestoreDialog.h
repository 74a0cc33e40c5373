#pragma once

#include "app/DialogBase.h"
#include "run/Interaction.h"

class QLabel;
class QTableView;

namespace pxl::controls {
class TVRXFlatButton;
}

namespace pxl::app {

// "Herstellen werkgever": a 2023 employer whose LB number starts like those of 2024 employers either
// replaces one of them ("&Vervangen", after a confirmation), is added as a new employer ("&Toevoegen",
// only when no candidate has exactly its LB number) or stops the conversion ("&Annuleren", also Escape).
class TfrmWGSelect : public DialogBase {
    Q_OBJECT
  public:
    static constexpr int mrVervangen = 100000;
    static constexpr int mrToevoegen = 110000;

    explicit TfrmWGSelect(const run::RestoreOffer& offer, QWidget* parent = nullptr);

    // Enables "&Toevoegen" and shows its hint exactly when adding is allowed.
    void InitDialog();
    // The user's choice after the dialog closed.
    run::RestoreChoice choice() const;

    bool ToevoegenToegestaan = false;
    int GekozenWerkgeversnummer = 0;

    QLabel* lblWG;
    QLabel* Label2;
    QLabel* lblKiesToevoegen;
    QTableView* dbgridWerkgevers;
    controls::TVRXFlatButton* btnVervangen;
    controls::TVRXFlatButton* btnToevoegen;
    controls::TVRXFlatButton* btnAnnuleren;

  private:
    void btnVervangenClick();
};

} // namespace pxl::app
