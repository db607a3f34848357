#pragma once

#include <QString>
#include <QStringList>

// Where the program's own files and the user's data live.
namespace app_paths {

// The user's documents folder, created when missing.
QString documentsDir();
// The same folder, not created.
QString documentsLocation();

// The folder of the program's data files (help pages, Readme, samples delivered with an update):
// the executable's folder when it holds them (a portable tree), else <prefix>/share/korvena.
QString systemDirFor(const QString& executableDir);

// The data root given on the command line ("--data-root DIR" or "--data-root=DIR") or in the
// environment variable KORVENA_DATA_ROOT; empty when neither gives one.
QString dataRootOverride(const QStringList& arguments);

// The data root when none was given: a portable tree (the program's data beside the executable, in a
// writable folder outside /usr and /opt) is its own data root; an installed program keeps its data in
// <documents>/Korvening.
QString defaultDataRoot(const QString& executableDir, const QString& documents);

// The data root for this run.
QString dataRoot(const QStringList& arguments, const QString& executableDir, const QString& documents);

// An installation or an update leaves the marker instDmy.txt in the program folder, and the next start
// runs the update steps once. An installed program's folder is read-only: there the marker stays, and
// the data root records which marker it has handled (a later update brings a new one).
QString installMarkerPath(const QString& systemDir);
// True while the marker is there and this data root has not handled it yet.
bool installMarkerPending(const QString& systemDir, const QString& dataRoot);
// False for a program folder in which nothing can be deleted (an installed package).
bool programFolderWritable(const QString& systemDir);
// The update steps ran: the marker is deleted from a writable program folder; otherwise, or when the
// deletion fails, the data root records it as handled. Returns the message to show (a failed deletion
// where one was expected), empty otherwise.
QString markInstallHandled(const QString& systemDir, const QString& dataRoot);
// Test seam: the program folder counts as read-only. Only tests set it.
void setProgramFolderReadOnly(bool readOnly);

} // namespace app_paths
