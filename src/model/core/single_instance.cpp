#include "model/core/single_instance.h"
#include "model/core/data_root.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <unistd.h>

namespace {

QString runtimeDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return dir.isEmpty() ? QDir::tempPath() : dir;
}

QString lockName()
{
    return QStringLiteral("myKorvener.lock");
}

} // namespace

QString SingleInstance::lockPath()
{
    const QString dir = runtimeDir();
    QDir().mkpath(dir);
    return DataRoot::join(dir, lockName());
}

bool SingleInstance::tryLock()
{
    const QString& path = m_path;
    m_failure.clear();
    m_lock = std::make_unique<QLockFile>(path);
    m_lock->setStaleLockTime(0); // a lock is stale only when its process is gone
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() == QLockFile::LockFailedError)
        return false;
    // The lock file itself could not be made (disk full, no permission, no folder): find the system's
    // reason by making a file of our own beside it.
    QByteArray probe = QFile::encodeName(DataRoot::join(QFileInfo(path).absolutePath(), QStringLiteral(".myKorvener-XXXXXX")));
    const int fd = ::mkstemp(probe.data());
    const int err = fd < 0 ? errno : (m_lock->error() == QLockFile::PermissionError ? EACCES : EIO);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.constData());
    }
    m_failure = QStringLiteral("起動の確認に使うファイル（") + path + QStringLiteral("）を作成できませんでした。\r") +
                QString::fromLocal8Bit(std::strerror(err));
    return false;
}
