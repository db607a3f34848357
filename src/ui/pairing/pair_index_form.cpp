/*
 * A dialog that lists the record pages of the open class in a grid bound to the index table of an
 * IndexEditing, letting the user open one page or, in edit mode, delete, insert, move and sort
 * rows, add and remove columns and rename titles. Most commands first ask m_editing for a refusal
 * and a question, then act, then re-sync the grid with applyHidden and selectRow. showEvent resets
 * the modes and selects the current page's row, set earlier by setCurrentPage; a queued activate
 * then reports read errors and doubled codes once per showing. done settles a pending title edit
 * and the close question, and stores the window geometry.
 */
#include "ui/pairing/pair_index_form.h"

#include "model/core/message.h"
#include "model/core/settings_files.h"
#include "model/pairing/pair_store.h"
#include "ui/master/main_window.h"
#include "ui/widgets/ext_grid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

void warn(const QString& text)
{
    msg::showMessage(text, msg::Warning, msg::Ok, msg::DefOk);
}

void inform(const QString& text)
{
    msg::showMessage(text, msg::Information, msg::Ok, msg::DefOk);
}

// The text names what a click does: while dissolved pairs are hidden, the button offers to show
// them.
QString hideButtonText(bool hidden)
{
    return hidden ? QStringLiteral("解散ペアを表示する") : QStringLiteral("解散ペアを表示しない");
}

} // namespace

// The search direction starts downward; "次を検索" is the default button and its click is connected by
// the owning index form.
TIndexFindDialog::TIndexFindDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("検索"));
    auto* layout = new QVBoxLayout(this);
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("検索する文字列:"), this));
    text = new QLineEdit(this);
    line->addWidget(text);
    layout->addLayout(line);
    auto* options = new QHBoxLayout;
    wholeCell = new QCheckBox(QStringLiteral("完全に一致するものだけを検索する"), this);
    matchCase = new QCheckBox(QStringLiteral("大文字と小文字を区別する"), this);
    up = new QRadioButton(QStringLiteral("上へ"), this);
    down = new QRadioButton(QStringLiteral("下へ"), this);
    down->setChecked(true);
    options->addWidget(wholeCell);
    options->addWidget(matchCase);
    options->addWidget(up);
    options->addWidget(down);
    layout->addLayout(options);
    auto* buttons = new QHBoxLayout;
    findNext = new QPushButton(QStringLiteral("次を検索"), this);
    findNext->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("キャンセル"), this);
    buttons->addStretch();
    buttons->addWidget(findNext);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

