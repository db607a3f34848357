/*
 * Edits the list of small classes under one mid class in a six-column grid, on top of
 * RegistrationDialog's table editing, menus and rename mode. Loading, saving, deleting and
 * renaming go through the SmallClassRegistration member reg, each followed by listSettled (a save
 * only when it succeeded). Each successful save or delete copies reg's box names and index into
 * boxNames and boxIndex for the opener. The key and mouse handlers steer the cursor so that
 * columns from 3 on are reached by a click only and a registered row's code is not selected.
 * Closing passes closeQuery, which saves or reloads and then lets reg report the moved selection
 * and drop classes.
 */
#include "ui/classes/min_class_form.h"

#include "model/core/message.h"
#include "model/master/class_tree.h"
#include "model/master/open_class.h"
#include "ui/widgets/ext_grid.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

using class_registration::SmallClassRegistration;

namespace {

void info(const QString& text)
{
    msg::showMessage(text, msg::Information, msg::Ok, msg::DefOk);
}

} // namespace

TminClassForm::TminClassForm(OpenClass& openClass, SmallClassRegistration::Context context, int tag, QWidget* parent)
    : RegistrationDialog(parent), reg(std::move(context)), m_open(openClass), m_tag(tag)
{
    // kSmallMaxRows caps the rows: the base's row insert, addRow and the early return in keyDown
    // all compare against it.
    setTable(reg.table, class_registration::kSmallMaxRows);
    setObjectName(QStringLiteral("minClassForm"));
    setWindowTitle(QStringLiteral("繁殖種類（小分類）の登録"));

    auto* top = new QWidget(this);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->addWidget(new QLabel(QStringLiteral("中分類"), top));
    midNameLabel = new QLabel(reg.ctx.midName, top);
    midNameLabel->setObjectName(QStringLiteral("midNameLabel"));
    QFont bold = midNameLabel->font();
    bold.setBold(true);
    midNameLabel->setFont(bold);
    topRow->addWidget(midNameLabel);
    topRow->addSpacing(16);
    maxLabel = new QLabel(top);
    maxLabel->setObjectName(QStringLiteral("maxLabel"));
    topRow->addWidget(maxLabel);
    topRow->addStretch(1);
    topRow->addWidget(insertPanel);

    RegistBtn = makeButton(QStringLiteral("登録"), "RegistBtn");
    DeleteBtn = makeButton(QStringLiteral("登録取消"), "DeleteBtn");
    ChangeStartBtn = makeButton(QStringLiteral("変更開始"), "ChangeStartBtn");
    ChangeEndBtn = makeButton(QStringLiteral("変更完了"), "ChangeEndBtn");
    ExitBtn = makeButton(QStringLiteral("終了"), "ExitBtn");
    CancelBtn = makeButton(QStringLiteral("キャンセル"), "CancelBtn");
    ChangeEndBtn->setEnabled(false);
    // No bottom bar; the buttons are stacked beside the grid in this order.
    layOut(top, {RegistBtn, DeleteBtn, ChangeStartBtn, ChangeEndBtn, ExitBtn, CancelBtn}, nullptr);
    makeHelpItem(QStringLiteral("小分類ヘルプ"), 10066);
    // The save item goes into the base's file menu just before its exit item; Ctrl+S runs
    // FileSaveClick.
    FileSave = new QAction(QStringLiteral("保存(&S)"), this);
    FileSave->setObjectName(QStringLiteral("FileSave"));
    FileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    fileMenu->insertAction(Exit1, FileSave);
    InsertLine->setText(QStringLiteral("行の挿入"));
    DeleteLine->setText(QStringLiteral("行の削除"));

    connect(RegistBtn, &QPushButton::clicked, this, &TminClassForm::RegistBtnClick);
    connect(FileSave, &QAction::triggered, this, &TminClassForm::FileSaveClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TminClassForm::DeleteBtnClick);
    connect(ChangeStartBtn, &QPushButton::clicked, this, &TminClassForm::ChangeStartBtnClick);
    connect(ChangeEndBtn, &QPushButton::clicked, this, &TminClassForm::ChangeEndBtnClick);
    // 終了 closes through accept, so closeQuery still decides whether to save or stay open.
    connect(ExitBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TminClassForm::CancelBtnClick);

    // Only column 1, the name, has the input method on.
    const int widths[] = {40, 200, 80, 90, 40, 40};
    for (int c = 0; c < 6; ++c) {
        grid->setColWidth(c, widths[c]);
        grid->setImeEnabled(c, c == 1);
    }
    // The open class's row height, raised to at least 20 pixels.
    grid->setDefaultRowHeight(qMax(20, openClass.pet.rowHeight));
    // keyDown, mouseDown and mouseUp return true for the events they act on themselves.
    grid->OnKeyDown = [this](QKeyEvent* e) { return keyDown(e); };
    grid->OnKeyUp = [this](QKeyEvent* e) { keyUp(e); };
    grid->OnMouseDown = [this](QMouseEvent* e, int col, int row) { return mouseDown(e, col, row); };
    grid->OnMouseUp = [this](QMouseEvent*, int col, int row) { return mouseUp(col, row); };
    // For example mouseDown redirects a click on an unregistered row's column 5 to column 3 with
    // m_mouseSelect set, the one case in which column 3 passes this check.
    grid->OnSelectCell = [this](int col, int row, bool& canSelect) {
        // Marks and file numbers are the program's, the date is reached by a click only; a registered
        // class keeps its code.
        if ((col >= 3 && !(m_mouseSelect && col == 3)) || (reg.isRegistered(row) && col >= 2))
            canSelect = false;
    };
    resize(640, 440);
    // Loaded at construction, so the grid holds the stored list before the window appears; in
    // automatic mode showEvent then saves it.
    loadList();
}

