/*
 * Finds, writes and converts the pairing files of the open small class: page files, the pair
 * index, pColumList.ini and the edit links, all through paths from the class's data root. A save
 * first gathers each file's bytes in pageSaveFiles, with the master's files added by
 * savePageWithMaster, and then hands the whole list to safe_write in one call. The conversions
 * bring data of an older level up to level '3' in a fixed order: pages, then the column file, then
 * the level in minCom.ini, then the edit links. Each level flag is raised only after the step it
 * records has succeeded. removeOrphanPages deletes page files whose pair code no index row holds.
 */
#include "model/pairing/pair_store.h"

#include "model/core/file_utils.h"
#include "model/core/line_codec.h"
#include "model/core/safe_write.h"
#include "model/core/text_file.h"
#include "model/master/class_tree.h"
#include "model/master/open_class.h"
#include "model/pairing/pair_code.h"
#include "model/pairing/pair_links.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace pairing {

QString pageFilePath(const OpenClass& c, const QString& pairCode)
{
    return c.root.pageFile(c.names(), pairCode);
}

QString pageFilePath(const OpenClass& c, int pageNumber)
{
    // The pair code is built from the mid-class code, masterFnum and the number, so the path
    // follows that code's naming.
    return pageFilePath(c, pair_code::make(c.midClassCode(), c.masterFnum, pageNumber));
}

QString pairIndexPath(const OpenClass& c)
{
    return c.root.pairIndex(c.names());
}

QString pairIndexColumnsPath(const OpenClass& c)
{
    return c.root.pairIndexColumns(c.names());
}

QString pairColumnFilePath(const OpenClass& c)
{
    // Only the big and mid class names go into this path, so one column file serves every small
    // class of the mid class.
    return c.root.pairColumnFile(c.pet.bigClassName, c.pet.midClassName);
}

QString editLinksPath(const OpenClass& c)
{
    return c.root.pairEditLinks(c.names());
}

IndexLoad loadPairIndex(const OpenClass& c, PairIndex& index)
{
    return loadPairIndex(pairIndexColumnsPath(c), pairIndexPath(c), index);
}

PairColumnRead loadPairColumns(const OpenClass& c, PairColumnFile& file, int boxHeight)
{
    // The defaults are set first, so a missing file, or fields it does not hold, leave default
    // values in place.
    file = defaultPairColumnFile(bigClassIndexOf(c.pet.bigClassName), c.pet.liveBearing != 0, boxHeight);
    return readPairColumnFile(pairColumnFilePath(c), pairColumnFormat(c.sub), file);
}

QString savePairColumns(OpenClass& c, const PairColumnFile& file)
{
    // A read-only class gets the write-failed message and nothing is written.
    if (c.readOnly())
        return columnsWriteFailedMessage();
    if (const QString e = writePairColumnFile(pairColumnFilePath(c), file); !e.isEmpty())
        return e;
    // The old flags are kept so that subCom.ini is written only when a flag actually changed; its
    // messages are joined with '\r'.
    const QString before = c.sub.subFlags;
    setFlag(c.sub.subFlags, flag_pos::pairColumnLevel, u'3');
    // The file always holds the upper-part height now.
    if (flagAt(c.sub.subFlags, flag_pos::layoutGeneration) == u'0')
        setFlag(c.sub.subFlags, flag_pos::layoutGeneration, u'2');
    if (c.sub.subFlags != before)
        return writeSubCom(c.root.path(), c.pet, c.sub).join(u'\r');
    return {};
}

PageReadOptions pageReadOptions(const OpenClass& c)
{
    PageReadOptions o;
    // The pairDataLevel flag decides how the page lines are parsed.
    o.level = flagAt(c.min.minFlags, flag_pos::pairDataLevel);
    o.dateMode = c.min.dateMode;
    return o;
}

QString searchRunningMessage()
{
    return QStringLiteral("「全てのペアリングを捜す」が動作しております。保存できません。");
}

