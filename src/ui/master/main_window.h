#pragma once

#include "model/master/class_registration.h"
#include "model/master/class_tree.h"
#include "model/lineage/inbreeding.h"
#include "model/master/open_class.h"
#include "model/master/master_file.h"
#include "model/core/settings_files.h"
#include "model/master/undo_store.h"
#include "model/grid/cell_table.h"
#include "model/pairing/pair_index.h"

#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <QString>

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QMenu;
class TExtGrid;
class TPairForm;
class TPairIndexForm;
class QTimer;
class QToolBar;

// Where this run finds the program's files and the user's data.
struct StartupPaths
{
    QString systemDir;
    QString dataRoot;
    QString documentsDir;
};

// The main window, "個体マスター". It owns the open class (settings records, columns, master) and
// shows it; the other windows are given that open class, and the main window only where they move its
// grid.
//
// Life: constructed (data root checked, settings read, update check) → shown (tables loaded) → first
// activation (placed, upgrades, start-up messages) → running → close query → closed. A fatal start-up
// (instError) closes through the 300 ms timer.
class TForm1 final : public QMainWindow
{
    Q_OBJECT
    // The pairing window works on this window's master: it saves and redisplays it.
    friend class TPairForm;

    OpenClass m_class; // first: the names below refer into it

public:
    explicit TForm1(const StartupPaths& paths, QWidget* parent = nullptr);
    ~TForm1() override;

    OpenClass& openedClass() { return m_class; }
    const OpenClass& openedClass() const { return m_class; }
    const DataRoot& root() const { return m_class.root; }

    // Run state.
    int instKind = 0;         // 0 normal, 2 update found, 1 first-run setup done in this run
    bool instError = false;   // fatal start-up condition: close at the next timer tick
    bool systemEror = false;  // fatal condition after start: close at the next mouse movement
    bool mStart = true;       // until the first activation was handled
    int& save1On = m_class.save1On; // 0 saved, 1 changed (ask), 3 changed (save without asking, then close)
    bool petRestore = false;  // a system restore just replaced the data: save nothing on exit
    bool MovingStop = false;  // set while a class is being opened
    int maxMline = 0;         // last master row with an individual code
    QString& masterFnum = m_class.masterFnum;
    bool familyflg = false;
    bool memoryBoxOn = false; // the memory box switch (saved into optionFlags on exit)
    int markedRow = -1;
    int markedColumn = -1;
    int undoIndex = 0;

    // Short names for the parts of the open class.
    PetComSettings& pet = m_class.pet;
    SubComSettings& sub = m_class.sub;
    MinComSettings& min = m_class.min;
    CellTable& master = m_class.master;
    ColumnDefs& columns = m_class.columns;
    ColumnPositions& positions = m_class.positions;
    KindData& kindData = m_class.kindData;   // the kind file of the open big class
    QStringList& fNoList = m_class.fNoList;  // file numbers of the small classes in the small class box
    bool sortActive = false; // an ascending or descending sort is shown

    const QString& systemDir() const { return m_paths.systemDir; }
    const QString& dataRoot() const { return m_paths.dataRoot; }
    const QString& documentsDir() const { return m_paths.documentsDir; }
    QString helpFile() const { return m_helpFile; }
    // The folder of the open small class; empty while none is open.
    QString dirPath() const { return m_class.smallFolder(); }

    QComboBox* ClassComboBox = nullptr;
    QComboBox* midClassComboBox = nullptr;
    QComboBox* TitleComboBox = nullptr;

    QAction* FileSave = nullptr;
    QAction* notSaveClose = nullptr;
    QAction* GridInit = nullptr;
    QAction* Exit1 = nullptr;
    QList<QAction*> restoreActions; // the five system-restore menu items

    QLabel* maxPanel() const { return m_maxPanel; }
    QLabel* modePanel() const { return m_modePanel; }
    QLabel* statusPanel() const { return m_statusPanel; }
    TExtGrid* ExtGrid1 = nullptr; // the master grid
    QTimer* closeTimer() const { return m_closeTimer; }

    // Row height in pixels for a font, as the tables use it.
    static int rowHeightFor(const QString& fontName, int fontSize);

    // Commands.
    void FileSaveClick();
    void GridInitClick();
    void notSaveCloseClick();
    void Exit1Click();

    // Writes the settings files as the close does (dataVersion, class names, window state).
    void writeSettingsOnClose();