void TminClassForm::showMax()
{
    // The handlers treat rows from 1 on as data, so row 0 is left out: a table of 5 rows shows
    // "Max: 4".
    maxLabel->setText(QStringLiteral("Max: ") + QString::number(reg.table.rows() - 1));
}

void TminClassForm::loadList()
{
    const auto loaded = reg.load();
    listSettled();
    setWindowTitle(reg.caption());
    if (!loaded.message.isEmpty())
        info(loaded.message);
    // A load that reports needsSave is written back at once, without the completion message.
    if (loaded.needsSave)
        save(false);
    showMax();
}

void TminClassForm::edited()
{
    // Every edit made through the base (undo, cut, paste, row insert, delete or move) marks the
    // list changed, so closeQuery asks to save it.
    reg.changed = true;
    showMax();
}

bool TminClassForm::save(bool withMessage)
{
    // On failure the table is not settled and boxNames and boxIndex keep their previous values.
    const auto r = reg.save();
    if (!r.ok) {
        info(r.message);
        return false;
    }
    listSettled();
    boxNames = r.boxNames;
    boxIndex = r.boxIndex;
    if (!r.message.isEmpty())
        info(r.message);
    if (withMessage)
        info(QStringLiteral("登録完了しました。"));
    return true;
}

void TminClassForm::showEvent(QShowEvent* event)
{
    RegistrationDialog::showEvent(event);
    // Only the first show counts, so showing the window again does not rerun the automatic save.
    if (m_shown)
        return;
    m_shown = true;
    if (m_tag == 1)
        QTimer::singleShot(0, this, [this] {
            if (save(false))
                accept();
        });
}

void TminClassForm::RegistBtnClick()
{
    // The button is also disabled during a rename by renameModeChanged.
    if (m_renaming)
        return;
    save(true);
}

void TminClassForm::FileSaveClick()
{
    if (m_renaming)
        return;
    // A successful save from the menu is acknowledged only by a beep.
    if (save(false))
        QApplication::beep();
}

bool TminClassForm::mayDeleteRow(int row)
{
    // The small class open in the main window cannot be deleted; an empty name never matches it.
    if (!reg.name(row).isEmpty() && reg.name(row) == reg.ctx.openSmall) {
        info(QStringLiteral("現在使用中の小分類は削除できません。"));
        return false;
    }
    // A blank row is called 空白行 in the question.
    const QString name = reg.name(row).isEmpty() ? QStringLiteral("空白行") : reg.name(row);
    if (msg::showMessage(QStringLiteral("【") + name + QStringLiteral("】 を削除します。よろしいですか？"),
                         msg::Confirmation, msg::Ok | msg::Cancel, msg::DefCancel) != msg::ResultOk)
        return false;
    // Asked by its name: its files may go when the list is saved without it.
    if (!reg.name(row).isEmpty())
        reg.deletedByUser.append(reg.name(row));
    return true;
}

