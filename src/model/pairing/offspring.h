#pragma once

#include "model/core/dates.h"
#include "model/grid/cell_table.h"
#include "model/pairing/pair_columns.h"
#include "model/pairing/pair_page.h"
#include "model/pairing/pair_store.h"

#include <QList>
#include <QString>
#include <QStringList>

class OpenClass;

// The young of a pair in the master. A brood (a row of the page's results table) becomes master rows
// that carry the page's pair code (`wpco`) and a sibling code (`wfco`): the brood's row number, "R-"
// and the young's ordinal ("3R-2"). A master row belongs to a brood when its parent pair code is the
// page's and the row part of its sibling code is the brood's row; a birth date alone never ties a young
// to a brood (two broods may hatch on one day). New young go into master rows that hold nothing.
//
// Two ways in: the direct registration of a brood, and the child master, a table with the master's
// columns that shows copies of the pair's young, takes new ones and is written back as a whole.
//
// Nothing here shows a message: each command returns what to show (and, where the user is asked, a
// plan whose questions the window asks before it runs the command). The master is marked changed
// (save1On) but written only by the sibling upkeep, through the class's and the page's own save.
// Every command looks the master through once (code -> row, young of the pair); none walks the whole
// master for each row it touches.
namespace offspring {

// The page open in the pairing window, with the results-table columns its window shows.
struct PageRef
{
    OpenClass& cls;
    pairing::PairPage& page;
    const QList<pairing::ResultColumn>& columns; // from pColumList.ini: kinds and titles
};

// The results-table column of a kind, -1 when the table has none.
int resultColumn(const QList<pairing::ResultColumn>& columns, const QString& kind);
// The row part of a sibling code: its leading decimal digits, 0 when there are none.
int siblingRow(const QString& siblingCode);
// "<row>R-<ordinal>".
QString siblingCode(int row, int ordinal);

// Master rows of the brood at row, in master order (see the membership rule above).
QList<int> youngOfBrood(const PageRef& ref, int row);
// A row with no cell filled after its number (rows past the table's end count as empty).
bool isEmptyRow(const CellTable& table, int row);
// The first count empty rows after row `after`, counting rows the master may still grow by.
QList<int> emptyRowsAfter(const CellTable& master, int after, int count);

// The note on a young of the pair without a sibling code (masterRow), which no brood shows.
QString siblingCodeMissingNote(int masterRow);
// Young are registered only into a page that a pair owns; the refusal, empty when it has its pair code.
QString noPairRefusal(const PageRef& ref);

// --- direct registration ---

// One message of a plan: a question (OK / Cancel; Cancel stops) or a refusal (shown, then stop).
struct Prompt
{
    bool question = false;
    QString text;
};

struct BroodPlan
{
    int row = 0;
    QList<Prompt> prompts; // shown in order before anything is written
    int count = 0;         // young to register
    QList<int> existing;   // the brood's young already in the master (then they are overwritten)

    // A refusal ends the plan: the command does not run.
    bool refused() const;
};

struct WindowState
{
    bool sameClass = true;          // the pairing window shows the small class open in the main window
    bool simulationRunning = false; // the breeding-house window runs a simulation
};

// What registering the brood at row asks and refuses.
BroodPlan planBroodRegistration(const PageRef& ref, int row, const WindowState& state);

struct Registration
{
    int written = 0;           // master rows written
    bool pageModified = false; // the page changed: the brood carries its "済"
    int maxMline = 0;          // the master's last used row now
    QString message;           // to show afterwards, empty for none
};

// Runs a plan the user agreed to: writes the young into the master (new rows at its end, or over the
// young already there) with the brood's hatch date as birth date; when a young was written the brood
// gets its "済" and the master is marked changed. reservedSerials: serials of codes not yet in the
// master that are handed out elsewhere (the child master's unregistered young): no new young takes them.
Registration registerBrood(PageRef& ref, const BroodPlan& plan, const QList<int>& reservedSerials = {});

// --- the child master ---

enum class View {
    Brood, // "表示１": the young of the brood under the cursor
    Pair,  // "表示2": every young of the pair
};

class ChildMaster
{
public:
    CellTable table; // the master's columns; row 0 the captions, column 0 the row number
    bool modified = false;
    View view = View::Brood;