    // Saves the master with its column file (0), both or neither, or not (1); askSorted asks before a
    // sorted order is saved. A table in which no row has a code writes nothing and returns 0.
    int SavePetMaster(bool askSorted);
    // Code of the open mid class ("BA"), empty when none is registered.
    QString midClassCode() const { return m_class.midClassCode(); }
    // The screen's dots per inch, for column widths given at 96.
    double screenDpi() const;
    // Captions of row 0 from the column definitions.
    void writeCaptions();

    // Shows the messages one by one (information icon, OK).
    static void showInfoMessages(const QStringList& messages);

    // Shows "Max " and the last row with a code.
    void setMaxPanel();

    // Opens a page of the help (an HTML file of the program's help folder, "#anchor" allowed) in the
    // program's help window.
    void openHelpPage(const QString& page);

    // Where the main window goes: the stored place (client area), moved and shrunk so that with its frame
    // (title bar included) it lies inside the screen's available area, and at least minWidth wide where the
    // screen allows; width 0 takes the whole screen.
    static QRect placeWindow(const Rect& stored, const QRect& available, const QMargins& frame, int minWidth);

    // Runs the first-activation steps now (normally run right after the window is first shown).
    void formActivate();

    // --- individual codes and the code check (main_window_codes.cpp) ---

    QAction* CodeCheck = nullptr;
    // False when no mid or no small class is registered (said, the current cell emptied, the focus
    // moved to the class box to register).
    bool classesRegistered();
    // Enter in the breed-name cell: makes the row's code or repairs it.
    void makeCodeForRow(int row);
    // Checks the master; true when an error was found and the user chose to correct it (the cell is
    // then selected). strict adds the checks of the code check command.
    bool validateMaster(bool strict);
    void CodeCheckClick();
    void createCodeCommands();
    // Scrolls a row into view (at least third from the bottom) and selects the cell.
    void showErrorCell(int column, int row);

    // --- dates, the year box and the era box (main_window_dates.cpp) ---

    QComboBox* YearBox = nullptr;   // editable: the year that completes a short date entry
    QComboBox* GengouBox = nullptr; // "令和", "平成", "西暦": the date form of the small class
    QAction* AddWarekiRH = nullptr; // adds the era letter to era dates that lack it

    // Called once by the constructor: the boxes go into the class bar, the command into "変更".
    void createDateBoxes();
    void createDateCommands();
    // Shows the small class's era; the year box shows yearText at loading, else this year in that era.
    void setYearAndEraBoxes(bool atLoading);
    void GengouBoxChange();
    void YearBoxEnter();
    void YearBoxExit();
    void YearBoxClick();
    // Completes the text of a date cell that is left with key (Qt::Key_Return or an arrow key).
    void CutPiriodCell(int col, int row, int key);
    void AddWarekiRHClick();

    // --- editing and undo (main_window_editing.cpp) ---

    // Records an undo step with its reason ("E", "S", "rCopy", "ColEnd", "kidou" ...).
    void recordUndo(const QString& reason);
    // The undo store starts again from the class open now.
    void restartUndo();
    // Marks the master changed (asked about on closing).
    void markChanged();

    UndoStore undo;
    enum EnterDirection { EnterMovesRight, EnterMovesDown, EnterStays };
    EnterDirection enterDirection = EnterMovesRight;
    int stColLine = -1; // rows marked on the row-number column
    int enColLine = -1;
    bool contCopyOn = false; // continuous copy down a column
    QString contCopyText;

    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Past1 = nullptr;
    QAction* InsertLine = nullptr;
    QAction* DeleteLine = nullptr;
    QAction* moveLine = nullptr;
    QAction* InsertCol = nullptr;
    QAction* DeleteCol = nullptr;
    QAction* ColMoveHelp = nullptr;
    QAction* ColMoveStart = nullptr;
    QAction* CancelCpy = nullptr;
    QAction* ContCopy = nullptr;
    QAction* EnterRight = nullptr;
    QAction* EnterDown = nullptr;
    QAction* EnterStop = nullptr;
    QLabel* undoCounter() const { return m_undoCounter; }

    void Undo1Click();
    void Redo1Click();
    void Cut1Click();
    void Copy1Click();
    void Past1Click();
    void InsertLineClick();
    void DeleteLineClick();
    void InsertColClick();
    void DeleteColClick();
    void ColMoveStartClick();
    void ContCopyClick();
    void CancelCpyClick();
    // Moves column from to the place of column to, with its definition (a header dragged after
    // ColMoveStart).
    void moveColumnTo(int from, int to);
    // Moves a data row with its cells (a row number dragged).
    void moveRowTo(int from, int to);
    // Ends the editing of a header caption, storing the text.
    void setColumnCaption(int column, const QString& caption);

