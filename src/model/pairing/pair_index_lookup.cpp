#include "model/pairing/pair_index_lookup.h"
#include "model/core/data_root.h"

#include "model/core/file_utils.h"
#include "model/core/line_codec.h"
#include "model/core/text_file.h"

namespace pair_index {

namespace {

// Without xColumList.ini the index has its six default columns: No, name, pair code, two dates, fNo.
constexpr int kDefaultColumns = 6;
constexpr int kDefaultPairColumn = 2;

QString restoreHint()
{
    return QStringLiteral("\r今すぐ「ファイル．．．システム復元」を行って下さい。");
}

// Positions of the index columns of some kinds, from xColumList.ini (-1 when a kind is absent).
struct IndexColumns
{
    int count = kDefaultColumns;
    QList<int> positions;
    QString error;
};

IndexColumns findIndexColumns(const QString& smallClassDir, const QStringList& kinds, const QList<int>& defaults)
{
    IndexColumns result;
    result.positions = defaults;
    const QString columnsPath = DataRoot::join(smallClassDir, data_files::pairIndexColumns());
    if (!file_utils::exists(columnsPath))
        return result;
    const text_file::ReadResult list = text_file::readLines(columnsPath);
    if (!list.ok) {
        result.error =
            QStringLiteral("カラムデータの「") + columnsPath + QStringLiteral("」読込に失敗しました。") + restoreHint();
        return result;
    }
    // A version line, then width, kind and title of each column.
    result.count = int(list.lines.size() - 1) / 3;
    for (int k = 0; k < kinds.size(); ++k) {
        result.positions[k] = -1;
        for (int c = 0; c < result.count; ++c)
            if (list.lines[1 + 3 * c + 1] == kinds[k]) {
                result.positions[k] = c;
                break;
            }
    }
    return result;
}

// The lines of Pair.idx after its title line, split into cells; an empty list when there is no index.
QList<QStringList> readIndexRows(const QString& smallClassDir, QString& error)
{
    QList<QStringList> rows;
    const QString indexPath = DataRoot::join(smallClassDir, data_files::pairIndex());
    if (!file_utils::exists(indexPath))
        return rows;
    const text_file::ReadResult index = text_file::readLines(indexPath);
    if (!index.ok) {
        error = QStringLiteral("ペアリング記録の「") + indexPath + QStringLiteral("」読込に失敗しました。") + restoreHint();
        return rows;
    }
    for (qsizetype i = 1; i < index.lines.size(); ++i)
        rows.append(line_codec::splitCells(index.lines[i]));
    return rows;
}

} // namespace

PairDateList readPairDates(const QString& smallClassDir)
{
    PairDateList result;
    const IndexColumns columns =
        findIndexColumns(smallClassDir, {QStringLiteral("wcod"), QStringLiteral("wyms"), QStringLiteral("wyme")},
                         {kDefaultPairColumn, 3, 4});
    if (!columns.error.isEmpty()) {
        result.error = columns.error;
        return result;
    }
    const int codeColumn = columns.positions[0];
    if (codeColumn < 0)
        return result;
    // A line too short for the pair code is damaged and skipped.
    for (const QStringList& cells : readIndexRows(smallClassDir, result.error)) {
        if (cells.size() <= codeColumn || cells[codeColumn].isEmpty())
            continue;
        PairDates p;
        p.code = cells[codeColumn];
        p.formed = cells.value(columns.positions[1]);
        p.dissolved = cells.value(columns.positions[2]);
        result.pairs.append(p);
    }
    return result;
}

PairCodes readPairCodes(const QString& smallClassDir)
{
    PairCodes result;
    const IndexColumns columns = findIndexColumns(smallClassDir, {QStringLiteral("wcod")}, {kDefaultPairColumn});
    if (!columns.error.isEmpty()) {
        result.error = columns.error;
        return result;
    }
    const int pairColumn = columns.positions[0];
    if (pairColumn < 0)
        return result;
    // A line with another number of cells than the table has columns is damaged.
    for (const QStringList& cells : readIndexRows(smallClassDir, result.error)) {
        if (cells.size() != columns.count)
            continue;
        if (!cells[pairColumn].isEmpty())
            result.codes.insert(cells[pairColumn]);
    }
    return result;
}

PairLines readPairLines(const QString& smallClassDir)
{
    PairLines result;
    const IndexColumns columns = findIndexColumns(smallClassDir, {QStringLiteral("wcod")}, {kDefaultPairColumn});
    if (!columns.error.isEmpty()) {
        result.error = columns.error;
        return result;
    }
    const int pairColumn = columns.positions[0];
    if (pairColumn < 0)
        return result;
    int line = 0;
    for (const QStringList& cells : readIndexRows(smallClassDir, result.error)) {
        ++line; // the title line is line 0
        if (cells.size() != columns.count || cells[pairColumn].isEmpty() || result.lines.contains(cells[pairColumn]))
            continue;
        bool ok = false;
        const int number = cells[0].trimmed().toInt(&ok);
        result.lines.insert(cells[pairColumn], PairLine{line, ok && number != 0});
    }
    return result;
}

} // namespace pair_index
