/*
 * Edits and registers the lists of mid classes (the kind file of a big class) and of small classes
 * (the class index of a mid class), and keeps each listed name in step with its folder, master and
 * reservation files. TableEditing gives the grids row insertion, deletion, moving, cut and paste
 * with one level of undo, and renumbers rows after each structural change. MidClassRegistration
 * and SmallClassRegistration load a list into a table, assign codes, check the table and then
 * write it through renameAndWrite. Files to drop are renamed aside in the same journalled change
 * as the list write, and are deleted only after that change is decided. A failed load blocks
 * registering, saving and renaming, and a successful rename reloads the table.
 */
#include "model/master/class_registration.h"

#include "model/core/dates.h"
#include "model/core/file_utils.h"
#include "model/core/journal.h"
#include "model/core/line_codec.h"
#include "model/core/safe_write.h"
#include "model/core/text_file.h"
#include "model/master/class_tree.h"
#include "model/master/master_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace class_registration {
namespace {

// The mark that registration writes into the registration column of each named row.
const QString kDone = QStringLiteral("済");

QString number(int n)
{
    return QString::number(n);
}

// lstat, so a link counts as present even when its target is gone.
bool present(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Rows filled from the lines of a list file (row 0 the first line), at least minRows of them.
void fillFromLines(CellTable& table, const QStringList& lines, int firstRow, int minRows)
{
    // One row past the last line is always left free. Example: 3 lines with firstRow 1 and minRows
    // 20 give max(20, 5) = 20 rows. Only rows from firstRow on are cleared, from column 1 except
    // in row 0, and the lines then overwrite whole rows, column 0 included.
    table.setRowCount(qMax(minRows, int(lines.size()) + firstRow + 1));
    for (int r = 0; r < table.rows(); ++r)
        for (int c = r == 0 ? 0 : 1; c < table.columns(); ++c)
            if (r >= firstRow)
                table.setCell(r, c, QString());
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cells = line_codec::splitCells(lines[i]);
        for (int c = 0; c < table.columns(); ++c)
            table.setCell(i + firstRow, c, c < cells.size() ? cells[c] : QString());
    }
}

bool sameName(const QString& a, const QString& b)
{
    // Folders may come from Windows, where letter case does not tell two names apart.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool containsName(const QStringList& names, const QString& name)
{
    return std::any_of(names.begin(), names.end(), [&](const QString& n) { return sameName(n, name); });
}

// Removes a folder tree, through the test seam.
QString removeTree(const QString& path)
{
    // A path that is missing or not a folder gives an empty result, because nothing to remove
    // counts as done.
    const QFileInfo info(file_utils::resolvePath(path));
    if (!info.isDir())
        return {};
    if (safe_write::stepFault() != 0)
        return QStringLiteral("ホルダ及びファイル削除に失敗しました。");
    // A folder that is a link: the link goes, what it leads to (perhaps outside the data root) stays.
    if (info.isSymLink())
        return QFile::remove(info.filePath()) ? QString() : QStringLiteral("ホルダ及びファイル削除に失敗しました。");
    return file_utils::deleteFolderTree(path);
}

QString removeFile(const QString& path)
{
    const QString p = file_utils::resolvePath(path);
    // A missing file is not an error.
    if (!present(p))
        return {};
    if (safe_write::stepFault() != 0 || !QFile::remove(p))
        return p + QStringLiteral("の削除に失敗しました。");
    return {};
}

// A file that holds something (an empty master made at registration holds nothing).
bool fileHoldsData(const QString& path)
{
    struct stat st = {};
    // A zero-size regular file holds nothing. A folder, a link or any other non-regular entry
    // counts as holding data whatever its size.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_size > 0 || !S_ISREG(st.st_mode));
}

// Renames and writes as one change. A change that failed after it was decided (its journal written) is
// finished at once when it can be, else at the next opening: only a change that left everything as it
// was reports failure with committed false.
// pendingNote: what to tell when the change could not be finished at once.
safe_write::Result renameAndWrite(const QList<std::pair<QString, QString>>& renames,
                                  const QList<std::pair<QString, QByteArray>>& files, QString& failedRename,
                                  QString& pendingNote)
{
    // Cleared first, so a note from an earlier change is not reported again.
    pendingNote.clear();
    safe_write::Result r = safe_write::renameAndWriteFiles(renames, files, &failedRename);
    // Success passes back as it is. So does a failure that came before the change was decided,
    // which leaves everything as it was.
    if (r.ok || !r.committed)
        return r;
    // Decided: its journal (when it has one) finishes it, now or at the next opening.
    if (journal::dataRoot().isEmpty())
        return {};
    // Recovery is tried at once. Only when it reports an error does pendingNote tell the user that
    // the change completes at the next start.
    if (const journal::Recovery recovered = journal::recover(journal::dataRoot()); !recovered.error.isEmpty())
        pendingNote = QStringLiteral("変更を最後まで完了できませんでした。変更は記録されていて、次回の起動で完了します。") +
                      u'\r' + recovered.error;
    return {};
}

// masterPath and other stored paths name the folder of a class: the old name becomes the new one.
void replaceFolderName(QString& path, const QString& oldName, const QString& newName)
{
    // "/" is tried before "\", only the last whole-segment match is replaced, and case must match.
    // Example: "D:/data/Fish/Old/m.csv" with Old to New becomes "D:/data/Fish/New/m.csv". A name
    // that ends the path, with no separator after it, stays.
    for (const QChar sep : {QChar(u'/'), QChar(u'\\')}) {
        const QString from = sep + oldName + sep;
        const int at = int(path.lastIndexOf(from));
        if (at >= 0) {
            path.replace(at, from.size(), sep + newName + sep);
            return;
        }
    }
}

} // namespace

// A class name becomes one folder (and file) name: "..", "." or a separator would reach other folders,
// and a delete would remove them.
bool isFolderName(const QString& name)
{
    // The NUL test matters because paths are handed to the C file calls as byte strings, where a
    // NUL would cut the name short.
    return name != QStringLiteral(".") && name != QStringLiteral("..") && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

// --- table editing ---------------------------------------------------------------------------------

void TableEditing::remember()
{
    // One level of undo: each edit overwrites the snapshot taken before the previous edit.
    m_undo = m_table.allRows();
}

void TableEditing::undo()
{
    if (m_undo.isEmpty())
        return;
    const int cols = m_table.columns();
    // The snapshot is dropped after use, so a second undo does nothing.
    m_table.reset(m_undo, cols);
    m_undo.clear();
}

void TableEditing::renumber()
{
    // Runs after every structural change so the numbers match the row positions again.
    m_table.writeRowNumbers(0, m_table.rows() - 1);
}

bool TableEditing::insertRow(int row)
{
    if (m_table.rows() >= m_maxRows)
        return false;
    remember();
    // Row 0 is the header, so the position is clamped to 1..rows, and a position past the end
    // appends. Example: with 10 rows, row 50 inserts at 10.
    m_table.insertRowsAt(qBound(1, row, m_table.rows()), 1);
    renumber();
    return true;
}

void TableEditing::deleteRow(int row)
{
    if (row < 1 || row >= m_table.rows())
        return;
    remember();
    m_table.removeRowsAt(row, 1);
    // The header and at least one editable row always remain.
    if (m_table.rows() < 2)
        m_table.setRowCount(2);
    renumber();
}

void TableEditing::moveRow(int from, int to)
{
    if (from < 1 || to < 1 || from >= m_table.rows() || to >= m_table.rows() || from == to)
        return;
    remember();
    const QStringList cells = m_table.row(from);
    m_table.removeRowsAt(from, 1);
    // The row is inserted at "to" after its removal, so it ends at index "to". Example: A, B, C in
    // rows 1 to 3, moved from 1 to 3, give B, C, A.
    m_table.insertRowsAt(to, 1);
    m_table.setRow(to, cells);
    renumber();
}

QString TableEditing::copyText(int left, int top, int right, int bottom) const
{
    QString text;
    for (int r = top; r <= bottom; ++r) {
        QStringList cells;
        for (int c = left; c <= right; ++c)
            cells.append(m_table.cell(r, c));
        // CR LF follows every row, the last one included, which is the form pastedLines expects.
        text += cells.join(u'\t') + QStringLiteral("\r\n");
    }
    return text;
}

void TableEditing::cut(int left, int top, int right, int bottom, bool wholeRows)
{
    // Row 0, the header, is never cut.
    top = qMax(1, top);
    if (bottom < top)
        return;
    remember();
    if (wholeRows) {
        // bottom is capped at the last row, so rows past the end are not counted.
        m_table.removeRowsAt(top, qMin(bottom, m_table.rows() - 1) - top + 1);
        if (m_table.rows() < 2)
            m_table.setRowCount(2);
        renumber();
        return;
    }
    // A cell cut only clears values. Column 0, the row numbers, is kept, so no renumbering is
    // needed.
    for (int r = top; r <= bottom; ++r)
        for (int c = qMax(1, left); c <= right; ++c)
            m_table.setCell(r, c, QString());
}

namespace {

// The rows of pasted text; the CR LF after the last row ends it.
QStringList pastedLines(const QString& text)
{
    // Example: "a<TAB>b" followed by CR LF gives one row. Empty text gives no rows, because its
    // single empty part is dropped.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QList<int> TableEditing::rowsChangedByCut(int left, int top, int right, int bottom, bool wholeRows, int column) const
{
    QList<int> rows;
    // A cut reports only the rows with a value in column; a whole-row cut reports none.
    if (wholeRows || column < qMax(1, left) || column > right)
        return rows;
    for (int r = qMax(1, top); r <= bottom && r < m_table.rows(); ++r)
        if (!m_table.cell(r, column).isEmpty())
            rows.append(r);
    return rows;
}

// A row counts when the pasted cell at offset column - col differs from what the table holds.
// Example: col 2 and column 3 compare each line's second cell. Rows at or past the table end or
// m_maxRows are not reported.
QList<int> TableEditing::rowsChangedByPaste(int col, int row, const QString& text, bool wholeRows, int column) const
{
    QList<int> rows;
    if (wholeRows || row < 1 || column < col)
        return rows;
    const QStringList lines = pastedLines(text);
    for (int i = 0; i < lines.size(); ++i) {
        const int r = row + i;
        if (r >= m_maxRows || r >= m_table.rows())
            break;
        const QStringList cells = lines[i].split(u'\t');
        if (column - col < cells.size() && cells[column - col] != m_table.cell(r, column))
            rows.append(r);
    }
    return rows;
}

void TableEditing::paste(int col, int row, const QString& text, bool wholeRows)
{
    QStringList lines = pastedLines(text);
    if (lines.isEmpty() || row < 1)
        return;
    remember();
    if (wholeRows) {
        // Whole rows are cut down to the free room. Example: m_maxRows 100, 98 rows and 5 lines
        // keep 2 lines.
        const int room = m_maxRows - m_table.rows();
        lines = lines.mid(0, qMax(0, room));
        m_table.insertRowsAt(qMin(row, m_table.rows()), int(lines.size()));
        // Whole rows are written from column 0, and renumber then overwrites whatever landed in
        // the number column.
        col = 0;
    }
    for (int i = 0; i < lines.size(); ++i) {
        const int r = row + i;
        if (r >= m_maxRows)
            break;
        // A cell paste past the last row grows the table, up to m_maxRows.
        if (r >= m_table.rows())
            m_table.setRowCount(r + 1);
        const QStringList cells = lines[i].split(u'\t');
        for (int c = 0; c < cells.size() && col + c < m_table.columns(); ++c)
            m_table.setCell(r, col + c, cells[c]);
    }
    renumber();
}

bool renamePath(const QString& from, const QString& to, QString* error)
{
    auto fail = [&](int err) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(err));
        return false;
    };
    // An existing target is refused unless it is the same file as the source, which lets a rename
    // change only the letter case on a file system that ignores case. An error comes back as the C
    // library's text for its errno.
    if (present(to) && QFileInfo(from).canonicalFilePath() != QFileInfo(to).canonicalFilePath())
        return fail(EEXIST);
    if (const int err = safe_write::stepFault())
        return fail(err);
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return fail(errno);
    return true;
}

bool holdsData(const QString& folder)
{
    // Any file below the folder counts, hidden and system files included; empty subfolders do not.
    // A missing folder holds nothing.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    return it.hasNext();
}

QString movedImageCell(const DataRoot& root, const QString& big, const QString& oldMid, const QString& newMid,
                       const QString& cell)
{
    // Blank cells come back untouched, spaces and all.
    if (cell.trimmed().isEmpty())
        return cell;
    const QString oldFolder = QFileInfo(file_utils::resolvePath(root.midFolder(big, oldMid))).absoluteFilePath();
    const QString local = QFileInfo(root.localPath(cell.trimmed())).absoluteFilePath();
    // Only cells whose path lies inside the old mid folder change, and the test ignores case. A
    // cell returned unchanged keeps its exact text.
    if (!local.startsWith(oldFolder + u'/', Qt::CaseInsensitive))
        return cell;
    // The mid-class part is the name after the big class's.
    static const QRegularExpression separator(QStringLiteral("[/\\\\]"));
    QString moved = cell;
    qsizetype start = 0;
    QString previous;
    // Walks the path parts. The first part that matches oldMid in any case, right after a part
    // equal to big in exact case, is replaced, and the rest of the text is kept. Example: big Fish
    // with Old to New turns "Fish\Old\p\a.jpg" into "Fish\New\p\a.jpg".
    while (start <= moved.size()) {
        qsizetype end = moved.indexOf(separator, start);
        if (end < 0)
            end = moved.size();
        const QString part = moved.mid(start, end - start);
        if (previous == big && sameName(part, oldMid)) {
            moved.replace(start, end - start, newMid);
            return moved;
        }
        previous = part;
        start = end + 1;
    }
    return cell;
}

// --- mid classes -----------------------------------------------------------------------------------

MidClassRegistration::MidClassRegistration(const DataRoot& dataRoot, const QString& big) : root(dataRoot), bigName(big)
{
    // An unknown big class name falls back to the first big class, as in kindFilePath.
    const int i = qMax(0, bigClassIndexOf(big));
    codeLetter = bigClasses()[size_t(i)].codeLetter;
    // The columns are the row number, the class name, the code and the registration mark.
    table.reset(
        {{QStringLiteral(" No"), QStringLiteral("           分類名"), QStringLiteral("ｺｰﾄﾞ"), QStringLiteral("登録")}},
        4);
    table.setRowCount(kMidDesignedRows);
    table.renumber();
}

QString MidClassRegistration::kindFilePath() const
{
    const int i = qMax(0, bigClassIndexOf(bigName));
    return file_utils::resolvePath(root.kindFile(bigClasses()[size_t(i)].kindFile));
}

QString MidClassRegistration::caption() const
{
    if (!QFileInfo::exists(kindFilePath()))
        return QStringLiteral("繁殖分類（中分類）の登録");
    return QStringLiteral("繁殖分類（中分類）の登録(") + QDir::toNativeSeparators(kindFilePath()) + u')';
}

int MidClassRegistration::registeredCount() const
{
    int n = 0;
    for (int r = 1; r < table.rows(); ++r)
        n += isRegistered(r) ? 1 : 0;
    return n;
}

void MidClassRegistration::load()
{
    // Reads the kind file into the table. An unreadable file sets loadError and leaves the table
    // empty, which makes registerTable and rename refuse. A missing file is created empty and
    // noted, so removeStrayFolders does nothing.
    registeredNames.clear();
    loadError.clear();
    const QString path = kindFilePath();
    QStringList lines;
    if (present(path)) {
        const auto read = readKindFileLines(path);
        if (read.ok)
            lines = read.lines;
        else
            loadError =
                QStringLiteral("中分類ファイル（") + path + QStringLiteral("）が読み込めません。\r") + read.error;
    } else {
        kindFileWasMissing = true;
        QDir().mkpath(QFileInfo(path).absolutePath());
        text_file::writeLines(path, {});
    }
    // Without this, trailing blank lines would count as registered names.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    fillFromLines(table, lines, 1, kMidDesignedRows);
    // registeredNames holds the list as it is on disk before any edit; registerTable compares the
    // table against it.
    for (int r = 1; r <= lines.size(); ++r)
        registeredNames.append(name(r));
    // An empty list still shows one placeholder class in row 1.
    if (registeredCount() == 0)
        table.setCell(1, 1, unregisteredMidName());
    table.renumber();
    autoCoded = false;
}

bool MidClassRegistration::assignCode(int row)
{
    // Gives a named row with no code the first free code made of the big class letter plus A to Z,
    // checking the code of every row. Example: letter F with FA and FB taken gives FC. Returns
    // false when the row has no name, already has a code, or all 26 codes are used.
    if (name(row).isEmpty() || !table.cell(row, 2).isEmpty())
        return false;
    QStringList used;
    for (int r = 1; r < table.rows(); ++r)
        used.append(table.cell(r, 2));
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        const QString code = QString(codeLetter) + QChar(c);
        if (!used.contains(code)) {
            table.setCell(row, 2, code);
            autoCoded = true;
            return true;
        }
    }
    return false;
}

MidClassRegistration::Result MidClassRegistration::registerTable(bool withMessages, bool automatic,
                                                                 const QString& openMid)
{
    Result result;
    auto fail = [&](const QString& message) {
        result.ok = false;
        result.message = message;
        return result;
    };
    if (!loadError.isEmpty())
        return fail(loadError);
    // The checks, top to bottom.
    bool gapSeen = false;
    // The checks run row by row, and the first failure ends registration with nothing written.
    // Codes compare without case. A coded row below a codeless one fails and names row r - 1,
    // which is always codeless, since any coded row after the gap would have failed sooner.
    // Example: row 2 codeless and row 3 coded names row 2.
    for (int r = 1; r < table.rows(); ++r) {
        const QString code = table.cell(r, 2);
        if (!name(r).isEmpty()) {
            if (!isFolderName(name(r)))
                return fail(number(r) + QStringLiteral("行目の分類名「") + name(r) +
                            QStringLiteral("」はフォルダ名に使えません。"));
            if (code.isEmpty())
                return fail(number(r) + QStringLiteral("行目のコードが空白です。"));
            for (int m = r + 1; m < table.rows(); ++m)
                if (!name(m).isEmpty() && code.compare(table.cell(m, 2), Qt::CaseInsensitive) == 0)
                    return fail(number(r) + QStringLiteral("と") + number(m) +
                                QStringLiteral("行目のコードが重複しております。"));
        }
        if (code.isEmpty())
            gapSeen = true;
        else if (gapSeen)
            return fail(number(r - 1) + QStringLiteral("行目の空白行を削除して下さい。登録を中止します。"));
    }
    QStringList names;
    for (int r = 1; r < table.rows(); ++r)
        if (!name(r).isEmpty())
            names.append(name(r));
    // The open mid class holds the master shown in the main window: it leaves the list only by being
    // closed first.
    if (!openMid.isEmpty() && containsName(registeredNames, openMid) && !containsName(names, openMid))
        return fail(QStringLiteral("現在使用中の中分類は取り消しできません。"));

    const QString failed = QStringLiteral("登録に失敗しました。マシンを再起動してからもう一度トライして下さい。");
    if (!QDir().mkpath(file_utils::resolvePath(root.bigFolder(bigName))))
        return fail(failed);
    // An existing mid folder is left as it is and not counted as created.
    for (const QString& n : std::as_const(names)) {
        const QString folder = file_utils::resolvePath(midFolder(n));
        if (QFileInfo(folder).isDir())
            continue;
        if (safe_write::stepFault() != 0 || !QDir().mkpath(folder))
            return fail(failed);
        ++result.created;
    }

    // The list to write: nameless rows lose their code and mark, and named rows get the mark. The
    // table itself changes only after the write is decided.
    CellTable next;
    next.reset(table.allRows(), table.columns());
    for (int r = 1; r < next.rows(); ++r) {
        if (next.cell(r, 1).isEmpty()) {
            next.setCell(r, 2, QString());
            next.setCell(r, 3, QString());
        } else {
            next.setCell(r, 3, kDone);
        }
    }
    next.renumber();

    // Classes that left the list lose their folders with it, and a folder with data only when the user
    // deleted its class: the list and the folders moved aside are one change, the folders are removed after.
    QStringList kept;
    QList<std::pair<QString, QString>> asides;
    // A dropped class's folder moves aside unless it holds files and the user did not delete the
    // class; such a folder is kept and reported. Names that would leave the class folder, missing
    // folders and folders already queued are skipped.
    for (const QString& old : std::as_const(registeredNames)) {
        if (old.isEmpty() || containsName(names, old) || !isFolderName(old))
            continue;
        const QString folder = file_utils::resolvePath(midFolder(old));
        if (!QFileInfo(folder).isDir() || containsName(kept, old) ||
            std::any_of(asides.cbegin(), asides.cend(), [&](const auto& a) { return a.first == folder; }))
            continue;
        if (!containsName(deletedByUser, old) && holdsData(folder)) {
            kept.append(old);
            continue;
        }
        asides.append({folder, safe_write::asideName(folder)});
    }
    // Only coded rows are written; after the pass above, every coded row is named.
    QStringList kindLines;
    for (int r = 1; r < next.rows(); ++r)
        if (!next.cell(r, 2).isEmpty())
            kindLines.append(line_codec::joinCells(next.row(r)));
    QByteArray kindBytes;
    QString failedRename;
    const QString saveFailed =
        QStringLiteral("中分類データ保存に失敗しました。マシンを再起動してからもう一度トライして下さい。");
    if (!text_file::encodeLines(kindLines, kindBytes, nullptr))
        return fail(saveFailed);
    // The aside renames and the list write are one change. A failure before the change was decided
    // returns with the table as it was.
    if (const auto w = renameAndWrite(asides, {{kindFilePath(), kindBytes}}, failedRename, pendingNote);
        !w && !w.committed)
        return fail(saveFailed);
    table.reset(next.allRows(), next.columns());

    QString removeError;
    // The asides are removed only after the change is decided. The first removal error is shown,
    // and the remaining removals still run.
    for (const auto& [folder, aside] : std::as_const(asides)) {
        const QString e = removeTree(aside);
        if (e.isEmpty())
            ++result.deleted;
        else if (removeError.isEmpty())
            removeError = aside + u'\r' + e;
    }
    registeredNames = names;
    // At most one message, in this order: the pending note, a removal error, the kept folders,
    // then the counts.
    if (!pendingNote.isEmpty()) {
        result.message = pendingNote;
    } else if (!removeError.isEmpty()) {
        result.message = removeError;
    } else if (withMessages && !kept.isEmpty()) {
        result.message = QStringLiteral("「") + kept.join(QStringLiteral("」「")) +
                         QStringLiteral("」のホルダにはデータが有るので残しました。削除は「登録取消」で行って下さい。");
    } else if (withMessages) {
        // An automatic registration does not announce new classes.
        if (result.created > 0 && !automatic)
            result.message = number(result.created) + QStringLiteral("個の中分類を新規登録しました。");
        else if (result.created == 0 && result.deleted > 0)
            result.message = QStringLiteral("過去に登録されていた ") + number(result.deleted) +
                             QStringLiteral("個の中分類が削除されました。");
        else if (result.created == 0 && result.deleted == 0 && !names.isEmpty() && !autoCoded)
            result.message = QStringLiteral("登録は完了しています。");
    }
    autoCoded = false;
    return result;
}

QString MidClassRegistration::rename(int row, const QString& oldName, PetComSettings& pet)
{
    const QString newName = name(row);
    // The row already holds newName; putBack writes oldName back into the cell on every refusal or
    // failure.
    auto putBack = [&] { table.setCell(row, 1, oldName); };
    if (!loadError.isEmpty()) {
        putBack();
        return loadError;
    }
    if (!isFolderName(newName) || !isFolderName(oldName)) {
        putBack();
        return number(row) + QStringLiteral("行目の分類名「") + newName +
               QStringLiteral("」はフォルダ名に使えません。");
    }
    const QString oldFolder = file_utils::resolvePath(midFolder(oldName));
    // The new folder sits beside the old one, in the same big class folder.
    const QString newFolder = DataRoot::join(QFileInfo(oldFolder).absolutePath(), newName);
    QList<std::pair<QString, QString>> renames;
    const QString oldIndex = file_utils::resolvePath(DataRoot::join(oldFolder, data_files::classIndex(oldName)));
    QList<std::pair<QString, QByteArray>> files;
    if (QFileInfo(oldFolder).isDir()) {
        renames.append({oldFolder, newFolder});
        // The index rename names its source inside newFolder because the folder rename comes first
        // in the same change. The masters' image cells are rewritten, and those files are written
        // under newFolder.
        if (QFileInfo::exists(oldIndex))
            renames.append({DataRoot::join(newFolder, QFileInfo(oldIndex).fileName()),
                            DataRoot::join(newFolder, data_files::classIndex(newName))});
        files = movedImageCells(oldName, newName, newFolder);
    }
    QStringList kindLines;
    for (int r = 1; r < table.rows(); ++r)
        if (!table.cell(r, 2).isEmpty())
            kindLines.append(line_codec::joinCells(table.row(r)));
    QByteArray kindBytes;
    QString encodeError;
    if (!text_file::encodeLines(kindLines, kindBytes, &encodeError)) {
        putBack();
        return encodeError;
    }
    // The kind file comes first among the files written.
    files.prepend({kindFilePath(), kindBytes});
    QString failedRename;
    if (const auto w = renameAndWrite(renames, files, failedRename, pendingNote); !w && !w.committed) {
        putBack();
        // When the failed rename is known it says which path to name: the folder, renamed first,
        // or the index, renamed second. Any other failure reports the list save.
        auto failedAt = [&](int i) {
            return renames.size() > i &&
                   QFileInfo(failedRename).absoluteFilePath() == QFileInfo(renames[i].first).absoluteFilePath();
        };
        if (failedAt(0))
            return oldFolder + QStringLiteral("の変更に失敗しました。");
        if (failedAt(1))
            return oldIndex + QStringLiteral("の変更に失敗しました。");
        return QStringLiteral("中分類データ保存に失敗しました。マシンを再起動してからもう一度トライして下さい。");
    }
    // Stored settings follow only when they point at this mid class of this big class.
    if (sameName(pet.midClassName, oldName) && pet.bigClassName == bigName) {
        pet.midClassName = newName;
        pet.classIndexPath = root.classIndex(bigName, newName);
        replaceFolderName(pet.masterPath, oldName, newName);
    }
    // Reloading brings registeredNames and the table in line with the file just written.
    load();
    return {};
}

QList<std::pair<QString, QByteArray>>
MidClassRegistration::movedImageCells(const QString& oldName, const QString& newName, const QString& newFolder) const
{
    QList<std::pair<QString, QByteArray>> files;
    // Reads each small class of the old mid class, up to the index count. A class is skipped when
    // its column file fails, it has no image column past column 0, or it has no master.
    const ClassIndex index = readClassIndex(file_utils::resolvePath(root.classIndex(bigName, oldName)), 0);
    for (qsizetype i = 0; i < index.count && i < index.names.size(); ++i) {
        const ClassNames names{bigName, oldName, index.names[i]};
        const auto columns = readColumnFile(file_utils::resolvePath(root.smallColumnFile(names)),
                                            file_utils::resolvePath(root.midColumnFile(bigName, oldName)), 96);
        const int image = findColumnPositions(columns.columns).wimg();
        const QString master = file_utils::resolvePath(root.masterFile(names));
        if (columns.rc != 0 || image < 1 || !present(master))
            continue;
        // A master that cannot be read is left as it is: its cells are not known.
        auto read = text_file::readLines(master);
        if (!read.ok)
            continue;
        bool moved = false;
        for (qsizetype l = 1; l < read.lines.size(); ++l) {
            QStringList cells = line_codec::splitRaw(read.lines[l]);
            if (image >= cells.size())
                continue;
            const QString cell = movedImageCell(root, bigName, oldName, newName, cells[image]);
            if (cell == cells[image])
                continue;
            cells[image] = cell;
            read.lines[l] = line_codec::joinCells(cells);
            moved = true;
        }
        QByteArray bytes;
        // Only a master with a moved cell is written, at its path under the new folder; a master
        // whose lines cannot be encoded is left out.
        if (moved && text_file::encodeLines(read.lines, bytes))
            files.append({DataRoot::join(newFolder, QFileInfo(master).fileName()), bytes});
    }
    return files;
}

QString MidClassRegistration::deleteRefusal(int row, const QString& openMid) const
{
    // Only an exact, case-sensitive match with the open mid class refuses the delete.
    if (!name(row).isEmpty() && name(row) == openMid)
        return QStringLiteral("現在使用中の中分類は取り消しできません。");
    return {};
}

MidClassRegistration::Result MidClassRegistration::deleteRow(int row, const QString& openMid)
{
    // Removes the row and registers at once, without messages. deletedByUser lets the class's
    // folder go even when it holds data. On failure the rows and the deletion mark are restored.
    const QList<QStringList> before = table.allRows();
    const QString gone = name(row);
    table.removeRowsAt(row, 1);
    if (table.rows() < kMidDesignedRows)
        table.setRowCount(kMidDesignedRows);
    table.renumber();
    deletedByUser.append(gone);
    Result r = registerTable(false, false, openMid);
    if (!r.ok) {
        table.reset(before, 4);
        deletedByUser.removeLast();
    }
    return r;
}

QString MidClassRegistration::removeStrayFolders(const QString& openMid)
{
    // Nothing is removed after a failed load, or when the kind file had to be created.
    if (!loadError.isEmpty() || kindFileWasMissing)
        return {};
    const QString bigFolder = file_utils::resolvePath(root.bigFolder(bigName));
    const QStringList folders = QDir(bigFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& f : folders) {
        // A folder with data may be a class of a list that was lost or is being renamed: it stays.
        if (containsName(registeredNames, f) || sameName(f, openMid) || holdsData(DataRoot::join(bigFolder, f)))
            continue;
        // The first removal error stops the walk.
        const QString e = removeTree(DataRoot::join(bigFolder, f));
        if (!e.isEmpty())
            return e;
    }
    return {};
}

// --- small classes ---------------------------------------------------------------------------------

SmallClassRegistration::SmallClassRegistration(Context context) : ctx(std::move(context))
{
    // The columns are the row number, the breed name, the breed code, the date, the registration
    // mark and fNo.
    table.reset({{QStringLiteral(" No"), QStringLiteral("        品種名"), QStringLiteral(" 品種ｺｰﾄﾞ"),
                  QStringLiteral(" 年月日"), QStringLiteral(" 登録"), QStringLiteral(" fNo")}},
                6);
    table.setRowCount(kSmallDesignedRows);
    table.renumber();
}

QString SmallClassRegistration::indexPath() const
{
    return file_utils::resolvePath(ctx.root.classIndex(ctx.bigName, ctx.midName));
}

QString SmallClassRegistration::caption() const
{
    if (!QFileInfo::exists(indexPath()))
        return QStringLiteral("繁殖種類（小分類）の登録");
    return QStringLiteral("繁殖分類（小分類）の登録(") + QDir::toNativeSeparators(indexPath()) + u')';
}

QString SmallClassRegistration::reservationFile(const QString& small) const
{
    return ctx.root.reservationFile({ctx.bigName, ctx.midName, small});
}

int SmallClassRegistration::lastNamedRow() const
{
    // Returns 0 when no row is named, which save treats as an empty list.
    for (int r = table.rows() - 1; r >= 1; --r)
        if (!name(r).isEmpty())
            return r;
    return 0;
}

QList<QStringList> SmallClassRegistration::markedRows(int last) const
{
    // Covers rows 0 to last, header included, and puts the mark on every named row; the table
    // itself is not changed.
    QList<QStringList> marked = table.allRows().mid(0, last + 1);
    for (int r = 1; r < marked.size(); ++r)
        if (!marked[r].value(1).isEmpty())
            marked[r][4] = kDone;
    return marked;
}

SmallClassRegistration::LoadResult SmallClassRegistration::load()
{
    LoadResult result;
    loadError.clear();
    changed = false;
    // The index file's first line is the header row that markedRows saved. It lands in row 0 and
    // is replaced by the table's own header.
    const QList<QStringList> header{table.row(0)};
    const QString path = indexPath();
    if (present(path)) {
        const auto read = readClassIndexLines(path);
        QStringList lines = read.lines;
        if (!read.ok) {
            loadError =
                QStringLiteral("小分類ファイル（") + path + QStringLiteral("）が読み込めません。\r") + read.error;
            lines.clear();
            result.message = loadError;
        }
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        fillFromLines(table, lines, 0, kSmallDesignedRows);
        table.setRow(0, header.first());
        for (int r = 1; r < table.rows(); ++r) {
            const QString mark = table.cell(r, 4);
            // A coded row with no mark, or marked "0", asks for a save, but only when the file
            // could be read.
            if (!table.cell(r, 2).isEmpty() && (mark.isEmpty() || mark == QStringLiteral("0")))
                result.needsSave = read.ok;
        }
    } else {
        fillFromLines(table, {}, 1, kSmallDesignedRows);
        // With no index yet, one row is proposed. It is named after the remembered small class,
        // unless the old first name was the untitled one or no class is remembered. With a mid
        // code it gets code midCode + "1", today's date and fNo 1, and counts as a change.
        table.setCell(1, 1,
                      ctx.oldNames.value(0) == untitledSmallName() || ctx.rememberedSmall.isEmpty()
                          ? untitledSmallName()
                          : ctx.rememberedSmall);
        if (!ctx.midCode.isEmpty()) {
            table.setCell(1, 2, ctx.midCode + QStringLiteral("1"));
            table.setCell(1, 3, todayDate());
            table.setCell(1, 5, QStringLiteral("1"));
            changed = true;
        } else {
            result.message = QStringLiteral("分類コード用データがありません。");
        }
    }
    // Registration dates in the class's date form.
    if (ctx.dateMode == 1) {
        // Only the first dated row decides: a leading year above 1900 turns the whole date column
        // into era form.
        for (int r = 1; r < table.rows(); ++r) {
            const QString date = table.cell(r, 3);
            if (date.isEmpty())
                continue;
            if (dates::leadingYear(date) > 1900) {
                dates::columnToEra(table, 3);
                changed = true;
            }
            break;
        }
    }
    table.renumber();
    return result;
}

QString SmallClassRegistration::todayDate() const
{
    if (ctx.dateMode == 1)
        return QStringLiteral("R") + dates::todayText(true, false, 0, ctx.eraBaseYear, ctx.today);
    return dates::todayText(false, false, 0, ctx.eraBaseYear, ctx.today);
}

QString SmallClassRegistration::assignCode(int row)
{
    if (name(row).isEmpty() || !table.cell(row, 2).isEmpty())
        return {};
    // Takes the lowest positive number that the rows' codes do not yet use after the mid code.
    // Example: mid code FA with FA1, FA2 and FA4 gives the numbers 1, 2, 4 and the code FA3. A
    // number seen twice, as in FA1 and FA1, meets v == n - 1 and is refused. A code whose rest is
    // not a number reads as 0 and is ignored.
    QList<int> numbers;
    for (int r = 1; r < table.rows(); ++r) {
        const QString code = table.cell(r, 2);
        if (ctx.midCode.isEmpty() || !code.contains(ctx.midCode))
            continue;
        numbers.append(QString(code).remove(ctx.midCode).toInt());
    }
    std::sort(numbers.begin(), numbers.end());
    int n = 1;
    for (const int v : std::as_const(numbers)) {
        if (v <= 0)
            continue;
        if (v == n - 1) // a number given twice: the list is damaged
            return QStringLiteral("コード ") + number(v) +
                   QStringLiteral(" が異常です。［個体マスター．．．ファイル．．．システム復元］を行って下さい。");
        if (v == n)
            ++n;
        else if (v > n)
            break;
    }
    // The fNo column takes the same number as the code.
    table.setCell(row, 2, ctx.midCode + number(n));
    table.setCell(row, 3, todayDate());
    table.setCell(row, 5, number(n));
    changed = true;
    return {};
}

QString SmallClassRegistration::check() const
{
    const QString& mid = ctx.midCode;
    // Returns the first problem in row order, among named rows only. Codes must contain the mid
    // code and leave a nonzero number once it is removed. Names must not repeat exactly, and codes
    // must not repeat in any case.
    for (int n = 1; n < table.rows(); ++n) {
        if (name(n).isEmpty())
            continue;
        if (!isFolderName(name(n)))
            return number(n) + QStringLiteral("行目の品種名「") + name(n) +
                   QStringLiteral("」はフォルダ名に使えません。");
        const QString code = table.cell(n, 2);
        if (code.isEmpty())
            return number(n) + QStringLiteral("行目の品種コードが空白です。品種名でEnterして下さい。");
        if (!code.contains(mid))
            return number(n) + QStringLiteral("行目の品種コードに") + mid + QStringLiteral("が含まれておりません。");
        bool ok = false;
        const int v = QString(code).remove(mid).toInt(&ok);
        if (!ok || v == 0)
            return number(n) + QStringLiteral("行目の品種コードの中で") + mid +
                   QStringLiteral("以外の数字が異常です。");
        for (int m = n + 1; m < table.rows(); ++m) {
            if (name(m).isEmpty())
                continue;
            if (name(m) == name(n))
                return number(n) + QStringLiteral("と") + number(m) +
                       QStringLiteral("行目の品種名が重複しております。");
            if (table.cell(m, 2).compare(code, Qt::CaseInsensitive) == 0)
                return number(n) + QStringLiteral("と") + number(m) +
                       QStringLiteral("行目のコードが重複しております。");
        }
    }
    return {};
}

SmallClassRegistration::SaveResult SmallClassRegistration::save(const QList<std::pair<QString, QString>>& asides)
{
    SaveResult result;
    auto fail = [&](const QString& message) {
        result.ok = false;
        result.message = message;
        return result;
    };
    if (!loadError.isEmpty())
        return fail(loadError);
    if (const QString error = check(); !error.isEmpty())
        return fail(error);
    QStringList names;
    for (int r = 1; r < table.rows(); ++r)
        if (!name(r).isEmpty())
            names.append(name(r));
    // The open small class's master is in the main window: it cannot leave the list under it.
    if (!ctx.openSmall.isEmpty() && ctx.oldNames.contains(ctx.openSmall) && !names.contains(ctx.openSmall))
        return fail(QStringLiteral("現在使用中の小分類は削除できません。"));

    const int last = lastNamedRow();
    const QString midFolder = file_utils::resolvePath(ctx.root.midFolder(ctx.bigName, ctx.midName));
    // With no named row the index is not written. The list and master files of the mid folder go
    // aside together with what the caller moves aside, and they are removed afterwards.
    if (last == 0) {
        // The lists go with what the deletion moves aside, as one change; a master goes only when it holds
        // nothing or its class was deleted by the user.
        QList<std::pair<QString, QString>> all = asides;
        QStringList gone;
        const QStringList found = QDir(midFolder).entryList({QStringLiteral("*.idx"), QStringLiteral("*.csv")},
                                                            QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& f : found) {
            const QString path = DataRoot::join(midFolder, f);
            const QString base = QFileInfo(f).completeBaseName();
            // A master with data whose class the user did not delete is kept, and a path already
            // being moved is not added twice.
            if ((f.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) && !deletedByUser.contains(base) &&
                 fileHoldsData(path)) ||
                std::any_of(all.cbegin(), all.cend(), [&](const auto& a) { return a.first == path; }))
                continue;
            // Beside the asides of the deletion: each name must be free when the journal makes it.
            QString aside = safe_write::asideName(path);
            // An aside name already taken in this change gets 2, then 3 and so on appended.
            for (int i = 2; std::any_of(all.cbegin(), all.cend(), [&](const auto& a) { return a.second == aside; }); ++i)
                aside = safe_write::asideName(path) + QString::number(i);
            all.append({path, aside});
            gone.append(aside);
        }
        QString failedRename;
        if (const auto w = renameAndWrite(all, {}, failedRename, pendingNote); !w && !w.committed)
            return fail(failedRename + QStringLiteral("の変更に失敗しました。"));
        result.message = pendingNote;
        for (const QString& aside : std::as_const(gone))
            if (const QString e = removeFile(aside); !e.isEmpty() && result.message.isEmpty())
                result.message = e;
        // The main window's box then offers only the untitled class.
        result.boxNames = {untitledSmallName()};
        changed = false;
        return result;
    }
    // The masters of new classes, the list and what a deletion moves aside, as one change.
    QList<std::pair<QString, QByteArray>> files;
    // Each named, coded row without a master gets an empty one in the same change.
    for (int r = 1; r <= last; ++r) {
        if (name(r).isEmpty() || table.cell(r, 2).isEmpty())
            continue;
        const QString master = file_utils::resolvePath(masterFile(name(r)));
        if (!present(master))
            files.append({master, {}});
    }
    QStringList lines;
    const QList<QStringList> marked = markedRows(last);
    for (const QStringList& row : marked)
        lines.append(line_codec::joinCells(row));
    QByteArray bytes;
    QString encodeError;
    if (!text_file::encodeLines(lines, bytes, &encodeError))
        return fail(indexPath() + u'\r' + encodeError);
    files.append({indexPath(), bytes});
    QDir().mkpath(midFolder);
    QString failedRename;
    // On failure the message names the path that could not be renamed, or else the index.
    if (const auto w = renameAndWrite(asides, files, failedRename, pendingNote); !w && !w.committed)
        return fail((failedRename.isEmpty() ? indexPath() : failedRename) + u'\r' + w.error);
    result.message = pendingNote; // the change is decided; its last steps may wait for the next start
    // The marks go into the table only after the change is decided.
    for (int r = 1; r <= last; ++r)
        table.setRow(r, marked[r]);

