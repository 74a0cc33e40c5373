#include "app/InstanceLocks.h"

#include <QDir>
#include <QStandardPaths>

namespace pxl::app {

QString lockFolder()
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty())
        base = QDir::tempPath();
    return QDir(base).filePath("paxelon");
}

std::unique_ptr<QLockFile> CreateInstanceMutex(const QString& folder, const QString& name)
{
    QDir().mkpath(folder);
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(name + ".lock"));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

bool payrollApplicationRuns(const QString& folder)
{
    // Taking the payroll application's lock succeeds only when it does not run; it is given back at once.
    // A folder that cannot hold locks says nothing about the payroll application.
    QDir().mkpath(folder);
    QLockFile lock(QDir(folder).filePath("PXL2024.EXE.lock"));
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    return lock.error() == QLockFile::LockFailedError;
}

} // namespace pxl::app
