#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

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

// Copies the file source to target through the same steps (content streamed, not held in memory).
Result copyFile(const QString& source, const QString& target);

// Test seam: makes the next writes fail at the given step. Only tests set it.
enum class Fault { None, Write, Sync, Rename };
void setFault(Fault fault);

} // namespace safe_write