    result.boxNames = names;
    result.boxIndex = 0;
    // The box keeps the old selection when it still fits, and a stored index takes over when it is
    // below names.size() - 1. Example: with three names, storedIndex 2 keeps oldIndex, and
    // storedIndex 1 wins.
    if (ctx.oldIndex >= 0 && ctx.oldIndex < names.size())
        result.boxIndex = ctx.oldIndex;
    if (ctx.storedIndex >= 0 && ctx.storedIndex < names.size() - 1)
        result.boxIndex = ctx.storedIndex;
    changed = false;
    return result;
}

QString SmallClassRegistration::rename(int row, const QString& oldName, PetComSettings& pet, SubComSettings& sub)
{
    const QString newName = name(row);
    auto putBack = [&] { table.setCell(row, 1, oldName); };
    if (!loadError.isEmpty()) {
        putBack();
        return loadError;
    }
    // A check that would fail after the files moved is made before.
    if (const QString error = check(); !error.isEmpty()) {
        putBack();
        return error;
    }
    // Master, folder and reservations go with the class (a file left under the old name would be removed
    // at closing), in one change with the class index.
    QList<std::pair<QString, QString>> renames;
    // Sources are resolved before the existence test, and a missing source is simply not moved.
    for (const auto& [from, to] :
         {std::pair{masterFile(oldName), masterFile(newName)}, std::pair{smallFolder(oldName), smallFolder(newName)},
          std::pair{reservationFile(oldName), reservationFile(newName)}})
        if (const QString resolved = file_utils::resolvePath(from); present(resolved))
            renames.append({resolved, to});
    QStringList lines;
    for (const QStringList& r : markedRows(lastNamedRow()))
        lines.append(line_codec::joinCells(r));
    QByteArray bytes;
    QString encodeError;
    if (!text_file::encodeLines(lines, bytes, &encodeError)) {
        putBack();
        return encodeError;
    }
    // The masters a save makes for coded rows without one come in the same change.
    QList<std::pair<QString, QByteArray>> files{{indexPath(), bytes}};
    // The renamed row is left out because its master moves under the new name.
    for (int r = 1; r <= lastNamedRow(); ++r)
        if (r != row && !name(r).isEmpty() && !table.cell(r, 2).isEmpty() &&
            !present(file_utils::resolvePath(masterFile(name(r)))))
            files.append({masterFile(name(r)), {}});
    QString failedRename;
    if (const auto w = renameAndWrite(renames, files, failedRename, pendingNote); !w && !w.committed) {
        putBack();
        if (!failedRename.isEmpty())
            return failedRename + QStringLiteral("の変更に失敗しました。");
        return indexPath() + u'\r' + w.error;
    }
    const QString openBefore = ctx.openSmall;
    // Only whole-string matches change: the escaped name sits between ^ and $, so a longer name
    // that contains oldName is not touched.
    ctx.oldNames.replaceInStrings(QRegularExpression(u'^' + QRegularExpression::escape(oldName) + u'$'), newName);
    if (ctx.openSmall == oldName)
        ctx.openSmall = newName;
    save(); // the marks and the main window's box as after any save
    // The backup of the old master is not the new one's.
    removeFile(ctx.root.masterBackup({ctx.bigName, ctx.midName, oldName}));
    // The stored settings follow the class only when it was the open one; the sub settings and the
    // remembered name follow on their own matches.
    if (openBefore == oldName) {
        pet.masterPath = masterFile(newName);
        pet.smallClassName = newName;
    }
    if (sub.smallClassName == oldName)
        sub.smallClassName = newName;
    if (ctx.rememberedSmall == oldName)
        ctx.rememberedSmall = newName;
    load();
    return {};
}

