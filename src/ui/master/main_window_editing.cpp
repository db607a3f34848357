// Editing the master in the main window: confirming cells, the clipboard, rows and columns, continuous
// copy, the Enter direction and the undo store. The cells live in `master`; the grid only shows them.
#include "ui/master/main_window.h"

#include "model/core/cp932_codec.h"
#include "model/core/file_utils.h"
#include "model/master/master_editing.h"
#include "model/core/message.h"
#include "model/core/text_file.h"
#include "ui/pairing/pair_form.h"
#include "ui/widgets/ext_grid.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>

namespace {

using master_editing::maxRowsMessage;
using master_editing::unsavableTextMessage;

// Steps taken at a click or a confirmed cell; one that finds the master as the last step left it is
// not kept, or an Undo would seem to do nothing.
bool isPlainStep(const QString& reason)
{
    // Only E and S count as plain steps. Any other reason, such as rCopy or ColEnd, is always
    // kept.
    return reason == QStringLiteral("E") || reason == QStringLiteral("S");
}

bool sameMaster(const UndoSnapshot& a, const UndoSnapshot& b)
{
    // Compares cells, column count, column definitions, initial row numbers and the three class
    // indexes. Cursor, scroll, class box items, row colours and names are left out, so a step that
    // only moved the cursor counts as the same master.
    return a.columnCount == b.columnCount && a.rows == b.rows && a.columns == b.columns &&
           a.initialRowNumbers == b.initialRowNumbers && a.bigClassIndex == b.bigClassIndex &&
           a.midClassIndex == b.midClassIndex && a.smallClassIndex == b.smallClassIndex;
}

} // namespace

