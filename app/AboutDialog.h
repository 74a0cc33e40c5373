#pragma once

#include "app/DialogBase.h"

#include <QPixmap>

namespace pxl::app {

// "Info: Paxelon 2024 conversie": logo, title, version and one "&Ok".
class TfrmAboutConv : public DialogBase {
    Q_OBJECT
  public:
    explicit TfrmAboutConv(QWidget* parent = nullptr);
};

// The program's logo, drawn at the given size.
QPixmap programLogo(int size);

} // namespace pxl::app