QString SmallClassRegistration::deleteRefusal(int row) const
{
    // Only an exact, case-sensitive match with the open small class refuses the delete.
    if (!name(row).isEmpty() && name(row) == ctx.openSmall)
        return QStringLiteral("現在使用中の小分類は取り消しできません。");
    return {};
}

SmallClassRegistration::SaveResult SmallClassRegistration::deleteRow(int row)
{
    const QString gone = name(row);
    const QList<QStringList> before = table.allRows();
    // The rows, the changed flag and the deletion mark are saved first, so a failed save restores
    // all three.
    const bool wasChanged = changed;
    table.removeRowsAt(row, 1);
    if (table.rows() < kSmallDesignedRows)
        table.setRowCount(kSmallDesignedRows);
    table.renumber();
    deletedByUser.append(gone);
    // Its folder and master leave with the list: moved aside in the same change, removed after it.
    QList<std::pair<QString, QString>> asides;
    // A name unfit for a folder moves nothing aside.
    if (!gone.isEmpty() && isFolderName(gone))
        for (const QString& path : {smallFolder(gone), masterFile(gone)})
            if (const QString p = file_utils::resolvePath(path); present(p))
                asides.append({p, safe_write::asideName(p)});
    SaveResult r = save(asides);
    if (!r.ok) {
        table.reset(before, 6);
        changed = wasChanged;
        deletedByUser.removeLast();
        return r;
    }
    for (const auto& [path, aside] : std::as_const(asides)) {
        const QFileInfo info(aside);
        // A real folder is removed as a tree; a file, or a link to a folder, is removed as one
        // entry. The first error becomes the message unless one is already set.
        const QString e = info.isDir() && !info.isSymLink() ? removeTree(aside) : removeFile(aside);
        if (!e.isEmpty() && r.message.isEmpty())
            r.message = e;
    }
    return r;
}

