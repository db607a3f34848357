#pragma once

#include "model/core/data_root.h"
#include "model/core/settings_files.h"
#include "model/grid/cell_table.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The lists behind the two registration windows: the mid classes of a big class (its kind file) and the
// small classes of a mid class (its class index), each held as a table the window's grid shows, with
// the folders and files of each class kept in step with the list.
//
// Order of the steps that touch the disk: folders and files are created before the list is written,
// and removed only after it was written. A rename moves the folder and files and writes the list as one
// change (safe_write::renameAndWriteFiles): a stop between its steps is finished at the next opening.
//
// A folder or file that holds data is removed only for a class whose row the user deleted in this window
// after the question naming it (deletedByUser); a class that merely left the list (a row cut or typed
// over, a list that could not be read or was lost) keeps it.

namespace class_registration {

// Rows the tables keep at least (caption row included), and at most.
constexpr int kMidDesignedRows = 9;
constexpr int kMidMaxRows = 300;
constexpr int kSmallDesignedRows = 12;
constexpr int kSmallMaxRows = 999;

// The one-level undo and the row commands shared by both windows.
class TableEditing
{
public:
    explicit TableEditing(CellTable& table, int maxRows) : m_table(table), m_maxRows(maxRows) {}

    // Keeps the table as it is now for undo().
    void remember();
    bool canUndo() const { return !m_undo.isEmpty(); }
    void undo();
    // An empty row above row; false (the table unchanged) at the row limit.
    bool insertRow(int row);
    void deleteRow(int row);
    // Moves row from to the place of row to (the rows between shift by one).
    void moveRow(int from, int to);
    // Cells of the rectangle as text: cells separated by a tab, rows ended by CR LF.
    QString copyText(int left, int top, int right, int bottom) const;
    // Empties the cells, or removes the rows when wholeRows.
    void cut(int left, int top, int right, int bottom, bool wholeRows);
    // Fills cells from (col, row) with text as copyText gives it; whole rows are inserted there.
    void paste(int col, int row, const QString& text, bool wholeRows);
    // The rows whose cell in `column` the same cut or paste would change. Whole rows taken out or put in
    // change no cell of a row that stays.
    QList<int> rowsChangedByCut(int left, int top, int right, int bottom, bool wholeRows, int column) const;
    QList<int> rowsChangedByPaste(int col, int row, const QString& text, bool wholeRows, int column) const;
    // Drops the undo level: once the list was registered, saved or loaded again, the rows remembered
    // would bring back names whose folders were renamed or removed.
    void forget() { m_undo.clear(); }

private:
    void renumber();

    CellTable& m_table;
    int m_maxRows;
    QList<QStringList> m_undo;
};

// False for a name that cannot be one class folder: ".", ".." or one holding a separator.
bool isFolderName(const QString& name);

// Renames a file or folder. Refuses to replace anything at to. Goes through the safe-write test seam.
// Returns false with the system's reason in error.
bool renamePath(const QString& from, const QString& to, QString* error = nullptr);

// True when a file lies anywhere below folder (a tree of empty folders holds nothing).
bool holdsData(const QString& folder);

// An image cell of a master that names a picture in the folder of mid class oldMid (of big class big)
// names it in the folder's new name newMid; any other cell is returned as it is. The cell keeps its form
// (a Windows drive and "\" separators, or another data root, as stored).
QString movedImageCell(const DataRoot& root, const QString& big, const QString& oldMid, const QString& newMid,
                       const QString& cell);

// ---------------------------------------------------------------------------------------------------

class MidClassRegistration
{
public:
    MidClassRegistration(const DataRoot& root, const QString& bigName);

    DataRoot root;
    QString bigName;
    QChar codeLetter;
    CellTable table;                 // " No", name, code, "済"
    QStringList registeredNames;     // as last loaded or registered
    bool autoCoded = false;          // a code was given by assignCode since the last registration
    QString loadError;               // the kind file is there but cannot be read: nothing is written or removed
    bool kindFileWasMissing = false; // folders found then may hold classes of a lost list: none is removed
    QStringList deletedByUser;       // classes deleted with "登録取消" after its question: their folders go

    QString kindFilePath() const;
    QString caption() const;
    int registeredCount() const;
    QString name(int row) const { return table.cell(row, 1); }
    bool isRegistered(int row) const { return table.cell(row, 3) == QStringLiteral("済"); }

    // Reads the kind file into the table (creating it empty when missing).
    void load();
    // Gives row the first free code of the big class ("BA", "BB" ...); false when all are taken or the
    // row has no name or already a code.
    bool assignCode(int row);

    struct Result
    {
        bool ok = true;
        QString message; // the failure, or the note to show after a registration; empty for none
        int created = 0;
        int deleted = 0;
    };
    // Registers the table: checks it, creates the folders of new names, writes the kind file, then
    // removes the folders of names that left it. withMessages: the notes of the "登録" button; automatic:
    // the first-run setup. openMid, the mid class open in the main window, is never removed.
    Result registerTable(bool withMessages, bool automatic, const QString& openMid);

