#include "model/core/journal.h"

#include "model/core/data_root.h"
#include "model/core/safe_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace journal {

namespace {

const QByteArray kHeader = QByteArrayLiteral("korvena-journal 1");
const QByteArray kRename = QByteArrayLiteral("mv");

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

bool present(const QByteArray& path)
{
    struct stat st = {};
    return ::lstat(path.constData(), &st) == 0;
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

QByteArray encode(const QString& dataRoot, const QList<Step>& steps)
{
    QByteArray bytes = kHeader + '\n';
    for (const Step& step : steps)
        bytes += (step.rename ? kRename + '\t' : QByteArray()) + relativeTo(dataRoot, step.from).toUtf8() + '\t' +
                 relativeTo(dataRoot, step.to).toUtf8() + '\n';
    return bytes;
}

bool decode(const QString& dataRoot, const QByteArray& bytes, QList<Step>& steps)
{
    steps.clear();
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.value(0) != kHeader)
        return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        QList<QByteArray> parts = lines[i].split('\t');
        const bool rename = parts.size() == 3 && parts[0] == kRename;
        if (rename)
            parts.removeFirst();
        if (parts.size() != 2)
            return false;
        const QString from = DataRoot::join(dataRoot, QString::fromUtf8(parts[0]));
        const QString to = DataRoot::join(dataRoot, QString::fromUtf8(parts[1]));
        // Both inside the data root and in one folder: a temporary file of this program beside its
        // target, or a new name for a file or folder beside the old one.
        const QFileInfo f(from);
        const QFileInfo t(to);
        if (relativeTo(dataRoot, from).isEmpty() || relativeTo(dataRoot, to).isEmpty() ||
            f.absolutePath() != t.absolutePath() || f.fileName() == t.fileName() ||
            (!rename && !safe_write::isTemporaryName(f.fileName())))
            return false;
        steps.append({from, to, rename});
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
    QList<Step> steps;
    if (!decode(dataRoot, bytes, steps)) {
        // Not a journal of this program: left alone, and named.
        r.error = file + QStringLiteral(" は保存の記録として読めません。");
        return r;
    }
    for (const Step& step : steps) {
        const QByteArray from = QFile::encodeName(step.from);
        const QByteArray to = QFile::encodeName(step.to);
        if (!present(from))
            continue; // done before the stop
        // A rename never replaces anything: what is there by now is not ours to remove.
        const int err = step.rename && present(to)                        ? EEXIST
                        : ::rename(from.constData(), to.constData()) != 0 ? errno
                        : !syncFolder(QFileInfo(step.to).absolutePath())  ? errno
                                                                          : 0;
        if (err != 0) {
            r.error = step.to + QStringLiteral(" を完成できません。") + QString::fromLocal8Bit(std::strerror(err));
            return r;
        }
        r.finished.append(step.to);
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
    // A restore into the data root may have put thousands of files in place: the first ones are named.
    constexpr qsizetype kNamed = 20;
    if (!r.finished.isEmpty())
        text = QStringLiteral("前回中断された保存を完了しました。\r") + r.finished.mid(0, kNamed).join(u'\r') +
               (r.finished.size() > kNamed ? QStringLiteral("\rほか%1個").arg(r.finished.size() - kNamed) : QString());
    if (!r.error.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("\r")) +
                QStringLiteral("中断された保存を完了できません。\r") + r.error;
    return text;
}

} // namespace journal
