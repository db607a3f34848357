/*
 * Reads and writes the pairing index, which is kept in two files: a column file (a version line,
 * then width, kind and title lines for each column) and a rows file of comma-joined cells decoded
 * from CP932. loadPairIndex reads the columns first and passes their count to the row reader,
 * which uses it to spot a first line whose line ends were lost. On any read error the index is
 * cleared and the message is kept in readError. savePairIndex then returns that message instead of
 * writing, so a file that could not be read is not overwritten. PairIndex keeps row 0 as titles
 * and finds each page's row by the "wcod" pair-code column.
 */
#include "model/pairing/pair_index.h"

#include "model/core/cp932_codec.h"
#include "model/core/file_utils.h"
#include "model/core/line_codec.h"
#include "model/core/settings_files.h"
#include "model/core/text_file.h"
#include "model/core/text_utils.h"
#include "model/pairing/pair_code.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace pairing {

QList<IndexColumn> defaultIndexColumns()
{
    // Each entry is width, kind and title; the "wcod" entry is the one the reader requires.
    return {
        {46, QStringLiteral("wnum"), QStringLiteral(" No")},
        {160, QStringLiteral("whin"), QStringLiteral("   ペア名称")},
        {90, QStringLiteral("wcod"), QStringLiteral("ペアコード")},
        {90, QStringLiteral("wyms"), QStringLiteral("ペア結成日")},
        {90, QStringLiteral("wyme"), QStringLiteral("ペア解散日")},
        {46, QStringLiteral("wfno"), QStringLiteral("fNo")},
    };
}

namespace {

QString restoreHint()
{
    return QStringLiteral("\r今すぐ「ファイル．．．システム復元」を行って下さい。");
}

} // namespace

QString indexReadFailedMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("ペアリング記録の「") + path + QStringLiteral("」読込に失敗しました。") +
           (reason.isEmpty() ? QString() : u'\r' + reason) + restoreHint();
}

QString indexColumnsReadFailedMessage(const QString& path)
{
    return QStringLiteral("カラムデータの「") + path + QStringLiteral("」読込に失敗しました。") + restoreHint();
}

QString indexWriteFailedMessage()
{
    return QStringLiteral("「ペアリングIndex」 ファイル保存に失敗しました。");
}

QString columnsWriteFailedMessage()
{
    return QStringLiteral("カラムデータ保存に失敗しました。マシンを再起動してからもう一度トライして下さい。");
}

IndexColumnsRead readIndexColumns(const QString& path)
{
    IndexColumnsRead r;
    // The defaults are returned as they stand when the file is missing or fails before any column
    // is accepted.
    r.columns = defaultIndexColumns();
    if (!file_utils::present(path))
        return r;
    r.found = true;
    const text_file::ReadResult file = text_file::readLines(path);
    if (!file.ok) {
        r.error = indexColumnsReadFailedMessage(path);
        return r;
    }
    r.cutOff = !file.lines.isEmpty() && (file.lines.size() - 1) % 3 != 0;
    // More columns than an index may have: every row would be widened to them.
    if ((file.lines.size() - 1) / 3 > kMaxIndexColumns) {
        r.error = indexColumnsReadFailedMessage(path);
        return r;
    }
    QList<IndexColumn> columns;
    // Starts at 1 to skip the version line, and stops once fewer than three lines remain.
    for (qsizetype at = 1; at + 2 < file.lines.size(); at += 3) {
        IndexColumn c;
        bool ok = false;
        c.width = file.lines[at].trimmed().toInt(&ok);
        // A width that is not a number fails the whole file, and the defaults from above are kept.
        if (!ok) {
            r.error = indexColumnsReadFailedMessage(path);
            return r;
        }
        c.kind = file.lines[at + 1];
        c.title = file.lines[at + 2];
        columns.append(c);
    }
    // Without the pair-code column the index names no page: read as empty, a new page would take page 1
    // and be written over the first page and its row.
    const bool pairCodes =
        std::any_of(columns.cbegin(), columns.cend(), [](const IndexColumn& c) { return c.kind == u"wcod"; });
    if (!pairCodes) {
        r.error = indexColumnsReadFailedMessage(path);
        // Unlike the other failures, the columns that were read are returned here alongside the
        // error.
        r.noPairCodeColumn = true;
        r.columns = columns;
        return r;
    }
    r.columns = columns;
    return r;
}

QStringList indexColumnLines(const QList<IndexColumn>& columns)
{
    // The version line is written at the running version whatever version was read, followed by
    // three lines per column.
    QStringList lines{QStringLiteral("Ver") + QString::number(kRunningVersion)};
    for (const IndexColumn& c : columns)
        lines << QString::number(c.width) << c.kind << c.title;
    return lines;
}

