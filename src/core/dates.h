#pragma once

#include <QString>

class CellTable;

// Dates are text: "yyyy.mm.dd" (Western) or an era letter, a two-digit era year, ".mm.dd"
// ("R06.05.01" Reiwa, "H30.12.01" Heisei).
namespace dates {

constexpr int kHeiseiBase = 1988;
constexpr int kReiwaBase = 2018;
constexpr int kEraStartDate = 20190501;

// "yyyy.mm.dd" (dots or slashes) to era form with its letter; empty for an empty text or "0".
QString westernToEra(const QString& western, int baseYear, int eraStartDate = kEraStartDate);
// Era text to "yyyy.mm.dd"; "K" is the current era with baseYear; other texts come back unchanged.
QString eraToWestern(const QString& era, int baseYear);

// Whole date columns (rows 1 and below). Cells that cannot be read are left alone.
void columnToEra(CellTable& table, int column);
void columnToWestern(CellTable& table, int column);

// The number that the first four characters of a date cell begin with (digits after an era letter
// count too), 0 when there is none: tells a Western year (above 1900) from an era year.
int leadingYear(const QString& cell);

} // namespace dates
