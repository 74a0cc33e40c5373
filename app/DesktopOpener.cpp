#include "app/DesktopOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace pxl::app {

namespace {

// An opener still running after this long has started the program, which it waits for (a terminal program).
constexpr int OpenerAnswersWithinMs = 5000;

// Runs the opener while the window keeps answering its user; true when it ended well, or is still running at the
// deadline.
bool desktopOpenerTook(const QString& opener, const QString& file)
{
    // Owned by the application: an opener that goes on by itself must not be killed when this call returns.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({file});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(OpenerAnswersWithinMs, &loop, &QEventLoop::quit);
    process->start();
    if (process->state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process->state() != QProcess::NotRunning) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    const bool took = process->error() == QProcess::UnknownError && process->exitStatus() == QProcess::NormalExit &&
                      process->exitCode() == 0;
    process->deleteLater();
    return took;
}

} // namespace

bool openWithDesktopProgram(const std::string& file)
{
    const QString path = QFileInfo(QString::fromStdString(file)).absoluteFilePath();
#if defined(Q_OS_LINUX)
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    if (opener.isEmpty())
        return false;
    return desktopOpenerTook(opener, path);
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
}

} // namespace pxl::app
