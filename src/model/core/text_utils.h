#pragma once

#include <QList>
#include <QString>

// Text and number helpers used by many windows. Positions are 0-based.
namespace text_utils {

// The first n characters, padded with blanks to n; empty for n <= 0.
QString leftPadded(const QString& text, int n);
// n characters from index, padded with blanks to n.
QString midPadded(const QString& text, int index, int n);
// The last n characters, or the text preceded by blanks to length n.
QString rightJustified(const QString& text, int n);
// The text up to the first c (the whole text when c is absent).
QString beforeChar(const QString& text, QChar c);
// The text before the first separator; empty when the separator is absent or starts the text.
QString beforeText(const QString& text, const QString& separator);
// The text after the last c; empty when c is absent.
QString afterLast(const QString& text, QChar c);
// The first run of ASCII digits.
QString firstDigits(const QString& text);
// Every full-width space becomes two blanks, then the text is trimmed.
QString normaliseBlank(const QString& text);
// Full-width digits and letters (U+FF10 to U+FF5A).
bool hasFullWidthAlnum(const QString& text);
QString foldFullWidth(const QString& text);
// "-" and empty stay as they are; with separators and no "," in the text a number is formatted as
// "#,##0"; the result is right-justified to width.
QString formatAmount(const QString& text, int width, bool withSeparators);
// Rounds half away from zero.
qint64 roundHalfAway(double value);
// Sorts the first n - 1 entries ascending and leaves entry n - 1 alone (callers pass the count of
// their values plus one, with a 0 after the values). Gaps 1, 4, 13, ...
void shellSort(QList<int>& numbers, int n);

} // namespace text_utils