int SmallClassRegistration::movedSelection() const
{
    // Finds where the previously selected name now falls among the named, coded rows, which is the
    // order of the box list. Returns -1 when nothing was selected or the name is gone. Example:
    // rows A, B and C, all coded, with C selected give 2.
    const QString selected = ctx.oldNames.value(ctx.oldIndex);
    if (selected.isEmpty())
        return -1;
    int coded = 0;
    for (int r = 1; r < table.rows(); ++r) {
        if (name(r).isEmpty() || table.cell(r, 2).isEmpty())
            continue;
        if (name(r) == selected)
            return coded;
        ++coded;
    }
    return -1;
}

QString SmallClassRegistration::removeDroppedClasses()
{
    if (!loadError.isEmpty())
        return {};
    QStringList names;
    for (int r = 1; r < table.rows(); ++r)
        names.append(name(r));
    for (const QString& old : std::as_const(ctx.oldNames)) {
        // Only names dropped from the list are handled, and never the open class.
        if (old.isEmpty() || names.contains(old) || old == ctx.openSmall || !isFolderName(old))
            continue;
        const bool deleted = deletedByUser.contains(old);
        const QString folder = file_utils::resolvePath(smallFolder(old));
        // A folder goes when the user deleted the class or it holds no file. The master and
        // reservation files go when the class was deleted or they hold nothing. The first error
        // stops the walk.
        if (deleted || !holdsData(folder))
            if (const QString e = removeTree(folder); !e.isEmpty())
                return e;
        for (const QString& file : {masterFile(old), reservationFile(old)})
            if (const QString p = file_utils::resolvePath(file); deleted || !fileHoldsData(p))
                if (const QString e = removeFile(p); !e.isEmpty())
                    return e;
    }
    return {};
}

} // namespace class_registration