    // Enter and arrow keys in the grid: confirming a cell. Returns true when the key was handled.
    bool ExtGrid1KeyDown(QKeyEvent* event);

    // --- sorting (main_window_sort.cpp) ---

    QAction* UpSort = nullptr;        // checked while the table is shown in ascending order
    QAction* DownSort = nullptr;      // checked while it is shown in descending order
    QAction* SortKindCheck = nullptr; // checked: full-width and half-width characters sort apart
    QAction* StartAlign = nullptr;    // writes the shown order into the display-order column
    // Row numbers the rows had before the first sort of the open master, by row - 1; empty before it.
    QStringList initialRowNumbers;

    // Called once by the constructor: the commands go into the Edit menu and the tool bar.
    void createSortCommands();
    void UpSortClick();
    void DownSortClick();
    void SortKindCheckClick();
    void StartAlignClick();
    // Sorts every data row by column and selects the current row where it went; starting leaves out
    // the undo step and the hidden rows.
    void sortMaster(int column, bool descending, bool starting = false);
    // Unchecks both sort commands (after a save or an undo).
    void clearSortMarks();
    // For a master just loaded: its rows in display order, no sort mark, no change; column 1 selected.
    void sortByDisplayOrderAtStart();

    // --- backup and restore (main_window_backup.cpp) ---

    QAction* AllBackup = nullptr;
    QAction* HighSpeed = nullptr; // checked: fast copy (optionFlags 25)
    void createBackupCommands();
    // Asks, backs up and says "完了しました。" (a folder is chosen first when none is set).
    void AllBackupClick();
    void HighSpeedClick();
    // Restores generation 0..4 after asking; the window then closes without saving anything.
    void sysRestoreClick(int generation);
    // True, after telling the user, when today's backup is still missing: the caller stops.
    bool backupReminder();
    // First activation: the daily backup, none right after a restore.
    void startUpBackup();
    // Backs up into folder with the progress window; failures are shown. The restore captions follow.
    bool runBackup(const QString& folder);
    void showRestoreCaptions();
    // Start-up: finishes or undoes a restore cut off by a crash (before anything of the data root is read),
    // then a cut-off rotation of the generations and the leftovers of cut-off writes; the restore
    // captions then describe the generations as they are. False when the data root is missing because a
    // cut-off restore could not be put back: it must not be made anew then.
    bool recoverInterruptedRestore();
    void recoverInterruptedBackup();
    bool fastCopy() const;

    // --- memory box, view options and help (main_window_view.cpp) ---

    QAction* MemoryBox1 = nullptr;      // registers the current cell's value
    QAction* useMemoryBox = nullptr;    // checkable: the memory box switch (memoryBoxOn)
    QAction* DeleteComboItem = nullptr; // in the pop-up of the in-cell list
    QAction* ShowLineEx = nullptr;      // checkable: hide specific rows
    QAction* ReseveColor = nullptr;     // checkable: reservation colouring
    QAction* CeillDayList = nullptr;
    QAction* dayPairing = nullptr;
    QAction* Help1 = nullptr;
    QAction* Saport = nullptr;
    QAction* UnInstall = nullptr;
    QAction* Download = nullptr;
    QAction* Readmetxt1 = nullptr;
    QAction* Version = nullptr;
    QComboBox* GridStyleBox = nullptr;
    QMenu* gridPopup = nullptr;  // the grid's pop-up menu (right click)
    QList<QAction*> popupItems;  // its 17 items in menu order (view_options::popupCaptions)
    bool reservationColouring = false;
    bool remindersDone = false; // the first-mouse-move reminders ran in this run
    // The reservation window's reserved individual codes; reservation colouring can be switched on
    // only when it is set.
    std::function<QStringList()> reservedCodesSource;
    // The search result window showing master rows with a caption; the sales and shipping schedule
    // can be listed only when it is set.
    std::function<void(const QList<int>& rows, const QString& caption)> showRowList;