NewPageNumber newPageNumber(const OpenClass& c, const PairIndex& index)
{
    // Page numbers the master's rows name through a pair code of this class.
    const QString head = pair_code::make(c.midClassCode(), c.masterFnum, 0).chopped(1);
    QSet<int> named;
    // The two master columns come from positions; a column below 1 is absent and skipped.
    for (const int column : {c.positions.wpco(), c.positions.wmco()}) {
        if (column < 1)
            continue;
        // Row 0 of the master is skipped, and only codes with this class's prefix and a positive
        // page number count as taken.
        for (const QStringList& row : c.master.allRows().mid(1)) {
            const QString& code = row.value(column);
            if (code.startsWith(head))
                if (const int n = pair_code::pageNumber(code); n > 0)
                    named.insert(n);
        }
    }
    // A page file is never written over, except one that holds nothing but captions (what a new class
    // takes from another class of its mid class).
    auto holdsAPage = [&](int n) {
        const QString path = file_utils::resolvePath(pageFilePath(c, n));
        if (!QFileInfo::exists(path))
            return false;
        PairPage page;
        // A page that cannot be read counts as holding a page, so it is never taken for reuse and
        // written over.
        if (!readPage(path, page, pageReadOptions(c)).ok || !page.memo.isEmpty() || !page.cageKind.isEmpty() ||
            !page.cageSize.isEmpty())
            return true;
        for (const QString& text : page.texts)
            if (!text.isEmpty())
                return true;
        // Row 0 of the results and cell 0 of every row are not checked, so a page with only those
        // counts as empty.
        for (const QStringList& row : page.results.mid(1))
            for (const QString& cell : row.mid(1))
                if (!cell.isEmpty())
                    return true;
        return false;
    };
    // MakeNewCode gets a test that marks a number as taken when a master row names it or its file
    // holds a page.
    return index.MakeNewCode(c.midClassCode(), false, [&](int n) { return named.contains(n) || holdsAPage(n); });
}

namespace {

QString readOnlyMessage()
{
    return QStringLiteral("読み取り専用で開いています。保存できません。");
}

// The page file of an index row's pair code, as a reader finds it.
QString pagePathOfCode(const OpenClass& c, const QString& midCode, const QString& pairCode)
{
    const int n = pair_code::pageNumber(pairCode);
    // A code with a page number is rebuilt with the given mid code, which is the name a reader
    // builds. A code without a number is used as it stands.
    return pageFilePath(c, n > 0 ? pair_code::make(midCode, c.masterFnum, n) : pairCode);
}

} // namespace

QString savePage(const OpenClass& c, PairIndex& index, const PairPage& page, const PageSaveOptions& options,
                 bool* committed)
{
    QList<std::pair<QString, QByteArray>> files;
    if (const QString error = pageSaveFiles(c, index, page, options, files); !error.isEmpty())
        return error;
    // The small-class folder is made first, so the first page of a new class has a folder to go
    // into.
    QDir().mkpath(c.root.smallFolder(c.names()));
    const safe_write::Result written = safe_write::writeFiles(files);
    // committed is also true when the write reported failure after it had committed, so the caller
    // knows files may have changed on disk.
    if (committed)
        *committed = written.ok || written.committed;
    return written ? QString() : indexWriteFailedMessage();
}

PageSave savePageWithMaster(OpenClass& c, PairIndex& index, const PairPage& page, const PageSaveOptions& options)
{
    PageSave out;
    QList<std::pair<QString, QByteArray>> files;
    if (const QString error = pageSaveFiles(c, index, page, options, files); !error.isEmpty()) {
        out.messages.append(error);
        return out;
    }
    // The master goes with the page when it holds changes (the young, the parents' own pair codes): a stop
    // between the two would leave each naming what the other does not hold.
    QDir().mkpath(c.root.smallFolder(c.names()));
    bool withMaster = false;
    // A nonzero save1On marks unsaved master changes, and only then do the master's files join the
    // batch.
    if (c.save1On != 0) {
        const OpenClass::SaveResult master = c.masterSaveFiles(kRunningVersion, files);
        withMaster = master.outcome == OpenClass::SaveResult::Saved;
        // A master that cannot be prepared does not stop the page: its message is added and the
        // page and index are still written.
        if (master.outcome == OpenClass::SaveResult::Failed)
            out.messages.append(masterWriteFailedMessage() +
                                (master.error.isEmpty() ? QString() : u'\r' + master.error));
    }
    const safe_write::Result written = safe_write::writeFiles(files);
    out.committed = written.ok || written.committed;
    if (!written) {
        // The index failure is put before any master message so that it is shown first.
        out.messages.prepend(indexWriteFailedMessage() + (written.error.isEmpty() ? QString() : u'\r' + written.error));
        return out;
    }
    out.saved = true;
    // save1On is cleared only after the whole batch, master included, was written.
    if (withMaster)
        c.save1On = 0;
    return out;
}