QString writeIndexColumns(const QString& path, const QList<IndexColumn>& columns)
{
    // Creates the folder when missing; the empty string means success.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return text_file::writeLines(path, indexColumnLines(columns)) ? QString() : columnsWriteFailedMessage();
}

IndexRowsRead readIndexRows(const QString& path, int columnCount)
{
    IndexRowsRead r;
    if (!file_utils::present(path))
        return r;
    r.found = true;
    QByteArray bytes;
    QString reason;
    if (!text_file::readBytes(file_utils::resolvePath(path), bytes, reason)) {
        r.error = indexReadFailedMessage(path);
        return r;
    }
    // One pass over the lines; a row never holds more cells than an index may have columns, so a long
    // line of commas cannot widen every row of the table.
    auto tooWide = [&](int line, qsizetype cells) {
        reason = QStringLiteral("%1行目にセルが%2個有り、表の列の上限（%3列）を超えています。")
                     .arg(line)
                     .arg(cells)
                     .arg(kMaxIndexColumns);
        r.errorLine = line;
    };
    int lines = 0;
    bool joined = false;          // the first line holds a line end whose LF was lost, or more than titles
    bool firstReturn = false;     // the first line holds a line end whose LF was lost
    qsizetype wideFirstLine = -1; // cells of a first line too wide for a table, told once the file goes on
    text_file::forEachLine(bytes, [&](QByteArrayView raw) {
        ++lines;
        // A carriage return inside a line is a line end whose line feed was lost: the rows after it are
        // strung onto this one, and the pages they name would look unnamed.
        if (raw.contains('\r') && lines > 1) {
            reason = text_file::lineEndsLostMessage();
            r.errorLine = lines;
            return false;
        }
        if (wideFirstLine >= 0) {
            tooWide(1, wideFirstLine);
            return false;
        }
        QStringList cells = line_codec::splitCells(cp932::decode(raw));
        const bool wide = cells.size() > kMaxIndexColumns;
        // The first line is the title row. It counts as joined when it holds a carriage return or
        // has more cells than there are columns.
        if (lines == 1) {
            firstReturn = raw.contains('\r');
            joined = firstReturn || cells.size() > columnCount;
            if (wide && joined) {
                wideFirstLine = cells.size();
                return true;
            }
        }
        if (wide) {
            tooWide(lines, cells.size());
            return false;
        }
        r.rows.append(std::move(cells));
        return true;
    });
    // An index whose line ends were lost is its title line with every row strung after it: read as it
    // stands it would name no page at all.
    if (reason.isEmpty() && (firstReturn || (lines == 1 && joined))) {
        reason = text_file::lineEndsLostMessage();
        r.errorLine = 1;
    }
    if (!reason.isEmpty()) {
        // Any failure discards every row read so far, so callers never get a partial table.
        r.rows.clear();
        r.error = indexReadFailedMessage(path, reason);
    }
    return r;
}

// Returns the first column of that kind, or -1.
int PairIndex::column(const QString& kind) const
{
    for (qsizetype c = 0; c < columns.size(); ++c)
        if (columns[c].kind == kind)
            return int(c);
    return -1;
}

// Searches from row 1 because row 0 holds titles. The first matching row wins, and an empty code
// never matches.
int PairIndex::rowOfPairCode(const QString& pairCode) const
{
    const int c = column(QStringLiteral("wcod"));
    if (c < 0 || pairCode.isEmpty())
        return -1;
    for (int r = 1; r < table.rows(); ++r)
        if (table.cell(r, c) == pairCode)
            return r;
    return -1;
}

QHash<QString, int> PairIndex::rowsByPairCode() const
{
    QHash<QString, int> rows;
    const int c = column(QStringLiteral("wcod"));
    if (c < 0)
        return rows;
    for (int r = table.rows() - 1; r >= 1; --r) // the first row of a code wins
        if (const QString code = table.cell(r, c); !code.isEmpty())
            rows.insert(code, r);
    return rows;
}

// Leaves a title row whose first cell is "No" and one data row numbered "1".
void PairIndex::clear(const QList<IndexColumn>& cols)
{
    QStringList titles;
    for (const IndexColumn& c : cols)
        titles.append(c.title);
    if (!titles.isEmpty())
        titles[0] = QStringLiteral("No");
    setRows({titles, {QStringLiteral("1")}}, cols);
}