void TminClassForm::renameModeChanged(bool on)
{
    RegistrationDialog::renameModeChanged(on);
    // Registration, deletion and saving stay off for the whole rename, besides what the base
    // disables.
    for (QWidget* b : {static_cast<QWidget*>(RegistBtn), static_cast<QWidget*>(DeleteBtn)})
        b->setEnabled(!on);
    FileSave->setEnabled(!on);
}

void TminClassForm::DeleteBtnClick()
{
    if (m_renaming)
        return;
    const int row = grid->row();
    const QString name = reg.name(row);
    // A row without a name has nothing registered to delete; such rows are left to the line
    // commands.
    if (name.isEmpty())
        return;
    // reg decides first whether this row may go; its refusal text is shown and nothing is asked.
    if (const QString refusal = reg.deleteRefusal(row); !refusal.isEmpty()) {
        info(refusal);
        return;
    }
    if (msg::showMessage(name + QStringLiteral("のデータは消えて無くなります。"), msg::Confirmation,
                         msg::Ok | msg::Cancel, msg::DefCancel) != msg::ResultOk)
        return;
    // The table is settled even when the deletion failed; the box takes the new names only when
    // r.ok.
    const auto r = reg.deleteRow(row);
    listSettled();
    if (!r.message.isEmpty())
        info(r.message);
    if (r.ok) {
        boxNames = r.boxNames;
        boxIndex = r.boxIndex;
    }
    showMax();
}

void TminClassForm::ChangeStartBtnClick()
{
    // beginRename ignores an empty name, so pressing 変更開始 on a blank row does nothing.
    beginRename(reg.name(grid->row()), ChangeStartBtn, ChangeEndBtn);
}

void TminClassForm::ChangeEndBtnClick()
{
    // An empty name or a cancelled question leaves rename mode on, so the name can be corrected
    // and 変更完了 pressed again.
    if (!confirmRename(reg.name(m_renameRow)))
        return;
    // reg.rename gets the name from before the rename, together with the open class's pet and sub.
    const QString error = reg.rename(m_renameRow, m_oldName, m_open.pet, m_open.sub);
    listSettled();
    // Rename mode ends even when reg.rename reports an error.
    endRename(ChangeStartBtn, ChangeEndBtn);
    if (!error.isEmpty()) {
        info(error);
        return;
    }
    if (!reg.pendingNote.isEmpty())
        msg::showMessage(reg.pendingNote, msg::Warning, msg::Ok, msg::DefOk);
    // The list as saved: the box follows it.
    const auto r = reg.save();
    // A failed save here shows nothing; the box values then stay as before.
    if (r.ok) {
        boxNames = r.boxNames;
        boxIndex = r.boxIndex;
    }
}

void TminClassForm::CancelBtnClick()
{
    // m_cancelling makes closeQuery reload the stored list instead of asking to save; it is
    // cleared once reject returns, whether or not the window closed.
    m_cancelling = true;
    reject();
    m_cancelling = false;
}

bool TminClassForm::addRow()
{
    if (reg.table.rows() >= class_registration::kSmallMaxRows)
        return false;
    reg.table.setRowCount(reg.table.rows() + 1);
    reg.table.renumber();
    showMax();
    return true;
}

bool TminClassForm::keyDown(QKeyEvent* event)
{
    const int row = grid->row();
    const int col = grid->col();
    const int key = event->key();
    // nameKeyDown runs first so that nameKeyUp can compare the name with its state before this
    // key.
    nameKeyDown(event);
    // Keys in a row at or past kSmallMaxRows are swallowed.
    if (row >= class_registration::kSmallMaxRows)
        return true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter in the name column of a named row whose code cell is empty asks reg for a code; an
        // error is shown but the cursor still moves on.
        if (col == 1 && !reg.name(row).isEmpty() && reg.table.cell(row, 2).isEmpty()) {
            const QString error = reg.assignCode(row);
            if (!error.isEmpty())
                info(error);
        }
        // Enter on the last row first adds a row, then the cursor goes to the name column below.
        if (row + 1 >= reg.table.rows())
            addRow();
        grid->setCurrentCell(1, row + 1);
        return true;
    }
    // Down on the last row adds a row before the cursor moves into it.
    if (key == Qt::Key_Down && row == reg.table.rows() - 1)
        addRow();
    // Up and down from the date (reached by a click) go on in the code column.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && col >= 3) {
        // Example: with 5 rows, Up from row 1 stays on row 1; Down from row 4 has already grown
        // the table to 6 rows just above, so it reaches row 5.
        const int next = qBound(1, row + (key == Qt::Key_Down ? 1 : -1), reg.table.rows() - 1);
        // When the next row's code cell cannot be selected, as OnSelectCell decides for a
        // registered row, the cursor goes to its name instead.
        if (!grid->setCurrentCell(2, next))
            grid->setCurrentCell(1, next);
        return true;
    }
    // The row number instead of the code: a registered class's code is not reached.
    if (key == Qt::Key_Right && !(event->modifiers() & Qt::ShiftModifier) && reg.isRegistered(row) &&
        !(m_renaming && row == m_renameRow)) {
        // The selection runs from column 1 to the last column; Shift+Right and the row being
        // renamed keep the grid's own handling.
        grid->setGridSelection(QRect(QPoint(1, row), QPoint(reg.table.columns() - 1, row)));
        return true;
    }
    return false;
}

