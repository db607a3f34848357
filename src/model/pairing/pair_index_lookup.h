#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// Read-only look-ups in the pairing index of a small class (Pair.idx, with its columns in xColumList.ini).
namespace pair_index {

struct PairCodes
{
    QSet<QString> codes; // every pair code of the index
    QString error;       // a file that exists but cannot be read: the message to show
};

// The pair codes of <smallClassDir>/Pair.idx. A missing index has none.
PairCodes readPairCodes(const QString& smallClassDir);

// One row of the index with a pair code.
struct PairDates
{
    QString code;
    QString formed;    // formation date, as written
    QString dissolved; // dissolution date; empty while the pair is active
};

struct PairDateList
{
    QList<PairDates> pairs; // index order
    QString error;          // as for PairCodes
};

// The pair codes of <smallClassDir>/Pair.idx with their formation and dissolution dates. Rows without a
// pair code are left out; a date column missing from the index reads as empty dates.
PairDateList readPairDates(const QString& smallClassDir);

// The line of each pair code in the index (the first line wins; lines with another number of cells than
// the table has columns are skipped).
struct PairLine
{
    int line = 0;         // the title line is line 0
    bool validRow = true; // its first cell is a row number other than 0
};

struct PairLines
{
    QHash<QString, PairLine> lines;
    QString error; // as for PairCodes
};

PairLines readPairLines(const QString& smallClassDir);

} // namespace pair_index
