#include "model/backup/backup.h"
#include "model/core/data_root.h"

#include "model/core/file_utils.h"
#include "model/core/journal.h"
#include "model/core/safe_write.h"
#include "model/core/single_instance.h"
#include "model/core/settings_files.h"
#include "model/pairing/pair_code.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace backup {
namespace {

const QDate kDayZero(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;
const QString kNotSet = QStringLiteral("non");
const QString kRenameFailedInBackup = QStringLiteral("の変更に失敗しました。バックアップ異常です。");
const QString kRestoreFailed = QStringLiteral("システム復元に失敗しました。");
const QString kDeleteFailed = QStringLiteral("の削除に失敗しました。次回に削除します。");
const QString kNoRestore = QStringLiteral("復元無し");
const QString kMarkerSuffix = QStringLiteral(".dataroot");

QByteArray enc(const QString& path)
{
    return QFile::encodeName(path);
}

QString systemError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

QString failureOf(const QString& path, int err)
{
    return path + QStringLiteral(": ") + systemError(err);
}

// errno set and false when the test seam fails this file-changing call.
bool stepAllowed()
{
    const int err = safe_write::stepFault();
    if (err == 0)
        return true;
    errno = err;
    return false;
}

bool isInside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(DataRoot::join(folder, QString()));
}

// The real path of an existing folder (symbolic links resolved), empty when it does not exist.
QString realFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() ? info.canonicalFilePath() : QString();
}

// True when something, even a dangling link, lies at path.
bool present(const QString& path)
{
    struct stat st = {};
    return ::lstat(enc(path).constData(), &st) == 0;
}

QString uniqueName(const QString& base)
{
    QString name = base;
    for (int i = 2; present(name); ++i)
        name = base + QString::number(i);
    return name;
}

// Renames, never replacing what is at the new name.
bool renameEntry(const QString& from, const QString& to, QString& error)
{
    const QByteArray a = enc(from), b = enc(to);
    if (stepAllowed()) {
        if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
            return true;
        // A filesystem without the no-replace flag: look first.
        if ((errno == EINVAL || errno == ENOSYS) && !present(to) && ::rename(a.constData(), b.constData()) == 0)
            return true;
    }
    const int err = errno;
    error = failureOf(from, err);
    errno = err; // the caller may look at why
    return false;
}

// Makes the names in a folder survive a power cut; a failure is a failure of the step it ends.
bool syncFolder(const QString& path, QString& error)
{
    const int fd = ::open(enc(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = failureOf(path, errno);
        return false;
    }
    const bool ok = stepAllowed() && ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!ok)
        error = failureOf(path, err);
    return ok;
}

bool removeFile(const QString& path, QString& error)
{
    if (stepAllowed() && ::unlink(enc(path).constData()) == 0)
        return true;
    if (errno == ENOENT)
        return true;
    error = failureOf(path, errno);
    return false;
}

// Deletes a file or a folder tree (links are removed, never followed).
bool removeTree(const QString& path, QString& error)
{
    const QByteArray p = enc(path);
    struct stat st = {};
    if (::lstat(p.constData(), &st) != 0)
        return errno == ENOENT || (error = failureOf(path, errno), false);
    if (!S_ISDIR(st.st_mode))
        return removeFile(path, error);
    DIR* d = ::opendir(p.constData());
    if (!d) {
        error = failureOf(path, errno);
        return false;
    }
    QStringList children;
    while (const dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            children.append(DataRoot::join(path, QFile::decodeName(e->d_name)));
    ::closedir(d);
    for (const QString& child : std::as_const(children))
        if (!removeTree(child, error))
            return false;
    if (stepAllowed() && ::rmdir(p.constData()) == 0)
        return true;
    error = failureOf(path, errno);
    return false;
}

struct Entry
{
    enum Type { Dir, File, Link };
    QByteArray rel; // below the root, '/' separated
    Type type = File;
    qint64 size = 0;
    struct timespec mtime = {};
    mode_t mode = 0;
};

// Lists a folder tree, parents before their content, leaving out the folder skip (an absolute path),
// the temporary files of cut-off writes, what cut-off deletions left aside, and the lock and the journal of a
// change of the data root. depthLimit 1 lists the top level only.
bool listTree(const QByteArray& root, const QByteArray& rel, const QByteArray& skip, int depthLimit,
              std::vector<Entry>& out, QString& error)
{
    const QByteArray dirPath = rel.isEmpty() ? root : DataRoot::join(root, rel);
    DIR* d = ::opendir(dirPath.constData());
    if (!d) {
        error = failureOf(QFile::decodeName(dirPath), errno);
        return false;
    }
    std::vector<QByteArray> names;
    while (const dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    for (const QByteArray& name : names) {
        const QByteArray childRel = DataRoot::join(rel, name);
        const QByteArray full = DataRoot::join(root, childRel);
        // What a deletion cut off left aside is data the user deleted: not copied.
        if ((!skip.isEmpty() && full == skip) ||
            (rel.isEmpty() && (QFile::decodeName(name) == SingleInstance::lockFileName() ||
                               full == enc(journal::path(QFile::decodeName(root))))) ||
            safe_write::isAsideName(QFile::decodeName(name)))
            continue;
        struct stat st = {};
        if (::lstat(full.constData(), &st) != 0) {
            error = failureOf(QFile::decodeName(full), errno);
            return false;
        }
        Entry e;
        e.rel = childRel;
        e.mode = st.st_mode;
        e.mtime = st.st_mtim;
        if (S_ISDIR(st.st_mode)) {
            e.type = Entry::Dir;
            out.push_back(e);
            if (depthLimit != 1 && !listTree(root, childRel, skip, depthLimit - 1, out, error))
                return false;
        } else if (S_ISREG(st.st_mode)) {
            if (safe_write::isTemporaryName(QFile::decodeName(name)))
                continue;
            e.type = Entry::File;
            e.size = st.st_size;
            out.push_back(e);
        } else if (S_ISLNK(st.st_mode)) {
            e.type = Entry::Link;
            out.push_back(e);
        }
    }
    return true;
}

bool streamCopy(int in, int out, int& err)
{
    if (!stepAllowed()) {
        err = errno;
        return false;
    }
    bool kernelCopy = true;
    std::vector<char> buffer;
    for (;;) {
        if (kernelCopy) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
            if (n > 0)
                continue;
            if (n == 0)
                return true;
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != EPERM) {
                err = errno;
                return false;
            }
            kernelCopy = false;
            buffer.resize(size_t(1) << 20);
        }
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        const char* p = buffer.data();
        ssize_t left = n;
        while (left > 0) {
            const ssize_t w = ::write(out, p, size_t(left));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                err = errno;
                return false;
            }
            p += w;
            left -= w;
        }
    }
}

