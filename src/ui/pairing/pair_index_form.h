#pragma once

#include "model/pairing/index_editing.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TExtGrid;
class TForm1;

// The find dialog of the index window: the text, the direction, whole-cell and case options.
class TIndexFindDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit TIndexFindDialog(QWidget* parent = nullptr);

    QLineEdit* text = nullptr;
    QRadioButton* up = nullptr;
    QRadioButton* down = nullptr;
    QCheckBox* wholeCell = nullptr;
    QCheckBox* matchCase = nullptr;
    QPushButton* findNext = nullptr;
};

// The record-page index window "記録ページのインデックス": the pairing index of the open small class
// (the main window's page directory) as a table. The user chooses a page (OK with the selected row),
// sorts, finds, hides dissolved pairs, and in edit mode deletes, restores, inserts and moves rows and
// adds, removes and retitles columns. The rules live in pairing::IndexEditing; this window asks the
// questions and shows the answers.
class TPairIndexForm final : public QDialog
{
    Q_OBJECT

public:
    TPairIndexForm(TForm1& main, QWidget* parent = nullptr);
    ~TPairIndexForm() override;

    pairing::IndexEditing& editing() { return m_editing; }
    TExtGrid* grid() const { return m_grid; }

    // The page the pairing window shows, for the row selected when the window is shown.
    void setCurrentPage(const QString& pairCode, int position);
    // The row chosen (after OK).
    int selectedRow() const { return m_selectedRow; }

    // Commands.
    QAction* FileSave = nullptr;
    QAction* Preview = nullptr;
    QAction* Print = nullptr;
    QAction* PrintSetup = nullptr;
    QAction* Exit = nullptr;
    QAction* EditMode = nullptr;
    QAction* UndoDelete = nullptr;
    QAction* DeleteRow = nullptr;
    QAction* InsertRow = nullptr;
    QAction* MoveRow = nullptr;
    QAction* InsertCol = nullptr;
    QAction* DeleteCol = nullptr;
    QAction* Editor = nullptr;
    QAction* UpSort = nullptr;
    QAction* DownSort = nullptr;
    QAction* SortUndo = nullptr;
    QAction* Find = nullptr;
    QAction* EndAllSearch = nullptr;
    QAction* PageHelp = nullptr;

    QPushButton* SaveButton = nullptr;
    QPushButton* EditModeButton = nullptr;
    QPushButton* UpSortButton = nullptr;
    QPushButton* DownSortButton = nullptr;
    QPushButton* FindButton = nullptr;
    QPushButton* HideButton = nullptr;
    QPushButton* OpenButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void FileSaveClick();
    void EditModeClick();
    void UndoDeleteClick();
    void DeleteRowClick();
    void InsertRowClick();
    void MoveRowClick();
    void InsertColClick();
    void DeleteColClick();
    void EditorClick();
    void SortClick(bool descending);
    void SortUndoClick();
    void FindClick();
    void HideClick();
    // "選択したページを開く", double-click on a data row, Enter: OK with the selected row.
    void chooseSelected();
    // Opens the title box over column's caption (double-click on row 0).
    void editTitle(int column);
    // The title box, while open.
    QLineEdit* titleEdit() const { return m_titleEdit; }
    // A row click or Enter while a row is being moved: the row goes there.
    bool moving() const { return m_moveFrom > 0; }
    void moveTargetChosen(int row);
    TIndexFindDialog* findDialog() const { return m_find; }
    // Finds the dialog's text from the current cell; false when nothing more was found.
    bool findNext();

    // Runs the first-showing steps of each showing at once (normally right after it is shown).
    void activate();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void createCommands();
    void updateCommands();
    // The widths of the column list.
    void applyWidths();
    void applyHidden();
    void selectRow(int row);
    void finishTitle(int column);
    void placeWindow();
    void storeWindow();
    void showFailure(const QString& text);
    bool confirm(const QString& question);

    TForm1& m_main;
    pairing::IndexEditing m_editing;
    TExtGrid* m_grid = nullptr;
    TIndexFindDialog* m_find = nullptr;
    QLineEdit* m_titleEdit = nullptr;
    QString m_pairCode;
    int m_position = 1;
    int m_selectedRow = 0;
    int m_moveFrom = 0;
    bool m_activated = false;
    bool m_editorOn = false;
};
