#pragma once

#include "app/DialogBase.h"
#include "run/Interaction.h"

#include <vector>

class QLabel;

namespace pxl::controls {
class TVRXDualListBox;
class TVRXFlatButton;
} // namespace pxl::controls

namespace pxl::app {

// The four selection forms (employers TFrmWerkgever, employees TFrmWerknemers, wage components
// TfrmLoonComp, social funds TfrmSociaalFonds): the engine's offer in a dual list box, the carry-over
// side on the left. "&Volgende >" gives 1, "Annuleer" 2; the form has no close box and Escape does nothing.
class SelectionDialog : public DialogBase {
    Q_OBJECT
  public:
    SelectionDialog(const run::SelectionOffer& offer, QWidget* parent = nullptr);

    // The lines on the carry-over side, in the order the list shows them.
    std::vector<run::SelectionItem> chosen() const;

    controls::TVRXDualListBox* VRXDualListBox1;
    controls::TVRXFlatButton* btnNewQuestion;
    controls::TVRXFlatButton* Button1;
    controls::TVRXFlatButton* btnVolgende;
    // The caption once more, inside the dialog: only in the dialogs about one employer.
    QLabel* lblCaption = nullptr;

  private:
    void fill(const run::SelectionOffer& offer);
    void btnVolgendeClick();
    void btnNewQuestionClick();

    run::SelectionKind m_kind;
    // The offered lines; each list line carries its index here.
    std::vector<run::SelectionItem> m_items;
};

// The form's class name for a kind of selection, as its object name.
const char* selectionFormName(run::SelectionKind kind);

} // namespace pxl::app