// Copies one file with its permissions and modification time. The data reaches the disk with the
// one sync of the whole copy, not file by file.
bool copyOneFile(const QByteArray& from, const QByteArray& to, const Entry& e, int& err)
{
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        err = errno;
        return false;
    }
    const int out = stepAllowed() ? ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) : -1;
    if (out < 0) {
        err = errno;
        ::close(in);
        return false;
    }
    bool ok = streamCopy(in, out, err);
    if (ok) {
        ::fchmod(out, e.mode & 07777);
        const struct timespec times[2] = {{0, UTIME_OMIT}, e.mtime};
        ::futimens(out, times);
    }
    if (::close(out) != 0 && ok) {
        err = errno;
        ok = false;
    }
    ::close(in);
    return ok;
}

// One entry to copy and the root it lies under.
struct Job
{
    QByteArray sourceRoot;
    Entry entry;
};

qint64 totalSize(const std::vector<Job>& jobs)
{
    qint64 total = 0;
    for (const Job& j : jobs)
        total += j.entry.size;
    return total;
}

// Copies the jobs into target (a new folder), syncs it and checks that it holds exactly what was copied.
// Returns the first failure, empty on success.
QString copyInto(const QString& target, const std::vector<Job>& jobs, const Progress& progress)
{
    const QByteArray root = enc(target);
    if (!stepAllowed() || ::mkdir(root.constData(), 0777) != 0)
        return failureOf(target, errno);
    const qint64 total = totalSize(jobs);
    qint64 done = 0;
    if (progress)
        progress(0, total);
    for (const Job& j : jobs) {
        const Entry& e = j.entry;
        const QByteArray from = DataRoot::join(j.sourceRoot, e.rel);
        const QByteArray to = DataRoot::join(root, e.rel);
        int err = 0;
        bool ok = true;
        switch (e.type) {
        case Entry::Dir:
            ok = stepAllowed() && ::mkdir(to.constData(), 0777) == 0;
            err = errno;
            break;
        case Entry::File:
            ok = copyOneFile(from, to, e, err);
            break;
        case Entry::Link: {
            QByteArray link(4096, '\0');
            const ssize_t n = ::readlink(from.constData(), link.data(), size_t(link.size()));
            ok = n >= 0 && n < link.size();
            if (ok) {
                link.truncate(n);
                ok = stepAllowed() && ::symlink(link.constData(), to.constData()) == 0;
            }
            err = ok ? 0 : (errno ? errno : ENAMETOOLONG);
            break;
        }
        }
        if (!ok)
            return failureOf(QFile::decodeName(from), err);
        if (e.type == Entry::File) {
            done += e.size;
            if (progress)
                progress(done, total);
        }
    }

    const int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return failureOf(target, errno);
    const int synced = stepAllowed() ? ::syncfs(fd) : -1;
    const int syncErr = errno;
    ::close(fd);
    if (synced != 0)
        return failureOf(target, syncErr);

    // What is on disk now must be what was meant to be copied.
    std::vector<Entry> copied;
    QString error;
    if (!listTree(root, {}, {}, -1, copied, error))
        return error;
    auto key = [](const Entry& e) { return std::make_tuple(e.rel, int(e.type), e.size); };
    std::vector<std::tuple<QByteArray, int, qint64>> want, have;
    for (const Job& j : jobs)
        want.push_back(key(j.entry));
    for (const Entry& e : copied)
        have.push_back(key(e));
    std::sort(want.begin(), want.end());
    std::sort(have.begin(), have.end());
    if (want != have)
        return target + QStringLiteral(": ") + QStringLiteral("コピーした内容が元と一致しません。");
    return {};
}

std::vector<Job> jobsOf(const QByteArray& root, const std::vector<Entry>& entries)
{
    std::vector<Job> jobs;
    jobs.reserve(entries.size());
    for (const Entry& e : entries)
        jobs.push_back(Job{root, e});
    return jobs;
}

// Folders of the backup folder that the data root must not be, nor lie in.
bool dataRootClashes(const QString& root, const QString& folder)
{
    if (root == folder)
        return true;
    QStringList names;
    for (int g = 0; g < kGenerations; ++g)
        names.append(generationPath(folder, g));
    names.append(generationPath(folder, 0) + QStringLiteral(".new"));
    names.append(generationPath(folder, 0) + u'X');
    for (const QString& n : names)
        if (isInside(root, n))
            return true;
    return false;
}