    // Renames the mid class of row, whose name cell already holds newName, from oldName: its folder and
    // class index, the image cells of its masters that name pictures in the folder, and the kind file,
    // as one change; the main window's names and paths follow when it is the open one. On failure nothing
    // changed (the cell is put back) and the message is returned.
    QString rename(int row, const QString& oldName, PetComSettings& pet);
    // After a rename that succeeded: the note that its last steps wait for the next start, else empty.
    QString pendingNote;

    // "現在使用中..." when row holds the open mid class, else empty.
    QString deleteRefusal(int row, const QString& openMid) const;
    // Removes row and registers the table; the class's folder goes with it.
    Result deleteRow(int row, const QString& openMid);

    // Removes every folder of the big class that is not a registered mid class and holds no data.
    // Returns the first failure, empty when none.
    QString removeStrayFolders(const QString& openMid);

private:
    QString midFolder(const QString& mid) const { return root.midFolder(bigName, mid); }
    // The masters of mid class oldName whose image cells name pictures in its folder, with those cells
    // moved to newName, at their paths in newFolder.
    QList<std::pair<QString, QByteArray>> movedImageCells(const QString& oldName, const QString& newName,
                                                          const QString& newFolder) const;
};

// ---------------------------------------------------------------------------------------------------

class SmallClassRegistration
{
public:
    struct Context
    {
        DataRoot root;
        QString bigName;
        QString midName;
        QString midCode;  // "BA"; empty when the main window holds no mid-class codes
        int dateMode = 0; // of the open small class: 1 era dates
        int eraBaseYear = 2018;
        QString rememberedSmall; // smallClassName of the mid class's settings
        QString openSmall;       // the small class open in the main window, empty when none
        QStringList oldNames;    // the main window's small-class box when the window opened
        int oldIndex = -1;       // its selection then
        int storedIndex = 0;     // smallClassIndex of the mid class's settings
        QDate today = QDate::currentDate();
    };

    explicit SmallClassRegistration(Context context);

    Context ctx;
    CellTable table; // " No", name, code, date, "済", fNo
    bool changed = false;
    QString loadError; // the class index is there but cannot be read: nothing is written or removed
    // Classes whose rows the user deleted after the question naming them: their files go with the row.
    QStringList deletedByUser;

    QString indexPath() const;
    QString caption() const;
    QString name(int row) const { return table.cell(row, 1); }
    bool isRegistered(int row) const { return table.cell(row, 4) == QStringLiteral("済"); }

    struct LoadResult
    {
        QString message;        // to show, empty for none
        bool needsSave = false; // coded rows without their mark: the window saves at once
    };
    LoadResult load();
    // Gives row the lowest free number of the mid class, today's date and its fNo. Returns the message of
    // a failure, empty on success (also when there was nothing to do).
    QString assignCode(int row);

    struct SaveResult
    {
        bool ok = true;
        QString message;      // the failure; when ok, a note to show (the last steps wait for the next start)
        QStringList boxNames; // the small-class box after the save
        int boxIndex = 0;
    };
    // Checks the table, creates the masters of new classes and writes the class index.
    // asides: files and folders that leave with the list, each renamed aside in the same change (deleteRow).
    SaveResult save(const QList<std::pair<QString, QString>>& asides = {});
    // The first fault of the table, empty when none.
    QString check() const;

    // Renames the small class of row (its name cell already holds the new name) from oldName: master,
    // reservation file and folder, then the class index. The main window's paths and the mid class's
    // remembered name follow. On failure everything is put back (the cell too) and the message returned.
    QString rename(int row, const QString& oldName, PetComSettings& pet, SubComSettings& sub);
    // After a rename that succeeded: the note that its last steps wait for the next start, else empty.
    QString pendingNote;

    QString deleteRefusal(int row) const;
    // Removes row, saves, then removes the class's folder and master.
    SaveResult deleteRow(int row);

    // The old selection's new place among the coded rows (-1 when it is gone).
    int movedSelection() const;
    // Removes folder, master and reservation file of every old name the table no longer holds: all of
    // them for a class in deletedByUser, else only those that hold no data.
    QString removeDroppedClasses();

private:
    QString smallFolder(const QString& small) const { return ctx.root.smallFolder({ctx.bigName, ctx.midName, small}); }
    QString masterFile(const QString& small) const { return ctx.root.masterFile({ctx.bigName, ctx.midName, small}); }
    QString reservationFile(const QString& small) const;
    int lastNamedRow() const;
    // The class index's lines from the table, each named row marked registered.
    QList<QStringList> markedRows(int last) const;
    // Today in the class's date form ("R06.05.01" or "2024.05.01").
    QString todayDate() const;
};

} // namespace class_registration