bool TminClassForm::mouseDown(QMouseEvent* event, int col, int row)
{
    // Only left presses on data rows, 1 to rows-1, are handled here; all others go to the grid.
    if (event->button() != Qt::LeftButton || row < 1 || row >= reg.table.rows())
        return false;
    if (col == 0) {
        // The grid selects the row; dropping it on another row number moves it there.
        m_dragRow = row;
        return false;
    }
    // Any press outside column 0 cancels a pending row drag.
    m_dragRow = -1;
    int target = col;
    // Example: on a registered row a click in column 4 goes to the name, column 1; on an
    // unregistered row a click in column 5 goes to the date, column 3.
    if (reg.isRegistered(row) && col >= 2)
        target = 1;
    else if (!reg.isRegistered(row) && col >= 3)
        target = 3;
    // A click that needs no redirect is left to the grid, except on column 3, which passes
    // OnSelectCell only with m_mouseSelect set.
    if (target == col && col != 3)
        return false;
    // m_mouseSelect is on only for the duration of this setCurrentCell call.
    m_mouseSelect = true;
    grid->setCurrentCell(target, row);
    m_mouseSelect = false;
    grid->setFocus();
    return true;
}

bool TminClassForm::mouseUp(int col, int row)
{
    const int from = m_dragRow;
    m_dragRow = -1;
    // A drag counts only when the press was on a row number and the release is on the number of a
    // different data row.
    if (from < 1 || col != 0 || row < 1 || row >= reg.table.rows() || row == from)
        return false;
    m_edit->moveRow(from, row);
    // The move marks the list changed; the moved row is then selected whole at its new place.
    edited();
    grid->setCurrentCell(1, row);
    grid->setGridSelection(QRect(QPoint(1, row), QPoint(reg.table.columns() - 1, row)));
    return true;
}

void TminClassForm::keyUp(QKeyEvent*)
{
    // nameKeyUp returns true only for a typed change to a name that is not locked; a locked name
    // has already been put back by it.
    if (nameKeyUp())
        reg.changed = true;
}

bool TminClassForm::nameLocked(int row) const
{
    // Outside the row being renamed a registered name changes only by a rename: its files go with it.
    return reg.isRegistered(row) && !(m_renaming && row == m_renameRow);
}

bool TminClassForm::closeQuery()
{
    // During a rename, Yes keeps the window open to finish it; No closes at once and skips the
    // save question and every step below.
    if (m_renaming)
        return msg::showMessage(QStringLiteral("「変更完了」ボタンが押されておりません。やり直しますか？"),
                                msg::Confirmation, msg::Yes | msg::No, msg::DefYes) != msg::ResultYes;
    if (m_cancelling) {
        // Cancel discards the edits by reloading the stored list.
        loadList();
    } else if (reg.changed) {
        const int answer = msg::showMessage(QStringLiteral("内容が変更されています。\r保存しますか？"),
                                            msg::Confirmation, msg::Yes | msg::No | msg::Cancel, msg::DefYes);
        if (answer == msg::ResultCancel)
            return false;
        // A failed save keeps the window open.
        if (answer == msg::ResultYes && !save(false))
            return false;
        // The list is reloaded after Yes or No, so No throws the edits away.
        loadList();
    }
    // A negative result leaves boxIndex as it was.
    const int moved = reg.movedSelection();
    if (moved >= 0)
        boxIndex = moved;
    // An error from dropping classes is shown but does not stop the close.
    const QString error = reg.removeDroppedClasses();
    if (!error.isEmpty())
        info(error);
    return true;
}
