#include "core/safe_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace safe_write {
namespace {

Fault g_fault = Fault::None;

QString systemError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

Result failure(int err)
{
    return Result{false, systemError(err)};
}

bool writeAll(int fd, const char* data, qsizetype size)
{
    if (g_fault == Fault::Write) {
        errno = ENOSPC;
        return false;
    }
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Runs the safe steps around produce, which writes the content into the open temporary file.
Result writeVia(const QString& path, const std::function<bool(int fd, int& err)>& produce)
{
    const QFileInfo info(path);
    const QByteArray dir = QFile::encodeName(info.absolutePath());
    QByteArray tmpl = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                        QStringLiteral(".tmp-XXXXXX"));
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return failure(errno);

    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    struct stat st{};
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    if (::stat(target.constData(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }

    int err = 0;
    auto abandon = [&](int e) {
        ::close(fd);
        ::unlink(tmpl.constData());
        return failure(e);
    };
    if (!produce(fd, err))
        return abandon(err ? err : EIO);
    if (g_fault == Fault::Sync)
        return abandon(EIO);
    if (::fsync(fd) != 0)
        return abandon(errno);
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(tmpl.constData());
        return failure(e);
    }
    if (g_fault == Fault::Rename || ::rename(tmpl.constData(), target.constData()) != 0) {
        const int e = g_fault == Fault::Rename ? EACCES : errno;
        ::unlink(tmpl.constData());
        return failure(e);
    }
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

} // namespace

Result writeFile(const QString& path, const QByteArray& bytes)
{
    return writeVia(path, [&](int fd, int& err) {
        if (writeAll(fd, bytes.constData(), bytes.size()))
            return true;
        err = errno;
        return false;
    });
}

Result copyFile(const QString& source, const QString& target)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY);
    if (in < 0)
        return failure(errno);
    Result r = writeVia(target, [&](int fd, int& err) {
        char buf[1 << 16];
        for (;;) {
            const ssize_t n = ::read(in, buf, sizeof buf);
            if (n == 0)
                return true;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                err = errno;
                return false;
            }
            if (!writeAll(fd, buf, n)) {
                err = errno;
                return false;
            }
        }
    });
    ::close(in);
    return r;
}

void setFault(Fault fault)
{
    g_fault = fault;
}

} // namespace safe_write
