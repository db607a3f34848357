/*
 * Gives the class registration dialogs their common frame: a grid over a CellTable, a side column
 * of buttons, file, edit and help menus, and edit commands that run through a TableEditing object.
 * Subclasses call setTable before any command, since each command uses the table pointer and
 * editing object it creates, then build buttons with makeButton and place them with layOut. Name
 * changes are checked against the virtual nameLocked on every path: typed keys, input-method text,
 * cut and paste. beginRename and endRename switch the shared rename flag, row and old name, which
 * the commands and the subclasses read to allow only the row under rename. Every close passes the
 * subclass's closeQuery first.
 */
#include "ui/classes/registration_dialog.h"

#include "model/core/message.h"
#include "ui/widgets/ext_grid.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString lockedNameMessage()
{
    return QStringLiteral("登録が完了しています。変更するには「変更開始」ボタンを押して下さい。");
}

} // namespace

RegistrationDialog::RegistrationDialog(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    grid = new TExtGrid(this);
    grid->setObjectName(QStringLiteral("StringGrid1"));
    insertPanel = new QLabel(QStringLiteral("挿入"), this);
    insertPanel->setObjectName(QStringLiteral("insertPanel"));
    // The label shows 挿入 or 上書 as the grid's insert mode changes.
    connect(grid, &TExtGrid::insertModeChanged, this,
            [this](bool insert) { insertPanel->setText(insert ? QStringLiteral("挿入") : QStringLiteral("上書")); });

    menuBar = new QMenuBar(this);
    fileMenu = menuBar->addMenu(QStringLiteral("ファイル(&F)"));
    editMenu = menuBar->addMenu(QStringLiteral("編集(&E)"));
    helpMenu = menuBar->addMenu(QStringLiteral("ヘルプ(&H)"));
    // Each edit item gets its object name, shortcut and slot in one step; undo is bound to Ctrl+U
    // here.
    auto item = [this](QMenu* menu, QAction*& a, const char* name, const QString& caption, const QKeySequence& key,
                       void (RegistrationDialog::*slot)()) {
        a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
    };
    item(editMenu, Undo1, "Undo1", QStringLiteral("元に戻す(&U)"), QKeySequence(Qt::CTRL | Qt::Key_U),
         &RegistrationDialog::undoClick);
    item(editMenu, Cut1, "Cut1", QStringLiteral("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X),
         &RegistrationDialog::cutClick);
    item(editMenu, Copy1, "Copy1", QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C),
         &RegistrationDialog::copyClick);
    item(editMenu, Past1, "Past1", QStringLiteral("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V),
         &RegistrationDialog::pasteClick);
    editMenu->addSeparator();
    item(editMenu, DeleteLine, "DeleteLine", QStringLiteral("行の削除(&D)"), QKeySequence(Qt::CTRL | Qt::Key_D),
         &RegistrationDialog::deleteLineClick);
    item(editMenu, InsertLine, "InsertLine", QStringLiteral("行の挿入(&I)"), QKeySequence(Qt::CTRL | Qt::Key_I),
         &RegistrationDialog::insertLineClick);
    Exit1 = fileMenu->addAction(QStringLiteral("終了(&X)"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    // Exit1 closes through accept, so done and closeQuery still run.
    connect(Exit1, &QAction::triggered, this, &QDialog::accept);
}

void RegistrationDialog::setTable(CellTable& table, int maxRows)
{
    // Only a pointer to the table is kept, so the caller's table must outlive the dialog.
    m_tablePtr = &table;
    m_edit = std::make_unique<class_registration::TableEditing>(table, maxRows);
    grid->setTable(&table);
    // Typed text reaches nameTyped first, which may clear it; any cell change sets m_typed for
    // nameKeyUp.
    grid->OnKeyPress = [this](QString& text) { nameTyped(text); };
    grid->OnChange = [this] { m_typed = true; };
}

void RegistrationDialog::makeHelpItem(const QString& caption, int context)
{
    HelpItem = helpMenu->addAction(caption);
    connect(HelpItem, &QAction::triggered, this, [this, context] {
        // Without an openHelp callback the help item does nothing.
        if (openHelp)
            openHelp(context);
    });
}

QPushButton* RegistrationDialog::makeButton(const QString& caption, const char* name)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so Enter pressed in the grid does not fall through to a push button as the
    // dialog's default.
    b->setAutoDefault(false);
    return b;
}

void RegistrationDialog::layOut(QWidget* topBar, const QList<QWidget*>& buttons, QWidget* bottomBar)
{
    // The grid takes the spare width; the stretch keeps the buttons at the top of the right
    // column.
    auto* main = new QVBoxLayout(this);
    main->setMenuBar(menuBar);
    if (topBar)
        main->addWidget(topBar);
    auto* middle = new QHBoxLayout;
    middle->addWidget(grid, 1);
    auto* side = new QVBoxLayout;
    for (QWidget* b : buttons)
        side->addWidget(b);
    side->addStretch(1);
    middle->addLayout(side);
    main->addLayout(middle, 1);
    if (bottomBar)
        main->addWidget(bottomBar);
}

bool RegistrationDialog::wholeRowsSelected() const
{
    const QRect s = grid->gridSelection();
    // Example: with 6 columns a selection from column 1 to 5 counts as whole rows, as does any
    // selection starting at column 0, the row numbers.
    return s.left() == 0 || (s.left() <= 1 && s.right() >= m_tablePtr->columns() - 1);
}

void RegistrationDialog::undoClick()
{
    if (m_renaming)
        return;
    if (!m_edit->canUndo())
        return;
    m_edit->undo();
    edited();
}

void RegistrationDialog::copyClick()
{
    const QRect s = grid->gridSelection();
    const bool rows = wholeRowsSelected();
    // Whole rows are copied from column 0, so the row numbers go with them.
    QGuiApplication::clipboard()->setText(
        m_edit->copyText(rows ? 0 : s.left(), s.top(), rows ? m_tablePtr->columns() - 1 : s.right(), s.bottom()));
}

void RegistrationDialog::cutClick()
{
    // Example: with only rows 0 and 1, a subclass that keeps its last row refuses the cut.
    if (keepsLastRow() && m_tablePtr->rows() <= 2)
        return;
    const QRect s = grid->gridSelection();
    const bool rows = wholeRowsSelected();
    // While renaming, only the name being changed may be cut.
    if (m_renaming && (rows || s != QRect(QPoint(1, m_renameRow), QPoint(1, m_renameRow))))
        return;
    // rowsChangedByCut lists the rows whose name, column 1, the cut would alter; one locked row
    // stops the whole cut.
    if (refusesNameChange(m_edit->rowsChangedByCut(s.left(), s.top(), s.right(), s.bottom(), rows, 1)))
        return;
    // The clipboard is filled before the per-row checks, so a refused deletion still leaves the
    // copy.
    copyClick();
    if (rows)
        for (int r = s.top(); r <= s.bottom(); ++r)
            if (!mayDeleteRow(r))
                return;
    m_edit->cut(s.left(), s.top(), s.right(), s.bottom(), rows);
    edited();
}

void RegistrationDialog::pasteClick()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    // A paste counts as whole rows when its first line holds one field per column: with 6 columns,
    // at least 5 tabs.
    const bool rows = text.split(QStringLiteral("\r\n")).first().count(u'\t') >= m_tablePtr->columns() - 1;
    // While renaming, only one name may be pasted, over the name being changed.
    if (m_renaming && (rows || grid->col() != 1 || grid->row() != m_renameRow || text.contains(u'\t') ||
                       text.trimmed().contains(u'\n')))
        return;
    // Same name guard as for cut, over the cells the paste covers from the current cell.
    if (refusesNameChange(m_edit->rowsChangedByPaste(grid->col(), grid->row(), text, rows, 1)))
        return;
    m_edit->paste(grid->col(), grid->row(), text, rows);
    edited();
}

void RegistrationDialog::insertLineClick()
{
    if (m_renaming)
        return;
    // insertRow refuses once the table holds the maximum rows given to setTable.
    if (!m_edit->insertRow(grid->row())) {
        msg::showMessage(QStringLiteral("最大行に達しました。これ以上行を増やせません。"), msg::Information, msg::Ok,
                         msg::DefOk);
        return;
    }
    edited();
}

void RegistrationDialog::deleteLineClick()
{
    if (m_renaming)
        return;
    const int row = grid->row();
    // Same last-row rule as for cut.
    if (keepsLastRow() && m_tablePtr->rows() <= 2)
        return;
    if (!mayDeleteRow(row))
        return;
    m_edit->deleteRow(row);
    edited();
}

bool RegistrationDialog::refusesNameChange(const QList<int>& rows)
{
    // A registered name that vanished from the table takes its folder with it on the next registration.
    for (int row : rows) {
        // Only the first locked row is reported, so one refusal shows one message.
        if (nameLocked(row)) {
            msg::showMessage(lockedNameMessage(), msg::Information, msg::Ok, msg::DefOk);
            return true;
        }
    }
    return false;
}

void RegistrationDialog::nameKeyDown(QKeyEvent* event)
{
    // Auto-repeated presses keep the name from before the first one.
    if (event->isAutoRepeat() && m_enteredRow == grid->row())
        return;
    // Otherwise a new snapshot of the current row's name is taken and m_typed reset.
    m_enteredRow = grid->row();
    m_enteredName = m_tablePtr->cell(m_enteredRow, 1);
    m_typed = false;
}

bool RegistrationDialog::nameKeyUp()
{
    // Only typing counts: a cut or a deleted row also changes the name shown in the current row.
    const int row = grid->row();
    // Nothing counts when no text was typed, the cursor left the row or the name column, or the
    // name equals the snapshot.
    if (!m_typed || row != m_enteredRow || grid->col() != 1 || m_tablePtr->cell(row, 1) == m_enteredName)
        return false;
    if (!nameLocked(row))
        return true;
    // A locked name is put back from the snapshot and the refusal shown.
    m_tablePtr->setCell(row, 1, m_enteredName);
    msg::showMessage(lockedNameMessage(), msg::Information, msg::Ok, msg::DefOk);
    return false;
}

void RegistrationDialog::nameTyped(QString& text)
{
    // Only text committed by the input method into a locked row's name is dropped.
    if (!grid->inputMethodTyping() || grid->col() != 1 || !nameLocked(grid->row()))
        return;
    text.clear();
    // One message for the whole committed text, after the input method's event.
    if (m_refusalQueued)
        return;
    m_refusalQueued = true;
    QTimer::singleShot(0, this, [this] {
        // The flag is cleared just before the message, so later commits may queue another.
        m_refusalQueued = false;
        msg::showMessage(lockedNameMessage(), msg::Information, msg::Ok, msg::DefOk);
    });
}

void RegistrationDialog::done(int result)
{
    // accept, reject and the exit item all arrive here; a false closeQuery keeps the window open.
    if (!closeQuery())
        return;
    QDialog::done(result);
}

void RegistrationDialog::beginRename(const QString& name, QPushButton* start, QPushButton* end)
{
    if (name.isEmpty())
        return;
    // The rename row is the current row, fixed until endRename; the subclasses' nameLocked lets
    // this row through meanwhile.
    m_renameRow = grid->row();
    m_oldName = name;
    m_renaming = true;
    start->setEnabled(false);
    end->setEnabled(true);
    // The subclass hook runs after the buttons swap so it can disable further controls.
    renameModeChanged(true);
    grid->setCurrentCell(1, m_renameRow);
    grid->setFocus();
}

bool RegistrationDialog::confirmRename(const QString& newName) const
{
    // The caller stays in rename mode after this refusal.
    if (newName.isEmpty()) {
        msg::showMessage(QStringLiteral("空白は許可されません。"), msg::Information, msg::Ok, msg::DefOk);
        return false;
    }
    return msg::showMessage(m_oldName + QStringLiteral("を") + newName + QStringLiteral("に変更します。"),
                            msg::Confirmation, msg::Ok | msg::Cancel, msg::DefOk) == msg::ResultOk;
}

void RegistrationDialog::endRename(QPushButton* start, QPushButton* end)
{
    // Leaves the mode only; the name in the table is neither checked nor restored here.
    m_renaming = false;
    start->setEnabled(true);
    end->setEnabled(false);
    renameModeChanged(false);
}

void RegistrationDialog::renameModeChanged(bool on)
{
    // Cut and paste stay for the name being changed (they refuse anything else meanwhile).
    for (QAction* a : {Undo1, DeleteLine, InsertLine})
        a->setEnabled(!on);
}
