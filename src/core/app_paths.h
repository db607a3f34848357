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

} // namespace app_paths
