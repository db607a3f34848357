/*
 * Backs up a data root into rotating generation folders under a backup folder and restores one of
 * them back. A backup lists the data root tree and copies it into Korvening.new. It syncs and
 * checks the copy, shifts the older generations up by renames (undone on failure) and renames the
 * new copy to Korvening. A restore may first swap the chosen generation into the Korvening name.
 * It then copies into a staging folder beside the data root and swaps that in by two renames.
 * Renames never replace anything, and setFailAfter makes a chosen forward step fail. Times are
 * stored as day numbers counted from 1899-12-30.
 */
#include "core/backup.h"

#include "core/file_utils.h"
#include "core/safe_write.h"
#include "core/settings_files.h"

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
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace backup {
namespace {

// Day numbers count from this day, with the time of day as fraction; for example 1900-01-01 12:00
// is 2 days plus 0.5, which gives 2.5.
const QDate kDayZero(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;
// A backup folder spelled "non" counts as no folder set, the same as a blank one.
const QString kNotSet = QStringLiteral("non");
const QString kRenameFailedInBackup = QStringLiteral("の変更に失敗しました。バックアップ異常です。");
const QString kRenameFailedInRestore = QStringLiteral("の変更に失敗しました。エクスプローラにて復元して下さい。");
const QString kRestoreFailed = QStringLiteral("システム復元に失敗しました。");

// -1 turns the seam off. With n ≥ 0 the next n counted steps pass and the one after fails; for
// example 2 lets two steps pass and fails the third, after which the seam is off again.
int g_failAfter = -1;

// One counted step for the test seam; true when this one is to fail.
bool seamFails()
{
    if (g_failAfter < 0)
        return false;
    if (g_failAfter == 0) {
        g_failAfter = -1;
        return true;
    }
    --g_failAfter;
    return false;
}

QByteArray enc(const QString& path)
{
    return QFile::encodeName(path);
}

// Equality counts as inside. The '/' keeps "/a/bc" from counting as inside "/a/b".
bool isInside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + u'/');
}

// The real path of an existing folder (symbolic links resolved), empty when it does not exist.
QString realFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() ? info.canonicalFilePath() : QString();
}

// Tries base, then base2, base3 and so on. For example, with "X.old" taken the result is "X.old2".
// A dangling link also counts as taken, because of the isSymLink test.
QString uniqueName(const QString& base)
{
    QString name = base;
    for (int i = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++i)
        name = base + QString::number(i);
    return name;
}

// Renames a folder, never replacing what is at the new name. Only forward steps count for the test
// seam: the steps that put things back must not be made to fail by it.
bool renameFolder(const QString& from, const QString& to, bool counted)
{
    if (counted && seamFails())
        return false;
    const QByteArray a = enc(from), b = enc(to);
    // RENAME_NOREPLACE makes the call fail with EEXIST instead of replacing what lies at the new
    // name.
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL or ENOSYS mean the flag is not supported here. Any other error is a real failure and
    // is returned as such.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A filesystem without the no-replace flag: look first.
    struct stat st = {};
    // lstat, so even a dangling link at the new name makes the rename refuse.
    if (::lstat(b.constData(), &st) == 0)
        return false;
    return ::rename(a.constData(), b.constData()) == 0;
}

