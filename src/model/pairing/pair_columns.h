#pragma once

#include "model/core/settings_files.h"
#include "model/pairing/pair_page.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// pColumList.ini of a mid class: the layout of the page panel (where each caption, input box, picture,
// drop-down box, the separator and the memo stand, and which are hidden) and the columns of the
// results table, shared by all small classes of the mid class.
//
// Current level '3': the version, six control counts, one record of five lines (left, top, width,
// height, name; "notUse <name>" when hidden) per control, the panel height, the upper-part height, and
// thirteen lines per results-table column. Older levels lack the version line ('0' to '2'), the count
// lines ('0') or the upper-part height (position 2 of subFlags at '0'); they are read, and written back
// at the current level.
namespace pairing {

// --- page panel controls ---

// The controls of the page panel in file order: pLabel1..25, eblEdit1..25, Image1, Image2,
// EblComboBox1, EblComboBox2, Bevel1, EblMemo1, tmpEdit1.
constexpr int kControlCount = 57;
QString controlName(int control);
// The control a record name stands for (a hidden record's "notUse " stripped), -1 when none: captions
// by the last 6 characters of the name, input boxes by the last 5, the others by containment.
int controlOfRecord(const QString& recordName);

struct ControlPlacement
{
    Rect geometry;
    bool visible = false;

    bool operator==(const ControlPlacement&) const = default;
};

// --- results table ---

struct ResultColumn
{
    int width = 90;
    QString kind;
    QString title;
    QString print = QStringLiteral("1");        // "1" printed, "0" not
    QString colour = QStringLiteral("clWhite"); // "clWhite" for none, else a colour number
    QString dateFlag = QStringLiteral("0");     // '1' a date column
    QString inputMode = QStringLiteral("0");    // '0' half-width, '1' full-width, '2' both
    // The comma and numeric flags hold the column's own index when set (0 when not): a column is numeric
    // when the stored value equals its index, so moving columns rewrites them.
    int comma = 0;
    int decimals = 0;
    int minus = 0;
    int numeric = 0;
    int showZero = 0;
    int memoryBox = 0; // 0 off, else the ordinal among the columns with a memory box

    bool operator==(const ResultColumn&) const = default;
};

constexpr int kMaxResultColumns = 33;

// Whether the big class (by its index in bigClasses()) is fish, insects or birds: their captions differ.
bool isFishClass(int bigClassIndex);
bool isInsectClass(int bigClassIndex);
bool isBirdClass(int bigClassIndex);

// The default results-table columns of a big class; liveBearing is the setting of PetCom.ini.
QList<ResultColumn> defaultResultColumns(int bigClassIndex, bool liveBearing);
// The default caption of a fixed slot (1 to 12); "pLabelN" for an added slot.
QString defaultSlotCaption(int slot, int bigClassIndex);
// Every caption of a page set to its default (slots 13 to 25 unused).
void setDefaultCaptions(PairPage& page, int bigClassIndex);
// Kinds that cannot be deleted: whmd, wfuk, wbra, wtou.
bool isFixedResultKind(const QString& kind);
// A column added by the user: kind "tempK<n>" and title "項目<n>" with the smallest n from 0 to 32
// that no existing kind contains.
ResultColumn newResultColumn(const QList<ResultColumn>& existing);

// --- the file ---

struct PairColumnFile
{
    std::array<ControlPlacement, kControlCount> controls{};
    int panelHeight = 223;
    int upperHeight = 459;
    QList<ResultColumn> columns;

    bool operator==(const PairColumnFile&) const = default;
};

// The default layout of the page panel; boxHeight is the common height of captions and boxes.
PairColumnFile defaultPairColumnFile(int bigClassIndex, bool liveBearing, int boxHeight = 21);

struct PairColumnFormat
{
    QChar level = u'3';          // pairColumnLevel, position 11 of subFlags
    bool upperHeightLine = true; // position 2 of subFlags above '0'
};
PairColumnFormat pairColumnFormat(const SubComSettings& sub);

QString pairColumnReadFailedMessage();

struct PairColumnRead
{
    bool found = false;
    QString error; // could not be read: the defaults are used
};

// Reads pColumList.ini into file, which holds the defaults to use when it is missing or damaged (a
// damaged file gives the message and the defaults). Controls the file does not name keep their
// defaults.
PairColumnRead readPairColumnFile(const QString& path, const PairColumnFormat& format, PairColumnFile& file);
QStringList pairColumnLines(const PairColumnFile& file);
// Writes at the current level (the mid-class folder is created when missing); returns the message.
QString writePairColumnFile(const QString& path, const PairColumnFile& file);

} // namespace pairing