QString masterWriteFailedMessage()
{
    return QStringLiteral("個体マスターファイルの保存に失敗しました。");
}

QString pageSaveFiles(const OpenClass& c, PairIndex& index, const PairPage& page, const PageSaveOptions& options,
                      QList<std::pair<QString, QByteArray>>& files)
{
    // The refusals are checked in this order: a running search, a pair code without a page number,
    // then a read-only class. No file is added before all three pass.
    if (options.searchRunning)
        return searchRunningMessage();
    if (pair_code::pageText(page.pairCode()).isEmpty())
        return noPageNumberMessage();
    if (c.readOnly())
        return readOnlyMessage();
    QByteArray bytes;
    QString error;
    // The index row is not written while a column change runs, or while the data is at level '0'.
    const bool withIndex = !options.columnChanging && flagAt(c.min.minFlags, flag_pos::pairDataLevel) != u'0';
    if (withIndex) {
        // An index that could not be read is never written over; its read error refuses the save.
        if (!index.readError.isEmpty())
            return index.readError;
        // In pageSelectMode '1' the position is a page number, not a row; the flag tells
        // writePageRow which of the two it has.
        index.writePageRow(page, options.position, flagAt(c.min.minFlags, flag_pos::pageSelectMode) == u'1',
                           options.resultTitles);
        index.keepOneFreeRow();
        if (!text_file::encodeLines(index.lines(), bytes, &error))
            return indexWriteFailedMessage() + u'\r' + error;
        files.append({file_utils::resolvePath(pairIndexPath(c)), bytes});
    }
    bytes.clear();
    if (!text_file::encodeLines(pageLines(page), bytes, &error))
        return error;
    // The page file is named by the page's own pair code, slot 2, as it stands now.
    files.append({file_utils::resolvePath(pageFilePath(c, page.pairCode())), bytes});
    return {};
}

QString changePageColumn(const QString& path, int column, const QStringList& titles)
{
    QList<std::pair<QString, QByteArray>> files;
    if (const QString e = changedPageColumn(path, column, titles, files); !e.isEmpty())
        return e;
    // No file was produced when the page file does not exist, so there is nothing to write.
    if (files.isEmpty())
        return {};
    const safe_write::Result w = safe_write::writeFile(files[0].first, files[0].second);
    return w ? QString() : path + u'\r' + w.error;
}

QString changedPageColumn(const QString& path, int column, const QStringList& titles,
                          QList<std::pair<QString, QByteArray>>& files)
{
    if (!file_utils::exists(path))
        return {};
    const text_file::ReadResult file = text_file::readLines(path);
    bool counted = false;
    const int rows = file.ok ? file.lines.value(0).trimmed().toInt(&counted) : 0;
    if (!counted || rows < 0 || file.lines.size() < 2 + qsizetype(rows))
        return pageReadFailedMessage() + u'\r' + path;
    // The table's lines are the same at every level.
    QStringList lines = file.lines;
    for (int r = 0; r < rows; ++r) {
        QStringList cells = line_codec::splitCells(lines[2 + r]);
        // Each row gets the same column change, sized by the number of titles.
        applyColumnChange(cells, column, int(titles.size()));
        // Row 0 is the title row: it is padded to the title count and then takes the new titles.
        if (r == 0) {
            while (cells.size() < titles.size())
                cells.append(QString());
            for (qsizetype c = 0; c < titles.size(); ++c)
                cells[c] = titles[c];
        }
        lines[2 + r] = line_codec::joinCells(cells);
    }
    QByteArray bytes;
    QString error;
    if (!text_file::encodeLines(lines, bytes, &error))
        return path + u'\r' + error;
    files.append({file_utils::resolvePath(path), bytes});
    return {};
}