    void MemoryBox1Click();
    void useMemoryBoxClick();
    void setMemoryBoxOn(bool on);
    // The in-cell list of remembered values over a cell (nullptr while none is shown).
    QComboBox* memoryBoxList() const { return m_memoryList; }
    void showMemoryBoxList(int col, int row, bool openPopup);
    void DeleteComboItemClick();
    void ShowLineExClick();
    // Hides the specific rows (true) or shows every row again (false).
    void hideSpecificRows(bool on);
    bool specificRowsHidden() const;
    void ReseveColorClick();
    // Switches reservation colouring on for these codes (the marks go into the remarks) or off.
    void setReservationColouring(bool on, const QStringList& reservedCodes = {});
    void GridStyleBoxChange(int index);
    void applyGridStyle();
    // Shows the pop-up items whose popupHiddenFlags switch is off.
    void applyPopupFlags();
    void CeillDayListClick();
    void dayPairingClick();
    // At the first mouse movement over the master: the due pairs and the sales reminder, once a run.
    void runFirstMoveReminders();
    void openHelpContext(int context);
    void Help1Click();
    void SaportClick();
    void UnInstallClick();
    void DownloadClick();
    void Readmetxt1Click();
    void VersionClick();
    void createViewCommands();
    // First activation: table style, pop-up items and hidden rows from the settings.
    void startViewOptions();
    // Colours of a master cell, for the grid's drawing.
    void drawMasterCell(int col, int row, QColor& background, QColor& text);

private:
    void placeMemoryList();
    void fillMemoryList(int col);
    void memoryListEnter();
    void memoryListChosen(int index);
    void hideMemoryList();
    void memoryCellChanged(int col, int row);
    void applyHiding(bool showMessages);
    void updateViewCommands();
    QString memoryBoxFile(int col) const;
    QComboBox* m_memoryList = nullptr;
    QMenu* m_memoryPopup = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    int m_memoryCol = -1;
    int m_memoryRow = -1;
    bool m_rowsHidden = false;
    bool m_rehidePending = false;

public:
    // --- opening classes and windows (main_window_classes.cpp) ---

    enum class ClassBox { Big, Mid, Small };
    // Opens the class chosen in a class box: saves the class being left, reads the new one. Returns
    // false when the class left could not be saved (the box is put back).
    bool openClass(ClassBox box, int previousIndex);
    // Reopens the class shown in the boxes without saving anything (after an undo of a class change).
    void reopenClass(ClassBox box);
    // Resets the global and mid class settings to those of a new installation.
    void ReturnInitClick();
    QAction* ReturnInit = nullptr;
    // Commands that open other windows (disabled until those windows exist, but PairReserve).
    QAction* Pairing = nullptr;
    QAction* PairingCage = nullptr;
    QAction* PairReserve = nullptr;
    QAction* FormInput = nullptr;
    QAction* SerchMaster = nullptr;
    QAction* ColumInit = nullptr;
    QAction* LineInit = nullptr;
    QAction* pInit = nullptr;
    QAction* ClassInput = nullptr;
    QAction* MasterIndex = nullptr;
    void createClassCommands();
    // "繁殖分類（中分類）の登録" and "繁殖種類（小分類）の登録": the master is saved first, the classes are
    // read again afterwards.
    void ClassInputClick();
    void MasterIndexClick();
    // What the small-class registration window is given of the open class (the first-run setup uses it too).
    class_registration::SmallClassRegistration::Context smallRegistrationContext() const;
    // Runs a registration window instead of its exec() (tests drive it through its slots).
    std::function<void(QDialog& window)> runRegistration;

    // --- lineage figures and the inbreeding check (main_window_lineage.cpp) ---

    QAction* SystemFigure = nullptr; // "個体系統図"
    QAction* BloodFigure = nullptr;  // "血縁系統図"
    QAction* NearCheck = nullptr;    // "ペア近親交配度チェック"
    // The results of the check in candidate mode.
    int sweetNum = 0;
    bool sweetflg = false;
    void createLineageCommands(QMenu* search);
    // The figure of the current row in the figure window (modal).
    void SystemFigureClick(bool bloodRelation);
    // The check of the two marked rows, sorted by their sex.
    void mNearCheckClick();
    // The check of a male and a female named by a pairing window: the result message, then the preview.
    void runInbreedingCheck(const QString& male, const QString& female);
    // Candidate mode: the check of two rows without any message; sets sweetNum and sweetflg.
    inbreeding::Kinship candidateKinship(int maleRow, int femaleRow);
    // Unsaved changes are checked and saved first; false when the code check found an error to correct.
    bool saveBeforeLineage();
    lineage::LabelSettings labelSettings() const;

    // --- the page directory (main_window_pairing.cpp) ---

