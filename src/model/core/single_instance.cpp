#include "model/core/single_instance.h"
#include "model/core/data_root.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString runtimeDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return dir.isEmpty() ? QDir::tempPath() : dir;
}

// True while path still names the file open as fd (a releasing owner may have removed it meanwhile).
bool sameFile(int fd, const QByteArray& path)
{
    struct stat open
    {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::stat(path.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

} // namespace

QString SingleInstance::lockFileName()
{
    return QStringLiteral("myKorvener.lock");
}

QString SingleInstance::lockPath()
{
    const QString dir = runtimeDir();
    QDir().mkpath(dir);
    return DataRoot::join(dir, lockFileName());
}

QString SingleInstance::rootLockPath(const QString& dataRoot)
{
    return DataRoot::join(dataRoot, lockFileName());
}

SingleInstance::~SingleInstance()
{
    release(m_inRoot);
    release(m_runtime);
}

bool SingleInstance::take(const QString& path, Held& held)
{
    const QByteArray name = QFile::encodeName(path);
    for (;;) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            m_failure = QStringLiteral("起動の確認に使うファイル（") + path +
                        QStringLiteral("）を作成できませんでした。\r") + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false; // another running copy holds it
        }
        if (!sameFile(fd, name)) { // taken from a file its owner removed on its way out: take the new one
            ::close(fd);
            continue;
        }
        // The owner's process id, for people looking; the lock itself is the kernel's.
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        const bool noted = ::ftruncate(fd, 0) == 0 && ::write(fd, pid.constData(), size_t(pid.size())) == pid.size();
        Q_UNUSED(noted); // nothing depends on the text
        held.fd = fd;
        held.path = path;
        return true;
    }
}

void SingleInstance::release(Held& held)
{
    if (held.fd < 0)
        return;
    // Removed while still locked, and only when it is still our file (a restore may have moved it away).
    const QByteArray name = QFile::encodeName(held.path);
    if (sameFile(held.fd, name))
        ::unlink(name.constData());
    ::close(held.fd);
    held.fd = -1;
}

bool SingleInstance::tryLock()
{
    m_failure.clear();
    release(m_inRoot);
    release(m_runtime);
    if (!take(m_path, m_runtime))
        return false;
    if (lockDataRoot())
        return true;
    release(m_runtime);
    return false;
}

bool SingleInstance::lockDataRoot()
{
    if (m_inRoot.fd >= 0 || m_root.isEmpty() || !QFileInfo(m_root).isDir())
        return true;
    return take(rootLockPath(m_root), m_inRoot);
}