void TForm1::createEditCommands()
{
    m_editMenu = new QMenu(QStringLiteral("編集(&E)"), this);
    m_editMenu->setObjectName(QStringLiteral("Edit1"));
    // The Edit menu goes before the menu bar's second action. When there is none, value(1) gives a
    // null pointer and the menu is appended.
    menuBar()->insertMenu(menuBar()->actions().value(1), m_editMenu);

    // Writes the new action into the referenced member. An empty key sets no shortcut and a null
    // slot connects nothing; those actions are wired by the lambdas below.
    auto make = [this](QAction*& action, const char* name, const QString& caption, const QKeySequence& key,
                       void (TForm1::*slot)()) {
        action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            action->setShortcut(key);
        if (slot)
            connect(action, &QAction::triggered, this, slot);
        return action;
    };
    make(Undo1, "Undo1", QStringLiteral("元に戻す(&U)"), QKeySequence(Qt::CTRL | Qt::Key_Z), &TForm1::Undo1Click);
    make(Redo1, "Redo1", QStringLiteral("やり直し"), QKeySequence(Qt::CTRL | Qt::Key_Y), &TForm1::Redo1Click);
    make(Cut1, "Cut1", QStringLiteral("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X), &TForm1::Cut1Click);
    make(Copy1, "Copy1", QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C), &TForm1::Copy1Click);
    make(Past1, "Past1", QStringLiteral("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V), &TForm1::Past1Click);
    make(InsertLine, "InsertLine", QStringLiteral("行の挿入(&I)"), QKeySequence(Qt::CTRL | Qt::Key_I),
         &TForm1::InsertLineClick);
    make(DeleteLine, "DeleteLine", QStringLiteral("行の削除(&D)"), QKeySequence(Qt::CTRL | Qt::Key_D),
         &TForm1::DeleteLineClick);
    make(moveLine, "moveLine", QStringLiteral("行の移動(ヘルプ)"), {}, nullptr);
    connect(moveLine, &QAction::triggered, this, [this] { openHelpPage(QStringLiteral("editing.html#rows")); });
    make(InsertCol, "InsertCol", QStringLiteral("列の挿入"), {}, &TForm1::InsertColClick);
    make(DeleteCol, "DeleteCol", QStringLiteral("列の削除"), {}, &TForm1::DeleteColClick);
    make(ColMoveHelp, "ColMoveHelp", QStringLiteral("ヘルプを読む"), {}, nullptr);
    connect(ColMoveHelp, &QAction::triggered, this, [this] { openHelpPage(QStringLiteral("editing.html#columns")); });
    make(ColMoveStart, "ColMoveStart", QStringLiteral("列の移動を始める"), {}, &TForm1::ColMoveStartClick);
    make(CancelCpy, "CancelCpy", QStringLiteral("中止"), QKeySequence(Qt::Key_F12), &TForm1::CancelCpyClick);
    make(ContCopy, "ContCopy", QStringLiteral("列の連続複写"), QKeySequence(Qt::CTRL | Qt::Key_S), &TForm1::ContCopyClick);
    make(EnterRight, "EnterRight", QStringLiteral("Enterで右移動"), QKeySequence(Qt::Key_F7), nullptr);
    make(EnterDown, "EnterDown", QStringLiteral("Enterで下移動"), QKeySequence(Qt::Key_F8), nullptr);
    make(EnterStop, "EnterStop", QStringLiteral("Enterで移動しない"), QKeySequence(Qt::Key_F9), nullptr);
    // The group is exclusive, so exactly one of the three Enter directions is checked; EnterRight
    // is checked at start.
    auto* group = new QActionGroup(this);
    for (QAction* a : {EnterRight, EnterDown, EnterStop}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    EnterRight->setChecked(true);
    // ExtGrid1KeyDown reads enterDirection to decide where Enter moves the cursor.
    connect(EnterRight, &QAction::triggered, this, [this] { enterDirection = EnterMovesRight; });
    connect(EnterDown, &QAction::triggered, this, [this] { enterDirection = EnterMovesDown; });
    connect(EnterStop, &QAction::triggered, this, [this] { enterDirection = EnterStays; });

    m_editMenu->addActions({Undo1, Redo1});
    m_editMenu->addSeparator();
    m_editMenu->addActions({Cut1, Copy1, Past1});
    m_editMenu->addSeparator();
    m_editMenu->addActions({InsertLine, DeleteLine, moveLine});
    m_editMenu->addSeparator();
    m_editMenu->addActions({InsertCol, DeleteCol});
    QMenu* move = m_editMenu->addMenu(QStringLiteral("列の移動"));
    move->addActions({ColMoveHelp, ColMoveStart});
    m_editMenu->addSeparator();
    m_editMenu->addActions({ContCopy, CancelCpy});
    m_editMenu->addSeparator();
    m_editMenu->addActions({EnterRight, EnterDown, EnterStop});

    m_toolBar->addSeparator();
    m_toolBar->addActions({Undo1, Redo1});
    m_undoCounter = new QLabel(QStringLiteral("0"), this);
    m_undoCounter->setObjectName(QStringLiteral("undoCounter"));
    m_undoCounter->setFrameShape(QFrame::Panel);
    m_undoCounter->setFrameShadow(QFrame::Sunken);
    m_undoCounter->setMinimumWidth(30);
    m_undoCounter->setAlignment(Qt::AlignCenter);
    m_undoCounter->setToolTip(QStringLiteral("元に戻せる回数"));
    m_toolBar->addWidget(m_undoCounter);
    m_toolBar->addSeparator();
    m_toolBar->addActions({Cut1, Copy1, Past1});
    m_toolBar->addSeparator();
    m_toolBar->addActions({EnterRight, EnterDown, EnterStop});
    Undo1->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    Redo1->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    // Sets the starting enabled state of Undo and Redo and the counter text.
    updateUndoCommands();
}

void TForm1::connectGridEvents()
{
    ExtGrid1->OnKeyDown = [this](QKeyEvent* e) { return ExtGrid1KeyDown(e); };
    // Any edit of the cell text sets m_cellEdited. The next Enter, arrow, Undo or Redo turns that
    // edit into an S step.
    ExtGrid1->OnSetEditText = [this](int, int, const QString&) {
        m_cellEdited = true;
        markChanged();
    };
    ExtGrid1->OnKeyPress = [](QString& key) {
        // As with a paste: look-alikes become their CP932 forms, and what no file can hold is refused.
        key = cp932::toEncodable(key);
        // The typed key is cleared, so no text that cannot be encoded enters the cell.
        if (!cp932::canEncode(key)) {
            key.clear();
            msg::showMessage(unsavableTextMessage(), msg::Warning, msg::Ok, msg::DefOk);
        }
    };
    ExtGrid1->OnKeyUp = [this](QKeyEvent* e) {
        // Each Enter release records an E step unless MovingStop is set, as it is while
        // restoreSnapshot runs.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !MovingStop)
            recordUndo(QStringLiteral("E"));
    };
    ExtGrid1->OnMouseDown = [this](QMouseEvent* e, int col, int row) {
        // Right clicks and clicks on the header row or past the last row are ignored. Every branch
        // returns false, so the grid still handles the click itself.
        if (e->button() == Qt::RightButton || row < 1 || row >= master.rows())
            return false;
        if (col == 0) {
            // Column 0 holds the row numbers. A plain click or a Ctrl click marks the row, with
            // ctrl passed on, while a Shift click alone does not. Any of them starts a row drag.
            const bool ctrl = e->modifiers() & Qt::ControlModifier;
            if (ctrl || !(e->modifiers() & Qt::ShiftModifier))
                inbreeding::markRow(stColLine, enColLine, row, ctrl);
            m_dragRow = row;
            ExtGrid1->viewport()->update();
            return false;
        }
        // A click on a data cell clears the row marks and records an E step.
        if (col > 0) {
            stColLine = -1;
            enColLine = -1;
            recordUndo(QStringLiteral("E"));
        }
        return false;
    };
    ExtGrid1->OnMouseUp = [this](QMouseEvent*, int col, int row) {
        const int from = m_dragRow;
        m_dragRow = -1;
        // A drag that starts and ends in column 0 on two different valid rows moves the row. True
        // tells the grid the release was used.
        if (from > 0 && col == 0 && row > 0 && row < master.rows() && row != from) {
            moveRowTo(from, row);
            return true;
        }
        return false;
    };
    ExtGrid1->OnDblClick = [this](QMouseEvent*, int col, int row) {
        // A double click on a header cell edits that column's caption, and one on the sex column
        // shows its list.
        if (row == 0 && col > 0) {
            editHeaderCaption(col);
            return true;
        }
        if (row > 0 && col > 0 && col == positions.wsex()) {
            showSexList(row);
            return true;
        }
        // A date cell opens the calendar, an image cell its picture, once those windows exist.
        return false;
    };
    ExtGrid1->OnSelectCell = [this](int, int row, bool&) {
        // Only data rows are stored as the current and top row in min.
        if (row > 0) {
            min.currentRow = row;
            min.topRow = ExtGrid1->topRow();
        }
    };
    ExtGrid1->OnDrawCell = [this](int col, int row, QColor& background, QColor& text) {
        drawMasterCell(col, row, background, text);
    };
    // Column dragging stays off until ColMoveStartClick turns it on.
    ExtGrid1->horizontalHeader()->setSectionsMovable(false);
    connect(ExtGrid1->horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this](int, int oldVisual, int newVisual) {
                // Keep the logical order of the model: undo the view's own move and move the data.
                QHeaderView* h = ExtGrid1->horizontalHeader();
                // The blocker keeps the reverse move from running this handler again.
                const QSignalBlocker block(h);
                h->moveSection(newVisual, oldVisual);
                moveColumnTo(oldVisual + 1, newVisual + 1);
            });
}

void TForm1::markChanged()
{
    // Only a 0 becomes 1; any other non-zero save1On value is left as it is.
    if (save1On == 0)
        save1On = 1;
}

// Captures the cursor, scroll, cells, column definitions, class indexes and names, row colours and
// initial row numbers for one undo step.
UndoSnapshot TForm1::takeSnapshot(const QString& reason) const
{
    UndoSnapshot s;
    s.reason = reason;
    s.currentRow = ExtGrid1->row();
    s.currentColumn = ExtGrid1->col();
    s.topRow = ExtGrid1->topRow();
    s.leftColumn = ExtGrid1->leftCol();
    s.currentText = master.cell(s.currentRow, s.currentColumn);
    // rCopy steps, recorded for each row of a continuous copy, skip the three class boxes' item
    // lists and selections. Every other step keeps them and sets hasClassBoxes.
    if (reason != QStringLiteral("rCopy")) {
        s.hasClassBoxes = true;
        auto items = [](const QComboBox* box) {
            QStringList l;
            for (int i = 0; i < box->count(); ++i)
                l.append(box->itemText(i));
            return l;
        };
        s.bigItems = items(ClassComboBox);
        s.midItems = items(midClassComboBox);
        s.smallItems = items(TitleComboBox);
        s.bigSelected = ClassComboBox->currentIndex();
        s.midSelected = midClassComboBox->currentIndex();
        s.smallSelected = TitleComboBox->currentIndex();
    }
    s.rows = master.allRows();
    s.columnCount = master.columns();
    s.columns = columns;
    s.bigClassIndex = pet.bigClassIndex;
    s.midClassIndex = pet.midClassIndex;
    // Only the one flag character at pairDataLevel is kept, as a one-character string.
    s.pairDataVersion = QString(flagAt(min.minFlags, flag_pos::pairDataLevel));
    s.columnFilePath = sub.columnFilePath;
    s.smallClassIndex = sub.smallClassIndex;
    s.rowColors = pet.rowColors;
    s.bigName = pet.bigClassName;
    s.midName = pet.midClassName;
    s.smallName = sub.smallClassName;
    s.initialRowNumbers = initialRowNumbers;
    return s;
}

void TForm1::recordUndo(const QString& reason)
{
    // The limit is read again on each record, so a changed setting applies from the next step.
    undo.setLimit(pet.undoLimit);
    UndoSnapshot snapshot = takeSnapshot(reason);
    // A plain step that finds the master as the current step left it is dropped, so Undo never
    // goes back to an identical state.
    if (isPlainStep(reason) && undo.current() && sameMaster(*undo.current(), snapshot))
        return;
    undo.record(snapshot);
    updateUndoCommands();
}

void TForm1::updateUndoCommands()
{
    // Undo1 is null until createEditCommands has run, so earlier calls do nothing.
    if (!Undo1)
        return;
    // Undo stays enabled while option flag 13 is '1' even with nothing to undo, because Undo1Click
    // then removes the comparison marks.
    Undo1->setEnabled(undo.canUndo() || flagAt(pet.optionFlags, 13) == u'1');
    Redo1->setEnabled(undo.canRedo());
    // The counter never shows a negative number.
    m_undoCounter->setText(QString::number(qMax(0, undo.counter())));
}

void TForm1::restoreSnapshot(const UndoSnapshot& s)
{
    // Nothing is saved here: a step back or forward is an edit like any other, saved when the user saves.
    // A step of another class opens that class from its files instead, so that rows only ever reach the
    // class they were taken in.
    if (!isOpenClass(s)) {
        openSnapshotClass(s);
        return;
    }
    // MovingStop is set while restoring, so Enter key-ups during the restore record no step.
    MovingStop = true;
    columns = s.columns;
    master.reset(s.rows, s.columnCount);
    if (!s.pairDataVersion.isEmpty())
        setFlag(min.minFlags, flag_pos::pairDataLevel, s.pairDataVersion[0]);
    pet.rowColors = s.rowColors;
    // Columns and cells come back first. Column positions are then found again from the restored
    // columns, and only after that is the grid rebuilt.
    initialRowNumbers = s.initialRowNumbers; // ties of the next sort go by the order of this step
    stColLine = -1;
    enColLine = -1;
    clearSortMarks();
    positions = findColumnPositions(columns);
    familyflg = positions.wfco() > 0;
    showMasterInGrid();
    // The snapshot's cursor and scroll are clamped to the restored table. Example: a step taken at
    // row 50 restored into a table with rows 0–30 puts the cursor on row 30, since row 0 is the
    // header.
    ExtGrid1->setTopRow(qBound(1, s.topRow, qMax(1, master.rows() - 1)));
    ExtGrid1->setLeftCol(qMax(1, s.leftColumn));
    ExtGrid1->setCurrentCell(qBound(1, s.currentColumn, qMax(1, master.columns() - 1)),
                             qBound(1, s.currentRow, qMax(1, master.rows() - 1)));
    maxMline = countMaxMline(master, positions.wcod());
    setMaxPanel();
    MovingStop = false;
    // A restore counts as an unsaved change.
    markChanged();
}

void TForm1::Undo1Click()
{
    // Marks of the future-children comparison are taken away first, without touching the store.
    if (flagAt(pet.optionFlags, 13) == u'1') {
        // Takes out only the first 【…】 span in each name cell, for example "Taro【x】" becomes
        // "Taro". The loop does nothing when there is no name column. The store does not move.
        const int name = positions.whin();
        for (int r = 1; r < master.rows() && name > 0; ++r) {
            QString text = master.cell(r, name);
            const qsizetype open = text.indexOf(u'【');
            const qsizetype close = text.indexOf(u'】', open);
            if (open >= 0 && close > open) {
                text.remove(open, close - open + 1);
                master.setCell(r, name, text);
            }
        }
        setFlag(pet.optionFlags, 13, u'0');
        markChanged();
        updateUndoCommands();
        return;
    }
    // A typed but unconfirmed cell is recorded first, so Undo then takes back that typing.
    enterTypedCell();
    if (const UndoSnapshot* s = undo.undo()) {
        // When the step is of another class and the pairing window refuses to close, redo moves
        // the store back to where it was.
        if (pairingClosedFor(*s))
            restoreSnapshot(*s);
        else
            undo.redo();
    }
    updateUndoCommands();
}

void TForm1::enterTypedCell()
{
    if (!m_cellEdited)
        return;
    recordUndo(QStringLiteral("S"));
    m_cellEdited = false;
}

void TForm1::Redo1Click()
{
    enterTypedCell();
    // When the pairing window refuses to close for a step of another class, undo moves the store
    // back.
    if (const UndoSnapshot* s = undo.redo()) {
        if (pairingClosedFor(*s))
            restoreSnapshot(*s);
        else
            undo.undo();
    }
    updateUndoCommands();
}

bool TForm1::pairingClosedFor(const UndoSnapshot& snapshot)
{
    // True when the step is of the open class, when no pairing window is shown, or when that
    // window agreed to close.
    return isOpenClass(snapshot) || !m_pairForm || !m_pairForm->isVisible() || m_pairForm->close();
}

bool TForm1::canAddRows(int count)
{
    // Row 0 is the header, so rows()-1 is the data row count. Example: 3 data rows plus 1 new ones
    // is 4, allowed up to kMaxMasterRows.
    if (master.rows() - 1 + count > kMaxMasterRows) {
        msg::showMessage(maxRowsMessage(), msg::Warning, msg::Ok, msg::DefOk);
        return false;
    }
    return true;
}

void TForm1::addRow()
{
    // At the limit nothing is added and no message is shown; callers warn through canAddRows.
    if (master.rows() - 1 >= kMaxMasterRows)
        return;
    master.setRowCount(master.rows() + 1);
    // The new row's number cell gets its data row number.
    master.setCell(master.rows() - 1, 0, QString::number(master.rows() - 1));
}

void TForm1::showBreedNameHint()
{
    const int row = ExtGrid1->row();
    const int name = positions.whin();
    const int code = positions.wcod();
    // A filled name with an empty code asks for Enter in the name cell. Otherwise the general hint
    // is shown unless a continuous copy is running, whose own hint is kept.
    if (name > 0 && code > 0 && !master.cell(row, name).isEmpty() && master.cell(row, code).isEmpty())
        statusPanel()->setText(QStringLiteral("品種名のセルでEnterキーを押して下さい。"));
    else if (!contCopyOn)
        statusPanel()->setText(QStringLiteral("手入力後はEnterキーで決定して下さい。"));
}

// Returns true when the key was handled here. False lets the grid act on it, which for arrows
// moves the cursor.
bool TForm1::ExtGrid1KeyDown(QKeyEvent* event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    // While rows are hidden, Page Down on the last row adds a row (the view skips hidden rows itself).
    if (key == Qt::Key_PageDown && specificRowsHidden() && ExtGrid1->row() == master.rows() - 1) {
        if (canAddRows(1))
            addRow();
        return false;
    }
    if (!enter && !arrow)
        return false;
    const int row = ExtGrid1->row();
    const int col = ExtGrid1->col();
    // Keys on the header row, the number column or rows past the limit are left to the grid.
    if (row < 1 || col < 1 || row >= kMaxMasterRows + 1)
        return false;
    // Missing classes swallow the key; classesRegistered has already cleared the cell and moved
    // focus.
    if (!classesRegistered())
        return true;

    if (m_cellEdited) {
        recordUndo(QStringLiteral("S"));
        m_cellEdited = false;
    }
    // A non-empty date cell is completed on Enter and on every arrow key, before the cursor leaves
    // it.
    if (col < columns.size() && columns[col].dateCell == 1 && !master.cell(row, col).isEmpty())
        CutPiriodCell(col, row, key);

    if (arrow) {
        if (key == Qt::Key_Down) {
            // Down on the last row first adds a row. At the limit the key is swallowed and the
            // cursor stays.
            if (row == master.rows() - 1) {
                if (!canAddRows(1))
                    return true;
                addRow();
            }
            if (!specificRowsHidden()) // hidden rows keep the numbers of the visible rows
                master.setCell(row + 1, 0, QString::number(row + 1));
            if (contCopyOn) {
                // Continuous copy writes the copied text into the same column of the next row.
                // Each row becomes an rCopy step, and such steps are always kept.
                master.setCell(row + 1, col, contCopyText);
                markChanged();
                recordUndo(QStringLiteral("rCopy"));
            }
        }
        return false; // the grid moves the current cell
    }

    // Enter on a filled breed name cell makes that row's code before the cursor moves.
    if (col == positions.whin() && !master.cell(row, col).isEmpty())
        makeCodeForRow(row);

    switch (enterDirection) {
    // Moves right, wraps to column 1 of the next row at the last column, and adds a row when
    // already at the last cell. If adding is refused, the cursor stays put.
    case EnterMovesRight:
        if (col < master.columns() - 1) {
            ExtGrid1->setCurrentCell(col + 1, row);
        } else if (row < master.rows() - 1) {
            ExtGrid1->setCurrentCell(1, row + 1);
        } else if (canAddRows(1)) {
            addRow();
            ExtGrid1->setCurrentCell(1, row + 1);
        }
        break;
    case EnterMovesDown:
        if (row == master.rows() - 1) {
            if (!canAddRows(1))
                break;
            addRow();
        }
        ExtGrid1->setCurrentCell(col, row + 1);
        break;
    case EnterStays:
        break;
    }
    showBreedNameHint();
    // True in all three directions, so the grid does not move the cursor a second time.
    return true;
}

void TForm1::Copy1Click()
{
    const QRect sel = ExtGrid1->gridSelection();
    const CellEditor& editor = ExtGrid1->cellEditor();
    QString text;
    // A single cell with text selected in its editor copies only that text. Otherwise the whole
    // selection is copied as text.
    if (sel.width() == 1 && sel.height() == 1 && editor.hasSelection()) {
        text = editor.mSelectStr();
        m_lastCopyWholeRows = false;
        m_lastCopyCells = false;
    } else {
        text = master_editing::copyText(master, sel);
        // The text and its kind are remembered. Past1Click then knows its own copy by comparing
        // clipboard text, and knows whether it was whole rows.
        m_lastCopyWholeRows = master_editing::coversAllColumns(sel, master.columns());
        m_lastCopyCells = !m_lastCopyWholeRows;
    }
    m_lastCopyText = text;
    QApplication::clipboard()->setText(text);
}

void TForm1::Cut1Click()
{
    QRect sel = ExtGrid1->gridSelection();
    // Rows made by a breeding-house simulation stay while that window shows them; it is not open yet.
    recordUndo(QStringLiteral("E"));
    // Copies first, so the clipboard holds what is then removed.
    Copy1Click();
    if (master_editing::coversAllColumns(sel, master.columns())) {
        master_editing::deleteRows(master, sel.top(), sel.height());
        // After whole rows go, the cursor lands on the row that took the first one's place, held
        // to the last row.
        ExtGrid1->setCurrentCell(1, qMin(sel.top(), master.rows() - 1));
    } else if (sel.width() == 1 && sel.height() == 1 && ExtGrid1->cellEditor().hasSelection()) {
        ExtGrid1->Clear();
    } else {
        for (int r = sel.top(); r <= sel.bottom(); ++r)
            for (int c = sel.left(); c <= sel.right(); ++c)
                master.setCell(r, c, QString());
    }
    maxMline = countMaxMline(master, positions.wcod());
    setMaxPanel();
    markChanged();
    recordUndo(QStringLiteral("E")); // the result is a step of its own: one Undo takes back one command
}

void TForm1::DeleteLineClick()
{
    const int row = ExtGrid1->row();
    if (row < 1)
        return;
    // Selects columns 1 to the last of the current row and cuts it, so the row also goes to the
    // clipboard.
    ExtGrid1->setGridSelection(QRect(1, row, master.columns() - 1, 1));
    Cut1Click();
}

void TForm1::Past1Click()
{
    // Refused outright when the table is already full, even for a paste that would add no rows.
    if (master.rows() - 1 >= kMaxMasterRows) {
        msg::showMessage(maxRowsMessage(), msg::Warning, msg::Ok, msg::DefOk);
        return;
    }
    const QRect sel = ExtGrid1->gridSelection();
    QString text = cp932::toEncodable(QApplication::clipboard()->text());
    if (!cp932::canEncode(text)) {
        msg::showMessage(unsavableTextMessage(), msg::Warning, msg::Ok, msg::DefOk);
        return;
    }
    // A clipboard that matches the last copy is taken as this window's own copy, keeping its
    // whole-row or cells kind.
    const bool ours = !text.isEmpty() && text == m_lastCopyText;
    const bool wholeRows = ours && m_lastCopyWholeRows;
    // A whole-row paste must start in column 1, whose caption the message names.
    if (wholeRows && sel.left() != 1) {
        msg::showMessage(columns.value(1).caption + QStringLiteral("のセル（桁）を指定して下さい。"),
                         msg::Information, msg::Ok, msg::DefOk);
        return;
    }
    if (text.isEmpty()) {
        msg::showMessage(QStringLiteral("クリップボードが空です。貼り付けできません。"), msg::Warning, msg::Ok,
                         msg::DefOk);
        return;
    }
    recordUndo(QStringLiteral("E"));
    const int row = qMax(1, ExtGrid1->row());
    int leftOut = 0; // pasted lines beyond the row limit

    // A short text from elsewhere (or a piece of one cell) goes in at the caret.
    const bool singleText = !text.contains(u'\t') && master_editing::clipboardLines(text).size() <= 1;
    // One line without tabs goes into the cell at the caret, unless it is this window's own copy
    // of rows or cells. The caret is used only when the editor shows this cell's text; otherwise
    // the piece is appended. Example: cell "AB", caret 1, piece "x" gives "AxB".
    if (singleText && !(ours && (m_lastCopyWholeRows || m_lastCopyCells))) {
        QString piece = text;
        piece.remove(u'\r');
        piece.remove(u'\n');
        const int col = sel.left();
        const CellEditor& editor = ExtGrid1->cellEditor();
        const QString current = master.cell(row, col);
        const int caret = (ExtGrid1->col() == col && editor.text() == current) ? editor.caret() : int(current.size());
        master.setCell(row, col, current.left(caret) + piece + current.mid(caret));
    } else {
        // A line break is added at the end so the last line is split off like the others.
        if (!text.endsWith(u'\n') && !text.endsWith(u'\r'))
            text += QStringLiteral("\r\n");
        const QStringList lines = master_editing::clipboardLines(text);
        // The table grows to take the lines, up to the row limit; the rest is said below.
        const int top = wholeRows ? row : sel.top();
        // Whole rows are inserted, so their room is the free rows. Cells overwrite from the top
        // row, so their room runs from top to the limit. Example: limit 1000, top 995, 10 lines
        // gives room 6, so 6 fit and 4 are left out.
        const int room = wholeRows ? kMaxMasterRows - (master.rows() - 1) : kMaxMasterRows - top + 1;
        const int fitting = qBound(0, room, int(lines.size()));
        leftOut = int(lines.size()) - fitting;
        if (wholeRows && fitting > 0) {
            master.insertRowsAt(top, fitting);
        } else if (top + fitting > master.rows()) {
            const int first = master.rows();
            master.setRowCount(top + fitting);
            for (int r = first; r < master.rows(); ++r)
                master.setCell(r, 0, QString::number(r));
        }
        for (int i = 0; i < fitting; ++i) {
            const QStringList cells = lines[i].split(u'\t');
            for (int k = 0; k < cells.size(); ++k) {
                const int c = sel.left() + k;
                // Cells past the last column are dropped.
                if (c >= master.columns())
                    break;
                master.setCell(top + i, c, cells[k]);
            }
        }
        if (wholeRows)
            master.renumber();
    }
    // Codes are normalised after every paste, and the Max count follows from them.
    master_editing::normaliseCodes(master, positions.wcod());
    maxMline = countMaxMline(master, positions.wcod());
    setMaxPanel();
    markChanged();
    recordUndo(QStringLiteral("E"));
    if (leftOut > 0)
        msg::showMessage(QStringLiteral("最大行に達しました。") + QString::number(leftOut) +
                             QStringLiteral("行は貼り付けできませんでした。"),
                         msg::Warning, msg::Ok, msg::DefOk);
}

void TForm1::InsertLineClick()
{
    if (!canAddRows(1))
        return;
    const int row = qMax(1, ExtGrid1->row());
    recordUndo(QStringLiteral("E"));
    // Records around the insert, so one Undo takes it back.
    master_editing::insertRows(master, row, 1);
    maxMline = countMaxMline(master, positions.wcod());
    setMaxPanel();
    markChanged();
    recordUndo(QStringLiteral("E"));
}

void TForm1::afterColumnChange()
{
    const int row = qMax(1, ExtGrid1->row());
    const int col = qMax(1, ExtGrid1->col());
    // Column positions are found again, since they shift with any insert, delete or move.
    positions = findColumnPositions(columns);
    familyflg = positions.wfco() > 0;
    showMasterInGrid();
    ExtGrid1->setCurrentCell(qMin(col, master.columns() - 1), qMin(row, master.rows() - 1));
    markChanged();
    // Column changes are saved at once, and a ColEnd step, which is always kept, is recorded after
    // the save.
    saveMasterAndColumns();
    recordUndo(QStringLiteral("ColEnd"));
}

bool TForm1::saveMasterAndColumns()
{
    // A non-zero SavePetMaster result means failure. The failure message is shown only when
    // m_lastSaveFailed is set.
    if (SavePetMaster(false) != 0) {
        if (m_lastSaveFailed)
            showMasterSaveFailure();
        return false;
    }
    return true;
}

void TForm1::InsertColClick()
{
    if (memoryBoxOn) {
        msg::showMessage(QStringLiteral("記憶ボックス使用中は挿入できません。"), msg::Information, msg::Ok, msg::DefOk);
        return;
    }
    if (columns.size() >= kMaxColumns) {
        msg::showMessage(QStringLiteral("これ以上挿入できません。"), msg::Information, msg::Ok, msg::DefOk);
        return;
    }
    // The new column goes at the cursor column, held between 1 and the column count. For example,
    // a cursor on column 0 inserts at 1.
    const int at = qBound(1, ExtGrid1->col(), int(columns.size()));
    const ColumnDef def = master_editing::newColumn(columns);
    // The definition list and the cells get the column at the same index, so positions and data
    // stay matched.
    master_editing::insertColumn(columns, at, def);
    master.insertColumnAt(at);
    afterColumnChange();
}

void TForm1::DeleteColClick()
{
    if (memoryBoxOn) {
        msg::showMessage(QStringLiteral("記憶ボックス使用中は削除できません。"), msg::Information, msg::Ok, msg::DefOk);
        return;
    }
    const int col = ExtGrid1->col();
    // The number column and columns past the definitions are ignored.
    if (col < 1 || col >= columns.size())
        return;
    if (master_editing::isUndeletableKind(columns[col].kind)) {
        msg::showMessage(QStringLiteral("この列は削除できません。"), msg::Information, msg::Ok, msg::DefOk);
        return;
    }
    // The confirmation defaults to Cancel.
    if (msg::showMessage(QStringLiteral("【") + columns[col].caption + QStringLiteral("】 を削除します。よろしいですか？"),
                         msg::Confirmation, msg::Ok | msg::Cancel, msg::DefCancel) != msg::ResultOk)
        return;
    master_editing::removeColumn(columns, col);
    master.removeColumnAt(col);
    afterColumnChange();
}

void TForm1::ColMoveStartClick()
{
    // The move does not start when backupReminder returns true.
    if (backupReminder())
        return;
    m_columnMoveOn = true;
    ExtGrid1->horizontalHeader()->setSectionsMovable(true);
}

void TForm1::moveColumnTo(int from, int to)
{
    m_columnMoveOn = false;
    // Dragging is turned off before any check, so each start allows one move, even a rejected one.
    ExtGrid1->horizontalHeader()->setSectionsMovable(false);
    if (from < 1 || to < 1 || from >= columns.size() || to >= columns.size() || from == to)
        return;
    master_editing::moveColumn(columns, from, to);
    master.moveColumn(from, to);
    afterColumnChange();
}

void TForm1::moveRowTo(int from, int to)
{
    // Row 0, the header, can neither move nor be a target.
    if (from < 1 || to < 1 || from >= master.rows() || to >= master.rows() || from == to)
        return;
    QList<QStringList> rows = master.allRows();
    rows.move(from, to);
    master.reset(rows, master.columns());
    master.renumber();
    // The moved row becomes the marked row.
    stColLine = to;
    ExtGrid1->setCurrentCell(qMax(1, ExtGrid1->col()), to);
    markChanged();
    recordUndo(QStringLiteral("E"));
}

void TForm1::ContCopyClick()
{
    // A second press stops the copy instead.
    if (contCopyOn) {
        CancelCpyClick();
        return;
    }
    contCopyOn = true;
    // The text is taken once, from the current cell; each Down arrow then writes it into the next
    // row.
    contCopyText = master.cell(ExtGrid1->row(), ExtGrid1->col());
    statusPanel()->setText(QStringLiteral("現在のセルを下方へ連続複写します。↓キーを押して下さい。　中止：[F12]"));
}

void TForm1::CancelCpyClick()
{
    contCopyOn = false;
    contCopyText.clear();
    statusPanel()->clear();
}

void TForm1::setColumnCaption(int column, const QString& caption)
{
    if (column < 1 || column >= columns.size())
        return;
    // Surrounding blanks are trimmed, and an unchanged caption does nothing.
    const QString text = caption.trimmed();
    if (text == columns[column].caption)
        return;
    columns[column].caption = text;
    // The header cell holds the text mSetTitleWidht returns, not the trimmed caption as is.
    master.setCell(0, column, ExtGrid1->mSetTitleWidht(column, text));
    markChanged();
}

void TForm1::editHeaderCaption(int column)
{
    // The edited text comes back through setColumnCaption, which does the trimming and change
    // marking.
    ExtGrid1->editTitle(column, columns.value(column).caption,
                        [this, column](const QString& text) { setColumnCaption(column, text); });
}

void TForm1::showSexList(int row)
{
    showMemoryBoxList(positions.wsex(), row, true);
}
