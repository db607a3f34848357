#include "model/core/safe_write.h"
#include "model/core/data_root.h"
#include "model/core/journal.h"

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

Fault g_fault = Fault::None;  // as set by the test seam
int g_spared = 0;             // writes still let through before g_fault applies
Fault g_active = Fault::None; // the fault of the write in progress
std::function<int()> g_stepHook;

// errno set and false when the test seam fails this step.
bool stepAllowed()
{
    const int err = stepFault();
    if (err == 0)
        return true;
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
    if (g_active == Fault::Write) {
        errno = ENOSPC;
        return false;
    }
    if (!stepAllowed())
        return false;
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

// A content written and synced under a temporary name beside its target, not yet renamed over it.
struct Prepared
{
    QByteArray temp;
    QByteArray target;
    QByteArray dir;
    Fault fault = Fault::None;
};

// The first steps: produce writes the content into the open temporary file, which is synced and closed.
Result prepare(const QString& path, const std::function<bool(int fd, int& err)>& produce, Prepared& out)
{
    g_active = g_fault;
    if (g_active != Fault::None && g_spared > 0) {
        --g_spared;
        g_active = Fault::None;
    }
    out.fault = g_active;
    const QFileInfo info(path);
    out.dir = QFile::encodeName(info.absolutePath());
    QByteArray tmpl =
        QFile::encodeName(DataRoot::join(info.absolutePath(), u'.' + info.fileName()) + QStringLiteral(".tmp-XXXXXX"));
    const int fd = stepAllowed() ? ::mkstemp(tmpl.data()) : -1;
    if (fd < 0)
        return failure(errno);

    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    struct stat st
    {
    };
    out.target = QFile::encodeName(info.absoluteFilePath());
    if (::stat(out.target.constData(), &st) == 0) {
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
    if (g_active == Fault::Sync)
        return abandon(EIO);
    if (!stepAllowed() || ::fsync(fd) != 0)
        return abandon(errno);
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(tmpl.constData());
        return failure(e);
    }
    out.temp = tmpl;
    return {};
}

// The last steps: the temporary file replaces the target and the folder is synced.
Result commit(const Prepared& p)
{
    if (p.fault == Fault::Rename || !stepAllowed() || ::rename(p.temp.constData(), p.target.constData()) != 0) {
        const int e = p.fault == Fault::Rename ? EACCES : errno;
        ::unlink(p.temp.constData());
        return failure(e);
    }
    // Until the folder is synced the new name may not survive a power cut: that is a failed write too.
    // The new content is in place from here on: a failure only means it may not be durable yet.
    const int dfd = ::open(p.dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return Result{false, systemError(errno), true};
    const bool synced = stepAllowed() && ::fsync(dfd) == 0;
    const int e = errno;
    ::close(dfd);
    if (!synced)
        return Result{false, systemError(e), true};
    return {};
}

Result writeVia(const QString& path, const std::function<bool(int fd, int& err)>& produce)
{
    Prepared p;
    const Result r = prepare(path, produce, p);
    return r ? commit(p) : r;
}

bool writeBytes(int fd, const QByteArray& bytes, int& err)
{
    if (writeAll(fd, bytes.constData(), bytes.size()))
        return true;
    err = errno;
    return false;
}

} // namespace

Result writeFile(const QString& path, const QByteArray& bytes)
{
    return writeVia(path, [&](int fd, int& err) { return writeBytes(fd, bytes, err); });
}

namespace {

// The renames of files of one change whose journal is written (logged: how its write went): a stop or a
// failed rename is finished at the next opening. The journal goes when every file is in place.
Result commitLogged(const QString& root, const QList<Prepared>& prepared, const Result& logged)
{
    Result result = logged;
    for (const Prepared& p : prepared) {
        Prepared step = p;
        step.fault = p.fault == Fault::Rename ? Fault::Rename : Fault::None;
        const bool renamed = step.fault != Fault::Rename && stepAllowed() &&
                             ::rename(step.temp.constData(), step.target.constData()) == 0;
        if (!renamed) {
            // The temporary file stays: the journal names it, and the next opening puts it in place.
            const int e = step.fault == Fault::Rename ? EACCES : errno;
            if (result.ok)
                result = Result{false, systemError(e), true};
            continue;
        }
        const int dfd = ::open(step.dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool synced = dfd >= 0 && stepAllowed() && ::fsync(dfd) == 0;
        const int e = errno;
        if (dfd >= 0)
            ::close(dfd);
        if (!synced && result.ok)
            result = Result{false, systemError(e), true};
    }
    if (!result.ok)
        return result; // the journal stays until the next opening finishes it
    const QByteArray name = QFile::encodeName(journal::path(root));
    const int rfd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (stepAllowed() && ::unlink(name.constData()) == 0 && rfd >= 0)
        ::fsync(rfd);
    if (rfd >= 0)
        ::close(rfd);
    return result;
}

// A journal of an earlier change that could not be finished yet is finished before the next change writes
// its own over it; when it still cannot be, the next change is refused (the earlier one's new files would
// otherwise be lost with its journal).
Result finishEarlierChange(const QString& root)
{
    if (!QFileInfo::exists(journal::path(root)))
        return {};
    const journal::Recovery recovered = journal::recover(root);
    if (recovered.error.isEmpty())
        return {};
    return Result{false, QStringLiteral("前回の保存が完了していません。") + recovered.error};
}

// The files of one change, all prepared, go in through the journal of the data root: once it is written
// they are decided.
Result commitJournaled(const QString& root, const QList<Prepared>& prepared)
{
    if (const Result earlier = finishEarlierChange(root); !earlier) {
        for (const Prepared& p : prepared)
            ::unlink(p.temp.constData());
        return earlier;
    }
    QList<journal::Step> steps;
    for (const Prepared& p : prepared)
        steps.append({QFile::decodeName(p.temp), QFile::decodeName(p.target)});
    const Result logged = writeFile(journal::path(root), journal::encode(root, steps));
    if (!logged && !logged.committed) {
        for (const Prepared& p : prepared)
            ::unlink(p.temp.constData());
        return logged;
    }
    return commitLogged(root, prepared, logged);
}

bool insideJournalRoot(const QString& root, const QList<std::pair<QString, QByteArray>>& files)
{
    if (root.isEmpty() || files.size() < 2)
        return false;
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    for (const auto& file : files)
        if (!QFileInfo(file.first).absoluteFilePath().startsWith(prefix))
            return false;
    return true;
}

} // namespace

Result writeFiles(const QList<std::pair<QString, QByteArray>>& files)
{
    QList<Prepared> prepared;
    for (const auto& [path, bytes] : files) {
        Prepared p;
        const auto produce = [&](int fd, int& err) { return writeBytes(fd, bytes, err); };
        const Result r = prepare(path, produce, p);
        if (!r) {
            for (const Prepared& done : prepared)
                ::unlink(done.temp.constData());
            return r;
        }
        prepared.append(p);
    }
    if (const QString root = journal::dataRoot(); insideJournalRoot(root, files))
        return commitJournaled(root, prepared);
    // A second name for every old file, so that the ones already replaced can be put back when a later
    // rename fails; a file that did not exist is taken away again.
    struct Old
    {
        bool existed = false;
        QByteArray name; // empty when no second name could be made
    };
    QList<Old> olds;
    for (const Prepared& p : prepared) {
        Old old;
        struct stat st
        {
        };
        old.existed = ::lstat(p.target.constData(), &st) == 0;
        old.name = p.temp + ".old";
        if (!old.existed || ::link(p.target.constData(), old.name.constData()) != 0)
            old.name.clear();
        olds.append(old);
    }
    auto dropOld = [&] {
        for (const Old& old : olds)
            if (!old.name.isEmpty())
                ::unlink(old.name.constData());
    };
    for (qsizetype i = 0; i < prepared.size(); ++i) {
        const Result r = commit(prepared[i]);
        if (!r) {
            for (qsizetype j = i + 1; j < prepared.size(); ++j)
                ::unlink(prepared[j].temp.constData());
            // The failed one too: its rename may have gone through before the folder sync failed.
            for (qsizetype j = 0; j <= i; ++j) {
                Old& old = olds[j];
                if (!old.existed)
                    ::unlink(prepared[j].target.constData());
                else if (!old.name.isEmpty() && ::rename(old.name.constData(), prepared[j].target.constData()) != 0)
                    old.name.clear(); // kept: the only copy of the old content now
            }
            dropOld();
            Result failed = r;
            failed.committed = false; // every file was put back
            return failed;
        }
    }
    dropOld();
    return {};
}

namespace {

// A path as it is after (forward) or before the renames: a name below a renamed folder follows it.
QString throughRenames(QString path, const QList<std::pair<QString, QString>>& renames, bool forward)
{
    auto step = [&](const QString& from, const QString& to) {
        if (path == from || path.startsWith(from + u'/'))
            path = to + path.mid(from.size());
    };
    if (forward)
        for (const auto& [from, to] : renames)
            step(from, to);
    else
        for (auto it = renames.crbegin(); it != renames.crend(); ++it)
            step(it->second, it->first);
    return path;
}

// One rename of a file or folder, never over anything, with its folder synced.
Result renameStep(const QString& from, const QString& to)
{
    const QByteArray f = QFile::encodeName(from);
    const QByteArray t = QFile::encodeName(to);
    struct stat st
    {
    };
    if (::lstat(t.constData(), &st) == 0)
        return failure(EEXIST);
    if (!stepAllowed() || ::rename(f.constData(), t.constData()) != 0)
        return failure(errno);
    const int dfd =
        ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dfd >= 0 && stepAllowed() && ::fsync(dfd) == 0;
    const int e = errno;
    if (dfd >= 0)
        ::close(dfd);
    return synced ? Result{} : Result{false, systemError(e), true};
}

} // namespace

Result renameAndWriteFiles(const QList<std::pair<QString, QString>>& renames,
                           const QList<std::pair<QString, QByteArray>>& files, QString* failedRename)
{
    QList<std::pair<QString, QString>> absRenames;
    for (const auto& [from, to] : renames)
        absRenames.append({QFileInfo(from).absoluteFilePath(), QFileInfo(to).absoluteFilePath()});
    for (const auto& [from, to] : absRenames) {
        struct stat st
        {
        };
        if (::lstat(QFile::encodeName(to).constData(), &st) == 0) {
            if (failedRename)
                *failedRename = from;
            return failure(EEXIST);
        }
    }
    QList<std::pair<QString, QByteArray>> all = files;
    for (const auto& [from, to] : absRenames)
        all.append({to, {}});
    const QString root = journal::dataRoot();
    if (!insideJournalRoot(root, all)) {
        // No journal: each rename is put back when a later step fails.
        for (qsizetype i = 0; i < absRenames.size(); ++i) {
            const Result r = renameStep(absRenames[i].first, absRenames[i].second);
            if (!r.ok && !r.committed) {
                if (failedRename)
                    *failedRename = absRenames[i].first;
                for (qsizetype j = i - 1; j >= 0; --j)
                    ::rename(QFile::encodeName(absRenames[j].second).constData(),
                             QFile::encodeName(absRenames[j].first).constData());
                return r;
            }
        }
        const Result r = files.size() == 1 ? writeFile(files[0].first, files[0].second) : writeFiles(files);
        if (!r.ok && !r.committed)
            for (auto it = absRenames.crbegin(); it != absRenames.crend(); ++it)
                ::rename(QFile::encodeName(it->second).constData(), QFile::encodeName(it->first).constData());
        return r;
    }

    // The contents are written where their folders are now; the journal names them where they will be.
    QList<Prepared> prepared;
    for (const auto& [path, bytes] : files) {
        Prepared p;
        const auto produce = [&](int fd, int& err) { return writeBytes(fd, bytes, err); };
        const Result r = prepare(throughRenames(QFileInfo(path).absoluteFilePath(), absRenames, false), produce, p);
        if (!r) {
            for (const Prepared& done : prepared)
                ::unlink(done.temp.constData());
            return r;
        }
        prepared.append(p);
    }
    if (const Result earlier = finishEarlierChange(root); !earlier) {
        for (const Prepared& p : prepared)
            ::unlink(p.temp.constData());
        return earlier;
    }
    QList<journal::Step> steps;
    for (const auto& [from, to] : absRenames)
        steps.append({from, to, true});
    QList<Prepared> moved = prepared; // the same files where they are once the renames are made
    for (Prepared& p : moved) {
        for (QByteArray* name : {&p.temp, &p.target, &p.dir})
            *name = QFile::encodeName(throughRenames(QFile::decodeName(*name), absRenames, true));
        steps.append({QFile::decodeName(p.temp), QFile::decodeName(p.target)});
    }
    const Result logged = writeFile(journal::path(root), journal::encode(root, steps));
    if (!logged && !logged.committed) {
        for (const Prepared& p : prepared)
            ::unlink(p.temp.constData());
        return logged;
    }
    // Decided from here on: a step that fails is finished at the next opening, from the journal.
    for (const auto& [from, to] : absRenames)
        if (const Result r = renameStep(from, to); !r)
            return Result{false, r.error, true};
    return commitLogged(root, moved, logged);
}

namespace {

// Streams the open file in into fd.
bool copyStream(int in, int fd, int& err)
{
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
}

} // namespace

Result copyFile(const QString& source, const QString& target)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY);
    if (in < 0)
        return failure(errno);
    Result r = writeVia(target, [&](int fd, int& err) { return copyStream(in, fd, err); });
    ::close(in);
    return r;
}

