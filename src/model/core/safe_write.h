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

    explicit operator bool() const { return ok; }
};

// Writes bytes to path.
Result writeFile(const QString& path, const QByteArray& bytes);

// Writes several files as one: every content is written and synced under its temporary name first, and
// only when all of them are there are they renamed over their targets. A failure leaves every old file
// as it was (files already renamed are put back).
Result writeFiles(const QList<std::pair<QString, QByteArray>>& files);

// Copies the file source to target through the same steps (content streamed, not held in memory).
Result copyFile(const QString& source, const QString& target);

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
// Removes the temporary files that writes cut off by a crash left in the folder tree (the program
// writes nothing there while it calls this). Returns the paths that could not be removed.
QStringList removeLeftovers(const QString& folder);

} // namespace safe_write
