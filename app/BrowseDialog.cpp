#include "app/BrowseDialog.h"

#include <QDir>
#include <QFileDialog>

namespace pxl::app {

namespace {

bool nextAnswerSet = false;
std::optional<QString> nextAnswer;

} // namespace

void setNextBrowseAnswer(std::optional<QString> answer)
{
    nextAnswerSet = true;
    nextAnswer = std::move(answer);
}

std::optional<QString> browseForOldDatabase(QWidget* parent, const QString& startFolder)
{
    if (nextAnswerSet) {
        nextAnswerSet = false;
        return std::exchange(nextAnswer, std::nullopt);
    }
    QFileDialog dialog(parent, "PXL 2023 database locatie");
    dialog.setObjectName("browseDialog");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("mdb");
    // The payroll program writes the name in either case; the filter matches both.
    dialog.setNameFilter("PXL 2023 database (PXLX2023.mdb pxlx2023.mdb)");
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
    if (!startFolder.isEmpty() && QDir(startFolder).exists())
        dialog.setDirectory(startFolder);
    dialog.selectFile("PXLX2023.mdb");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace pxl::app