    // The pairing index of the open small class, read on first need and again whenever the small class
    // changes; every window that looks up pages asks this one.
    pairing::PairIndex& pairIndex();
    // (Re)reads Pair.idx of the open small class; the index window is made anew for it.
    void ReadPairIndex();
    // "ペアリングIndex(" + path + ")", the caption of the index window.
    QString pairIndexCaption() const { return m_pairIndexCaption; }
    // The index window of the open small class, made on first need.
    TPairIndexForm* pairIndexForm();
    // "ペアリング記録": the pairing window on the open small class, made anew for each opening.
    void PairingClick();
    TPairForm* pairForm() const { return m_pairForm; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createWidgets();
    void createCommands();
    void startUp();
    void updateCheck();
    void placeOnScreen();
    // Settles the small class to open at start-up, before its settings and files are read.
    void chooseStartSmallClass();
    void replaceSample();
    void formShow();
    void fillClassBoxes();
    void clearToEmptyTable(bool defaultColumns);
    void rememberClassBoxes();
    // Saves the master and the settings before a registration changes the class under them; false when
    // the master could not be saved (said).
    bool saveBeforeRegistration();
    void loadOpenSmallClass();
    int m_bigBoxIndex = -1; // selections before a change, to put a box back
    int m_midBoxIndex = -1;
    int m_smallBoxIndex = -1;
    void readClassIndexIntoBox();
    void showMasterInGrid();
    void restoreGridPosition();
    int gridRow() const;
    int gridTopRow() const;
    bool gridModified() const;
    void clearGridModified();
    void takeColumnWidthsFromGrid();
    void tableMouseMove();
    void onCloseTimer();
    void storeWindowGeometry();

    StartupPaths m_paths;
    QString m_helpFile;
    bool m_shown = false;
    bool m_closing = false;
    bool m_lastSaveFailed = false;
    bool m_activating = false;
    QString m_lastSaveError;           // why the last master save failed (the system's reason), if known
    bool m_closeWithoutSaving = false; // 強制終了 was confirmed: the close saves nothing of the master
    // After a restore or a forced exit: the pairing window goes without its close, which would save its
    // page, the index and the master over the files on disk.
    void dropPairingWindow();
    // Shows that the master could not be saved, with the reason on a second line.
    void showMasterSaveFailure();
    // True when an undo step was taken in the class open now (by the names it recorded).
    bool isOpenClass(const UndoSnapshot& snapshot) const;
    // Opens the class a step was taken in from its files, without saving the class left.
    void openSnapshotClass(const UndoSnapshot& snapshot);
    // Shows what loading the master reported: a file that cannot be read, cells beyond the column
    // definitions.
    void showMasterLoad(const OpenClass::MasterStep& step);
    // Saves the master and its column file together; false after a failure (already shown).
    bool saveMasterAndColumns();

    // Editing state.
    void createEditCommands();
    void connectGridEvents();
    void updateUndoCommands();
    // Text typed into a cell and not yet entered becomes a step of its own before an undo or redo, so
    // that the undo takes back that text (and a redo brings it again) instead of dropping it.
    void enterTypedCell();
    UndoSnapshot takeSnapshot(const QString& reason) const;
    void restoreSnapshot(const UndoSnapshot& snapshot);
    // A step of another class closes the pairing window of this one first (saving its page); false when
    // the window stays, and the step is not taken.
    bool pairingClosedFor(const UndoSnapshot& snapshot);
    void afterColumnChange();
    void addRow();
    bool canAddRows(int count);
    void editHeaderCaption(int column);
    void showSexList(int row);
    void showBreedNameHint();
    QLabel* m_undoCounter = nullptr;
    QMenu* m_editMenu = nullptr;
    bool m_cellEdited = false;
    bool m_lastCopyWholeRows = false;
    bool m_lastCopyCells = false;
    QString m_lastCopyText;
    int m_dragRow = -1;
    bool m_columnMoveOn = false;

    QMenu* m_fileMenu = nullptr;
    QMenu* m_searchMenu = nullptr;
    void showParentLinkProblems(const lineage::ParentLinks& links);
    QMenu* m_restoreMenu = nullptr;
    QToolBar* m_toolBar = nullptr;
    QToolBar* m_classBar = nullptr;
    QLabel* m_maxPanel = nullptr;
    QLabel* m_modePanel = nullptr;
    QLabel* m_statusPanel = nullptr;
    QTimer* m_closeTimer = nullptr;

    pairing::PairIndex m_pairIndex;
    QString m_pairIndexDir; // the folder the index was read from
    QString m_pairIndexCaption;
    TPairIndexForm* m_pairIndexForm = nullptr;
    TPairForm* m_pairForm = nullptr;
};
