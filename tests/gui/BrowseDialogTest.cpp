/*
 * Checks that the old database's name reaches the file dialog in the folder's own spelling, and
 * that the dialog opens in Dutch with its Open button usable. Each test makes its own temporary
 * folder. The dialog test finds widgets by the object names inside Qt's own file dialog, so it
 * depends on those names.
 */
#include "app/BrowseDialog.h"

#include "support/TempDir.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

namespace pxl::test {
namespace {

// The database's name in the case the folder has it, whichever case that is.
TEST(BrowseDialogTest, TheNameIsFilledInAsTheFolderSpellsIt)
{
    // A null file stands for an empty folder, where the upper-case default is expected.
    const struct {
        const char* file;
        const char* filledIn;
    } cases[] = {{"pxlx2023.mdb", "pxlx2023.mdb"}, {"PXLX2023.mdb", "PXLX2023.mdb"}, {"Pxlx2023.MDB", "Pxlx2023.MDB"},
                 {nullptr, "PXLX2023.mdb"}};
    for (const auto& c : cases) {
        TempDir dir;
        if (c.file)
            std::ofstream(dir / c.file) << "x";
        EXPECT_EQ(app::oldDatabaseFileName(QString::fromStdString(dir.path().string())), c.filledIn)
            << (c.file ? c.file : "none");
    }
}

TEST(BrowseDialogTest, TheDialogSpeaksDutchAndOpenIsReadyForALowerCaseFile)
{
    TempDir dir;
    std::ofstream(dir / "pxlx2023.mdb") << "x";
    const auto dialog = app::oldDatabaseDialog(nullptr, QString::fromStdString(dir.path().string()));
    // A native dialog has no Qt child widgets to find, so this must be set before the dialog is
    // shown.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "pxlx2023.mdb");
    QPushButton* open = dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open);
    ASSERT_NE(open, nullptr);
    // Qt reads the folder in the background, so the button may become enabled only some time after
    // the window appears.
    EXPECT_TRUE(QTest::qWaitFor([open] { return open->isEnabled(); }, 5000));
    // Qt's own texts come from its Dutch translation.
    EXPECT_NE(open->text(), "&Open");
    EXPECT_NE(dialog->findChild<QLabel*>("lookInLabel")->text(), "Look in:");
    EXPECT_NE(dialog->findChild<QLabel*>("fileNameLabel")->text(), "File &name:");
    dialog->reject();
}

} // namespace
} // namespace pxl::test
