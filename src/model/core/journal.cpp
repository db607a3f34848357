#include "model/core/journal.h"

#include "model/core/data_root.h"
#include "model/core/safe_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace journal {

namespace {

const QByteArray kHeader = QByteArrayLiteral("korvena-journal 1");

QString g_dataRoot;

// A path below the data root, without "." or ".." parts; empty when it is not one.
QString relativeTo(const QString& dataRoot, const QString& path)
{
    const QString rel = QDir(dataRoot).relativeFilePath(QFileInfo(path).absoluteFilePath());
    if (rel.isEmpty() || QDir::isAbsolutePath(rel))
        return {};
    for (const QString& part : rel.split(u'/'))
        if (part.isEmpty() || part == u"." || part == u"..")
            return {};
    return rel;
}

bool syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

void setDataRoot(const QString& dataRoot)
{
    g_dataRoot = dataRoot.isEmpty() ? QString() : QFileInfo(dataRoot).absoluteFilePath();
}

QString dataRoot()
{
    return g_dataRoot;
}

QString path(const QString& dataRoot)
{
    return DataRoot::join(dataRoot, QStringLiteral(".korvena-journal"));
}

QByteArray encode(const QString& dataRoot, const QList<std::pair<QString, QString>>& steps)
{
    QByteArray bytes = kHeader + '\n';
    for (const auto& [temp, target] : steps)
        bytes += relativeTo(dataRoot, temp).toUtf8() + '\t' + relativeTo(dataRoot, target).toUtf8() + '\n';
    return bytes;
}

bool decode(const QString& dataRoot, const QByteArray& bytes, QList<std::pair<QString, QString>>& steps)
{
    steps.clear();
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.value(0) != kHeader)
        return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const QList<QByteArray> parts = lines[i].split('\t');
        if (parts.size() != 2)
            return false;
        const QString temp = DataRoot::join(dataRoot, QString::fromUtf8(parts[0]));
        const QString target = DataRoot::join(dataRoot, QString::fromUtf8(parts[1]));
        // Only a temporary file of this program beside its target, both inside the data root.
        const QFileInfo t(temp);
        if (relativeTo(dataRoot, temp).isEmpty() || relativeTo(dataRoot, target).isEmpty() ||
            t.absolutePath() != QFileInfo(target).absolutePath() || !safe_write::isTemporaryName(t.fileName()))
            return false;
        steps.append({temp, target});
    }
    return true;
}

Recovery recover(const QString& dataRoot)
{
    Recovery r;
    const QString file = path(dataRoot);
    QFile f(file);
    if (!f.exists())
        return r;
    r.found = true;
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = file + QStringLiteral(" を読み込めません。");
        return r;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    QList<std::pair<QString, QString>> steps;
    if (!decode(dataRoot, bytes, steps)) {
        // Not a journal of this program: left alone, and named.
        r.error = file + QStringLiteral(" は保存の記録として読めません。");
        return r;
    }
    for (const auto& [temp, target] : steps) {
        const QByteArray from = QFile::encodeName(temp);
        if (::access(from.constData(), F_OK) != 0)
            continue; // renamed before the stop
        if (::rename(from.constData(), QFile::encodeName(target).constData()) != 0 ||
            !syncFolder(QFileInfo(target).absolutePath())) {
            r.error = target + QStringLiteral(" を完成できません。") + QString::fromLocal8Bit(std::strerror(errno));
            return r;
        }
        r.finished.append(target);
    }
    if (::unlink(QFile::encodeName(file).constData()) != 0 || !syncFolder(dataRoot))
        r.error = file + QStringLiteral(" を削除できません。");
    return r;
}

QString recoveryMessage(const Recovery& r)
{
    if (!r.found)
        return {};
    QString text;
    if (!r.finished.isEmpty())
        text = QStringLiteral("前回中断された保存を完了しました。\r") + r.finished.join(u'\r');
    if (!r.error.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("\r")) + QStringLiteral("中断された保存を完了できません。\r") +
                r.error;
    return text;
}

} // namespace journal
