/*
 * Asks the user for the 2023 database in a file dialog that has the file name filled in.
 * browseForOldDatabase first uses up an answer prepared by setNextBrowseAnswer and only without
 * one builds the dialog. The dialog looks up the name's spelling for its first folder and again
 * for each folder the user enters.
 */
#include "app/BrowseDialog.h"

#include <QDir>
#include <QFileDialog>

namespace pxl::app {

namespace {

const char* const DatabaseName = "PXLX2023.mdb";

// The flag is separate because an empty nextAnswer is an answer too: it stands for cancel.
bool nextAnswerSet = false;
std::optional<QString> nextAnswer;

} // namespace

void setNextBrowseAnswer(std::optional<QString> answer)
{
    nextAnswerSet = true;
    nextAnswer = std::move(answer);
}

QString oldDatabaseFileName(const QString& folder)
{
    // Without QDir::CaseSensitive a name filter matches in any case.
    const QStringList found = QDir(folder).entryList({DatabaseName}, QDir::Files, QDir::Name);
    // When a folder holds the name in two spellings, the first in name order wins.
    return found.isEmpty() ? QString(DatabaseName) : found.first();
}

std::unique_ptr<QFileDialog> oldDatabaseDialog(QWidget* parent, const QString& startFolder)
{
    auto dialog = std::make_unique<QFileDialog>(parent, "PXL 2023 database locatie");
    dialog->setObjectName("browseDialog");
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setDefaultSuffix("mdb");
    // The payroll program writes the name in either case; the filter matches both.
    dialog->setNameFilter("PXL 2023 database (PXLX2023.mdb pxlx2023.mdb)");
    dialog->setOption(QFileDialog::ReadOnly, false);
    dialog->setSizeGripEnabled(true);
    if (!startFolder.isEmpty() && QDir(startFolder).exists())
        dialog->setDirectory(startFolder);
    // A name in the wrong case names no file, which keeps "Openen" disabled.
    QFileDialog* shown = dialog.get();
    const auto fillName = [shown](const QString& folder) { shown->selectFile(oldDatabaseFileName(folder)); };
    fillName(dialog->directory().absolutePath());
    // The dialog is also the connection's context, so the captured pointer is not used after the
    // dialog is gone.
    QObject::connect(shown, &QFileDialog::directoryEntered, shown, fillName);
    return dialog;
}

std::optional<QString> browseForOldDatabase(QWidget* parent, const QString& startFolder)
{
    if (nextAnswerSet) {
        // A prepared answer serves one call; the next call shows the dialog again.
        nextAnswerSet = false;
        return std::exchange(nextAnswer, std::nullopt);
    }
    const auto dialog = oldDatabaseDialog(parent, startFolder);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().first();
}

} // namespace pxl::app
