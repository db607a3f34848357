#pragma once

#include <QString>

// Pair codes, the keys of the pairing pages: mid-class code, "P", small-class file number, "-", page
// number ("BAP1-5"). The page number is the text after the last "-".
namespace pair_code {

QString make(const QString& midCode, const QString& fNo, int page);
// The text after the last "-" (empty when there is none).
QString pageText(const QString& pairCode);
// The page number; 0 when it is not a positive decimal number.
int pageNumber(const QString& pairCode);

// The short-code conversion of a mid class's codes: a code made under a four-letter mid-class code
// (its first four characters letters) loses the second and third of them, "BRDA1-5" becoming "BA1-5" and
// "BRDAP12-3" "BAP12-3" (at most 12 characters after the first). Only a pair code whose "-" stands
// beyond position 6 and an individual code whose "-" stands beyond position 5 is shortened; every
// other code, and a code shortened before, stays as it is.
QString shortenedPairCode(const QString& pairCode);
QString shortenedIndividualCode(const QString& code);

} // namespace pair_code