// Why a backup or restore between dataRoot and folder cannot start; empty when it can. root and b are
// their real paths (empty when missing).
QString placesRefused(const QString& dataRoot, const QString& folder, const QString& root, const QString& b)
{
    if (root.isEmpty())
        return failureOf(dataRoot, ENOENT);
    if (b.isEmpty())
        return failureOf(folder, ENOENT);
    if (dataRootClashes(root, b))
        return QStringLiteral("バックアップの保存先（") + b + QStringLiteral("）とデータフォルダー（") + root +
               QStringLiteral("）が重なっています。保存先を別のフォルダーにして下さい。");
    if (root == QStringLiteral("/"))
        return QStringLiteral("データフォルダーがルート（/）です。");
    return {};
}

QString petComIn(const QString& folder)
{
    return file_utils::resolvePath(petComPath(folder));
}

QString markerOf(const QString& generationFolder)
{
    return generationFolder + kMarkerSuffix;
}

// A change of the data root cut off before (its journal) is finished before the whole data root is copied
// or replaced: a backup must not hold half of it, a restore must not be undone by it at the next start.
// Returns the reason it cannot be finished, empty when there was none or it was finished.
QString finishDataRootChange(const QString& root, QStringList& warnings)
{
    if (!QFileInfo::exists(journal::path(root)))
        return {};
    const journal::Recovery recovered = journal::recover(root);
    if (const QString message = journal::recoveryMessage(recovered); !message.isEmpty() && recovered.error.isEmpty())
        warnings.append(message);
    return recovered.error;
}

// --- the journals: one field per line, each percent-encoded (paths may hold any byte) ---

QByteArray journalBytes(const QString& kind, const QStringList& fields)
{
    QByteArray bytes = kind.toLatin1() + '\n';
    for (const QString& f : fields)
        bytes += enc(f).toPercentEncoding() + '\n';
    return bytes;
}

// The fields of a journal of the given kind; false when it cannot be read.
bool readJournal(const QString& path, const QString& kind, QStringList& fields)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = f.readAll().split('\n');
    if (lines.size() < 2 || lines.first() != kind.toLatin1() || !lines.last().isEmpty())
        return false;
    fields.clear();
    for (qsizetype i = 1; i + 1 < lines.size(); ++i)
        fields.append(QFile::decodeName(QByteArray::fromPercentEncoding(lines[i])));
    return true;
}

bool removeJournal(const QString& path, QString& error)
{
    return removeFile(path, error) && syncFolder(QFileInfo(path).absolutePath(), error);
}

// --- the rotation of the generations ---

QString rotationJournal(const QString& folder)
{
    return generationPath(folder, 0) + QStringLiteral(".journal");
}

// One rename of the rotation, as names inside the backup folder.
struct Step
{
    QString from, to;
};

// Runs the steps in order. A step whose target is taken was done before (each target is freed by an
// earlier step), one whose source is gone has nothing to move (a generation without its marker file):
// so the same list finishes a rotation cut off at any point. done collects the steps renamed here.
bool runSteps(const QString& folder, const std::vector<Step>& steps, std::vector<Step>* done, QString& error)
{
    for (const Step& s : steps) {
        const QString from = DataRoot::join(folder, s.from), to = DataRoot::join(folder, s.to);
        if (present(to) || !present(from))
            continue;
        if (!renameEntry(from, to, error))
            return false;
        if (done)
            done->push_back(s);
    }
    return true;
}

QStringList stepFields(const std::vector<Step>& steps)
{
    QStringList fields;
    for (const Step& s : steps)
        fields << s.from << s.to;
    return fields;
}

// Leftovers of backups cut off before their rotation began, asides of finished ones, and marker
// files whose generation is gone. Only called when no rotation is pending.
QStringList removeBackupLeftovers(const QString& folder)
{
    QStringList messages;
    const QString base = QStringLiteral("Korvening");
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        bool leftover = name.startsWith(base + QStringLiteral(".new")) ||
                        name.startsWith(base + QStringLiteral(".old")) ||
                        (name.startsWith(u'.' + base) && safe_write::isTemporaryName(name));
        if (!leftover && name.endsWith(kMarkerSuffix) && name.startsWith(base))
            leftover = !QFileInfo(DataRoot::join(folder, name.chopped(kMarkerSuffix.size()))).isDir();
        QString error;
        if (leftover && !removeTree(DataRoot::join(folder, name), error))
            messages.append(DataRoot::join(folder, name) + kDeleteFailed + u'\r' + error);
    }
    return messages;
}

// --- the restore swap, beside the data root ---

struct Swap
{
    QString root, staging, old, journal;
    QString carriedFrom, carriedTo; // a backup folder inside the data root goes over to the new one
};

Swap swapFor(const QString& root)
{
    Swap s;
    s.root = root;
    s.staging = root + QStringLiteral(".restore-new");
    s.old = root + QStringLiteral(".restore-old");
    s.journal = root + QStringLiteral(".restore-journal");
    return s;
}

// Puts the data root of before the swap back. Each step looks at what is there, so it also undoes a
// swap cut off anywhere before it was synced, or an undo cut off itself.
bool undoSwap(const Swap& s, QStringList& warnings)
{
    const QString parent = QFileInfo(s.root).absolutePath();
    QString error;
    auto failed = [&](const QString& path) {
        warnings.append(path + QStringLiteral("の変更に失敗しました。エクスプローラにて復元して下さい。") + u'\r' +
                        error);
        return false;
    };
    if (present(s.old) && present(s.root) && present(s.staging)) {
        // A folder was made at the data root's name after the swap began: it is neither of the two, and
        // the data of before stays where it is.
        warnings.append(s.root +
                        QStringLiteral("が新しく作られているため、システム復元を戻せません。復元前のデータは") + s.old +
                        QStringLiteral("に有ります。"));
        return false;
    }
    if (present(s.old)) {
        if (present(s.root) && !present(s.staging) && !renameEntry(s.root, s.staging, error))
            return failed(s.root);
        if (!present(s.root) && !renameEntry(s.old, s.root, error))
            return failed(s.old);
    }
    if (!s.carriedFrom.isEmpty() && present(s.carriedTo) && !present(s.carriedFrom) &&
        !renameEntry(s.carriedTo, s.carriedFrom, error))
        return failed(s.carriedTo);
    if (!syncFolder(parent, error) || !removeTree(s.staging, error) || !removeJournal(s.journal, error)) {
        warnings.append(error);
        return false;
    }
    return true;
}

