/*
 * Works out where the program's own files and the user's data live. A folder beside the executable
 * that holds a "help" folder marks a portable tree. That one test picks the system folder and,
 * when the tree is writable and outside /usr and /opt, also the default data root. dataRoot takes
 * a command-line or environment override first and falls back to the default only when neither
 * gives one.
 */
#include "core/app_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace app_paths {
namespace {

// A "help" folder beside the executable is the only sign of a portable tree; the cleaned path goes
// through unchanged.
bool isPortableTree(const QString& executableDir)
{
    return QFileInfo(executableDir + QStringLiteral("/help")).isDir();
}

} // namespace

QString documentsLocation()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath() + QStringLiteral("/Documents");
    return docs;
}

QString documentsDir()
{
    const QString docs = documentsLocation();
    QDir().mkpath(docs);
    return docs;
}

QString systemDirFor(const QString& executableDir)
{
    if (isPortableTree(executableDir))
        return QDir::cleanPath(executableDir);
    // An installed program in <prefix>/bin finds its files in <prefix>/share/korvena; for example
    // /usr/bin gives /usr/share/korvena.
    return QDir::cleanPath(executableDir + QStringLiteral("/../share/korvena"));
}

QString dataRootOverride(const QStringList& arguments)
{
    // Starts at 1 to skip the program name. The first matching argument wins. A trailing
    // "--data-root" with no value after it is passed over.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QStringLiteral("--data-root") && i + 1 < arguments.size())
            return QDir::cleanPath(QDir(arguments[i + 1]).absolutePath());
        // 12 is the length of "--data-root=", so the rest of the argument is the folder.
        if (a.startsWith(QStringLiteral("--data-root=")))
            return QDir::cleanPath(QDir(a.mid(12)).absolutePath());
    }
    // The command line wins over the environment; both are made absolute and cleaned.
    const QString env = qEnvironmentVariable("KORVENA_DATA_ROOT");
    if (!env.isEmpty())
        return QDir::cleanPath(QDir(env).absolutePath());
    return {};
}

QString defaultDataRoot(const QString& executableDir, const QString& documents)
{
    const QString dir = QDir::cleanPath(QDir(executableDir).absolutePath());
    // Checked on the cleaned absolute path, so a relative executable folder is still matched
    // against /usr/ and /opt/.
    const bool systemFolder = dir.startsWith(QStringLiteral("/usr/")) || dir.startsWith(QStringLiteral("/opt/"));
    if (isPortableTree(dir) && !systemFolder && QFileInfo(dir).isWritable())
        return dir;
    return QDir::cleanPath(documents + QStringLiteral("/Korvening"));
}

QString dataRoot(const QStringList& arguments, const QString& executableDir, const QString& documents)
{
    const QString given = dataRootOverride(arguments);
    return given.isEmpty() ? defaultDataRoot(executableDir, documents) : given;
}

} // namespace app_paths