Result copyFiles(const QString& root, const QList<std::pair<QString, QString>>& files, const Progress& progress)
{
    QList<Prepared> prepared;
    auto dropPrepared = [&] {
        for (const Prepared& done : prepared)
            ::unlink(done.temp.constData());
    };
    for (const auto& [source, target] : files) {
        const QByteArray from = QFile::encodeName(source);
        const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
        struct stat st
        {
        };
        if (in < 0 || ::fstat(in, &st) != 0) {
            const int e = errno;
            if (in >= 0)
                ::close(in);
            dropPrepared();
            return Result{false, source + QStringLiteral(": ") + systemError(e)};
        }
        Prepared p;
        const Result r = prepare(target, [&](int fd, int& err) {
            if (!copyStream(in, fd, err))
                return false;
            // The copy carries the date of the content it holds.
            const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
            ::futimens(fd, times);
            return true;
        }, p);
        ::close(in);
        if (!r) {
            dropPrepared();
            return r;
        }
        prepared.append(p);
        if (progress)
            progress(st.st_size);
    }
    if (prepared.isEmpty())
        return {};
    return commitJournaled(QFileInfo(root).absoluteFilePath(), prepared);
}

void setFault(Fault fault, int spared)
{
    g_fault = fault;
    g_spared = spared;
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
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.tmp-[A-Za-z0-9]{6}(\\.old)?$"));
    return pattern.match(fileName).hasMatch();
}