namespace {

// pColumList.ini read at its old level and written at the current one (with the level in subCom.ini).
bool upgradeColumnFile(OpenClass& c, Conversion& out)
{
    PairColumnFile file;
    // The column file is read at its stored level, with the default box height.
    const PairColumnRead read = loadPairColumns(c, file);
    if (!read.error.isEmpty()) {
        // An unreadable file is not written over; the defaults serve until it is repaired.
        out.messages.append(read.error);
        out.failed = true;
        return false;
    }
    if (const QString e = savePairColumns(c, file); !e.isEmpty()) {
        out.messages.append(e);
        out.failed = true;
        return false;
    }
    return true;
}

// Reads every page of the index at level and writes it back at the current level.
bool rewritePages(const OpenClass& c, const PairIndex& index, QChar level, Conversion& out,
                  const std::function<void(int)>& progress)
{
    PageReadOptions options;
    options.level = level;
    bool ok = true;
    // Row 0 is skipped; rows without a pair code have no page.
    for (int row = 1; row < index.table.rows(); ++row) {
        const QString code = index.pairCode(row);
        if (code.isEmpty())
            continue;
        if (progress)
            progress(pair_code::pageNumber(code));
        const QString path = pagePathOfCode(c, c.midClassCode(), code);
        if (!file_utils::exists(path))
            continue;
        const text_file::ReadResult file = text_file::readLines(path);
        if (!file.ok) {
            out.messages.append(pageReadFailedMessage() + u'\r' + path);
            ok = false;
            continue;
        }
        // A conversion cut off by another page left this one converted already: read at the old level it
        // would lose its captions, memo and drop-down texts. Pages are told by their shape.
        if (level < u'3' && !hasPageShape(file.lines, level) && hasPageShape(file.lines, u'3'))
            continue;
        PairPage page;
        const PageRead read = readPageLines(file.lines, page, options);
        if (!read.ok) {
            out.messages.append(read.error + u'\r' + path);
            ok = false;
            continue;
        }
        // The page is written back at the current level.
        if (const safe_write::Result w = writePage(path, page); !w) {
            out.messages.append(indexWriteFailedMessage() + u'\r' + path);
            ok = false;
        }
    }
    // A failed page does not stop the loop: every page is tried, and the failure marks the whole
    // conversion.
    out.failed = out.failed || !ok;
    return ok;
}

} // namespace

Conversion convertOldData(OpenClass& c, PairIndex& index, const QString& backupFolder,
                          const std::function<void(int)>& progress)
{
    Conversion out;
    QChar level = flagAt(c.min.minFlags, flag_pos::pairDataLevel);
    // Nothing is done at level '3' or above, for a read-only class, or while the index could not
    // be read.
    if (level >= u'3' || c.readOnly() || !index.readError.isEmpty())
        return out;

    // Data below level '2' goes through the first stage, which leaves it at level '3'.
    if (level < u'2') {
        out.messages.append(
            QStringLiteral("Ver1.46からデータ構造が変わりました。これからペアリング記録のデータ変換を行います。"));
        out.converted = true;
        // A failure returns before the level flag changes, so the next run converts again.
        if (!rewritePages(c, index, level, out, progress))
            return out;
        // The pages are at the current level now; the next step must not read them at the old one.
        level = u'3';
        setFlag(c.min.minFlags, flag_pos::pairDataLevel, level);
        if (!upgradeColumnFile(c, out))
            return out;
        out.messages += writeMinCom(c.root.path(), c.pet, c.sub, c.min);
    }

    // With an empty index no page is read; only the column file and the levels are raised.
    if (index.getIndexMax() == 0) {
        // No page to convert: the levels are set all the same, as every page and pColumList.ini are
        // written at the current level from now on.
        if (flagAt(c.sub.subFlags, flag_pos::pairColumnLevel) < u'3' && !upgradeColumnFile(c, out))
            return out;
        if (level < u'3') {
            setFlag(c.min.minFlags, flag_pos::pairDataLevel, u'3');
            out.messages += writeMinCom(c.root.path(), c.pet, c.sub, c.min);
        }
        return out;
    }
    out.messages.append(
        QStringLiteral("Ver2.63からデータ構造が変わりました。これからペアリング記録のデータ変換を行います。"));
    out.converted = true;
    // The backup folder is set aside only when it exists and the set-aside name is still free. If
    // the rename fails, the conversion goes on anyway.
    const QString setAside = DataRoot::setAsideBackupFolder(backupFolder);
    if (QFileInfo(backupFolder).isDir() && !QFileInfo::exists(setAside)) {
        if (QDir().rename(backupFolder, setAside))
            out.messages.append(
                QStringLiteral("安全のため今日までのバックアップは ") + setAside +
                QStringLiteral(
                    " に待避されました。\r古いバックアップが必要な場合は「設定．．．オプション．．．バックアップ」を") +
                setAside + QStringLiteral("に変更してご利用下さい。"));
        else
            out.messages.append(backupFolder + QStringLiteral("待避バックアップに失敗しました。このまま続けます。"));
    }
    // The column file is upgraded before the pages, and only when subCom.ini records a level below
    // '3'.
    if (flagAt(c.sub.subFlags, flag_pos::pairColumnLevel) < u'3' && !upgradeColumnFile(c, out))
        return out;
    if (!rewritePages(c, index, level, out, progress))
        return out;
    // The level is raised only after every page was rewritten without a failure.
    setFlag(c.min.minFlags, flag_pos::pairDataLevel, u'3');
    out.messages += writeMinCom(c.root.path(), c.pet, c.sub, c.min);

    const EditLinksRead links = readEditLinks(editLinksPath(c));
    // Edit links are upgraded only when the file exists and could be read; an unreadable file is
    // never written over.
    if (links.found && links.error.isEmpty()) {
        if (const QString e = writeEditLinks(editLinksPath(c), upgradedEditLinks(links.lines)); !e.isEmpty()) {
            out.messages.append(e);
            out.failed = true;
        }
    }
    out.messages.append(c.sub.smallClassName + QStringLiteral(" のデータ変換が終わりました。個体マスターに戻ります。"));
    return out;
}

