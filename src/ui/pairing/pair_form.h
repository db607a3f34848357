#pragma once

#include "model/grid/cell_table.h"
#include "model/pairing/pair_session.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QKeyEvent;
class QMenu;
class QToolBar;
class QToolButton;
class TExtGrid;
class TForm1;
class TInvSelectDlg;
class TPairRegForm;

// The pairing record window "ペアリング記録": one page of the open small class. The page panel holds the
// 25 slots (caption and box) where the mid class's layout puts them, the cage-kind and cage-size boxes,
// the memo and the pictures of the male and the female; below it the child master and the results
// table. Every rule lives in pairing::PairSession; this window shows its state, asks its questions and
// writes what the user typed back into it before each command.
class TPairForm final : public QMainWindow
{
    Q_OBJECT

public:
    explicit TPairForm(TForm1& main, QWidget* parent = nullptr);
    ~TPairForm() override;

    pairing::PairSession& session() { return m_session; }
    // Opening: the layout, the stored page, older data brought up. False when the window cannot open.
    bool openPage();

    std::array<QLabel*, pairing::kSlotCount> pLabel{};
    std::array<QLineEdit*, pairing::kSlotCount> eblEdit{};
    QComboBox* EblComboBox1 = nullptr;
    QComboBox* EblComboBox2 = nullptr;
    QPlainTextEdit* EblMemo1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QFrame* Bevel1 = nullptr;
    TExtGrid* ChildGrid = nullptr;
    QPushButton* ChildRegisterButton = nullptr; // "登録": enabled while the child master holds changes
    TExtGrid* ExtGrid1 = nullptr;
    QToolButton* PriorButton = nullptr;
    QToolButton* NextButton = nullptr;
    QLineEdit* PageBox = nullptr;
    QToolButton* HistoryBack = nullptr;
    QToolButton* HistoryForward = nullptr;
    QLabel* ModePanel = nullptr;      // "挿入" / "上書"
    QLabel* PageCountLabel = nullptr; // the page count, in the status bar
    QToolBar* ButtonBar = nullptr;
    QToolButton* HideDissolvedButton = nullptr; // "インデックスで解散ペアを表示しない"
    QComboBox* SmallClassBox = nullptr;         // "繁殖種類（小分類）": the small classes of the mid class
    QLabel* StatusPanel = nullptr;              // what continuous copy asks for
    QComboBox* MemoryList = nullptr;            // the memory box of the current results column
    QTimer* Timer1 = nullptr;                   // closes the window after Esc in a page box

    // Commands (every one, enabled or not).
    QAction* IndexView = nullptr;
    QAction* FileSave = nullptr;
    QAction* ResetTable = nullptr;
    QAction* Exit = nullptr;
    QAction* InsertRow = nullptr;
    QAction* DeleteRow = nullptr;
    QAction* InsertCol = nullptr;
    QAction* DeleteCol = nullptr;
    QAction* EraLetter = nullptr;
    QAction* MemoryBoxAdd = nullptr;
    QAction* MemoryBoxUse = nullptr;
    QAction* ParentsPage = nullptr;
    QAction* NearCheck = nullptr;
    QAction* HideRows = nullptr;
    QAction* DirectRegister = nullptr;
    QAction* ChildShow = nullptr;
    QAction* ChildShowAll = nullptr;
    QAction* ChildClear = nullptr;
    QAction* ChildRegister = nullptr;
    QAction* IndexOrder = nullptr;
    QAction* CageOrder = nullptr;
    QAction* EnterRight = nullptr;
    QAction* EnterDown = nullptr;
    QAction* EnterStay = nullptr;
    QAction* UseImages = nullptr;
    QAction* PairCodeChange = nullptr;
    QAction* Undo = nullptr;
    QAction* Cut = nullptr;
    QAction* Copy = nullptr;
    QAction* Paste = nullptr;
    QAction* CancelCopy = nullptr;
    QAction* ContCopy = nullptr;
    QAction* FitFontHeight = nullptr;
    QAction* NewPairEntry = nullptr; // "ペアの新規登録"
    QList<QAction*> laterCommands;   // present, for the windows still to come
    QAction* LookParent = nullptr;   // "個体品種の確認"
    QAction* ChangeParent = nullptr; // "ペアリング個体の変更"
    // Runs the individual selection instead of its exec() and returns its result (tests drive it).
    std::function<int(TInvSelectDlg& dialog)> runSelection;