    // Empties it (taking the master's columns and captions) down to one numbered empty row.
    void clear(const OpenClass& cls);
    // Appends a numbered empty row; false at the row limit.
    bool appendRow();
    // Rows holding an individual code.
    bool hasCodes(const OpenClass& cls) const;
    // Asked before another page is shown (Yes registers first) and before the window closes (No keeps it
    // open), while the child master is modified and holds a code.
    bool needsRegistration(const OpenClass& cls) const { return modified && hasCodes(cls); }
};

// The serials of the child master's codes that the master does not hold yet: taken, though unsaved.
QList<int> pendingSerials(const ChildMaster& child, const OpenClass& cls);

QString unregisteredLeaveQuestion();
QString unregisteredCloseQuestion();

struct ShowResult
{
    QString refusal; // shown instead of the young; the child master stays empty
    QString note;    // a young of the pair without a sibling code was left out
};

// Fills the child master with the young of the brood at row (View::Brood) or of the whole pair. Rows
// hidden in the main window (ascending) are not looked at.
ShowResult showChildMaster(ChildMaster& child, const PageRef& ref, int row, View view,
                           const QList<int>& hiddenRows = {});

// The brood's birth date is needed before the child master can be edited or registered.
QString missingBirthDateForEdit(const PageRef& ref, int row);

// Enter or an arrow key left childRow (view "表示１" only): a row with a code and no sibling code gets
// "<brood row>R-<child row>". Returns true when it did (the child master and the master are then
// marked changed).
bool fillSiblingCode(ChildMaster& child, OpenClass& cls, int broodRow, int childRow);

// A date cell of the child master completed by the date-entry rule (entry.text is taken from the cell).
// Returns the completion (its message is to be shown); the cell holds the completed text.
dates::DateCompletion completeDate(ChildMaster& child, const OpenClass& cls, int childRow, int column,
                                   dates::DateEntry entry);

struct BreedEnter
{
    bool created = false;     // a new young got its code and the brood's values
    QString message;          // to show
    bool closeWindow = false; // the master's serials are doubled: the pairing window closes
};

// Enter in the breed-name column of childRow whose breed name is not empty: checks its code, or makes
// a new young. Refused with missingBirthDateForEdit's message while the brood has no hatch date.
BreedEnter enterBreed(ChildMaster& child, PageRef& ref, int broodRow, int childRow);

// The serial of a new young: the smallest free one over the master's codes and the child master's
// codes that are not yet in the master; 0 with the message when the serials are doubled.
struct ChildSerial
{
    int serial = 0;
    QString message;
};
ChildSerial chooseChildSerial(const ChildMaster& child, const OpenClass& cls);

// Writes the child master into the master: rows whose code the master holds replace those rows, new
// ones go after the previous child's row (or to the end). fromCommand: the menu or the button asked.
Registration registerChildMaster(ChildMaster& child, PageRef& ref, int broodRow, bool fromCommand);

// Deletes childRow of the child master and the master row with its code. Returns the message to show
// (empty when the master had no such row).
QString deleteChildRow(ChildMaster& child, OpenClass& cls, int childRow);

// --- the results table and the young's sibling codes ---

// Deletes results row r (1-based) and moves the sibling codes along: the young of the later registered
// rows get a row part one less, the young of row r lose their sibling code. Returns true when a
// sibling code changed (the master is then marked changed and the page and the master are to be
// saved: saveAfterSiblingChange).
bool deleteResultRow(PageRef& ref, int r);
// Inserts an empty results row at r; the young of the registered rows below get a row part one more.
bool insertResultRow(PageRef& ref, int r);

// Saves the page (with its index row) and the master with its column file as one change: all are
// written or none, and a stop between two files is finished at the next opening. When they cannot be
// written both stay marked changed. The master is written as its cells stand: a window that shows marks
// in them (the reservation colouring of the remarks) takes those off first. Returns the messages to
// show, none on success.
QStringList saveAfterSiblingChange(OpenClass& cls, pairing::PairIndex& index, const pairing::PairPage& page,
                                   const pairing::PageSaveOptions& options);

// --- the parents' own pair code ---

// On saving the page: the male's and the female's master rows get the page's pair code as own pair
// code, unless a row already has one and the pair has been dissolved. Returns true when a cell changed
// (the master is then marked changed).
bool keepOwnPairCodes(OpenClass& cls, const pairing::PairPage& page);
// The male or female of the page changed from oldCode to newCode: the old parent loses the page's pair
// code as own pair code, the new one gets it.
bool changeParent(OpenClass& cls, const QString& pairCode, const QString& oldCode, const QString& newCode);

} // namespace offspring
