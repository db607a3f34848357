#pragma once

#include "model/core/data_root.h"
#include "model/core/dates.h"
#include "model/pairing/index_editing.h"
#include "model/pairing/offspring.h"
#include "model/pairing/pair_columns.h"
#include "model/pairing/pair_index.h"
#include "model/pairing/pair_page.h"
#include "model/pairing/table_editing.h"
#include "model/pairing/pair_registration.h"

#include <QString>
#include <QStringList>

#include <functional>

class OpenClass;

// The state of the pairing record window without its widgets: which page of the open small class is
// shown (its position in the index and its page number), the page itself with its modified flag, the
// pages visited, the layout and results-table columns of the mid class, the slot links, the drop-down
// entries and the child master. The window shows what this holds and calls its commands; every rule of
// the window lives here, so a test reaches it without a window.
//
// Pages are addressed in one of two ways (pageSelectMode of minCom.ini): '0' by their row in the index,
// '1' by the number in their pair code. In mode '1' the position is the page number itself.
//
// Nothing is shown here: commands return the messages to show, in order, and questions go through the
// Ask of the index commands (the window asks, then runs the command).
namespace pairing {

constexpr int kMaxPages = 3000;
constexpr int kMaxResultRows = 999;

enum class EnterMode { Right, Down, Stay };

// A master cell the window puts its cursor on (row 0: none).
struct MasterCell
{
    int row = 0;
    int column = 0;
};

// What a command tells the window.
struct Outcome
{
    QStringList messages;
    bool stopped = false;     // refused or failed: the window keeps its state
    bool closeWindow = false; // the window closes afterwards
    MasterCell focus;         // the parents check points at this master cell

    bool ok() const { return !stopped; }
};

class PairSession
{
public:
    PairSession(OpenClass& cls, PairIndex& index);

    OpenClass& cls() { return m_class; }
    PairIndex& index() { return m_index; }

    // --- state ---
    PairPage page;
    PairColumnFile layout;       // pColumList.ini: page panel and results-table columns
    QStringList editLinks;       // pEditList.ini
    QStringList cageKinds;       // entries of drop-down box 1
    QStringList cageSizes;       // entries of drop-down box 2
    offspring::ChildMaster child;
    int position = 1;            // index row (mode '0') or page number (mode '1')
    QString pageNumber;          // the number after "-" of the page's pair code; empty: none selected
    bool pageModified = false;
    EnterMode enterMode = EnterMode::Right;
    bool useMemoryBoxes = false; // optionFlags position 5
    QStringList history;         // pair codes visited
    int historyIndex = -1;
    int cursorRow = 1;           // where the results table puts its cursor after a read
    int topRow = 1;              // first visible row of the results table
    int pagesRead = 0;           // counts page reads: the pictures follow each one

    // The small class open in the main window is still the one this window opened on.
    bool sameClass() const;
    static QString classChangedMessage();
    bool byPairCode() const;    // pageSelectMode '1'
    bool hidesDissolved() const;
    int pageCount() const { return m_index.getIndexMax(); }
    QString currentPairCode() const { return page.pairCode(); }
    QStringList resultTitles() const;
    offspring::PageRef pageRef();

    // --- opening ---

    // Loads the layout, links, drop-down entries and columns, makes sure the small-class folder exists,
    // takes the stored page, gives a new small class the captions of an existing one, and reads the
    // page. stopped: the folder could not be made (the window does not open, no message).
    Outcome open(int boxHeight = 21);

    // On first showing: pairing data of an older level is brought up to the current one (the window
    // then shows its page again and closes), and the child master is emptied. progress(page) for each
    // page converted.
    Outcome activate(const std::function<void(int page)>& progress = {});

    // --- reading and moving ---

    // Reads the page at the current position (mode '0') or of the page number (mode '1'). The caller
    // asks unregisteredLeaveQuestion() first while the child master needs registration.
    // fromNavigation empties the child master.
    Outcome readUnit(bool fromNavigation);

