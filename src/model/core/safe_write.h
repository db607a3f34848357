#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

// The one way this program writes a file: the new content goes into a temporary file in the same
// folder, is flushed and synced, and only then renamed over the target; the folder is synced last.
// A failure at any step removes the temporary file and leaves the old file exactly as it was.
namespace safe_write {

struct Result
{
    bool ok = true;
    QString error; // the system's description of the failure, for the caller's message
    // Failed, yet decided: the new contents are in place, or will be put in place by the journal when the
    // data root is next opened. A caller must not undo its other steps then.
    bool committed = false;

    explicit operator bool() const { return ok; }
};

// Writes bytes to path.
Result writeFile(const QString& path, const QByteArray& bytes);

// Writes several files as one: every content is written and synced under its temporary name first, and
// only when all of them are there are they renamed over their targets. Inside the data root of the journal
// (journal.h) the renames are recorded first, so that a stop between two of them is finished at the next
// opening; a failure before that leaves every old file as it was. Elsewhere a failed rename puts the files
// already renamed back.
Result writeFiles(const QList<std::pair<QString, QByteArray>>& files);

// Renames files or folders (each from → to beside it, never over anything) and writes files, as one change
// as writeFiles makes it: the renames are made first, in their order, and the files' paths are given as
// they are after them. Inside the data root of the journal the renames are recorded with the files.
// failedRename: the old name of a rename that failed and was not made, else left empty.
Result renameAndWriteFiles(const QList<std::pair<QString, QString>>& renames,
                           const QList<std::pair<QString, QByteArray>>& files, QString* failedRename = nullptr);

// Copies the file source to target through the same steps (content streamed, not held in memory).
Result copyFile(const QString& source, const QString& target);

// Copies files (source → target, every target inside root) as one change through the journal of root,
// as writeFiles writes them: each content is streamed into a temporary file beside its target, with the
// source's modification time, and only when all are there are they renamed, the journal recorded first.
// progress gets the size of each file copied.
using Progress = std::function<void(qint64 bytes)>;
Result copyFiles(const QString& root, const QList<std::pair<QString, QString>>& files, const Progress& progress = {});

// Test seam: makes the next writes fail at the given step, after letting the first spared writes
// through. Only tests set it.
enum class Fault { None, Write, Sync, Rename };
void setFault(Fault fault, int spared = 0);

// Test seam over every call that changes a file or folder here and in the backups: the hook is called
// before each such call and returns 0 to let it run, or the error number it is to fail with. A test may
// also end the process inside it, to see what a crash at that point leaves.
void setStepHook(std::function<int()> hook);
// 0 when the next file-changing call may run, else the error number to fail it with.
int stepFault();

// Names of the temporary files of the writes above: ".<name>.tmp-XXXXXX".
bool isTemporaryName(const QString& fileName);
// A file or folder that is deleted as part of a change is first renamed aside (beside it, to a free name
// of this form) with the change's other steps, and removed once the change is in place.
QString asideName(const QString& path);
bool isAsideName(const QString& fileName);

// Removes the temporary files that writes cut off by a crash left in the folder tree, and what deletions
// cut off left aside (the program writes nothing there while it calls this). Nothing is removed while the
// folder holds a journal that is not finished (journal.h). Returns the paths that could not be removed.
QStringList removeLeftovers(const QString& folder);

} // namespace safe_write
