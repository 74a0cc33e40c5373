// Renders the main window and every dialog of the desktop program, filled with the demo administration,
// into PNG files: the pictures of the user guide. Runs a real conversion on a fresh demo and takes each
// dialog's picture as it opens, then answers it as a person would.
//
//   pxl_pictures OUTPUT_FOLDER WORK_FOLDER     (QT_QPA_PLATFORM=offscreen works without a display)

#include "app/MainWindow.h"
#include "app/MessageDialog.h"
#include "app/Startup.h"
#include "controls/DualListBox.h"
#include "controls/FlatButton.h"
#include "demo/DemoAdministration.h"
#include "support/qt/ListGestures.h"
#include "support/qt/ModalScript.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;
using pxl::controls::TListBoxID;
using pxl::test::clickButton;

namespace {

QString outputFolder;
QStringList written;

// The widget as the screen shows it, under a title bar with its caption (the offscreen platform draws no
// window frames).
void picture(QWidget* widget, const QString& name)
{
    QApplication::processEvents();
    const QPixmap client = widget->grab();
    const int titleHeight = 24;
    QImage image(client.width() + 2, client.height() + titleHeight + 1, QImage::Format_ARGB32);
    image.fill(QColor(60, 72, 80));
    QPainter painter(&image);
    QLinearGradient title(0, 0, 0, titleHeight);
    title.setColorAt(0, QColor(72, 86, 96));
    title.setColorAt(1, QColor(52, 62, 70));
    painter.fillRect(QRect(0, 0, image.width(), titleHeight), title);
    QFont font = QApplication::font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(10, 0, image.width() - 20, titleHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     widget->windowTitle());
    painter.drawPixmap(1, titleHeight, client);
    painter.end();
    const QString file = QDir(outputFolder).filePath(name + ".png");
    if (!image.save(file))
        qFatal("cannot write %s", qPrintable(file));
    written << file;
}

pxl::controls::TVRXDualListBox* dualList(QWidget* dialog)
{
    return dialog->findChild<pxl::controls::TVRXDualListBox*>("VRXDualListBox1");
}

// Takes the picture of the first dialog of a kind only.
pxl::test::ModalScript::Action onceThen(const QString& name, const char* button)
{
    auto taken = std::make_shared<bool>(false);
    return [=](QWidget* dialog) {
        if (!*taken) {
            *taken = true;
            picture(dialog, name);
        }
        clickButton(dialog, button);
    };
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    pxl::app::prepareApplication();
    if (argc != 3) {
        std::cerr << "usage: pxl_pictures OUTPUT_FOLDER WORK_FOLDER\n";
        return 2;
    }
    outputFolder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outputFolder);
    const fs::path work = fs::path(argv[2]);
    fs::remove_all(work / "demo");
    fs::create_directories(work / "config");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((work / "config").string()));
    // The pictures show a run with the PIN-code settings in place (without them the run warns first); a made-up
    // key serves.
    if (qEnvironmentVariableIsEmpty("PXL_PINCODE_KEY")) {
        qputenv("PXL_PINCODE_KEY", QByteArray(54, 'K'));
        qputenv("PXL_PINCODE_MASK", "90");
        qputenv("PXL_PINCODE_PREFIX", "PXL");
    }
    pxl::schema::writeDemoAdministration(work / "demo");

    pxl::app::DesktopOptions options;
    options.oldFolder = work / "demo" / "2023";
    options.newFolder = work / "demo" / "2024";
    pxl::app::TfrmMain window(options);
    window.interaction().documentOpener = [](const std::string&) { return true; };
    window.Initialize();
    window.move(40, 40);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the main window did not show");
    picture(&window, "main-window");

    pxl::test::ModalScript script;

    // The help, options and about dialogs.
    script.expect("frmMessage", onceThen("message-information", "btnRight"));
    window.btnOldQuestionClick();
    script.expect("TfrmOptions", onceThen("options", "btnCancel"));
    window.Geavanceerdeopties1Click();
    script.expect("TfrmAboutConv", onceThen("about", "btnOk"));
    window.Info1Click();
    script.expect("frmMessage", onceThen("message-error", "btnRight"));
    pxl::app::ShowErrorMessage("Fatale conversie fout.",
                               "Conversie afgebroken. De tabel \"Werkgever\" kon niet succesvol geconverteerd worden.",
                               &window);

    // A whole run: every dialog as it opens, and the main window while the conversion works.
    script.expect("TfrmWisDatabase", onceThen("start", "btnToevoegen"))
        .expect("TFrmWerkgever",
                [](QWidget* dialog) {
                    // The last employer stays behind, to show both lists in use.
                    auto* carry = dualList(dialog)->list(TListBoxID::DESTINATION);
                    pxl::test::clickLine(carry, carry->count() - 1);
                    QTest::mouseClick(dualList(dialog)->arrowButton(2), Qt::LeftButton);
                    pxl::test::clickLine(carry, 1);
                    picture(dialog, "select-employers");
                    clickButton(dialog, "btnVolgende");
                })
        .expectEach("TFrmWerknemers", onceThen("select-employees", "btnVolgende"))
        .expectEach("TfrmLoonComp", onceThen("select-wage-components", "btnVolgende"))
        .expectEach("TfrmSociaalFonds", onceThen("select-funds", "btnVolgende"))
        .expect("frmMessage", onceThen("message-result", "btnRight"));
    bool runningPictureTaken = false;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (!runningPictureTaken && window.isRunning() && !QApplication::activeModalWidget() &&
            window.pgMain->value() >= 8) {
            runningPictureTaken = true;
            picture(&window, "main-window-running");
        }
    });
    during.start(1);
    QTest::mouseClick(window.btnStart, Qt::LeftButton);
    during.stop();
    picture(&window, "main-window-done");

    // A second run meets the converted employers again: the restore dialog, then a cancelled run.
    script.expect("TfrmWisDatabase", [](QWidget* d) { clickButton(d, "btnToevoegen"); })
        .expect("TFrmWerkgever", [](QWidget* d) { clickButton(d, "btnVolgende"); })
        .expect("TfrmWGSelect", onceThen("restore", "btnAnnuleren"))
        .expect("frmMessage", onceThen("message-warning", "btnRight"));
    QTest::mouseClick(window.btnStart, Qt::LeftButton);

    script.expect("TfrmWisDatabase", [](QWidget* d) { clickButton(d, "btnOverschrijven"); })
        .expect("frmMessage", onceThen("message-question", "btnMiddle"));
    QTest::mouseClick(window.btnStart, Qt::LeftButton);

    if (!script.finished() || !script.failures.isEmpty() || !runningPictureTaken) {
        std::cerr << "pxl_pictures: the run did not go as planned:\n"
                  << script.failures.join("\n").toStdString() << "\nseen:\n"
                  << script.seen.join("\n").toStdString() << '\n';
        return 1;
    }
    for (const QString& file : written)
        std::cout << file.toStdString() << '\n';
    return 0;
}