    bool canStepBack() const;
    bool canStepForward() const;
    // The previous (-1) or next (+1) page: a modified page is saved first (its faults shown, not
    // refusing), dissolved pairs are skipped while hidden, then the page is read and its parents checked.
    Outcome step(int delta);
    // The page box took a number.
    Outcome goToPage(int number);
    // The history arrows: -1 back, +1 forward.
    bool canGoBack() const { return historyIndex > 0; }
    bool canGoForward() const { return historyIndex >= 0 && historyIndex < history.size() - 1; }
    Outcome moveInHistory(int delta);
    // The index window gave a row.
    Outcome chooseIndexRow(int row);
    // The index window closed without a row: rows it deleted, inserted or moved leave the position on the
    // row that now holds this page's pair code; a page whose row is gone gives way to the page now at the
    // position. Without this a later save would write the page into another pair's row.
    Outcome followIndex();
    // "両親のペアリングページ": the page that produced the male (or the female) of this page.
    Outcome showParentsPage(bool male);
    // Why that page cannot be shown; empty when it can (the window asks about the child master only then).
    QString parentsPageRefusal(bool male) const
    {
        QString refusal;
        parentsPageCode(male, &refusal);
        return refusal;
    }
    // The parents of the page against the master.
    Outcome checkParents() const;
    // "個体品種の確認" / "ペアリング個体の変更" need the small class the page came from and the page's pair
    // code: the refusal, empty when there is none.
    QString parentChoiceRefusal() const;
    // The animal at masterRow became the page's male (or female): its breed and code go into the boxes, the
    // old parent loses the page's pair code as its own pair code and the new one gets it; page and master
    // are modified. A row without an individual code, or another small class opened meanwhile, changes nothing.
    void chooseParent(bool male, int masterRow);

    // --- saving ---

    // The faults that stop a save; refusing appends "保存を中止します。". Empty when there is none.
    QString validationMessage(bool refusing) const;
    // SavePairFile: own pair codes, pColumList.ini (withLayout), the index row and the page.
    Outcome save(bool withLayout);
    // Saves a modified page before another window or command needs it on disk; its faults refuse.
    Outcome saveIfModified(bool withLayout);
    // The 3001st page is refused.
    QString newPageRefusal() const;

    // Text typed into a page that no pair owns yet (a class without pages, a page number not in the
    // index): it cannot be saved as it is. Leaving the page asks blankPageQuestion() first (Yes calls
    // discardTyped()); "ペアの新規登録" takes what was typed into the new pair's page.
    bool typedIntoBlankPage() const { return pageModified && currentPairCode().isEmpty(); }
    static QString blankPageQuestion();
    void discardTyped() { pageModified = false; }

    // --- a new pair ("ペアの新規登録") ---

    // Before the registration form opens: the class still the one opened with, the page limit, then a
    // modified page validated (refusing) and saved with its layout. stopped: the form does not open.
    Outcome beforeNewPair();
    // The form made a page: it is shown, its formation date today in the class's date form.
    Outcome showNewPair(const NewPair& made, const QDate& today = QDate::currentDate());
    // Whatever the form did: the pairing data is at the current level.
    void afterNewPairForm();

    // --- the results table ---

    static QString childMasterRefusal(); // "子マスターでは使用できません。"
    // Enter in the results table needs the pair name first; the refusal, empty when it has one.
    QString resultEnterRefusal() const;
    // Down on the last row: one more numbered row (none past the row limit). True when added.
    bool appendResultRow();
    // Inserts an empty brood row at row (1-based); the young of the later broods follow.
    Outcome insertResultRow(int row);
    // Deletes the brood row; the young of the later broods follow, those of the row lose their sibling code.
    Outcome deleteResultRow(int row);

    // --- clipboard, undo and continuous copy of the two tables (child: the child master, else the
    // results table); the window reads and writes the clipboard itself ---

    TableUndo resultUndo;
    TableUndo childUndo;
    // "列の連続複写": while on, Down copies the current cell into the next row of the active table (the cell
    // it leaves, whichever table and column that is).
    bool continuousCopy = false;

