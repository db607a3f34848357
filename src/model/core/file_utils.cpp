/*
 * File helpers that accept letter-case differences in paths: resolvePath finds an existing file
 * whose name differs only in case. The other helpers pass their paths through it before reading,
 * copying or deleting. Copy and delete failures come back as message text, empty on success;
 * exists, present and fileDateTime return plain values instead.
 */
#include "model/core/file_utils.h"
#include "model/core/data_root.h"

#include "model/core/safe_write.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSysInfo>

namespace file_utils {

QString resolvePath(const QString& path)
{
    // A path that exists as given, or an empty one, is returned at once without scanning folders.
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    // Walk down from the first existing ancestor, matching each missing part without letter case.
    const QString clean = QDir::cleanPath(path);
    QStringList parts = clean.split(u'/');
    QString current = clean.startsWith(u'/') ? QStringLiteral("/") : QString();
    qsizetype i = 0;
    if (clean.startsWith(u'/'))
        i = 1;
    // Each part is tried as spelled first, then against the folder's entries, hidden and system
    // ones included. For "Data/BIRD/a.csv" with a folder "data" on disk, the first part resolves
    // to "data" and the walk goes on from there.
    for (; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const QString candidate = DataRoot::join(current, part);
        if (QFileInfo::exists(candidate)) {
            current = candidate;
            continue;
        }
        const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
        QString match;
        const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QString& e : entries)
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                match = e;
                break;
            }
        // When a part has no match, the original path comes back unchanged rather than a partly
        // resolved one.
        if (match.isEmpty())
            return path;
        current = DataRoot::join(current, match);
    }
    return current;
}

bool exists(const QString& path)
{
    return QFileInfo::exists(resolvePath(path));
}

bool present(const QString& path)
{
    const QFileInfo info(resolvePath(path));
    // A symbolic link whose target is missing still counts as present, unlike with exists.
    return info.exists() || info.isSymLink();
}

namespace {

// Files of the folder of pattern that match its wildcard, letter case ignored.
QFileInfoList matchingFiles(const QString& pattern)
{
    const QFileInfo info(pattern);
    const QDir dir(resolvePath(info.absolutePath()));
    QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System;
    // The wildcard is the file-name part of pattern; the folder is resolved for letter case, and
    // the names sort ignoring case.
    return dir.entryInfoList(QStringList{info.fileName()}, filters, QDir::Name | QDir::IgnoreCase);
}

} // namespace

QString copyMatchingFiles(const QString& pattern, const QString& folder)
{
    const QString ending = pattern.right(4).toLower();
    for (const QFileInfo& f : matchingFiles(pattern)) {
        // A file is copied only when its lower-cased name contains the lower-cased last four
        // characters of pattern, such as ".csv" for "*.CSV". The first failed copy ends the loop.
        if (!f.fileName().toLower().contains(ending))
            continue;
        const auto r = safe_write::copyFile(f.absoluteFilePath(), resolvePath(DataRoot::join(folder, f.fileName())));
        if (!r)
            return f.absoluteFilePath() + QStringLiteral(": ") + r.error;
    }
    return {};
}

QString deleteMatchingFiles(const QString& pattern)
{
    for (const QFileInfo& f : matchingFiles(pattern)) {
        // The loop stops at the first file that cannot be removed, and files removed before it
        // stay deleted.
        if (!QFile::remove(f.absoluteFilePath()))
            return f.absoluteFilePath() + QStringLiteral("の削除に失敗しました。");
    }
    return {};
}

QString deleteFolderTree(const QString& path)
{
    QDir dir(resolvePath(path));
    // A missing folder is not an error and gives an empty result.
    if (!dir.exists())
        return {};
    if (!dir.removeRecursively())
        return QStringLiteral("ホルダ及びファイル削除に失敗しました。");
    return {};
}

QString copyFolderTree(const QString& source, const QString& target,
                       const std::function<bool(qint64 done, qint64 total)>& progress)
{
    const QDir src(resolvePath(source));
    if (!src.exists())
        return source + QStringLiteral(": ") + QStringLiteral("ホルダがありません。");
    QStringList files;
    QStringList dirs;
    QDirIterator it(src.absolutePath(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        const QString rel = src.relativeFilePath(fi.absoluteFilePath());
        // Symbolic links to folders land in neither list and are not copied. All folders are
        // created before any file, so each copy has its parent folder.
        if (fi.isDir() && !fi.isSymLink())
            dirs.append(rel);
        else if (fi.isFile())
            files.append(rel);
    }
    const QDir dst(target);
    if (!QDir().mkpath(dst.absolutePath()))
        return target + QStringLiteral(": ") + QStringLiteral("ホルダが作成できません。");
    for (const QString& d : std::as_const(dirs))
        if (!dst.mkpath(d))
            return dst.filePath(d) + QStringLiteral(": ") + QStringLiteral("ホルダが作成できません。");
    qint64 done = 0;
    for (const QString& f : std::as_const(files)) {
        const auto r = safe_write::copyFile(src.filePath(f), dst.filePath(f));
        if (!r)
            return src.filePath(f) + QStringLiteral(": ") + r.error;
        ++done;
        // progress receives the files copied so far and the total. Returning false stops the copy
        // and leaves the files already copied in place.
        if (progress && !progress(done, files.size()))
            return QStringLiteral("中止しました。");
    }
    return {};
}

QDateTime fileDateTime(const QString& path)
{
    const QFileInfo info(resolvePath(path));
    return info.exists() ? info.lastModified() : QDateTime();
}

QString operatingSystemName()
{
    const QString name = QSysInfo::prettyProductName();
    // An empty or "unknown" product name is reported with a fixed Japanese text instead.
    if (name.isEmpty() || name.compare(QStringLiteral("unknown"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("不明");
    return name;
}

} // namespace file_utils
