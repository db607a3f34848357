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

// The short-code conversion of a mid class's codes: a pair code whose "-" stands at 1-based position
// p > 6 becomes its first character and its characters from position p - 3 (at most 12); an individual
// code whose "-" stands at p > 5 its first character and those from p - 2. Other codes stay as they are.
QString shortenedPairCode(const QString& pairCode);
QString shortenedIndividualCode(const QString& code);

} // namespace pair_code
