/*
 * Answers read-only questions about a small class's index without building a PairIndex.
 * findIndexColumns finds the wanted column kinds in the column list, and readIndexRows reads the
 * index lines without their title line; each public reader then walks those rows. An error in the
 * column list stops a reader before the index is opened. An index read error is passed on in the
 * result, and whatever rows the read returned are still walked. Without a column file the default
 * positions apply, with the pair code in column 2.
 */
#include "model/pairing/pair_index_lookup.h"
#include "model/core/data_root.h"

#include "model/pairing/pair_index.h"

namespace pair_index {

namespace {

constexpr int kDefaultPairColumn = 2;

// Positions of the index columns of some kinds, from xColumList.ini (-1 when a kind is absent).
struct IndexColumns
{
    int count = 0;
    QList<int> positions;
    QString error;
};

// When the column file exists, each asked kind is first reset to -1 and then set to the first
// column of that kind, so the defaults apply only when the file is missing; e.g. kinds {wcod} with
// wcod as the third column gives position 2. count is the number of columns read (the six defaults
// when the file is missing), and it is what the readers compare row lengths against.
IndexColumns findIndexColumns(const QString& smallClassDir, const QStringList& kinds, const QList<int>& defaults)
{
    IndexColumns result;
    const pairing::IndexColumnsRead read =
        pairing::readIndexColumns(DataRoot::join(smallClassDir, data_files::pairIndexColumns()));
    result.error = read.error;
    result.count = int(read.columns.size());
    // defaults must hold one entry per kind, since positions[k] is written for every kind below.
    result.positions = defaults;
    if (!read.found)
        return result;
    for (int k = 0; k < kinds.size(); ++k) {
        result.positions[k] = -1;
        for (int c = 0; c < result.count; ++c)
            if (read.columns[c].kind == kinds[k]) {
                result.positions[k] = c;
                break;
            }
    }
    return result;
}

// The lines of Pair.idx after its title line, split into cells; an empty list when there is no index.
QList<QStringList> readIndexRows(const QString& smallClassDir, int columnCount, QString& error)
{
    pairing::IndexRowsRead read =
        pairing::readIndexRows(DataRoot::join(smallClassDir, data_files::pairIndex()), columnCount);
    error = read.error;
    // Dropping row 0, the titles, makes the first returned row the first data line.
    if (!read.rows.isEmpty())
        read.rows.removeFirst();
    return read.rows;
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
    // No pair-code column gives an empty list with no error.
    if (codeColumn < 0)
        return result;
    // A line too short for the pair code is damaged and skipped.
    for (const QStringList& cells : readIndexRows(smallClassDir, columns.count, result.error)) {
        if (cells.size() <= codeColumn || cells[codeColumn].isEmpty())
            continue;
        PairDates p;
        p.code = cells[codeColumn];
        // value() gives an empty string for a position of -1 or past the line's end, so a missing
        // date column or a short line reads as an empty date.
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
    for (const QStringList& cells : readIndexRows(smallClassDir, columns.count, result.error)) {
        // Stricter than readPairDates: a line must have exactly as many cells as the column list
        // has columns.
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
    for (const QStringList& cells : readIndexRows(smallClassDir, columns.count, result.error)) {
        // Counting from 1 after the removed title line makes line equal the line's position in the
        // file. A code already seen keeps its first line. validRow: the first cell, trimmed,
        // parses as a nonzero integer, so " 3" is valid and "0" or "" is not.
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
