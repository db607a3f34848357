#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// File and folder operations shared by many windows. Each returns an empty text on success, else the
// message to show the user.
namespace file_utils {

// The existing path that matches path when letter case is ignored (data folders may come from
// Windows, where "petKind" and "PetKind" are the same folder); path itself when none exists.
QString resolvePath(const QString& path);

// True when path exists, letter case ignored.
bool exists(const QString& path);

// True when path exists or is a link to something that is gone: a file a reader must report as
// unreadable rather than take for missing.
bool present(const QString& path);

// Copies every file matching pattern (a folder and a wildcard such as "/data/*.txt") whose
// lower-case name contains the pattern's last four characters into folder, overwriting.
QString copyMatchingFiles(const QString& pattern, const QString& folder);

// Deletes every file matching pattern; a failure names the file: path + "の削除に失敗しました。".
QString deleteMatchingFiles(const QString& pattern);

// Deletes a folder with everything in it: "ホルダ及びファイル削除に失敗しました。" on failure.
QString deleteFolderTree(const QString& path);

// Copies the folder source into target (created when missing), file by file through the safe writes.
// progress(done, total) is called after each file and may return false to stop. Returns the first
// failure as "path: reason", empty on success.
QString copyFolderTree(const QString& source, const QString& target,
                       const std::function<bool(qint64 done, qint64 total)>& progress = {});

// Date and time of the last change of a file (invalid when it does not exist).
QDateTime fileDateTime(const QString& path);

// The name of the running operating system, "不明" when it cannot be told.
QString operatingSystemName();

} // namespace file_utils
