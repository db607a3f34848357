#pragma once

#include "model/core/settings_files.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class CellTable;

// The individual master of a small class: <root>/<big>/<mid>/<small>.csv, one line per grid row (line 1
// the captions), in the comma line format; and its column definitions, columList.ini in the small
// class folder (or, as a fallback for every small class without one, in the mid class folder).

constexpr int kMaxMasterRows = 9999; // data rows a master may hold
constexpr int kMaxColumns = 33;      // columns of a master, the row-number column included

// One column of the master.
struct ColumnDef
{
    int width = 0;                             // colList: pixels at the current screen resolution
    QString kind;                              // codeList: the column kind ("wcod" ...)
    QString caption;                           // itemList
    QString print = QStringLiteral("1");       // prtList: "1" printed with the table
    QString colour = QStringLiteral("clWhite");  // colorList
    QString colour2 = QStringLiteral("clWhite"); // dumyList2
    int dateCell = 0;                          // ymdCell: 1 holds dates
    int inputWidth = 0;                        // Byte2Cell: 0 half-width only, 1 full-width, 2 both
    int comma = 0;                             // thousands separators: the column's own position when on
    int decimals = 0;                          // digits after the point
    int minus = 0;                             // non-zero: negative numbers allowed
    int numeric = 0;                           // numeric cell: the column's own position when numeric
    int showZero = 0;                          // non-zero: a 0 is shown
    int memoryBox = 0;                         // non-zero: remembered values are offered
    int saleDate = 0;                          // CeillBox: planned sale or shipping date

    bool isNumeric(int column) const { return numeric == column && column > 0; }
    bool hasComma(int column) const { return comma == column && column > 0; }
    bool operator==(const ColumnDef&) const = default;
};
using ColumnDefs = QList<ColumnDef>;

// The 25 kinds every window looks up, in lookup order.
const std::array<QString, 25>& masterKinds();

// Position of each kind in the column definition, -1 when absent (column 0 never matches).
struct ColumnPositions
{
    std::array<int, 25> pos;
    ColumnPositions() { pos.fill(-1); }

    int of(const QString& kind) const;
    int whin() const { return pos[0]; }
    int wcod() const { return pos[1]; }
    int wsex() const { return pos[2]; }
    int wgek() const { return pos[3]; }
    int wymd() const { return pos[4]; }
    int wbra() const { return pos[5]; }
    int whei() const { return pos[6]; }
    int wwe1() const { return pos[7]; }
    int wwe2() const { return pos[8]; }
    int wcl1() const { return pos[9]; }
    int wcl2() const { return pos[10]; }
    int wrnk() const { return pos[11]; }
    int wimg() const { return pos[12]; }
    int wmco() const { return pos[13]; }
    int wpco() const { return pos[14]; }
    int wfco() const { return pos[15]; }
    int wbik() const { return pos[16]; }
    int whis() const { return pos[17]; }
    int wksk() const { return pos[18]; }
    int wkmd() const { return pos[19]; }
    int wkkg() const { return pos[20]; }
    int whsk() const { return pos[21]; }
    int whmd() const { return pos[22]; }
    int whkg() const { return pos[23]; }
    int wnrb() const { return pos[24]; }
};

ColumnPositions findColumnPositions(const ColumnDefs& columns);

// Widths are given at 96 dots per inch and scaled to the screen's.
int scaledWidth(int width96, double dpi);

// The 26 default columns.
ColumnDefs buildDefaultColumns(double dpi);

// Appends the display-order column when there is none. Returns true when it was added.
bool ensureOrderColumn(ColumnDefs& columns, double dpi);

// Appends count plain text columns ("tempK<n>", caption "項目<n>") for cells beyond the definitions.
void appendExtraColumns(ColumnDefs& columns, int count);

struct ColumnFileResult
{
    int rc = 0;                 // 0 read (or defaults), 1 failure
    ColumnDefs columns;
    bool defaults = false;      // neither file exists: the default columns
    bool fromMidClass = false;  // the mid class file was read: the small class gets its own at the next save
    QString message;            // to show when rc is 1
};

// Reads the column file of a small class (smallFile), else the mid class fallback (midFile).
ColumnFileResult readColumnFile(const QString& smallFile, const QString& midFile, double dpi);

// Writes the column file ("Ver" + dataVersion, then 15 lines per column). Returns the message of a
// failure, empty on success.
QString writeColumnFile(const QString& path, const ColumnDefs& columns, int dataVersion);

struct MasterLoad
{
    bool found = false;       // the file existed
    int maxMline = 0;         // last row with an individual code
    bool simulationMark = false; // rows of a breeding-house simulation ("PX" codes) are present
    bool converted = false;   // date columns were converted to the class's date form
    QStringList messages;     // to show, in order
    int extraColumns = 0;     // columns of cells beyond the definitions (the table is that much wider)
    QString error;            // there but unreadable (or wider than a table): it must not be saved over
    int errorLine = 0;        // the file line the error is about, 0 for the whole file
};

// Loads the master at path into table (one column per definition). dateMode 0 Western, 1 era.
MasterLoad loadMaster(const QString& path, const ColumnDefs& columns, int dateMode, CellTable& table);

// Writes every row of table. Returns the failure's text, empty on success.
QString writeMasterFile(const QString& path, const CellTable& table);

struct MasterSave
{
    bool ok = false; // both files written
    QString error;   // why neither was: a character the files cannot hold, or the system's reason
};

// The contents of the master and its column file, to be written as one with other files; returns the
// failure's text (a character the files cannot hold), empty when both were made.
QString encodeMasterAndColumnFiles(const QString& masterPath, const CellTable& table, const QString& columnPath,
                                   const ColumnDefs& columns, int dataVersion,
                                   QList<std::pair<QString, QByteArray>>& files);

// Writes the master and its column file as one: both are written, or neither changes.
MasterSave writeMasterAndColumnFiles(const QString& masterPath, const CellTable& table, const QString& columnPath,
                                     const ColumnDefs& columns, int dataVersion);

// The last row whose individual code cell is not empty.
int countMaxMline(const CellTable& table, int codeColumn);
