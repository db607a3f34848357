/*
 * Reads and writes the slot link lines and the memory box files as plain line lists through
 * text_file. A file that exists but cannot be read is reported as an error or through the
 * unreadable flag rather than taken as empty, so callers can keep from writing over it. Links are
 * "&"-separated triples, and writers create the folder before writing.
 */
#include "model/pairing/pair_links.h"

#include "model/core/file_utils.h"
#include "model/core/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pairing {

EditLink parseEditLink(const QString& line)
{
    const QStringList parts = line.split(u'&');
    // value() gives empty strings for missing parts, so "a&b" has an empty box; parts after the
    // third are dropped.
    return {parts.value(0), parts.value(1), parts.value(2)};
}

QString editLinkLine(const EditLink& link)
{
    return link.codeBox + u'&' + link.caption + u'&' + link.box;
}

EditLinksRead readEditLinks(const QString& path)
{
    EditLinksRead r;
    if (!file_utils::exists(path))
        return r;
    r.found = true;
    const text_file::ReadResult read = text_file::readLines(path);
    if (!read.ok) {
        r.error = read.error;
        return r;
    }
    r.lines = read.lines;
    return r;
}

bool addDefaultEditLinks(QStringList& lines)
{
    // Any line with the caption pLabel3 counts as the defaults being there, so a second call adds
    // nothing.
    for (const QString& l : std::as_const(lines))
        if (parseEditLink(l).caption == QStringLiteral("pLabel3"))
            return false;
    lines.append(QStringLiteral("eblEdit4&pLabel3&eblEdit3"));
    lines.append(QStringLiteral("eblEdit6&pLabel5&eblEdit5"));
    return true;
}

QStringList upgradedEditLinks(const QStringList& lines)
{
    QStringList out;
    for (QString l : lines) {
        // Names already upgraded stay as they are.
        l.replace(QStringLiteral("eblEdit"), QStringLiteral("Edit"));
        l.replace(QStringLiteral("pLabel"), QStringLiteral("Label"));
        // With both names stepped down, this way back up turns "Edit4&Label3" and
        // "eblEdit4&pLabel3" alike into "eblEdit4&pLabel3".
        l.replace(QStringLiteral("Edit"), QStringLiteral("eblEdit"));
        l.replace(QStringLiteral("Label"), QStringLiteral("pLabel"));
        out.append(l);
    }
    return out;
}

QString writeEditLinks(const QString& path, const QStringList& lines)
{
    if (lines.isEmpty()) {
        // The file is removed at its resolved path; a file already missing is no failure.
        const QString existing = file_utils::resolvePath(path);
        if (QFileInfo::exists(existing) && !QFile::remove(existing))
            return existing + QStringLiteral("の削除に失敗しました。");
        return {};
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const safe_write::Result r = text_file::writeLines(path, lines);
    return r ? QString() : r.error;
}

QStringList readMemoryBox(const QString& path, bool* unreadable)
{
    if (unreadable)
        *unreadable = false;
    if (!file_utils::exists(path))
        return {};
    const text_file::ReadResult read = text_file::readLines(path);
    // unreadable is set only for a file that exists, from whether its read succeeded.
    if (unreadable)
        *unreadable = !read.ok;
    return read.ok ? read.lines : QStringList();
}

QString writeMemoryBox(const QString& path, const QStringList& values)
{
    // An emptied list empties its file; no file is made for a list that never had an entry.
    if (values.isEmpty() && !file_utils::exists(path))
        return {};
    QDir().mkpath(QFileInfo(path).absolutePath());
    const safe_write::Result r = text_file::writeLines(path, values);
    return r ? QString() : r.error;
}

} // namespace pairing
