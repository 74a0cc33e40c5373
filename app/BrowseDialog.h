#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace pxl::app {

// Lets the user pick "PXLX2023.mdb"; gives the chosen file, or nothing when the user cancels.
std::optional<QString> browseForOldDatabase(QWidget* parent, const QString& startFolder);

// The answer the next browse gives without showing the dialog (a file, or nothing for cancel); for tests
// and the pictures, which have no person in front of them.
void setNextBrowseAnswer(std::optional<QString> answer);

} // namespace pxl::app
