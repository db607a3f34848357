#pragma once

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

} // namespace pair_index