// A data root is swapped with its restored copy beside it, unless it is a mount point or its parent
// folder may not be written: then the restore goes into the data root itself.
bool swapPossible(const QString& root)
{
    struct stat r = {}, p = {};
    const QByteArray parent = enc(QFileInfo(root).absolutePath());
    return ::stat(enc(root).constData(), &r) == 0 && ::stat(parent.constData(), &p) == 0 && r.st_dev == p.st_dev &&
           r.st_ino != p.st_ino && ::access(parent.constData(), W_OK) == 0;
}

// Why a rename of the data root itself can fail where a restore into it still works.
bool swapRefused(int err)
{
    return err == EBUSY || err == EXDEV || err == EACCES || err == EPERM || err == EROFS;
}

// The restore into the data root itself: the generation's files (jobs from source) are copied over the
// data root's as one change through the data root's journal; what the generation does not hold stays, as
// with the swap. Files the data root holds unchanged (same size and date) are not copied again. Returns
// the failure (empty on success); committed: failed, yet decided, the journal finishes it at the next
// opening.
QString restoreInPlace(const QString& root, const QByteArray& source, const std::vector<Job>& jobs,
                       const Progress& progress, bool& committed)
{
    committed = false;
    const QByteArray r = enc(root);
    QList<std::pair<QString, QString>> files;
    QStringList made; // folders made here, taken away again when the copy fails
    qint64 total = 0;
    auto undoFolders = [&] {
        for (auto it = made.crbegin(); it != made.crend(); ++it)
            ::rmdir(enc(*it).constData());
    };
    for (const Job& j : jobs) {
        if (j.sourceRoot != source)
            continue;
        const Entry& e = j.entry;
        const QByteArray to = DataRoot::join(r, e.rel);
        struct stat st = {};
        const bool there = ::lstat(to.constData(), &st) == 0;
        // A file where a folder is to be, or the other way round: the data root is left as it is.
        if (there && (S_ISDIR(st.st_mode) != (e.type == Entry::Dir))) {
            undoFolders();
            return QFile::decodeName(to) + QStringLiteral(": ") + systemError(S_ISDIR(st.st_mode) ? EISDIR : ENOTDIR);
        }
        if (e.type == Entry::Dir) {
            if (!there) {
                if (!stepAllowed() || ::mkdir(to.constData(), 0777) != 0) {
                    const QString error = failureOf(QFile::decodeName(to), errno);
                    undoFolders();
                    return error;
                }
                made.append(QFile::decodeName(to));
            }
        } else if (e.type == Entry::File) {
            if (there && S_ISREG(st.st_mode) && st.st_size == e.size && st.st_mtim.tv_sec == e.mtime.tv_sec &&
                st.st_mtim.tv_nsec == e.mtime.tv_nsec)
                continue;
            files.append({QFile::decodeName(DataRoot::join(source, e.rel)), QFile::decodeName(to)});
            total += e.size;
        }
        // A link of the generation is made only where nothing is yet.
        else if (!there) {
            QByteArray link(4096, '\0');
            const ssize_t n = ::readlink(DataRoot::join(source, e.rel).constData(), link.data(), size_t(link.size()));
            if (n >= 0 && n < link.size() && stepAllowed())
                ::symlink(link.left(n).constData(), to.constData());
        }
    }
    qint64 done = 0;
    if (progress)
        progress(0, total);
    const safe_write::Result copied = safe_write::copyFiles(root, files, [&](qint64 bytes) {
        done += bytes;
        if (progress)
            progress(done, total);
    });
    if (copied)
        return {};
    committed = copied.committed;
    if (!committed)
        undoFolders();
    return copied.error;
}

// Page files and class folders of the data root that a restore kept because the generation does not hold
// them: the restored lists do not name them. One message per folder.
QStringList keptUnlisted(const QByteArray& root, const QByteArray& source, const std::vector<Job>& jobs)
{
    QSet<QByteArray> restoredIndexes;
    for (const Job& j : jobs)
        if (j.sourceRoot == source && j.entry.type == Entry::File &&
            QFile::decodeName(j.entry.rel).section(u'/', -1).compare(QStringLiteral("Pair.idx"),
                                                                      Qt::CaseInsensitive) == 0)
            restoredIndexes.insert(j.entry.rel.left(j.entry.rel.lastIndexOf('/')));
    std::map<QByteArray, QStringList> kept;
    for (const Job& j : jobs) {
        if (j.sourceRoot != root || j.entry.type != Entry::File)
            continue;
        const qsizetype slash = j.entry.rel.lastIndexOf('/');
        const QString name = QFile::decodeName(j.entry.rel.mid(slash + 1));
        if (slash < 0 || !restoredIndexes.contains(j.entry.rel.left(slash)) ||
            !name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
            continue;
        const QString code = name.chopped(4);
        if (code.contains(u'P') && pair_code::pageNumber(code) > 0)
            kept[j.entry.rel.left(slash)].append(name);
    }
    QStringList messages;
    // Class folders made after the backup (a mid class below its big class, a small class below its mid
    // class): kept, and no restored list names them.
    QSet<QByteArray> restoredFolders;
    for (const Job& j : jobs)
        if (j.sourceRoot == source && j.entry.type == Entry::Dir)
            restoredFolders.insert(j.entry.rel);
    for (const Job& j : jobs) {
        const qsizetype depth = j.entry.rel.count('/') + 1;
        const qsizetype slash = j.entry.rel.lastIndexOf('/');
        if (j.sourceRoot == root && j.entry.type == Entry::Dir && (depth == 2 || depth == 3) &&
            restoredFolders.contains(j.entry.rel.left(slash)) &&
            !QFile::decodeName(j.entry.rel.mid(slash + 1)).startsWith(u'.'))
            messages.append(QFile::decodeName(DataRoot::join(root, j.entry.rel)) + u'\r' +
                            QStringLiteral("バックアップに無い分類のフォルダーは消さずに残しました。"
                                           "復元した分類の一覧には載っていません。"));
    }
    for (const auto& [folder, names] : kept)
        messages.append(QFile::decodeName(DataRoot::join(root, folder)) + u'\r' +
                        QStringLiteral("バックアップに無いページファイル（%1個: %2）は消さずに残しました。"
                                       "復元したペアリング記録の一覧には載っていません。")
                            .arg(names.size())
                            .arg(names.join(QStringLiteral(", "))));
    return messages;
}

QTime dailyTime(const QString& text)
{
    const QStringList parts = text.trimmed().split(u':');
    bool okH = false, okM = true;
    const int h = parts.value(0).toInt(&okH);
    const int m = parts.size() > 1 ? parts[1].toInt(&okM) : 0;
    const QTime t(h, m);
    return okH && okM && t.isValid() ? t : QTime(5, 0);
}

} // namespace

