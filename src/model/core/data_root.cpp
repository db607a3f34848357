/*
 * Builds paths in a data root and maps paths stored elsewhere onto it: join puts exactly one slash
 * between a folder and a name, and classIndex places the mid class's index file in the mid class
 * folder. anchoredPath and localPath both strip a drive prefix and backslashes first. Each then
 * keeps the path when it is usable here. Otherwise each cuts it to the part from the first big
 * class folder on and joins that part to the root.
 */
#include "model/core/data_root.h"

#include "model/core/file_utils.h"
#include "model/master/class_tree.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

// No separator is added when folder is empty, so join("", "a") is "a". None is added when folder
// already ends in '/', so join("x/", "a") and join("x", "a") both give "x/a".
QString DataRoot::join(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

QByteArray DataRoot::join(const QByteArray& folder, const QByteArray& name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith('/'))
        return folder + name;
    return folder + '/' + name;
}

QString DataRoot::classIndex(const QString& big, const QString& mid) const
{
    return inMid(big, mid, data_files::classIndex(mid));
}

namespace {

// The stored path with "/" separators and without a drive prefix.
QString withoutDrive(const QString& stored)
{
    QString p = stored;
    p.replace(u'\\', u'/');
    // A colon as the second character marks a drive: "C:\a\b" becomes "C:/a/b" and then "/a/b".
    if (p.size() >= 2 && p[1] == u':')
        p = p.mid(2);
    return p;
}

// The part of a path from its big class folder on ("鳥類/フィンチ/十姉妹.csv"); empty without one.
QString fromBigClass(const QString& path)
{
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (bigClassIndexOf(parts[i]) >= 0)
            return parts.mid(i).join(u'/');
    }
    return {};
}

bool isBelow(const QString& path, const QString& folder)
{
    return !folder.isEmpty() && path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace

QString DataRoot::anchoredPath(const QString& stored) const
{
    if (stored.isEmpty())
        return stored;
    const QString p = withoutDrive(stored);
    const QFileInfo rootInfo(m_root);
    // Being inside is tested on cleaned absolute paths and again on canonical ones, so a root
    // reached through a link still counts. canonicalFilePath is empty for a missing file, and
    // isBelow then fails the second test.
    const bool inside =
        isBelow(QDir::cleanPath(QFileInfo(p).absoluteFilePath()), QDir::cleanPath(rootInfo.absoluteFilePath())) ||
        isBelow(QFileInfo(p).canonicalFilePath(), rootInfo.canonicalFilePath());
    if (inside)
        return file_utils::resolvePath(p);
    const QString below = fromBigClass(p);
    return below.isEmpty() ? QString() : file(below);
}

QString DataRoot::localPath(const QString& stored) const
{
    if (stored.isEmpty())
        return stored;
    const QString p = withoutDrive(stored);
    // A stored path that exists, in any letter case, is kept whole. Unlike anchoredPath, a path
    // with no big class folder comes back drive-stripped rather than empty.
    if (QFileInfo::exists(p) || file_utils::exists(p))
        return file_utils::resolvePath(p);
    const QString below = fromBigClass(p);
    return below.isEmpty() ? p : file(below);
}
