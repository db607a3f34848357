/*
 * Works out where the program's own files and the user's data root live, and tracks whether the
 * install or update marker has been handled. The data root comes from the command line or
 * environment first, else from defaultDataRoot. A marker is identified by its modification time:
 * installMarkerPending compares it with the first line of instDone.ini in the data root, and
 * markInstallHandled either deletes the marker or writes that line. The file-wide
 * g_programFolderReadOnly flag is read by programFolderWritable, so setting it makes
 * markInstallHandled always take the recording path.
 */
#include "model/core/app_paths.h"
#include "model/core/data_root.h"

#include "model/core/file_utils.h"
#include "model/core/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace app_paths {
namespace {

bool isPortableTree(const QString& executableDir)
{
    // A folder counts as a portable tree only by having a "help" sub-folder beside the executable.
    return QFileInfo(DataRoot::join(executableDir, QStringLiteral("help"))).isDir();
}

bool g_programFolderReadOnly = false;

// Which marker a data root has handled: the time the marker was written (an update writes a new one).
QString handledRecordPath(const QString& dataRoot)
{
    return DataRoot(dataRoot).file(QStringLiteral("instDone.ini"));
}

QStringList markerIdentity(const QString& marker)
{
    // A one-element list: the marker's modification time in UTC with milliseconds, so an update
    // that writes a marker with another time counts as not yet handled.
    return {file_utils::fileDateTime(marker).toUTC().toString(Qt::ISODateWithMs)};
}

} // namespace

QString documentsLocation()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to ~/Documents when Qt reports no documents location.
    if (docs.isEmpty())
        docs = DataRoot::join(QDir::homePath(), QStringLiteral("Documents"));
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
    // For an executable in <prefix>/bin this gives <prefix>/share/korvena, and cleanPath removes
    // the "..".
    return QDir::cleanPath(DataRoot::join(executableDir, QStringLiteral("../share/korvena")));
}

QString dataRootOverride(const QStringList& arguments)
{
    // Starts at 1 to skip the program name. The first matching argument wins, and the command line
    // wins over the environment. A "--data-root" with no value after it is skipped and the search
    // goes on.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QStringLiteral("--data-root") && i + 1 < arguments.size())
            return QDir::cleanPath(QDir(arguments[i + 1]).absolutePath());
        if (a.startsWith(QStringLiteral("--data-root=")))
            return QDir::cleanPath(QDir(a.mid(12)).absolutePath());
    }
    const QString env = qEnvironmentVariable("KORVENA_DATA_ROOT");
    if (!env.isEmpty())
        return QDir::cleanPath(QDir(env).absolutePath());
    return {};
}

QString defaultDataRoot(const QString& executableDir, const QString& documents)
{
    const QString dir = QDir::cleanPath(QDir(executableDir).absolutePath());
    // A plain text prefix test on the cleaned absolute path.
    const bool systemFolder = dir.startsWith(QStringLiteral("/usr/")) || dir.startsWith(QStringLiteral("/opt/"));
    if (isPortableTree(dir) && !systemFolder && QFileInfo(dir).isWritable())
        return dir;
    return QDir::cleanPath(DataRoot::join(documents, QStringLiteral("Korvening")));
}

QString dataRoot(const QStringList& arguments, const QString& executableDir, const QString& documents)
{
    const QString given = dataRootOverride(arguments);
    return given.isEmpty() ? defaultDataRoot(executableDir, documents) : given;
}

QString installMarkerPath(const QString& systemDir)
{
    return file_utils::resolvePath(DataRoot::join(systemDir, QStringLiteral("instDmy.txt")));
}

bool installMarkerPending(const QString& systemDir, const QString& dataRoot)
{
    const QString marker = installMarkerPath(systemDir);
    if (!QFileInfo::exists(marker))
        return false;
    const text_file::ReadResult handled = text_file::readLines(handledRecordPath(dataRoot));
    // A missing or unreadable record counts as pending. mid(0, 1) compares only the first line, so
    // an empty record also counts as pending.
    return !handled.ok || handled.lines.mid(0, 1) != markerIdentity(marker);
}

bool programFolderWritable(const QString& systemDir)
{
    // The share folder of an installation (and of the build tree, which mirrors one) serves every user
    // of it, even when this one may write there: nothing in it is deleted.
    const bool shared = QDir::cleanPath(systemDir).endsWith(QStringLiteral("/share/korvena"));
    return !g_programFolderReadOnly && !shared && QFileInfo(systemDir).isWritable();
}

QString markInstallHandled(const QString& systemDir, const QString& dataRoot)
{
    const QString marker = installMarkerPath(systemDir);
    if (!QFileInfo::exists(marker))
        return {};
    const bool writable = programFolderWritable(systemDir);
    QString message;
    // A successful deletion returns without writing a record. When the deletion fails, the message
    // is kept and the record is written as well.
    if (writable) {
        QFile file(marker);
        if (file.remove())
            return {};
        message = marker + QStringLiteral("の削除に失敗しました。\r") + file.errorString();
    }
    // Recorded so that the next start is not taken for an update again.
    const auto written = text_file::writeLines(handledRecordPath(dataRoot), markerIdentity(marker));
    if (!written) {
        if (!message.isEmpty())
            message += u'\r';
        message += handledRecordPath(dataRoot) + QStringLiteral(": ") + written.error;
    }
    return message;
}

void setProgramFolderReadOnly(bool readOnly)
{
    g_programFolderReadOnly = readOnly;
}

} // namespace app_paths