double toDayNumber(const QDateTime& time)
{
    const qint64 days = kDayZero.daysTo(time.date());
    const double fraction = double(time.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    // Days before the zero day carry the time of day as a positive fraction after the minus sign.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime fromDayNumber(double days)
{
    if (!std::isfinite(days) || std::fabs(days) > 3e6)
        days = 0;
    qint64 whole = qint64(std::trunc(days));
    qint64 ms = std::llround(std::fabs(days - double(whole)) * double(kMsPerDay));
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        whole += days >= 0 ? 1 : -1;
    }
    return QDateTime(kDayZero.addDays(whole), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

bool dailyBackupDue(double lastBackupTime, const QString& dailyBackupTime, const QDateTime& now)
{
    const double t = toDayNumber(QDateTime(now.date(), dailyTime(dailyBackupTime)));
    const double n = toDayNumber(now);
    const double last = lastBackupTime;
    if (last > t && n > last)
        return false;
    if (t > last && t > n)
        return false;
    return true;
}

QString generationPath(const QString& backupFolder, int generation)
{
    const QString base = DataRoot::join(backupFolder, QStringLiteral("Korvening"));
    return generation == 0 ? base : base + QString::number(generation);
}

QString restoreCaption(const QDateTime& fileTime, int generation)
{
    return fileTime.toString(QStringLiteral("yy.MM.dd hh:mm:ss")) + QStringLiteral("を復元(&") +
           QChar(u'A' + generation) + u')';
}

QString generationDataRoot(const QString& generationFolder)
{
    QFile f(markerOf(generationFolder));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QFile::decodeName(f.readAll().split('\n').value(0));
}

std::array<QString, kGenerations> captionsFor(const QString& backupFolder, const QString& dataRoot,
                                              const std::array<QString, kGenerations>& current)
{
    std::array<QString, kGenerations> captions = current;
    const QString root = realFolder(dataRoot);
    for (int g = 0; g < kGenerations; ++g) {
        const QString gen = generationPath(backupFolder, g);
        const QString ini = petComIn(gen);
        if (!QFileInfo(ini).isFile())
            continue;
        const QString from = generationDataRoot(gen);
        const bool sameRoot = from.isEmpty() || from == root || realFolder(from) == root;
        captions[size_t(g)] = sameRoot ? restoreCaption(file_utils::fileDateTime(ini), g) : kNoRestore;
    }
    return captions;
}

QString backupQuestion(const QString& dataRoot, const QString& folder, bool chosenFolder, bool fast)
{
    const QString tail = fast ? QStringLiteral(" へ高速コピーします。") : QStringLiteral(" へコピーします。");
    if (chosenFolder)
        return dataRoot + QStringLiteral(" の全ファイルを ") + folder + tail;
    return QStringLiteral("全ファイルを ") + folder + tail;
}

QString reminderText()
{
    return QStringLiteral(
        "本日のバックアップが済んでいません。\r先に「個体マスター．．．ファイル．．．全バックアップ」を行って"
        "下さい。");
}

QString backupFailedText()
{
    return QStringLiteral("バックアップに失敗しました。");
}

QString restoreDoneText()
{
    return QStringLiteral("システム復元を完了しました。一旦終了します。");
}

Recovery recoverInterruptedBackup(const QString& backupFolder)
{
    Recovery r;
    const QString b = realFolder(backupFolder);
    if (b.isEmpty())
        return r;
    const QString journal = rotationJournal(b);
    if (present(journal)) {
        QStringList fields;
        std::vector<Step> steps;
        if (readJournal(journal, QStringLiteral("rotation"), fields) && fields.size() % 2 == 0) {
            for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
                steps.push_back({fields[i], fields[i + 1]});
        } else {
            r.clear = false;
            r.messages.append(journal + QStringLiteral("が読めません。バックアップ異常です。"));
            return r;
        }
        QString error;
        if (!runSteps(b, steps, nullptr, error) || !syncFolder(b, error) || !removeJournal(journal, error)) {
            r.clear = false;
            r.messages.append(QStringLiteral("途中で終わったバックアップの世代の入れ替えを完了できません。") + u'\r' +
                              error);
            return r;
        }
        r.messages.append(QStringLiteral("バックアップが途中で終わっていたため、世代の入れ替えを完了しました。"));
    }
    r.messages += removeBackupLeftovers(b);
    return r;
}

QStringList recoverInterruptedRestore(const QString& dataRoot)
{
    // A restore through a linked data root swaps the folder the link leads to, which may be missing now.
    QString path = dataRoot;
    for (int i = 0; i < 40 && QFileInfo(path).isSymLink(); ++i)
        path = QFileInfo(path).symLinkTarget();
    const QFileInfo info(path);
    const QString parentDir = realFolder(info.absolutePath());
    if (parentDir.isEmpty() || info.fileName().isEmpty())
        return {};
    Swap s = swapFor(DataRoot::join(parentDir, info.fileName()));
    QStringList messages;
    QString error;
    if (present(s.journal)) {
        QStringList fields;
        if (!readJournal(s.journal, QStringLiteral("restore"), fields) || fields.size() != 2)
            return {s.journal + QStringLiteral("が読めません。復元前のデータは") + s.old +
                    QStringLiteral("に有ります。")};
        s.carriedFrom = fields[0];
        s.carriedTo = fields[1];
        if (present(s.root) && !present(s.staging) && present(s.old)) {
            // The new data root was in place and synced: the restore only had to clean up.
            if (!removeJournal(s.journal, error))
                return {error};
            messages.append(QStringLiteral("システム復元が途中で終わっていたため、復元を完了しました。"));
        } else {
            const bool changed = present(s.old) || !present(s.root);
            if (!undoSwap(s, messages))
                return messages;
            if (changed)
                messages.append(QStringLiteral("システム復元が途中で終わっていたため、復元前のデータに戻しました。"));
        }
    } else if (!present(s.root) && QFileInfo(s.old).isDir()) {
        // A swap cut off between its two renames by an older version, which kept no journal.
        if (!renameEntry(s.old, s.root, error))
            return {s.old + QStringLiteral("の変更に失敗しました。エクスプローラにて復元して下さい。") + u'\r' + error};
        if (!syncFolder(parentDir, error))
            return {error};
        messages.append(QStringLiteral("システム復元が途中で終わっていたため、復元前のデータに戻しました。"));
    }
    if (!present(s.root))
        return messages;
    // What a finished or abandoned restore left beside the data root.
    const QString prefix = info.fileName() + QStringLiteral(".restore-");
    const QStringList names = QDir(parentDir).entryList(
        {prefix + u'*', u'.' + prefix + u'*'}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.startsWith(u'.') && !safe_write::isTemporaryName(name))
            continue;
        const QString path = DataRoot::join(parentDir, name);
        if (name != prefix + QStringLiteral("journal") && !removeTree(path, error))
            messages.append(path + kDeleteFailed + u'\r' + error);
    }
    return messages;
}

Outcome backUp(const QString& dataRoot, const QString& folder, PetComSettings& pet, const QDateTime& now,
               const Progress& progress)
{
    Outcome out;
    auto finish = [&](bool ok, const QString& reason = {}) {
        out.ok = ok;
        if (!ok)
            out.message = reason.isEmpty() ? backupFailedText() : backupFailedText() + u'\r' + reason;
        if (!folder.isEmpty() && folder != kNotSet)
            pet.restoreCaptions = captionsFor(folder, dataRoot, pet.restoreCaptions);
        return out;
    };
    if (folder.trimmed().isEmpty() || folder == kNotSet)
        return finish(false);
    if (!QFileInfo(folder).isDir() && (!stepAllowed() || !QDir().mkpath(folder)))
        return finish(false, failureOf(folder, errno ? errno : EIO));
    out.warnings += recoverInterruptedRestore(dataRoot);
    const QString root = realFolder(dataRoot);
    const QString b = realFolder(folder);
    if (const QString refused = placesRefused(dataRoot, folder, root, b); !refused.isEmpty())
        return finish(false, refused);
    const Recovery recovered = recoverInterruptedBackup(b);
    out.warnings += recovered.messages;
    if (!recovered.clear)
        return finish(false);
    if (const QString pending = finishDataRootChange(root, out.warnings); !pending.isEmpty())
        return finish(false, pending);

    // A backup folder inside the data root is not part of the backup.
    const QByteArray skip = isInside(b, root) ? enc(b) : QByteArray();
    const QString fresh = generationPath(b, 0) + QStringLiteral(".new");
    std::vector<Entry> entries;
    QString error;
    if (!listTree(enc(root), {}, skip, -1, entries, error))
        return finish(false, error);
    error = copyInto(fresh, jobsOf(enc(root), entries), progress);
    if (error.isEmpty()) {
        const auto written = safe_write::writeFile(markerOf(fresh), enc(root) + '\n');
        if (!written)
            error = markerOf(fresh) + QStringLiteral(": ") + written.error;
    }
    QString ignored;
    auto dropFresh = [&] {
        if (removeTree(fresh, ignored))
            removeFile(markerOf(fresh), ignored);
    };
    if (!error.isEmpty()) {
        dropFresh();
        return finish(false, error);
    }

    // Plan the rotation on the names as they will be at each step: generation k moves to k + 1, the
    // oldest one goes aside and is deleted once the new one is in place.
    QSet<QString> taken;
    for (int g = 0; g < kGenerations; ++g)
        if (present(generationPath(b, g)))
            taken.insert(QStringLiteral("Korvening") + (g ? QString::number(g) : QString()));
    auto nameOf = [](int g) { return QStringLiteral("Korvening") + (g ? QString::number(g) : QString()); };
    std::vector<Step> steps;
    QStringList asides;
    auto move = [&](const QString& from, const QString& to) {
        steps.push_back({from, to});
        steps.push_back({from + kMarkerSuffix, to + kMarkerSuffix});
        taken.remove(from);
        taken.insert(to);
    };
    for (int k = kGenerations - 2; k >= 0; --k) {
        if (!taken.contains(nameOf(k)) || !QFileInfo(generationPath(b, k)).isDir())
            continue;
        if (taken.contains(nameOf(k + 1))) {
            const QString aside = QFileInfo(uniqueName(generationPath(b, 0) + QStringLiteral(".old"))).fileName();
            move(nameOf(k + 1), aside);
            asides.append(aside);
        }
        move(nameOf(k), nameOf(k + 1));
    }
    move(QStringLiteral("Korvening.new"), nameOf(0));

    const QString journal = rotationJournal(b);
    if (const auto written =
            safe_write::writeFile(journal, journalBytes(QStringLiteral("rotation"), stepFields(steps)));
        !written) {
        // A write can fail after its file is in place: the list must go before the copy it names.
        if (removeJournal(journal, ignored))
            dropFresh();
        return finish(false, journal + QStringLiteral(": ") + written.error);
    }
    std::vector<Step> done;
    if (!runSteps(b, steps, &done, error)) {
        // Put back what was moved; when that fails too, the next run finishes the rotation instead.
        const QString reason = error;
        bool undone = true;
        for (auto it = done.rbegin(); it != done.rend() && undone; ++it)
            if (!renameEntry(DataRoot::join(b, it->to), DataRoot::join(b, it->from), error)) {
                out.warnings.append(DataRoot::join(b, it->to) + kRenameFailedInBackup);
                undone = false;
            }
        if (undone && syncFolder(b, error) && removeJournal(journal, error))
            dropFresh();
        return finish(false, reason);
    }
    if (!syncFolder(b, error) || !removeJournal(journal, error))
        return finish(false, error);
    for (const QString& aside : std::as_const(asides)) {
        const QString path = DataRoot::join(b, aside);
        if (!removeTree(path, error) || !removeFile(markerOf(path), error))
            out.warnings.append(path + kDeleteFailed + u'\r' + error);
    }
    pet.lastBackupTime = toDayNumber(now);
    return finish(true);
}

RestorePlan planRestore(const QString& backupFolder, int generation, const QString& dataRoot)
{
    RestorePlan plan;
    if (backupFolder.trimmed().isEmpty() || backupFolder == kNotSet) {
        plan.refusal =
            QStringLiteral("［オプション．．．基本設定．．．保存先］が設定されておりません。復元を中止します。");
        return plan;
    }
    plan.source = generationPath(backupFolder, generation);
    const QString ini = petComIn(plan.source);
    if (generation < 0 || generation >= kGenerations || !QFileInfo(ini).isFile()) {
        plan.refusal =
            backupFolder +
            QStringLiteral("の中を捜しましたがバックアップファイルは見つかりませんでした。復元を中止します。");
        return plan;
    }
    const QString from = generationDataRoot(plan.source);
    const QString root = realFolder(dataRoot).isEmpty() ? dataRoot : realFolder(dataRoot);
    // A data root moved since, and reached through a link at its old path, is still the same one.
    if (!from.isEmpty() && from != root && realFolder(from) != root) {
        plan.otherRoot = from;
        plan.refusal = plan.source + QStringLiteral("は別のデータフォルダー（") + from +
                       QStringLiteral("）のバックアップです。\rこのデータフォルダー（") + root +
                       QStringLiteral("）には復元できません。復元を中止します。");
    }
    const QString date = file_utils::fileDateTime(ini).toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")).left(20);
    plan.question = QStringLiteral("バックアップフォルダー(") + plan.source + u')' + u'\r' +
                    QStringLiteral("バックアップ年月日（") + date + QStringLiteral("）のシステム内容に戻します。") +
                    u'\r' + QStringLiteral("現在の画面データは全て消失します。");
    if (!plan.otherRoot.isEmpty())
        plan.otherRootQuestion = plan.source + QStringLiteral("は別のデータフォルダー（") + from +
                                 QStringLiteral("）のバックアップです。\rこのデータフォルダー（") + root +
                                 QStringLiteral("）に復元しますか？");
    return plan;
}

Outcome restore(const QString& dataRoot, const QString& backupFolder, int generation, bool fast,
                const Progress& progress, bool otherRootAgreed)
{
    Outcome out;
    auto fail = [&](const QString& reason = {}) {
        out.ok = false;
        out.message = reason.isEmpty() ? kRestoreFailed : kRestoreFailed + u'\r' + reason;
        return out;
    };
    out.warnings += recoverInterruptedRestore(dataRoot);
    const Recovery recovered = recoverInterruptedBackup(backupFolder);
    out.warnings += recovered.messages;
    if (!recovered.clear)
        return fail();
    const RestorePlan plan = planRestore(backupFolder, generation, dataRoot);
    if (!plan.refusal.isEmpty() && !(otherRootAgreed && !plan.otherRoot.isEmpty())) {
        out.message = plan.refusal;
        return out;
    }
    const QString root = realFolder(dataRoot);
    const QString b = realFolder(backupFolder);
    if (const QString refused = placesRefused(dataRoot, backupFolder, root, b); !refused.isEmpty())
        return fail(refused);
    if (present(swapFor(root).journal))
        return fail(failureOf(swapFor(root).journal, EEXIST));
    if (const QString pending = finishDataRootChange(root, out.warnings); !pending.isEmpty())
        return fail(pending);
    const QString source = generationPath(b, generation);

    // The new data root: a copy of the data root with the generation copied over it.
    const QByteArray skip = isInside(b, root) ? enc(b) : QByteArray();
    std::vector<Entry> rootEntries, generationEntries;
    QString error;
    if (!listTree(enc(root), {}, skip, -1, rootEntries, error) ||
        !listTree(enc(source), {}, {}, -1, generationEntries, error))
        return fail(error);
    std::map<QByteArray, Job> merged;
    for (const Entry& e : rootEntries)
        merged[e.rel] = Job{enc(root), e};
    for (const Entry& e : generationEntries) {
        const bool top = !e.rel.contains('/');
        if (!fast && top && e.type != Entry::Dir) {
            // Besides its folders, a normal copy takes PetCom.ini and the ".txt" files of the generation.
            const QString name = QFile::decodeName(e.rel);
            if (name.compare(QStringLiteral("PetCom.ini"), Qt::CaseInsensitive) != 0 &&
                !name.contains(QStringLiteral(".txt"), Qt::CaseInsensitive))
                continue;
        }
        merged[e.rel] = Job{enc(source), e};
    }
    // Where a file and a folder of the same name met, the generation's won: drop what lay below the other.
    std::vector<Job> jobs;
    jobs.reserve(merged.size());
    QSet<QByteArray> folders;
    for (const auto& [rel, job] : merged) {
        const qsizetype slash = rel.lastIndexOf('/');
        if (slash >= 0 && !folders.contains(rel.left(slash)))
            continue;
        if (job.entry.type == Entry::Dir)
            folders.insert(rel);
        jobs.push_back(job);
    }

    auto finishInPlace = [&] {
        bool committed = false;
        error = restoreInPlace(root, enc(source), jobs, progress, committed);
        if (!error.isEmpty() && !committed)
            return fail(error);
        // Decided: what could not be put in place yet, the journal puts there at the next opening.
        if (!error.isEmpty())
            out.warnings.append(error + u'\r' +
                                QStringLiteral("復元の残りは次回の起動で完了します。"));
        return Outcome{};
    };
    auto cleanUp = [&] {
        out.warnings += keptUnlisted(enc(root), enc(source), jobs);
        const QString oldProgram = file_utils::resolvePath(DataRoot(root).file(QStringLiteral("KorvenaOld.exe")));
        if (present(oldProgram) && !removeFile(oldProgram, error))
            out.warnings.append(oldProgram + QStringLiteral("の削除に失敗しました。") + u'\r' + error);
        out.ok = true;
        return out;
    };
    if (!swapPossible(root)) {
        if (const Outcome failed = finishInPlace(); !failed.message.isEmpty())
            return failed;
        return cleanUp();
    }

    Swap s = swapFor(root);
    const QString parent = QFileInfo(root).absolutePath();
    if (!skip.isEmpty()) {
        s.carriedFrom = b;
        s.carriedTo = s.staging + b.mid(root.size());
    }
    error = copyInto(s.staging, jobs, progress);
    QString ignored;
    if (!error.isEmpty()) {
        removeTree(s.staging, ignored);
        return fail(error);
    }
    if (const auto written =
            safe_write::writeFile(s.journal, journalBytes(QStringLiteral("restore"), {s.carriedFrom, s.carriedTo}));
        !written) {
        if (removeJournal(s.journal, ignored))
            removeTree(s.staging, ignored);
        return fail(s.journal + QStringLiteral(": ") + written.error);
    }
    auto abandon = [&](const QString& reason) {
        undoSwap(s, out.warnings);
        return fail(reason);
    };
    if (!s.carriedFrom.isEmpty()) {
        const QString carriedParent = QFileInfo(s.carriedTo).absolutePath();
        if (!QFileInfo(carriedParent).isDir() && (!stepAllowed() || !QDir().mkpath(carriedParent)))
            return abandon(failureOf(carriedParent, errno ? errno : EIO));
        if (!renameEntry(s.carriedFrom, s.carriedTo, error))
            return abandon(error);
    }
    if (!renameEntry(root, s.old, error)) {
        // The data root cannot be moved (in use as a mount point, no right to its parent): once the swap is
        // undone, the restore goes into it instead.
        if (!swapRefused(errno))
            return abandon(error);
        const QString refused = error;
        QStringList undoWarnings;
        if (!undoSwap(s, undoWarnings)) {
            out.warnings += undoWarnings;
            return fail(refused);
        }
        if (const Outcome failed = finishInPlace(); !failed.message.isEmpty())
            return failed;
        return cleanUp();
    }
    if (!renameEntry(s.staging, root, error) || !syncFolder(parent, error))
        return abandon(error);

    // The new data root is in place for good: what is left is cleaning up.
    if (!removeJournal(s.journal, error))
        out.warnings.append(s.journal + kDeleteFailed + u'\r' + error);
    if (!removeTree(s.old, error))
        out.warnings.append(s.old + kDeleteFailed + u'\r' + error);
    return cleanUp();
}

QString restoreMarkerPath(const QString& documentsDir)
{
    return DataRoot::join(documentsDir, QStringLiteral("tempRestore.txt"));
}

QString writeRestoreMarker(const QString& documentsDir)
{
    const QString path = restoreMarkerPath(documentsDir);
    QDir().mkpath(documentsDir);
    const auto written = safe_write::writeFile(path, QByteArrayLiteral("restore\r\n"));
    if (written)
        return {};
    return path + QStringLiteral("の書き込みに失敗しました。次の起動時に自動バックアップが行われます。") + u'\r' +
           written.error;
}

StartupBackup startupBackupCheck(const QString& documentsDir, PetComSettings& pet, const QDateTime& now)
{
    const QString marker = file_utils::resolvePath(restoreMarkerPath(documentsDir));
    if (QFileInfo::exists(marker)) {
        QFile::remove(marker);
        pet.lastBackupTime = toDayNumber(now);
        return StartupBackup::AfterRestore;
    }
    if (dailyBackupDue(pet.lastBackupTime, pet.dailyBackupTime, now) && flagAt(pet.optionFlags, 3) == u'1')
        return StartupBackup::Due;
    return StartupBackup::None;
}

} // namespace backup