// Widens the columns to the widest row. For example, with 6 columns and a row of 8 cells, two
// columns are added with width 64, an empty kind, and a title taken from the first row's cell at
// that position.
void PairIndex::setRows(const QList<QStringList>& rows, const QList<IndexColumn>& cols)
{
    columns = cols;
    qsizetype width = columns.size();
    for (const QStringList& r : rows)
        width = qMax(width, r.size());
    for (qsizetype c = columns.size(); c < width; ++c)
        columns.append({64, QString(), rows.isEmpty() ? QString() : rows.first().value(c)});
    table.reset(rows, int(width));
    // At least the title row always exists.
    if (table.rows() < 1)
        table.setRowCount(1);
    // The fNo column is worked out anew by whoever needs it.
    if (const int fno = column(QStringLiteral("wfno")); fno >= 0)
        for (int r = 1; r < table.rows(); ++r)
            table.setCell(r, fno, QString());
}

QStringList PairIndex::lines() const
{
    QStringList out;
    out.reserve(table.rows());
    for (const QStringList& row : table.allRows())
        out.append(line_codec::joinCells(row));
    return out;
}

// The last row with a non-empty pair code, or 0 when there is none or no "wcod" column.
int PairIndex::getIndexMax() const
{
    const int c = column(QStringLiteral("wcod"));
    if (c < 0)
        return 0;
    for (int r = table.rows() - 1; r >= 1; --r)
        if (!table.cell(r, c).isEmpty())
            return r;
    return 0;
}

// Only codes whose page text has at most 5 characters count toward the highest page number.
int PairIndex::getPairCodeMax() const
{
    const int c = column(QStringLiteral("wcod"));
    int highest = 0;
    for (int r = 1; c >= 0 && r < table.rows(); ++r) {
        const QString code = table.cell(r, c);
        if (pair_code::pageText(code).size() <= 5)
            highest = qMax(highest, pair_code::pageNumber(code));
    }
    return highest;
}

// Counts pairs still in use: rows with a pair code and an empty dissolved date.
int PairIndex::getUsePairCount() const
{
    const int c = column(QStringLiteral("wcod"));
    const int end = column(QStringLiteral("wyme"));
    int count = 0;
    for (int r = 1; c >= 0 && r < table.rows(); ++r)
        if (!table.cell(r, c).isEmpty() && table.cell(r, end).isEmpty())
            ++count;
    return count;
}

NewPageNumber PairIndex::MakeNewCode(const QString& midCode, bool fromIndexWindow,
                                     const std::function<bool(int)>& inUse) const
{
    const int c = column(QStringLiteral("wcod"));
    QList<int> numbers;
    // Collects the page numbers of codes containing midCode.
    for (int r = 1; c >= 0 && r < table.rows(); ++r) {
        const QString code = table.cell(r, c);
        // A page number that is not a number names no page and takes no number.
        if (!code.isEmpty() && code.contains(midCode))
            if (const int n = pair_code::pageNumber(code); n > 0)
                numbers.append(n);
    }
    std::sort(numbers.begin(), numbers.end());
    // Takes the smallest gap from 1 upward. For {1, 2, 4}, the loop stops at i = 2 and gives 3.
    // For {1, 2, 3}, there is no gap and it gives 4.
    int n = numbers.isEmpty() ? 1 : numbers.last() + 1;
    for (qsizetype i = 0; i < numbers.size(); ++i)
        if (numbers[i] != int(i + 1)) {
            n = int(i + 1);
            break;
        }
    NewPageNumber result;
    // The gap can come from a repeated number. With {1, 1, 2}, i = 1 gives n = 2, which is
    // present, so the message names n - 1 = 1, the repeated number.
    if (std::binary_search(numbers.begin(), numbers.end(), n)) {
        result.error = QStringLiteral("ペアコード ") + QString::number(n - 1) + QStringLiteral(" が重複しました。") +
                       (fromIndexWindow
                            ? QStringLiteral("重複行を削除して下さい。")
                            : QStringLiteral("［ペアリング記録．．．ファイル．．．記録ページを選ぶ］を行って下さい。"));
        return result;
    }
    // A number the index no longer names may still be taken elsewhere (a page file, young that name it).
    while (inUse && (inUse(n) || std::binary_search(numbers.begin(), numbers.end(), n)))
        ++n;
    result.page = n;
    return result;
}

void PairIndex::keepOneFreeRow()
{
    // Keeps exactly one empty row after the last used row. If the last code is in row 5, the table
    // ends with rows 0 to 6.
    const int wanted = getIndexMax() + 2;
    auto emptyRow = [this](int r) {
        // Column 0 is skipped because it holds only the row number.
        for (int c = 1; c < table.columns(); ++c)
            if (!table.cell(r, c).isEmpty())
                return false;
        return true;
    };
    int rows = table.rows();
    // Trailing empty rows are trimmed, but never below the wanted count.
    while (rows > wanted && emptyRow(rows - 1))
        --rows;
    if (rows != table.rows())
        table.setRowCount(rows);
    if (table.rows() < wanted) {
        const int from = table.rows();
        table.setRowCount(wanted);
        // New rows get their number in column 0.
        for (int r = from; r < wanted; ++r)
            table.setCell(r, 0, QString::number(r));
    }
}

