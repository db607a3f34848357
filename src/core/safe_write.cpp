/*
 * Writes a file by filling a hidden temporary file beside the target, syncing it, renaming it over
 * the target and syncing the folder. writeFile and copyFile differ only in the produce callback
 * that fills the temporary file, while writeVia runs every other step. The test seams g_fault and
 * g_stepHook can make steps fail with a chosen errno.
 */
#include "core/safe_write.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace safe_write {
namespace {

// Stays in force for every following write until it is set back to Fault::None.
Fault g_fault = Fault::None;
std::function<int()> g_stepHook;

// errno set and false when the test seam fails this step.
bool stepAllowed()
{
    const int err = stepFault();
    if (err == 0)
        return true;
    // The hook's nonzero return becomes errno, so callers report it like a real system failure.
    errno = err;
    return false;
}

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
    if (!stepAllowed())
        return false;
    // write may store fewer bytes than asked, so the loop advances by what was written and retries
    // on EINTR.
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
    // mkstemp replaces the XXXXXX in tmpl in place, so tmpl then holds the actual name that the
    // later unlink and rename use.
    const int fd = stepAllowed() ? ::mkstemp(tmpl.data()) : -1;
    if (fd < 0)
        return failure(errno);

    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    struct stat st{};
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    if (::stat(target.constData(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
    } else {
        // umask can only be read by setting it, so it is set to 0 and immediately put back.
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
    if (!stepAllowed() || ::fsync(fd) != 0)
        return abandon(errno);
    // close can report a deferred write error; the descriptor is released either way, so only the
    // temporary file is removed.
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(tmpl.constData());
        return failure(e);
    }
    if (g_fault == Fault::Rename || !stepAllowed() || ::rename(tmpl.constData(), target.constData()) != 0) {
        const int e = g_fault == Fault::Rename ? EACCES : errno;
        ::unlink(tmpl.constData());
        return failure(e);
    }
    // Until the folder is synced the new name may not survive a power cut: that is a failed write too.
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return failure(errno);
    const bool synced = stepAllowed() && ::fsync(dfd) == 0;
    // errno is saved before close can overwrite it.
    const int e = errno;
    ::close(dfd);
    if (!synced)
        return failure(e);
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
    // The source is opened before any temporary file exists, so a missing source leaves nothing
    // behind.
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY);
    if (in < 0)
        return failure(errno);
    Result r = writeVia(target, [&](int fd, int& err) {
        // A 64 KiB buffer on the stack that the content passes through chunk by chunk.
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

void setStepHook(std::function<int()> hook)
{
    g_stepHook = std::move(hook);
}

int stepFault()
{
    return g_stepHook ? g_stepHook() : 0;
}

bool isTemporaryName(const QString& fileName)
{
    // Matches the names writeVia makes: a leading dot, the file name, ".tmp-" and six letters or
    // digits.
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.tmp-[A-Za-z0-9]{6}$"));
    return pattern.match(fileName).hasMatch();
}

QStringList removeLeftovers(const QString& folder)
{
    QStringList failed;
    // Searches subfolders and hidden files, and returns only the paths that could not be removed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (isTemporaryName(it.fileName()) && !QFile::remove(path))
            failed.append(path);
    }
    return failed;
}

} // namespace safe_write