TPairIndexForm::TPairIndexForm(TForm1& main, QWidget* parent)
    : QDialog(parent), m_main(main), m_editing(main.openedClass(), main.pairIndex())
{
    setObjectName(QStringLiteral("PairIndexForm"));
    setWindowTitle(QStringLiteral("記録ページのインデックス"));
    // The index read for the open class names its file.
    if (!main.pairIndexCaption().isEmpty())
        setWindowTitle(main.pairIndexCaption());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    createCommands();

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 4, 4, 4);
    // Buttons are not auto-default, so Enter in the grid reaches the grid's key handler instead of
    // pressing a button.
    auto button = [this, buttons](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    OpenButton = button(QStringLiteral("選択したページを開く"), "OpenButton");
    CancelButton = button(QStringLiteral("キャンセル"), "CancelButton");
    EditModeButton = button(QStringLiteral("編集モード"), "EditModeButton");
    EditModeButton->setCheckable(true);
    SaveButton = button(QStringLiteral("インデックスを保存する"), "SaveButton");
    UpSortButton = button(QStringLiteral("昇順ソート"), "UpSortButton");
    DownSortButton = button(QStringLiteral("降順ソート"), "DownSortButton");
    FindButton = button(QStringLiteral("検索"), "FindButton");
    HideButton = button(hideButtonText(m_editing.hidesDissolved()), "HideButton");
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(OpenButton, &QPushButton::clicked, this, &TPairIndexForm::chooseSelected);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(EditModeButton, &QPushButton::clicked, this, &TPairIndexForm::EditModeClick);
    connect(SaveButton, &QPushButton::clicked, this, &TPairIndexForm::FileSaveClick);
    connect(UpSortButton, &QPushButton::clicked, this, [this] { SortClick(false); });
    connect(DownSortButton, &QPushButton::clicked, this, [this] { SortClick(true); });
    connect(FindButton, &QPushButton::clicked, this, &TPairIndexForm::FindClick);
    connect(HideButton, &QPushButton::clicked, this, &TPairIndexForm::HideClick);

    m_grid = new TExtGrid(this);
    m_grid->setObjectName(QStringLiteral("ExtGrid1"));
    m_grid->setTable(&m_editing.index().table);
    m_grid->setReadOnly(true);
    const double dpi = main.screenDpi();
    // The stored row height is for 96 dpi and is scaled to the screen, rounded, with 8 as the
    // floor: a height of 20 at 144 dpi gives 20*144/96+0.5 = 30.5, so 30.
    m_grid->setDefaultRowHeight(qMax(8, int(main.pet.rowHeight * dpi / 96.0 + 0.5)));
    applyWidths();
    layout->addWidget(m_grid);

    // A double-click on a title (column above 0) edits it; on a data row it opens the page only
    // outside edit mode; anything else falls back to the grid.
    m_grid->OnDblClick = [this](QMouseEvent*, int col, int row) {
        if (row == 0 && col > 0) {
            editTitle(col);
            return true;
        }
        if (row > 0 && !m_editing.editMode()) {
            chooseSelected();
            return true;
        }
        return false;
    };
    // While a row move is pending, a click on a data row is taken as the target instead of a
    // selection.
    m_grid->OnMouseDown = [this](QMouseEvent*, int, int row) {
        if (moving() && row > 0) {
            moveTargetChosen(row);
            return true;
        }
        return false;
    };
    // Enter picks the move target while moving, opens the page while the editor is off, and
    // otherwise is left to the grid for cell editing.
    m_grid->OnKeyDown = [this](QKeyEvent* event) {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
            return false;
        if (moving())
            moveTargetChosen(m_grid->row());
        else if (!m_editorOn)
            chooseSelected();
        else
            return false;
        return true;
    };
    // Column drags stay off until edit mode turns them on in updateCommands.
    m_grid->horizontalHeader()->setSectionsMovable(false);
    // A drag is undone in the view with its signals blocked, then the data column moves; visual
    // positions count from 0 while data columns start at 1, so dragging the first section to
    // position 2 calls moveColumn(1, 3).
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int oldVisual, int newVisual) {
        // The data moves, not the view's sections.
        QHeaderView* h = m_grid->horizontalHeader();
        const QSignalBlocker block(h);
        h->moveSection(newVisual, oldVisual);
        if (const QString e = m_editing.moveColumn(oldVisual + 1, newVisual + 1); !e.isEmpty())
            warn(e);
        applyWidths();
    });

    m_find = new TIndexFindDialog(this);
    // Nothing found is answered with a beep, not a message.
    connect(m_find->findNext, &QPushButton::clicked, this, [this] {
        if (!findNext())
            QApplication::beep();
    });
    updateCommands();
}

TPairIndexForm::~TPairIndexForm() = default;

