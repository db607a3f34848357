#pragma once

#include <QString>
#include <QStringList>

// The comma line format of every table file: each cell followed by ","; a cell holding "," is put
// between double quotes (quotes inside a cell are not escaped); a line break inside a cell is
// written as "&", and every "&" read back becomes a line break.
namespace line_codec {

// One file line for the cells, line breaks already turned into "&".
QString joinCells(const QStringList& cells);

// The cells of one file line ("&" becomes CR LF before splitting).
QStringList splitCells(const QString& line);

// The splitting step alone, on a line whose "&" were already replaced.
QStringList splitRaw(QStringView line);

} // namespace line_codec
