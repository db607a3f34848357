#include "core/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <signal.h>

namespace {

QString runtimeDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return dir.isEmpty() ? QDir::tempPath() : dir;
}

QString lockName()
{
    return QStringLiteral("/myKorvener.lock");
}

} // namespace

QString SingleInstance::lockPath()
{
    const QString dir = runtimeDir();
    QDir().mkpath(dir);
    return dir + lockName();
}

bool SingleInstance::tryLock()
{
    m_lock = std::make_unique<QLockFile>(lockPath());
    m_lock->setStaleLockTime(0); // a lock is stale only when its process is gone
    return m_lock->tryLock(0);
}

bool SingleInstance::heldByRunningCopy()
{
    const QLockFile lock(runtimeDir() + lockName());
    qint64 pid = 0;
    QString host;
    QString app;
    if (!lock.getLockInfo(&pid, &host, &app) || pid <= 0)
        return false;
    // A process on another machine (a shared runtime folder) cannot be looked at: assume it runs.
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return true;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return false;
    // After a crash the number may belong to another program by now.
    QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    exe.remove(QStringLiteral(" (deleted)"));
    return exe.isEmpty() || app.isEmpty() || QFileInfo(exe).fileName() == app;
}
