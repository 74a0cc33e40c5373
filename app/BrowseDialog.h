#pragma once

#include <QString>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

namespace pxl::app {

// Lets the user pick "PXLX2023.mdb"; gives the chosen file, or nothing when the user cancels.
std::optional<QString> browseForOldDatabase(QWidget* parent, const QString& startFolder);

// The file name of the 2023 database in `folder`, in the case it has there ("pxlx2023.mdb" or
// "PXLX2023.mdb"); "PXLX2023.mdb" when the folder holds none.
QString oldDatabaseFileName(const QString& folder);

// The browse dialog, ready to show: starting in `startFolder` when that exists, with the database's name filled
// in as it is spelled in the folder the dialog shows.
std::unique_ptr<QFileDialog> oldDatabaseDialog(QWidget* parent, const QString& startFolder);

// The answer the next browse gives without showing the dialog (a file, or nothing for cancel); for tests
// and the pictures, which have no person in front of them.
void setNextBrowseAnswer(std::optional<QString> answer);

} // namespace pxl::app
