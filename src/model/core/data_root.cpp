#include "model/core/data_root.h"

#include "model/core/file_utils.h"
#include "model/master/class_tree.h"

#include <QFileInfo>
#include <QStringList>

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

QString DataRoot::localPath(const QString& stored) const
{
    if (stored.isEmpty())
        return stored;
    QString p = stored;
    p.replace(u'\\', u'/');
    if (p.size() >= 2 && p[1] == u':')
        p = p.mid(2);
    if (QFileInfo::exists(p) || file_utils::exists(p))
        return file_utils::resolvePath(p);
    const QStringList parts = p.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (bigClassIndexOf(parts[i]) < 0)
            continue;
        return file(parts.mid(i).join(u'/'));
    }
    return p;
}