void TPairIndexForm::createCommands()
{
    auto* menus = new QMenuBar(this);
    layout()->setMenuBar(menus);
    // A null slot leaves the action unconnected; the caller connects a lambda or reject instead.
    auto action = [this](QMenu* menu, const QString& text, const char* name, void (TPairIndexForm::*slot)()) {
        auto* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = menus->addMenu(QStringLiteral("ファイル(&F)"));
    FileSave = action(file, QStringLiteral("上書き保存"), "FileSave", &TPairIndexForm::FileSaveClick);
    file->addSeparator();
    Preview = action(file, QStringLiteral("印刷プレビュー(&V)"), "Preview", nullptr);
    Print = action(file, QStringLiteral("印刷(&P)"), "Print", nullptr);
    PrintSetup = action(file, QStringLiteral("印刷用紙の設定(&I)"), "PrintSetup", nullptr);
    // Printing comes with the print window.
    for (QAction* a : {Preview, Print, PrintSetup})
        a->setEnabled(false);
    file->addSeparator();
    Exit = action(file, QStringLiteral("終了(&E)"), "Exit", nullptr);
    connect(Exit, &QAction::triggered, this, &QDialog::reject);

    QMenu* edit = menus->addMenu(QStringLiteral("編集(&E)"));
    EditMode = action(edit, QStringLiteral("編集モード"), "EditMode", &TPairIndexForm::EditModeClick);
    EditMode->setCheckable(true);
    edit->addSeparator();
    UndoDelete = action(edit, QStringLiteral("元に戻す(&U)"), "UndoDelete", &TPairIndexForm::UndoDeleteClick);
    UndoDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    DeleteRow = action(edit, QStringLiteral("行の削除(&D)"), "DeleteRow", &TPairIndexForm::DeleteRowClick);
    DeleteRow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    InsertRow = action(edit, QStringLiteral("行の挿入(&I)"), "InsertRow", &TPairIndexForm::InsertRowClick);
    InsertRow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    MoveRow = action(edit, QStringLiteral("行の移動(&M)"), "MoveRow", &TPairIndexForm::MoveRowClick);
    MoveRow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    edit->addSeparator();
    InsertCol = action(edit, QStringLiteral("列の挿入"), "InsertCol", &TPairIndexForm::InsertColClick);
    DeleteCol = action(edit, QStringLiteral("列の削除"), "DeleteCol", &TPairIndexForm::DeleteColClick);
    edit->addSeparator();
    Editor = action(edit, QStringLiteral("エディター"), "Editor", &TPairIndexForm::EditorClick);
    Editor->setCheckable(true);

    QMenu* search = menus->addMenu(QStringLiteral("検索(&S)"));
    UpSort = action(search, QStringLiteral("昇順ソート"), "UpSort", nullptr);
    connect(UpSort, &QAction::triggered, this, [this] { SortClick(false); });
    DownSort = action(search, QStringLiteral("降順ソート"), "DownSort", nullptr);
    connect(DownSort, &QAction::triggered, this, [this] { SortClick(true); });
    SortUndo = action(search, QStringLiteral("元に戻す"), "SortUndo", &TPairIndexForm::SortUndoClick);
    search->addSeparator();
    Find = action(search, QStringLiteral("検索"), "Find", &TPairIndexForm::FindClick);
    search->addSeparator();
    // The all-pairings search comes with the descendant search.
    EndAllSearch = action(search, QStringLiteral("「全てのペアリングを捜す」を終了"), "EndAllSearch", nullptr);
    EndAllSearch->setEnabled(false);

    QMenu* help = menus->addMenu(QStringLiteral("ヘルプ(&H)"));
    PageHelp = action(help, QStringLiteral("ページ選択ヘルプ"), "PageHelp", nullptr);
    connect(PageHelp, &QAction::triggered, this, [this] { m_main.openHelpPage(QStringLiteral("page_index.html")); });
}

void TPairIndexForm::updateCommands()
{
    // Row and column commands are enabled only in edit mode, the grid is writable only with the
    // editor on, and the Cancel button turns into "OK" once any row was deleted (nothing here
    // turns it back).
    const bool edit = m_editing.editMode();
    for (QAction* a : {UndoDelete, DeleteRow, InsertRow, MoveRow, InsertCol, DeleteCol})
        a->setEnabled(edit);
    EditMode->setChecked(edit);
    EditModeButton->setChecked(edit);
    Editor->setChecked(m_editorOn);
    m_grid->setReadOnly(!m_editorOn);
    m_grid->horizontalHeader()->setSectionsMovable(edit);
    HideButton->setText(hideButtonText(m_editing.hidesDissolved()));
    if (m_editing.deletedAny())
        CancelButton->setText(QStringLiteral("OK"));
}

void TPairIndexForm::applyWidths()
{
    // Column 0, the row numbers, is the grid's row header.
    const QList<pairing::IndexColumn>& columns = m_editing.index().columns;
    // Widths are set only for columns present both in the index and in the grid.
    for (int c = 0; c < columns.size() && c < m_grid->colCount(); ++c)
        m_grid->setColWidth(c, columns[c].width);
}

void TPairIndexForm::setCurrentPage(const QString& pairCode, int position)
{
    m_pairCode = pairCode;
    m_position = position;
}

void TPairIndexForm::selectRow(int row)
{
    // The row is clamped to the data rows 1 to rows-1 (at least 1) and the column to 1 to
    // colCount-1; with a title row and 4 data rows, asking for row 9 selects row 4.
    const int last = qMax(1, m_editing.index().table.rows() - 1);
    row = qBound(1, row, last);
    m_grid->setCurrentCell(qBound(1, m_grid->col(), qMax(1, m_grid->colCount() - 1)), row);
}

void TPairIndexForm::applyHidden()
{
    // Rows are renumbered before hiding, and table row r is the grid's view row r-1.
    m_editing.numberRows();
    const int rows = m_editing.index().table.rows();
    for (int r = 1; r < rows; ++r)
        m_grid->setRowHidden(r - 1, m_editing.isHidden(r));
}

void TPairIndexForm::showEvent(QShowEvent* event)
{
    pairing::PairIndex& index = m_editing.index();
    // Show resets selection, pending move, edit mode and editor every time, places the window
    // before the base class shows it, then selects the row of the page given by setCurrentPage
    // under the page select mode flag.
    index.keepOneFreeRow();
    m_selectedRow = 0;
    m_moveFrom = 0;
    m_editing.setEditMode(false);
    m_editorOn = false;
    placeWindow();
    QDialog::showEvent(event);
    selectRow(m_editing.rowForPage(flagAt(m_main.min.minFlags, flag_pos::pageSelectMode), m_pairCode, m_position));
    // activate is queued so it runs after the window is on screen; the flag lets it run once per
    // showing.
    m_activated = false;
    updateCommands();
    QMetaObject::invokeMethod(this, &TPairIndexForm::activate, Qt::QueuedConnection);
}

void TPairIndexForm::activate()
{
    if (m_activated)
        return;
    m_activated = true;
    // A read error is reported and the first doubled pair code, if any, is selected before rows
    // are hidden.
    if (!m_editing.index().readError.isEmpty())
        warn(m_editing.index().readError);
    if (const int row = m_editing.checkDuplicates(); row > 0)
        selectRow(row);
    applyHidden();
    updateCommands();
}

void TPairIndexForm::placeWindow()
{
    const Rect& r = m_main.sub.pairIndexWindow;
    const QScreen* screen = m_main.screen() ? m_main.screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // A stored width wider than the screen means it was closed maximised (see storeWindow); a
    // stored size is reused as is; with none, 760 by 600 capped to the screen and centred.
    if (r.width > available.width()) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else if (r.width > 0 && r.height > 0) {
        setGeometry(r.left, r.top, r.width, r.height);
    } else {
        resize(qMin(760, available.width()), qMin(600, available.height()));
        move(available.center() - rect().center());
    }
}

void TPairIndexForm::storeWindow()
{
    // While maximised the normal geometry is kept, but the width is stored as the screen width
    // plus 100, so a 1920-wide screen stores 2020 and placeWindow maximises again.
    const QRect g = isMaximized() ? normalGeometry() : geometry();
    Rect& r = m_main.sub.pairIndexWindow;
    if (isMaximized()) {
        // Wider than the screen: shown maximised next time.
        const QScreen* s = screen();
        r = Rect{g.left(), g.top(), (s ? s->availableGeometry().width() : g.width()) + 100, g.height()};
    } else {
        r = Rect{g.left(), g.top(), g.width(), g.height()};
    }
    // Every write error of the settings file is reported in turn.
    const QStringList errors = writeSubCom(m_main.root().path(), m_main.pet, m_main.sub);
    for (const QString& e : errors)
        warn(e);
}

void TPairIndexForm::showFailure(const QString& text)
{
    if (!text.isEmpty())
        warn(text);
}

bool TPairIndexForm::confirm(const QString& question)
{
    // An empty question passes without asking.
    return question.isEmpty() ||
           msg::showMessage(question, msg::Confirmation, msg::Ok | msg::Cancel, msg::DefOk) == msg::ResultOk;
}

void TPairIndexForm::done(int result)
{
    // Answering OK to the close question keeps the dialog open; Cancel closes anyway.
    if (const QString q = m_editing.closeQuestion(); !q.isEmpty())
        if (msg::showMessage(q, msg::Warning, msg::Ok | msg::Cancel, msg::DefOk) == msg::ResultOk)
            return; // the doubled row is to be deleted first
    // An open title edit is finished before closing, so its text reaches the index.
    if (m_titleEdit)
        finishTitle(m_titleEdit->property("column").toInt());
    QStringList errors;
    // finishClose returns the row to open; only an accepted close keeps it, replacing what
    // chooseSelected stored.
    const int row = m_editing.finishClose(m_grid->row(), errors);
    for (const QString& e : errors)
        warn(e);
    if (result == QDialog::Accepted)
        m_selectedRow = row;
    storeWindow();
    m_moveFrom = 0;
    m_find->hide();
    QDialog::done(result);
}

// --- commands ---

void TPairIndexForm::FileSaveClick()
{
    const pairing::Ask a = m_editing.askSave();
    if (a.refused()) {
        warn(a.refusal);
        return;
    }
    // With a question present, a backup reminder that returns true or a cancelled confirmation
    // stops the save; without one it saves at once.
    if (!a.question.isEmpty() && (m_main.backupReminder() || !confirm(a.question)))
        return;
    if (const QString e = m_editing.save(); !e.isEmpty()) {
        warn(e);
        return;
    }
    inform(pairing::indexSavedMessage());
}

void TPairIndexForm::EditModeClick()
{
    // A refusal is reported, yet the commands still follow whatever edit mode is now in effect.
    if (const QString e = m_editing.setEditMode(!m_editing.editMode()); !e.isEmpty())
        warn(e);
    m_moveFrom = 0;
    updateCommands();
}

void TPairIndexForm::UndoDeleteClick()
{
    const pairing::Ask a = m_editing.askRestore();
    if (a.refused()) {
        warn(a.refusal);
        return;
    }
    // An empty question restores without asking.
    if (!confirm(a.question))
        return;
    QString error;
    const int row = m_editing.restoreRow(error);
    showFailure(error);
    applyHidden();
    if (row > 0)
        selectRow(row);
    updateCommands();
}

void TPairIndexForm::DeleteRowClick()
{
    const int row = m_grid->row();
    // Codes doubled since the window was activated (typed in the editor) are found first.
    if (!m_editing.duplicate() && m_editing.checkDuplicates() > 0)
        updateCommands();
    const pairing::Ask a = m_editing.askDelete(row);
    if (a.refused()) {
        warn(a.refusal);
        return;
    }
    // Unlike insert, an empty question here stops the command, as does a backup reminder or
    // Cancel.
    if (a.question.isEmpty() || m_main.backupReminder() || !confirm(a.question))
        return;
    showFailure(m_editing.deleteRow(row));
    applyHidden();
    // The same row stays selected, clamped when the last row went.
    selectRow(row);
    updateCommands();
}

void TPairIndexForm::InsertRowClick()
{
    const int row = m_grid->row();
    const pairing::Ask a = m_editing.askInsert(row);
    if (a.refused()) {
        warn(a.refusal);
        return;
    }
    // An empty question inserts without asking once the backup reminder lets it go on.
    if (m_main.backupReminder() || !confirm(a.question))
        return;
    showFailure(m_editing.insertRow(row));
    applyHidden();
    selectRow(row);
}

void TPairIndexForm::MoveRowClick()
{
    if (const QString e = m_editing.moveRefusal(); !e.isEmpty()) {
        warn(e);
        return;
    }
    // Only the source is kept; the next click or Enter on a data row completes the move.
    m_moveFrom = m_grid->row();
    inform(m_editing.moveStartMessage(m_moveFrom));
}

void TPairIndexForm::moveTargetChosen(int row)
{
    const int from = m_moveFrom;
    // The pending move is cleared first, so a failed move does not leave it waiting.
    m_moveFrom = 0;
    if (from < 1 || row < 1)
        return;
    showFailure(m_editing.moveRow(from, row));
    applyHidden();
    // Removing the source shifts later rows up: moving row 2 to row 5 selects row 4.
    selectRow(from < row ? row - 1 : row);
}

void TPairIndexForm::InsertColClick()
{
    const pairing::Ask a = m_editing.askAddColumn();
    if (a.refused()) {
        warn(a.refusal);
        return;
    }
    if (m_main.backupReminder())
        return;
    // Column 0 is the row header, so a new column goes at least at column 1.
    showFailure(m_editing.addColumn(qMax(1, m_grid->col())));
    applyWidths();
}

void TPairIndexForm::DeleteColClick()
{
    const int column = m_grid->col();
    const pairing::Ask a = m_editing.askRemoveColumn(column);
    if (a.refused()) {
        warn(a.refusal);
        return;
    }
    if (!confirm(a.question))
        return;
    showFailure(m_editing.removeColumn(column));
    applyWidths();
}

void TPairIndexForm::EditorClick()
{
    // The editor message is shown only when switching it on.
    if (!m_editorOn)
        inform(pairing::editorModeMessage());
    m_editorOn = !m_editorOn;
    updateCommands();
}

void TPairIndexForm::SortClick(bool descending)
{
    pairing::PairIndex& index = m_editing.index();
    // The current row's pair code is kept so the same pair can be selected again after sorting; a
    // code not found leaves the selection where it was.
    const QString code = index.pairCode(m_grid->row());
    if (const QString e = m_editing.sort(m_grid->col(), descending); !e.isEmpty()) {
        warn(e);
        return;
    }
    applyHidden();
    const int row = index.rowOfPairCode(code);
    if (row > 0)
        selectRow(row);
}

void TPairIndexForm::SortUndoClick()
{
    pairing::PairIndex& index = m_editing.index();
    const QString code = index.pairCode(m_grid->row());
    if (const QString e = m_editing.undoSort(); !e.isEmpty()) {
        // A failed sort undo is shown as an error, not a warning.
        msg::showMessage(e, msg::Error, msg::Ok, msg::DefOk);
        return;
    }
    applyHidden();
    if (const int row = index.rowOfPairCode(code); row > 0)
        selectRow(row);
}

void TPairIndexForm::FindClick()
{
    m_find->show();
    m_find->raise();
    m_find->text->setFocus();
}

bool TPairIndexForm::findNext()
{
    // The search starts from the current cell, in the direction of the radio buttons, with the two
    // check options; a row below 1 means nothing found.
    const pairing::IndexEditing::Found f =
        m_editing.find(m_find->text->text(), m_grid->row(), m_grid->col(), m_find->down->isChecked(),
                       m_find->wholeCell->isChecked(), m_find->matchCase->isChecked());
    if (f.row < 1)
        return false;
    m_grid->setCurrentCell(f.column, f.row);
    return true;
}

void TPairIndexForm::HideClick()
{
    m_editing.setHideDissolved(!m_editing.hidesDissolved());
    applyHidden();
    updateCommands();
}

void TPairIndexForm::chooseSelected()
{
    // In edit mode no page is opened.
    if (m_editing.editMode())
        return;
    const int row = m_grid->row();
    if (const QString e = m_editing.chooseRefusal(row); !e.isEmpty()) {
        warn(e);
        return;
    }
    // The row is stored before accept(), whose done() then overwrites it with finishClose's
    // result.
    m_selectedRow = row;
    accept();
}

// --- column titles ---

void TPairIndexForm::editTitle(int column)
{
    if (const QString e = m_editing.titleRefusal(column); !e.isEmpty()) {
        warn(e);
        return;
    }
    // Only one title is edited at a time; an open edit is finished first.
    if (m_titleEdit)
        finishTitle(m_titleEdit->property("column").toInt());
    QHeaderView* header = m_grid->horizontalHeader();
    // The editor is a child of the header, over section column-1 since the header's sections start
    // after the row header; the column is stored as a property so done and a later editTitle can
    // finish it.
    m_titleEdit = new QLineEdit(m_editing.index().table.cell(0, column), header);
    m_titleEdit->setObjectName(QStringLiteral("titleEdit"));
    m_titleEdit->setProperty("column", column);
    m_titleEdit->setGeometry(header->sectionViewportPosition(column - 1), 0, header->sectionSize(column - 1),
                             header->height());
    m_titleEdit->selectAll();
    m_titleEdit->show();
    m_titleEdit->setFocus();
    connect(m_titleEdit, &QLineEdit::editingFinished, this, [this, column] { finishTitle(column); });
}

void TPairIndexForm::finishTitle(int column)
{
    QLineEdit* edit = m_titleEdit;
    if (!edit)
        return;
    // The pointer is cleared first, so the second editingFinished that hiding the editor may send
    // finds nothing and returns.
    m_titleEdit = nullptr;
    const QString text = edit->text();
    edit->hide();
    // deleteLater, since this may run inside the editor's own signal.
    edit->deleteLater();
    const int rows = m_editing.index().table.rows() - 1;
    // The progress range is the data row count (at least 1), and the dialog appears only if
    // setTitle takes over half a second.
    QProgressDialog progress(QStringLiteral("作成中"), QString(), 0, qMax(1, rows), this);
    progress.setWindowTitle(QStringLiteral("作成中"));
    progress.setMinimumDuration(500);
    m_editing.setTitle(column, text, [&progress](int done, int) { progress.setValue(done); });
    m_grid->setFocus();
}