    // The page modified flag as the user sees it (typing marks it).
    bool pageModified() const { return m_session.pageModified; }

    // Commands, callable from tests.
    void FileSaveClick();
    void IndexViewClick();
    void PriorClick();
    void NextClick();
    void PageBoxEnter();
    void HistoryClick(int delta);
    void InsertRowClick();
    void DeleteRowClick();
    void InsertColClick();
    void DeleteColClick();
    void ResetTableClick();
    void EraLetterClick();
    void MemoryBoxAddClick();
    void ParentsPageClick(bool male);
    void NearCheckClick();
    void HideRowsClick();
    void RemoveListEntry(QComboBox* box);
    void EditResultTitle(int column);
    void DirectRegisterClick();
    void ChildShowClick(bool all);
    void ChildClearClick();
    // fromCommand: the menu or the button (they report the registration of new young; leaving a page does not).
    void ChildRegisterClick(bool fromCommand = true);
    void setPageSelectMode(QChar mode);
    void HideDissolvedClick();
    void PairCodeChangeClick();
    // Table editing on the active table (the child master when it had the focus last).
    void UndoClick();
    void CutClick();
    void CopyClick();
    void PasteClick();
    void ContCopyClick();
    void CancelCopyClick();
    void FitFontHeightClick();
    // The small-class box chose the class at index of the mid class.
    void SmallClassChosen(int index);
    void setMemoryBoxUse(bool on);
    // The common height of captions and boxes for the window font.
    int boxHeight() const;
    // "個体品種の確認" (change false) and "ペアリング個体の変更" for the parent of the page box slot (3 or 4
    // the male, 5 or 6 the female; 0: the box that has the focus).
    void ChooseParentClick(bool change, int slot = 0);
    void NewPairClick();

    // How the registration form chooses each side (empty: the individual selection window), and what runs the form
    // instead of its exec() (tests drive it).
    std::function<std::optional<int>(pairing::Side)> pairChooser;
    std::function<void(TPairRegForm& form)> runPairRegistration;

    // The pictures of the page's male and female loaded anew (a missing file is reported); nothing while
    // pictures are not in use.
    void showPictures();
    // A double-click on the male's (or the female's) picture: the picture at full size, or the message
    // of a missing file.
    void PictureDblClick(bool male);
    QPointer<QDialog> PictureWindow; // the last full-size picture

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanel();
    void buildCommands();
    // The parent commands in the Edit menu and the page boxes' pop-up menu; double-clicking a breed box.
    void buildParentChoice(QMenu* edit);
    // Double-clicks on the pictures; switching pictures on loads them.
    void buildPictures();
    // After a page was read the pictures follow it.
    void picturesAfterRead();
    void placeControls();
    // Session to widgets, and what the user typed back into the session.
    void showPage();
    void takeInput();
    QList<int> hiddenMasterRows() const;
    void showOutcome(const pairing::Outcome& o);
    void updateNavigation();
    // Shows a text as a warning; true when there was one (a refusal: the command stops).
    bool columnCommandStops();
    bool warn(const QString& text);
    bool confirm(const QString& question, int kind);
    bool askChildRegistration();
    // Text typed into a page without a pair: leaving it asks first. True when the user keeps the page.
    bool blankPageStops();
    bool backupStops();
    int currentResultRow() const;
    void markModified();
    // A key in the child master (the grid's own handling follows unless true is returned).
    bool resultKeyDown(QKeyEvent* event);
    bool childKeyDown(QKeyEvent* event);
    void showChildState();
    // The active table's cells after a model command changed them; the current cell stays.
    void showTables();
    void showMemoryList();

    TForm1& m_main;
    pairing::PairSession m_session;
    CellTable m_results;
    QWidget* m_panel = nullptr;
    bool m_showing = false; // widgets being filled: no edit marks the page
    bool m_childActive = false;
    int m_memoryCol = -1; // the column whose entries the memory list holds
    // The page read whose pictures are shown.
    int m_picturesRead = -1;
};
