/*
 * Takes the desktop program from the creation of QApplication to the end of the event loop. The
 * checks run in a fixed order before a window exists: library versions, a lock against a second
 * copy, then the payroll program. A failed check ends with status 1 and a message, a second copy
 * silently with 0. Exceptions from the checks, the window or its initialization become status 1 as
 * well.
 */
#include "app/Startup.h"

#include "app/InstanceLocks.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "controls/LibraryVersion.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <cstring>

namespace pxl::app {

namespace {

struct ExpectedVersion {
    const char* (*actual)();
    const char* expected;
    const char* message;
};

} // namespace

// Stops at the first part that differs, so one message appears at most. The text must match
// exactly: a newer 5.18f is refused just like an older 5.18d. It needs a QApplication, because it
// may open a message box.
bool CheckLibraryVersions()
{
    const ExpectedVersion versions[] = {
        {controls::CommonProceduresVersion, "5.18e",
         "Wrong VRX Common Procedures & Functions library\nLibrary should be version 5.18e"},
        {controls::CommonControlsVersion, "5.21i",
         "Wrong VRX Common Controls library \nLibrary should be version 5.21i"},
        {controls::DatabaseComponentsVersion, "5.24g",
         "Wrong VRX Database Components library\nLibrary should be version 5.24g"},
    };
    for (const ExpectedVersion& version : versions) {
        if (std::strcmp(version.actual(), version.expected) != 0) {
            QMessageBox::critical(nullptr, "Library Error", version.message);
            return false;
        }
    }
    return true;
}

// Call it after QApplication exists, which owns the translator, and before the first window is
// made, so that every window starts with this font and locale.
void prepareApplication()
{
    QApplication::setApplicationName("pxlconv");
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    // Qt's own dialogs (the file dialog of "Bladeren...") speak the program's language.
    if (IsNederlands()) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        // Tries qtbase_nl_NL and then shorter names such as qtbase_nl. When none loads, the
        // translator is deleted and Qt's dialogs keep their built-in English texts.
        if (translator->load(QLocale(QLocale::Dutch, QLocale::Netherlands), "qtbase", "_",
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
    // The forms are laid out for a font of 11 pixels, as the payroll program's forms are.
    QFont font = QApplication::font();
    // Pixels rather than points, so the text does not grow with the screen's resolution setting
    // while the forms use fixed pixel positions.
    font.setPixelSize(11);
    QApplication::setFont(font);
}

int runDesktop(int argc, char** argv, const DesktopOptions& options)
{
    QApplication application(argc, argv);
    prepareApplication();
    try {
        if (!CheckLibraryVersions())
            return 1;
        const QString folder = lockFolder();
        // Held in a local until the function returns, so it covers the whole event loop. The
        // upper-cased file name makes pxlconv and PxlConv share one lock.
        const auto ownLock =
            CreateInstanceMutex(folder, QFileInfo(QApplication::applicationFilePath()).fileName().toUpper());
        if (!ownLock)
            return 0; // another copy runs: end without a word
        if (payrollApplicationRuns(folder)) {
            QMessageBox::critical(nullptr, "Openen niet mogelijk",
                                  "Conversie kan niet gestart worden, omdat Paxelon al draait.");
            return 1;
        }
        // Declared after the lock and the application, so it is destroyed before both.
        TfrmMain window(options);
        window.Initialize();
        window.show();
        return QApplication::exec();
    } catch (const ProgramEnds&) {
        return 1;
    } catch (const std::exception& error) {
        // QApplication was made outside the try block and still exists here, which the message box
        // needs.
        QMessageBox::critical(nullptr, ApplicationTitle,
                              QString("Application could not initialize.\n") + QString::fromStdString(error.what()));
        return 1;
    }
}

} // namespace pxl::app