int PairIndex::writePageRow(const PairPage& page, int position, bool byPairCode, const QStringList& resultTitles)
{
    // With byPairCode, an existing row holding the page's code replaces the given position; the
    // row is then clamped to at least 1.
    int row = position;
    if (byPairCode)
        if (const int found = rowOfPairCode(page.pairCode()); found > 0)
            row = found;
    if (row < 1)
        row = 1;
    // Grows the table to reach the row, numbering each added row.
    if (row >= table.rows()) {
        const int from = table.rows();
        table.setRowCount(row + 1);
        for (int r = from; r <= row; ++r)
            table.setCell(r, 0, QString::number(r));
    }

    // Maps each fixed column to its page slot. The check below skips both a missing kind (-1) and
    // column 0.
    const int fixed[4][2] = {{column(QStringLiteral("whin")), SlotPairName},
                             {column(QStringLiteral("wcod")), SlotPairCode},
                             {column(QStringLiteral("wyms")), SlotFormed},
                             {column(QStringLiteral("wyme")), SlotDissolved}};
    table.setCell(0, 0, QStringLiteral("No"));
    for (const auto& f : fixed)
        if (f[0] > 0) {
            // The fixed columns' titles in row 0 are rewritten from the page's captions on each
            // write.
            table.setCell(0, f[0], page.caption(f[1]));
            table.setCell(row, f[0], page.text(f[1]));
        }

    // Other columns take the slot, or the results-table column, of the same title.
    QList<QString> captions;
    // Blanks are normalised on both sides so captions and titles compare equal despite spacing
    // differences.
    for (int s = 1; s <= kSlotCount; ++s)
        captions.append(text_utils::normaliseBlank(page.caption(s)));
    QList<QString> titles;
    for (const QString& t : resultTitles)
        titles.append(text_utils::normaliseBlank(t));
    for (int c = 1; c < table.columns(); ++c) {
        bool isFixed = false;
        for (const auto& f : fixed)
            isFixed = isFixed || f[0] == c;
        if (isFixed)
            continue;
        const QString title = text_utils::normaliseBlank(table.cell(0, c));
        if (title.isEmpty())
            continue;
        // A matching slot caption sets the cell. A results-table title matched below writes
        // afterwards and so takes precedence.
        if (const qsizetype s = captions.indexOf(title); s >= 0)
            table.setCell(row, c, page.slotValue(int(s) + 1));
        // Starts at 1, so the first results-table title is never matched.
        for (qsizetype rc = 1; rc < titles.size(); ++rc) {
            if (titles[rc] != title)
                continue;
            QString last;
            // Takes the latest non-empty value of that results column, scanning rows from the end
            // down to row 1. It writes an empty cell when every row is empty.
            for (qsizetype r = page.results.size() - 1; r >= 1 && last.isEmpty(); --r)
                last = page.results[r].value(rc);
            table.setCell(row, c, last);
            break;
        }
    }
    // Row numbers are only filled in when the cell is empty; an existing number is kept.
    if (table.cell(row, 0).isEmpty())
        table.setCell(row, 0, QString::number(row));
    return row;
}

IndexLoad loadPairIndex(const QString& columnsPath, const QString& indexPath, PairIndex& index)
{
    IndexLoad load;
    index.readError.clear();
    const IndexColumnsRead columns = readIndexColumns(columnsPath);
    if (!columns.error.isEmpty()) {
        load.error = columns.error;
        // A column-file error, including a missing pair-code column, leaves an empty index that
        // refuses to be saved.
        index.clear();
        index.readError = load.error;
        return load;
    }
    // The column count is what lets the row reader tell a joined first line from a normal title
    // row.
    const IndexRowsRead rows = readIndexRows(indexPath, int(columns.columns.size()));
    load.found = rows.found;
    if (!rows.error.isEmpty()) {
        load.error = rows.error;
        index.clear(columns.columns);
        index.readError = load.error;
        return load;
    }
    // A missing or empty rows file starts a fresh index with the read columns, and no error is
    // set.
    if (rows.rows.isEmpty())
        index.clear(columns.columns);
    else
        index.setRows(rows.rows, columns.columns);
    return load;
}

QString savePairIndex(const QString& indexPath, const PairIndex& index)
{
    // An index that could not be read is never written, so the damaged file on disk survives until
    // it is restored.
    if (!index.readError.isEmpty())
        return index.readError;
    QDir().mkpath(QFileInfo(indexPath).absolutePath());
    return text_file::writeLines(indexPath, index.lines()) ? QString() : indexWriteFailedMessage();
}

} // namespace pairing
