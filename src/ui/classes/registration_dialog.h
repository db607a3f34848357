#pragma once

#include "model/grid/cell_table.h"
#include "model/master/class_registration.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QVBoxLayout;
class TExtGrid;

// What the two class registration windows share: the grid on the list's table, its editing commands
// (undo, cut, copy, paste, insert and delete row) and the close query. Each window adds its own list.
class RegistrationDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RegistrationDialog(QWidget* parent);

    TExtGrid* grid = nullptr;
    QMenuBar* menuBar = nullptr;
    QMenu* fileMenu = nullptr;
    QMenu* editMenu = nullptr;
    QMenu* helpMenu = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Past1 = nullptr;
    QAction* DeleteLine = nullptr;
    QAction* InsertLine = nullptr;
    QAction* Exit1 = nullptr;
    QAction* HelpItem = nullptr;
    QLabel* insertPanel = nullptr; // "挿入" / "上書"

    // Opens a help context; set by the opener.
    std::function<void(int context)> openHelp;

    // Runs the close query (as the window's close does); true when the window may close.
    virtual bool closeQuery() = 0;

    // The table editing commands; each enables saving through edited().
    void undoClick();
    void cutClick();
    void copyClick();
    void pasteClick();
    void insertLineClick();
    void deleteLineClick();

protected:
    // Lays the grid and the given widgets out: top bar, grid, right-hand button column.
    void layOut(QWidget* topBar, const QList<QWidget*>& buttons, QWidget* bottomBar);
    QPushButton* makeButton(const QString& caption, const char* name);
    void makeHelpItem(const QString& caption, int context);
    // The table was edited by a command.
    virtual void edited() = 0;
    // A row may be removed by delete row / cut (the small-class window asks first).
    virtual bool mayDeleteRow(int row)
    {
        Q_UNUSED(row);
        return true;
    }
    // Cut and delete row leave a single row alone.
    virtual bool keepsLastRow() const { return false; }
    bool wholeRowsSelected() const;

    // Typing into the name of a row that nameLocked() says is registered is undone on key release
    // (text from the input method, which comes without keys, is refused at once), with the message.
    // The windows call these from their key hooks; nameKeyUp returns true when the name was changed
    // by typing and kept.
    virtual bool nameLocked(int row) const = 0;
    void nameKeyDown(QKeyEvent* event);
    bool nameKeyUp();
    void nameTyped(QString& text);
    // Cut and paste that would change the name of a row nameLocked() says is registered are refused with
    // the same message; true when refused.
    bool refusesNameChange(const QList<int>& rows);
    // The list was loaded, registered or saved: the undo level is dropped.
    void listSettled() { m_edit->forget(); }

    // Rename mode ("変更開始" to "変更完了"): the registered name of one row may be typed over.
    // beginRename starts it on the current row when that row has a name; confirmRename checks the new
    // name and asks, true when the rename is to be made; endRename leaves the mode.
    // While the mode is on only the name being changed may be edited (typed, cut or pasted), and only
    // "変更完了" and leaving the mode (closing, which asks) are possible: every command that registers,
    // deletes or moves rows waits, as it would register the typed name without its folder.
    // renameModeChanged switches the window's own buttons with the edit commands.
    void beginRename(const QString& name, QPushButton* start, QPushButton* end);
    bool confirmRename(const QString& newName) const;
    void endRename(QPushButton* start, QPushButton* end);
    virtual void renameModeChanged(bool on);
    bool m_renaming = false;
    QString m_oldName;
    int m_renameRow = 0;

    // Every close (終了, キャンセル, Esc, the title bar) runs the close query first.
    void done(int result) override;

    // The list's table, given by the window once its list is built.
    void setTable(CellTable& table, int maxRows);

    CellTable* m_tablePtr = nullptr;
    QString m_enteredName; // the name before the key being pressed
    int m_enteredRow = -1;
    bool m_typed = false; // the grid's text was typed into since that key went down
    bool m_refusalQueued = false;
    std::unique_ptr<class_registration::TableEditing> m_edit;
};
