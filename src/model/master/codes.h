#pragma once

#include "model/master/master_file.h"

#include <QSet>
#include <QString>
#include <optional>

class CellTable;

// Individual codes: mid class code + small class fNo + "-" + serial ("BA1-12"). Pair codes carry a "P"
// after the mid class code ("BAP1-5"); sibling codes are "<brood row>R-<ordinal>" ("1R-1").
//
// Nothing here shows a message: every function returns the exact text and the window shows it.
namespace codes {

// The open small class as the codes see it.
struct CodeClass
{
    QString midCode; // "BA"
    QString fNo;     // "1"

    // "BA1-": what every individual code of the class begins with.
    QString prefix() const { return midCode + fNo + u'-'; }
};

// A whole decimal number with an optional sign and nothing else (no blanks); false when it is not one
// or does not fit an int.
bool wholeNumber(QStringView text, int* value = nullptr);

struct MasterCode
{
    bool found = false;
    QString serial;  // the new serial when found
    QString message; // why no code can be made
};

// The smallest serial not yet used by the individual codes in codeColumn. When the serials are
// inconsistent (doubled, or not numbers) no serial is given, only the message.
// reserved: serials of codes handed out but not in the master yet (an unregistered child master's).
MasterCode MakeMasterCode(const CellTable& master, int codeColumn, const QList<int>& reserved = {});

// The serial of a code: the number after its last "-", 0 when that is not a number.
int serialOf(const QString& code);
// A provisional copy of an animal for a simulated pairing ("BA1-12PX"): it holds its original's number and
// takes no serial of its own.
bool isSimulationCopy(const QString& code);

// Hands out serials one after another as MakeMasterCode would if each were written into the master
// before the next is asked for, without reading the master again: the smallest positive number at
// which the sorted serials leave a gap (one past the largest when there is none). A gap at a number
// that is itself in use (a smaller serial was doubled, or a code has no number) gives none.
class SerialPicker
{
public:
    explicit SerialPicker(QList<int> serials);
    // The next serial, or 0 when the serials are inconsistent (then nothing is taken).
    int next();
    // The number next() looks at: the one a failure names.
    int candidate() const { return m_prefix + 1; }

private:
    void advance();

    QList<int> m_sorted;
    int m_prefix = 0; // m_sorted starts with 1, 2, ..., m_prefix
};

// What pressing Enter in the breed-name cell of a row does to its codes.
struct RowCode
{
    bool done = false;   // write the cells below, recount the last used row, mark the master changed
    bool addRow = false; // the row was the last one: a row is appended
    QString code;        // the row's individual code, new or repaired
    QString ownPair;     // the own and parent pair codes, converted from old long codes
    QString parentPair;
    QString message; // to show, empty for none
};

// Makes a new code for a row without one, or repairs the code the row has. breedCaption names the
// breed-name column in the message about a malformed code.
RowCode makeRowCode(const CellTable& master, const ColumnPositions& positions, int row, const CodeClass& cls,
                    const QString& breedCaption, const QList<int>& reserved = {});
// Writes a done result into the row (and appends the row it asks for).
void applyRowCode(CellTable& master, const ColumnPositions& positions, int row, const RowCode& result);

// True while a row has a breed name but no individual code (the status line then asks for Enter).
bool awaitsCode(const CellTable& master, const ColumnPositions& positions, int row);
QString awaitsCodeHint();

// The first error found in the master, E1 to E11 in the order they are checked.
struct MasterError
{
    int error = 0;    // 1 to 11
    int row = 0;      // the row the message names first
    int laterRow = 0; // the other row of a doubled code (E4, E5), else 0
    int column = 0;   // the column to put the focus on
    QString message;
};

// Checks every row before a save (strict false) or for the code check (strict true) and stops at the
// first error. On its way it writes the row numbers into the display-order column when optionFlags
// position 22 is "0", so that the order on screen is the order kept.
std::optional<MasterError> validateMaster(CellTable& master, const ColumnDefs& columns,
                                          const ColumnPositions& positions, const CodeClass& cls,
                                          const QString& optionFlags, bool strict);

// An error of the pair code part of the code check: the cell to select and the message.
struct PairCodeError
{
    int row = 0;
    int column = 0;
    QString message;
};

// Own and parent pair codes must name pairings of the index, and an own pair code may be shared only by
// a male and a female.
std::optional<PairCodeError> checkPairCodes(const CellTable& master, const ColumnDefs& columns,
                                            const ColumnPositions& positions, const QSet<QString>& pairCodes);

// The code check found nothing wrong.
QString codeCheckPassedMessage(const CellTable& master, const ColumnDefs& columns, const ColumnPositions& positions);
QString nothingToCheckMessage();

} // namespace codes