QString asideName(const QString& path)
{
    const QFileInfo info(path);
    const QString base = DataRoot::join(info.absolutePath(), u'.' + info.fileName() + QStringLiteral(".korvena-deleted"));
    QString name = base;
    struct stat st
    {
    };
    for (int i = 2; ::lstat(QFile::encodeName(name).constData(), &st) == 0; ++i)
        name = base + QString::number(i);
    return name;
}

bool isAsideName(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.korvena-deleted[0-9]*$"));
    return pattern.match(fileName).hasMatch();
}

QStringList removeLeftovers(const QString& folder)
{
    QStringList failed;
    // A journal not finished yet names temporary files that are the only copy of its change.
    if (QFileInfo::exists(journal::path(folder)))
        return failed;
    QStringList aside;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (isAsideName(it.fileName()) && !aside.contains(it.fileInfo().absolutePath()))
            aside.append(path);
        else if (it.fileInfo().isFile() && isTemporaryName(it.fileName()) && !QFile::remove(path))
            failed.append(path);
    }
    // Deleted by the user as part of a change that is in place: what was left aside goes now.
    for (const QString& path : std::as_const(aside)) {
        const QFileInfo info(path);
        const bool removed = info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
        if (!removed && QFileInfo::exists(path))
            failed.append(path);
    }
    return failed;
}

} // namespace safe_write