    bool isDateColumn(bool childTable, int column) const;
    // Cut: the rows from the top of cells on are kept for undo, then the cells are emptied (the rows stay:
    // the young of the broods keep their sibling codes).
    void cutCells(bool childTable, const QRect& cells);
    // Clipboard text pasted at (row, column); the refusal to show, empty when it was pasted.
    QString paste(bool childTable, int row, int column, const QString& text);
    // Puts back what the last row insertion, row deletion or cut kept; sibling codes the rows took along
    // move back (the page and the master are then written, as the command did).
    Outcome undoTable(bool childTable);
    // The child master was filled anew (shown, emptied, registered): its kept rows are forgotten. After a
    // registration (withResults) the young's sibling codes are new, and the kept results rows with them.
    void forgetUndo(bool withResults)
    {
        childUndo.clear();
        if (withResults)
            resultUndo.clear();
    }
    // Deletes a child row with its master row. The master row cannot come back, so neither can the rows
    // kept for the child master's undo.
    QString deleteChildRow(int row);

    Ask askInsertColumn() const;
    Ask askDeleteColumn(int column, bool fromMenu) const;
    // Inserts (deletes) a column at column of every page of every small class of the mid class.
    Outcome insertColumn(int column);
    Outcome deleteColumn(int column);

    Ask askResetTable() const;
    Outcome resetTable();

    // --- other commands ---

    // The date-entry settings of the class (year box, era letter); text and key are the caller's.
    dates::DateEntry dateEntry() const;
    // Enter in the formation or dissolution date box: the typed text completed by the date-entry rule
    // into the page. Returns the completion (its message is to be shown).
    dates::DateCompletion completeBoxDate(int slot, const QString& typed);
    // "インデックスで解散ペアを表示しない": the setting shared with the index window.
    void setHideDissolved(bool hide);
    static QString pairCodeChangeNotice();

    // The era letter of the main window in front of the era dates of every page (era mode only: in
    // Western mode there is nothing to ask and the command does nothing).
    Ask askEraLetter() const;
    Outcome addEraLetter();

    // The memory box of a results-table column: the value at the top of its list.
    bool hasMemoryBox(int column) const;
    Ask askMemoryBox(int column, const QString& value) const;
    QString registerMemoryBox(int column, const QString& value);
    QStringList memoryBoxEntries(int column) const;

    // "フォントの高さに合わせる": every caption and box of the page panel gets the common box height; the
    // page is modified so that the layout is written with it.
    void fitBoxHeights(int boxHeight);

    // --- closing ---

    // The question that may keep the window open; empty when none.
    QString closeQuestion() const;
    // A modified page is validated (refusing) and saved with its layout; a page without a page number is
    // not saved and does not keep the window open.
    Outcome closeSave();
    // The drop-down entries, the window rectangle, the due-date column and titles, the last page and the
    // memory-box switch. Returns the messages of files that could not be written.
    QStringList storeClosingSettings(const Rect& window);

private:
    Outcome readAndCheck();
    Outcome leavePage(bool refusing);
    void visit(const QString& pairCode);
    bool applyLinks();
    void placeCursor();
    QString pagePath() const;
    Outcome changeColumn(int column, bool insert);
    PageSaveOptions saveOptions() const;
    void saveSiblings(Outcome& o);
    QString pairCodeTaken() const;
    QStringList masterSiblingCodes() const;
    QList<SiblingChange> siblingChanges(const QStringList& before) const;
    void followSiblingCodes(const QList<SiblingChange>& changes, bool back);
    // The pair code of the page that produced the parent; empty with the refusal set when there is none.
    QString parentsPageCode(bool male, QString* refusal) const;

    OpenClass& m_class;
    PairIndex& m_index;
    QString m_masterAtOpen; // the master file shown when the window opened
    // pColumList.ini exists but could not be read: the defaults serve and the file is not written over,
    // except by resetting the table, which the user asks for.
    QString m_layoutReadError;
    // pEditList.ini and the drop-down entry files that are there but could not be read: never written over.
    bool m_linksUnreadable = false;
    bool m_cageKindsUnreadable = false;
    bool m_cageSizesUnreadable = false;
    // The pair code of the page as read: box 2 differs from it only after the pair code was changed.
    QString m_readPairCode;
    ClassNames m_classAtOpen;
};

// Applies the slot links to a page: each linked box gets the value of the code box's master row in the
// master column whose title holds the caption (less its sex word). Returns true when a box changed.
bool applyEditLinks(PairPage& page, const QStringList& links, const OpenClass& cls);

} // namespace pairing