Conversion convertShortCodes(const OpenClass& c, const PairIndex& index, const QString& oldMidCode)
{
    Conversion out;
    if (c.readOnly() || !index.readError.isEmpty())
        return out;
    PageReadOptions options; // the current level, dates as they stand
    for (int row = 1; row < index.table.rows(); ++row) {
        const QString code = index.pairCode(row);
        if (code.isEmpty())
            continue;
        // The page moves to the name a reader builds after the conversion. Slot 2 does not name it: a page
        // whose own code is empty or names another page would be written over that one, or as ".Txt".
        const int number = pair_code::pageNumber(code);
        // The old file name is built with the old mid code, as a reader found it before the
        // conversion.
        const QString oldName = number > 0 ? pair_code::make(oldMidCode, c.masterFnum, number) : code;
        const QString oldPath = pageFilePath(c, oldName);
        const QString newPath = pageFilePath(c, pair_code::shortenedPairCode(oldName));
        PairPage page;
        const PageRead read = readPage(oldPath, page, options);
        if (!read.found)
            continue;
        if (!read.ok) {
            out.messages.append(read.error + u'\r' + oldPath);
            out.failed = true;
            continue;
        }
        // A page is rewritten when its path changes or when any of the three codes gets shorter.
        // When neither happens it is left untouched.
        bool changed = newPath != oldPath;
        for (int slot : {int(SlotPairCode), int(SlotMaleCode), int(SlotFemaleCode)}) {
            const QString before = page.text(slot);
            const QString after = slot == SlotPairCode ? pair_code::shortenedPairCode(before)
                                                       : pair_code::shortenedIndividualCode(before);
            changed = changed || after != before;
            page.setText(slot, after);
        }
        if (!changed)
            continue;
        // The new file first: a failure leaves the page under its old name.
        if (!writePage(newPath, page)) {
            out.messages.append(indexWriteFailedMessage() + u'\r' + newPath);
            out.failed = true;
            continue;
        }
        out.converted = true;
        const QString oldFile = file_utils::resolvePath(oldPath);
        // The absolute paths are compared so that a file whose name did not change is not deleted
        // after it was rewritten.
        if (QFileInfo(oldFile).absoluteFilePath() != QFileInfo(file_utils::resolvePath(newPath)).absoluteFilePath() &&
            !QFile::remove(oldFile))
            out.messages.append(oldFile + QStringLiteral("の削除に失敗しました。"));
    }
    return out;
}

QStringList removeOrphanPages(const OpenClass& c, const PairIndex& index)
{
    QStringList messages;
    if (c.readOnly() || !index.readError.isEmpty())
        return messages;
    const QHash<QString, int> rows = index.rowsByPairCode();
    // Every number from 1 to the highest pair code is checked. A file whose code no index row
    // holds is deleted, and each deletion or failure adds a message.
    const int highest = index.getPairCodeMax();
    for (int n = 1; n <= highest; ++n) {
        const QString code = pair_code::make(c.midClassCode(), c.masterFnum, n);
        if (rows.contains(code))
            continue;
        const QString path = pageFilePath(c, code);
        if (!file_utils::exists(path))
            continue;
        const QString file = file_utils::resolvePath(path);
        if (QFile::remove(file))
            messages.append(QStringLiteral("所属無しファイルを削除しました。\r") + file);
        else
            messages.append(file + QStringLiteral("の削除に失敗しました。"));
    }
    return messages;
}

} // namespace pairing