// Syncs the folder itself so that renames inside it reach the disk. A folder that cannot be opened
// is passed over without a report.
void syncFolder(const QString& path)
{
    const int fd = ::open(enc(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString systemError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// One item found by listTree. mode and mtime come from lstat, so a link describes itself and not
// its target. size is set only for regular files.
struct Entry
{
    enum Type { Dir, File, Link };
    QByteArray rel; // below the root, '/' separated
    Type type = File;
    qint64 size = 0;
    struct timespec mtime = {};
    mode_t mode = 0;
};

// Lists a folder tree, parents before their content, leaving out the folder skip (an absolute path).
// depthLimit 1 lists the top level only.
bool listTree(const QByteArray& root, const QByteArray& rel, const QByteArray& skip, int depthLimit,
              std::vector<Entry>& out, QString& error)
{
    // Names are sorted bytewise so the order is the same on every run. Sockets, pipes and devices
    // are left out without a report. The first failing opendir or lstat ends the whole walk with
    // its message.
    const QByteArray dirPath = rel.isEmpty() ? root : root + '/' + rel;
    DIR* d = ::opendir(dirPath.constData());
    if (!d) {
        error = QFile::decodeName(dirPath) + QStringLiteral(": ") + systemError(errno);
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
        const QByteArray childRel = rel.isEmpty() ? name : rel + '/' + name;
        const QByteArray full = root + '/' + childRel;
        // skip is compared with root + '/' + rel, so it has to be spelled on the same root path as
        // the one listed.
        if (!skip.isEmpty() && full == skip)
            continue;
        struct stat st = {};
        if (::lstat(full.constData(), &st) != 0) {
            error = QFile::decodeName(full) + QStringLiteral(": ") + systemError(errno);
            return false;
        }
        Entry e;
        e.rel = childRel;
        e.mode = st.st_mode;
        e.mtime = st.st_mtim;
        if (S_ISDIR(st.st_mode)) {
            e.type = Entry::Dir;
            out.push_back(e);
            // Each level counts depthLimit down, so -1 never reaches 1 and the walk has no limit.
            if (depthLimit != 1 && !listTree(root, childRel, skip, depthLimit - 1, out, error))
                return false;
        } else if (S_ISREG(st.st_mode)) {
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

// Copies until end of file. It uses copy_file_range in chunks of up to 1 GiB while the kernel
// supports it for these files. On EXDEV, ENOSYS, EINVAL, EOPNOTSUPP or EPERM it switches for good
// to read/write with a 1 MiB buffer. The null offsets move both files' own offsets, so the
// fallback goes on where the kernel copy stopped. EINTR is retried; any other error goes into err.
bool streamCopy(int in, int out, int& err)
{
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
        // A write may take fewer bytes than asked, so the rest is written until the chunk is gone.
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
    // O_EXCL means the target must not exist yet. It starts as 0600 and gets the source's mode
    // only after the data is in.
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        err = errno;
        ::close(in);
        return false;
    }
    bool ok = true;
    // Each file copy is one counted step, and a seam failure looks like a full disk.
    if (seamFails()) {
        err = ENOSPC;
        ok = false;
    } else {
        ok = streamCopy(in, out, err);
    }
    // The mode and time are set only after a good copy, so no later write can change the time.
    // Access time stays as it is (UTIME_OMIT). Errors from fchmod and futimens are not checked.
    if (ok) {
        ::fchmod(out, e.mode & 07777);
        const struct timespec times[2] = {{0, UTIME_OMIT}, e.mtime};
        ::futimens(out, times);
    }
    // An error reported by close counts only when nothing failed before, so the first error is
    // kept.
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
    if (::mkdir(root.constData(), 0777) != 0)
        return target + QStringLiteral(": ") + systemError(errno);
    const qint64 total = totalSize(jobs);
    qint64 done = 0;
    if (progress)
        progress(0, total);
    for (const Job& j : jobs) {
        const Entry& e = j.entry;
        const QByteArray from = j.sourceRoot + '/' + e.rel;
        const QByteArray to = root + '/' + e.rel;
        int err = 0;
        bool ok = true;
        switch (e.type) {
        case Entry::Dir:
            // errno is read even on success; err is used only when ok is false.
            ok = ::mkdir(to.constData(), 0777) == 0;
            err = errno;
            break;
        case Entry::File:
            ok = copyOneFile(from, to, e, err);
            break;
        case Entry::Link: {
            QByteArray link(4096, '\0');
            const ssize_t n = ::readlink(from.constData(), link.data(), size_t(link.size()));
            // A target that fills the whole buffer may be cut off, so it counts as a failure.
            ok = n >= 0 && n < link.size();
            if (ok) {
                link.truncate(n);
                ok = ::symlink(link.constData(), to.constData()) == 0;
            }
            err = ok ? 0 : (errno ? errno : ENAMETOOLONG);
            break;
        }
        }
        if (!ok)
            return QFile::decodeName(from) + QStringLiteral(": ") + systemError(err);
        if (e.type == Entry::File) {
            done += e.size;
            if (progress)
                progress(done, total);
        }
    }

    const int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return target + QStringLiteral(": ") + systemError(errno);
    // syncfs flushes the whole filesystem that holds target. This is the single sync that
    // copyOneFile leaves the file data to.
    const int synced = ::syncfs(fd);
    const int syncErr = errno;
    ::close(fd);
    if (synced != 0)
        return target + QStringLiteral(": ") + systemError(syncErr);

    // What is on disk now must be what was meant to be copied.
    std::vector<Entry> copied;
    QString error;
    if (!listTree(root, {}, {}, -1, copied, error))
        return error;
    // Paths, types and sizes are compared after sorting, so order does not count. Contents and
    // times are not compared. A file that vanished or appeared in the source meanwhile still
    // copies as listed.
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

QString petComIn(const QString& folder)
{
    return file_utils::resolvePath(petComPath(folder));
}

// Reads "H:MM", or "H" for minute 0. Anything unreadable or out of range gives 05:00. For example
// "7:30" gives 07:30, and both "25:00" and "" give 05:00.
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

// The reverse of toDayNumber. A value that is not finite or lies beyond 3e6 days becomes the zero
// day. For example -1.25 gives whole -1 and 0.25 of a day, so 1899-12-29 06:00.
QDateTime fromDayNumber(double days)
{
    if (!std::isfinite(days) || std::fabs(days) > 3e6)
        days = 0;
    qint64 whole = qint64(std::trunc(days));
    qint64 ms = std::llround(std::fabs(days - double(whole)) * double(kMsPerDay));
    // Rounding may reach a full day, for example 0.9999999999. The surplus then carries into the
    // date, which gives the next day at 00:00.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        whole += days >= 0 ? 1 : -1;
    }
    return QDateTime(kDayZero.addDays(whole), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// t is today at the daily time. No backup is due when the last one is later than t and earlier
// than now. It is also not due when t is still ahead of both now and the last backup. For example,
// with 05:00 and now 09:00, a last backup yesterday at 22:00 is due, but one today at 06:00 is
// not.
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

// Generation 0 is "<folder>/Korvening" and generation g is "Korvening<g>"; for example 2 gives
// Korvening2.
QString generationPath(const QString& backupFolder, int generation)
{
    const QString base = backupFolder + QStringLiteral("/Korvening");
    return generation == 0 ? base : base + QString::number(generation);
}

QString restoreCaption(const QDateTime& fileTime, int generation)
{
    // Generation 0 gets the letter A, generation 1 gets B, and so on, written after "(&".
    return fileTime.toString(QStringLiteral("yy.MM.dd hh:mm:ss")) + QStringLiteral("を復元(&") +
           QChar(u'A' + generation) + u')';
}

// Only generations whose PetCom.ini exists get a new caption with its file time. The others keep
// the caption they had.
std::array<QString, kGenerations> captionsFor(const QString& backupFolder,
                                              const std::array<QString, kGenerations>& current)
{
    std::array<QString, kGenerations> captions = current;
    for (int g = 0; g < kGenerations; ++g) {
        const QString ini = petComIn(generationPath(backupFolder, g));
        if (QFileInfo(ini).isFile())
            captions[size_t(g)] = restoreCaption(file_utils::fileDateTime(ini), g);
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

Outcome backUp(const QString& dataRoot, const QString& folder, PetComSettings& pet, const QDateTime& now,
               const Progress& progress)
{
    Outcome out;
    // Refreshes the captions after success and after failure alike, as long as a backup folder is
    // named.
    auto finish = [&](bool ok) {
        out.ok = ok;
        if (!ok)
            out.message = backupFailedText();
        if (!folder.isEmpty() && folder != kNotSet)
            pet.restoreCaptions = captionsFor(folder, pet.restoreCaptions);
        return out;
    };
    // mkpath creates a missing backup folder; if it cannot, the backup fails.
    if (folder.trimmed().isEmpty() || folder == kNotSet || !QDir().mkpath(folder))
        return finish(false);
    // Both are resolved to real paths, so the clash and inside tests compare like with like.
    const QString root = realFolder(dataRoot);
    const QString b = realFolder(folder);
    if (root.isEmpty() || b.isEmpty() || dataRootClashes(root, b))
        return finish(false);

    // A backup folder inside the data root is not part of the backup.
    const QByteArray skip = isInside(b, root) ? enc(b) : QByteArray();
    const QString fresh = generationPath(b, 0) + QStringLiteral(".new");
    // A Korvening.new left from an earlier run is removed first. If that fails, the mkdir in
    // copyInto would fail too, so the backup stops here.
    if (QFileInfo::exists(fresh) && !file_utils::deleteFolderTree(fresh).isEmpty())
        return finish(false);
    std::vector<Entry> entries;
    QString error;
    if (!listTree(enc(root), {}, skip, -1, entries, error))
        return finish(false);
    error = copyInto(fresh, jobsOf(enc(root), entries), progress);
    if (!error.isEmpty()) {
        file_utils::deleteFolderTree(fresh);
        return finish(false);
    }

    // Move the generations up; the oldest goes aside and is deleted once the new one is in place.
    struct Move
    {
        QString from, to;
    };
    std::vector<Move> moves;
    QStringList aside;
    // Runs the done renames backwards and uncounted, so the seam cannot make them fail. A rename
    // that fails only adds a warning. The fresh copy is deleted, if it is still there.
    auto undoMoves = [&] {
        for (auto it = moves.rbegin(); it != moves.rend(); ++it)
            if (!renameFolder(it->to, it->from, false))
                out.warnings.append(it->to + kRenameFailedInBackup);
        file_utils::deleteFolderTree(fresh);
    };
    auto move = [&](const QString& from, const QString& to) {
        if (!renameFolder(from, to, true)) {
            out.warnings.append(from + kRenameFailedInBackup);
            undoMoves();
            return false;
        }
        moves.push_back({from, to});
        return true;
    };
    // Shifts from the top down, each Korvening<k> to Korvening<k+1>, so every target has been
    // cleared first. Index kGenerations-1 is only ever a target. Whatever lies there is set aside
    // under a unique Korvening.old name.
    for (int k = kGenerations - 2; k >= 0; --k) {
        const QString gk = generationPath(b, k);
        const QString next = generationPath(b, k + 1);
        // A missing generation is skipped, so a gap in the numbers stays a gap.
        if (!QFileInfo(gk).isDir())
            continue;
        if (QFileInfo::exists(next)) {
            const QString old = uniqueName(generationPath(b, 0) + QStringLiteral(".old"));
            if (!move(next, old))
                return finish(false);
            aside.append(old);
        }
        if (!move(gk, next))
            return finish(false);
    }
    if (!move(fresh, generationPath(b, 0)))
        return finish(false);
    // The renames are made durable before the set-aside generations are deleted.
    syncFolder(b);
    // A set-aside folder that cannot be deleted only adds a warning; the backup still counts as
    // done.
    for (const QString& old : std::as_const(aside)) {
        const QString e = file_utils::deleteFolderTree(old);
        if (!e.isEmpty())
            out.warnings.append(e);
    }
    // Recorded only here, so a failed backup leaves the last backup time as it was.
    pet.lastBackupTime = toDayNumber(now);
    return finish(true);
}

RestorePlan planRestore(const QString& backupFolder, int generation)
{
    RestorePlan plan;
    if (backupFolder.trimmed().isEmpty() || backupFolder == kNotSet) {
        plan.refusal =
            QStringLiteral("［オプション．．．基本設定．．．保存先］が設定されておりません。復元を中止します。");
        return plan;
    }
    // source is set before the checks, so a refused plan may still carry it.
    plan.source = generationPath(backupFolder, generation);
    const QString ini = petComIn(plan.source);
    if (generation < 0 || generation >= kGenerations || !QFileInfo(ini).isFile()) {
        plan.refusal =
            backupFolder +
            QStringLiteral("の中を捜しましたがバックアップファイルは見つかりませんでした。復元を中止します。");
        return plan;
    }
    // The date of the generation's PetCom.ini, shown in the question as the time of the backup.
    const QString date = file_utils::fileDateTime(ini).toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")).left(20);
    plan.question = QStringLiteral("バックアップフォルダー(") + plan.source + u')' + u'\r' +
                    QStringLiteral("バックアップ年月日（") + date + QStringLiteral("）のシステム内容に戻します。") +
                    u'\r' + QStringLiteral("現在の画面データは全て消失します。");
    return plan;
}

Outcome restore(const QString& dataRoot, const QString& backupFolder, int generation, bool fast,
                const Progress& progress)
{
    Outcome out;
    const RestorePlan plan = planRestore(backupFolder, generation);
    if (!plan.refusal.isEmpty()) {
        out.message = plan.refusal;
        return out;
    }
    auto fail = [&](const QString& message) {
        out.ok = false;
        out.message = message;
        return out;
    };
    // Refused like a clashing backup folder, and also when the data root is the filesystem root.
    const QString root = realFolder(dataRoot);
    const QString b = realFolder(backupFolder);
    if (root.isEmpty() || b.isEmpty() || dataRootClashes(root, b) || root == QStringLiteral("/"))
        return fail(kRestoreFailed);

    // The generation to restore is copied from B/Korvening: the newest steps aside for the time of the copy.
    const QString gen0 = generationPath(b, 0);
    const QString source = generationPath(b, generation);
    const QString aside = gen0 + u'X';
    bool movedGen0 = false;
    bool movedSource = false;
    // Generation 0 is copied where it is. For a later one, Korvening goes aside to KorveningX and
    // Korvening<g> takes its name. If the second rename fails, KorveningX is put back.
    if (generation > 0) {
        if (QFileInfo::exists(gen0)) {
            if (!renameFolder(gen0, aside, true))
                return fail(gen0 + kRenameFailedInRestore);
            movedGen0 = true;
        }
        if (!renameFolder(source, gen0, true)) {
            if (movedGen0 && !renameFolder(aside, gen0, false))
                out.warnings.append(aside + kRenameFailedInRestore);
            return fail(source + kRenameFailedInRestore);
        }
        movedSource = true;
    }
    // Runs at most once, because movedSource is cleared. It puts the generation back to its
    // number, then KorveningX back to Korvening. If the first rename fails, it stops and leaves
    // KorveningX aside with a warning.
    auto renameBack = [&] {
        if (!movedSource)
            return;
        movedSource = false;
        if (!renameFolder(gen0, source, false)) {
            out.warnings.append(gen0 + kRenameFailedInRestore);
            return;
        }
        if (movedGen0 && !renameFolder(aside, gen0, false))
            out.warnings.append(gen0 + QStringLiteral("X") + kRenameFailedInRestore);
    };

    const QFileInfo rootInfo(root);
    const QString parent = rootInfo.absolutePath();
    // The staging folder lies beside the data root, in the same parent folder. That lets the final
    // swap be a plain rename.
    const QString staging = root + QStringLiteral(".restore-new");
    auto abandon = [&] {
        file_utils::deleteFolderTree(staging);
        renameBack();
        return fail(kRestoreFailed);
    };
    if (QFileInfo::exists(staging) && !file_utils::deleteFolderTree(staging).isEmpty())
        return abandon();

    std::vector<Entry> generationEntries;
    QString error;
    if (!listTree(enc(gen0), {}, {}, -1, generationEntries, error))
        return abandon();
    std::vector<Job> jobs;
    // A fast restore takes everything from the generation, so the data root's own files are all
    // replaced.
    if (fast) {
        jobs = jobsOf(enc(gen0), generationEntries);
    } else {
        // Sub-folders, PetCom.ini and the ".txt" files come from the generation; the data root keeps
        // its other top-level files.
        QSet<QByteArray> topNames;
        for (const Entry& e : generationEntries) {
            const bool top = !e.rel.contains('/');
            const QString name = QFile::decodeName(e.rel);
            // Top-level files and links of the generation are taken only when named PetCom.ini
            // (any case) or when ".txt" occurs anywhere in the name, so "a.txt.bak" counts too.
            if (top && e.type != Entry::Dir && name.compare(QStringLiteral("PetCom.ini"), Qt::CaseInsensitive) != 0 &&
                !name.contains(QStringLiteral(".txt"), Qt::CaseInsensitive))
                continue;
            if (top)
                topNames.insert(e.rel);
            jobs.push_back(Job{enc(gen0), e});
        }
        std::vector<Entry> rootTop;
        if (!listTree(enc(root), {}, {}, 1, rootTop, error))
            return abandon();
        // Top-level files and links of the data root that the generation did not supply are kept.
        // Its sub-folders are not, because those come from the generation.
        for (const Entry& e : rootTop)
            if (e.type != Entry::Dir && !topNames.contains(e.rel))
                jobs.push_back(Job{enc(root), e});
    }
    error = copyInto(staging, jobs, progress);
    if (!error.isEmpty())
        return abandon();
    // The generation folders get their names back before the data root is touched.
    renameBack();

    // A backup folder inside the data root goes over to the new data root as it is.
    QString carriedFrom, carriedTo;
    // For example, data root /d with backup folder /d/bk moves /d/bk to /d.restore-new/bk, so the
    // backups are not lost in the swap.
    if (isInside(b, root)) {
        carriedFrom = b;
        carriedTo = staging + b.mid(root.size());
        if (!QDir().mkpath(QFileInfo(carriedTo).absolutePath()) || !renameFolder(carriedFrom, carriedTo, true))
            return abandon();
    }
    // Moves the carried backup folder back into the old data root, warning if that fails.
    auto carryBack = [&] {
        if (!carriedFrom.isEmpty() && !renameFolder(carriedTo, carriedFrom, false))
            out.warnings.append(carriedTo + kRenameFailedInRestore);
    };

    // The swap is two renames: the data root moves to a unique ".restore-old" name, then staging
    // takes its place. If the second rename fails, the old data root is moved back.
    const QString old = uniqueName(root + QStringLiteral(".restore-old"));
    if (!renameFolder(root, old, true)) {
        carryBack();
        return abandon();
    }
    if (!renameFolder(staging, root, true)) {
        if (!renameFolder(old, root, false))
            out.warnings.append(old + kRenameFailedInRestore);
        carryBack();
        return abandon();
    }
    // Syncs the parent so that both renames reach the disk before the old data root is deleted.
    syncFolder(parent);

    // An old tree that cannot be deleted only adds a warning; the restore still counts as done.
    const QString e = file_utils::deleteFolderTree(old);
    if (!e.isEmpty())
        out.warnings.append(e);
    // Whether this file existed or was removed is not checked.
    QFile::remove(file_utils::resolvePath(root + QStringLiteral("/KorvenaOld.exe")));
    out.ok = true;
    return out;
}

QString restoreMarkerPath(const QString& documentsDir)
{
    return documentsDir + QStringLiteral("/tempRestore.txt");
}

// startupBackupCheck looks only at whether the marker exists; the content does not matter.
bool writeRestoreMarker(const QString& documentsDir)
{
    QDir().mkpath(documentsDir);
    return bool(safe_write::writeFile(restoreMarkerPath(documentsDir), QByteArrayLiteral("restore\r\n")));
}

StartupBackup startupBackupCheck(const QString& documentsDir, PetComSettings& pet, const QDateTime& now)
{
    // A marker means a restore just ran. It is removed, and now counts as the last backup, so no
    // daily backup is asked for right away.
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

void setFailAfter(int n)
{
    g_failAfter = n;
}

// Acts only when the data root is missing and "<root>.restore-old" is a folder, as after a stop
// between the two renames of restore. Only that exact name is looked for, not the numbered names
// uniqueName can give. Returns an empty string when there is nothing to do, else a message for the
// user.
QString recoverInterruptedRestore(const QString& dataRoot)
{
    const QString old = dataRoot + QStringLiteral(".restore-old");
    if (QFileInfo::exists(dataRoot) || !QFileInfo(old).isDir())
        return {};
    // QDir::rename is used here, so this step goes neither through the seam nor through the
    // no-replace rename.
    if (!QDir().rename(old, dataRoot))
        return old + kRenameFailedInRestore;
    syncFolder(QFileInfo(dataRoot).absolutePath());
    return QStringLiteral("システム復元が途中で終わっていたため、復元前のデータに戻しました。");
}

} // namespace backup
