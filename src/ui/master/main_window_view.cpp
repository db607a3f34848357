// The master's view options: the memory box and its in-cell list, hidden rows, cell colours,
// reservation colouring, the table style, the grid's pop-up menu, the sales reminders and the help menu.
// The rules live in view_options; this file wires them to the window.
#include "ui/master/main_window.h"

#include "model/core/file_utils.h"
#include "ui/widgets/help_window.h"
#include "model/core/message.h"
#include "model/pairing/pair_index_lookup.h"
#include "model/master/view_options.h"
#include "ui/widgets/ext_grid.h"
#include "ui/setup/about_box.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolBar>

#include <functional>

namespace {

// Return and Enter in the in-cell list's text box.
class ReturnKeyFilter final : public QObject
{
public:
    // The filter's parent is the object passed in, which owns and deletes it.
    ReturnKeyFilter(QObject* parent, std::function<void()> onReturn) : QObject(parent), m_onReturn(std::move(onReturn))
    {
    }

protected:
    // A Return or Enter key press runs the callback and returns true, so the watched widget never
    // gets that key. Every other event goes on to the base class.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_onReturn();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onReturn;
};

} // namespace

// Builds the view and help menus, the table-style box, the grid's pop-up menu and the signal links
// of the in-cell memory list. It indexes popupItems up to 15, so kPopupItemCount must be at least
// 16. UpSort and DownSort must already exist for the two sort items to be wired.
void TForm1::createViewCommands()
{
    // Creates an action, names it and connects its triggered signal to the given member slot of
    // the window.
    auto make = [this](QAction*& action, const char* name, const QString& caption, void (TForm1::*slot)()) {
        action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    make(MemoryBox1, "MemoryBox1", QStringLiteral("記憶ボックスへの登録"), &TForm1::MemoryBox1Click);
    make(useMemoryBox, "useMemoryBox", QStringLiteral("記憶ボックスを使う"), &TForm1::useMemoryBoxClick);
    useMemoryBox->setCheckable(true);
    make(DeleteComboItem, "DeleteComboItem", QStringLiteral("削除"), &TForm1::DeleteComboItemClick);
    make(ShowLineEx, "ShowLineEx", QStringLiteral("特定行を表示しない"), &TForm1::ShowLineExClick);
    ShowLineEx->setCheckable(true);
    ShowLineEx->setToolTip(QStringLiteral("特定行を表示しない"));
    make(ReseveColor, "ReseveColor", QStringLiteral("予約済みに色をつける"), &TForm1::ReseveColorClick);
    ReseveColor->setCheckable(true);
    make(CeillDayList, "CeillDayList", QStringLiteral("販売・発送予定"), &TForm1::CeillDayListClick);
    // The caption depends on pet.liveBearing. updateViewCommands sets it again, because that value
    // may change after the menus are made.
    make(dayPairing, "dayPairing", view_options::dayPairingCaption(pet.liveBearing), &TForm1::dayPairingClick);
    make(Help1, "Help1", QStringLiteral("目次とキーワード(&C)"), &TForm1::Help1Click);
    make(Saport, "Saport", QStringLiteral("ユーザーサポート"), &TForm1::SaportClick);
    make(UnInstall, "UnInstall", QStringLiteral("アンインストールについて"), &TForm1::UnInstallClick);
    make(Download, "Download", QStringLiteral("最新版のダウンロード"), &TForm1::DownloadClick);
    make(Readmetxt1, "Readmetxt1", QStringLiteral("Readme.txtを見る"), &TForm1::Readmetxt1Click);
    make(Version, "Version", QStringLiteral("バージョン情報(&A)"), &TForm1::VersionClick);

    m_viewMenu = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    m_viewMenu->setObjectName(QStringLiteral("View1"));
    m_viewMenu->addActions({ShowLineEx, ReseveColor});
    m_viewMenu->addSeparator();
    m_viewMenu->addActions({useMemoryBox, MemoryBox1});
    m_viewMenu->addSeparator();
    m_viewMenu->addActions({CeillDayList, dayPairing});
    // The enabled and checked states are refreshed each time the menu opens, not kept up to date
    // as they change.
    connect(m_viewMenu, &QMenu::aboutToShow, this, &TForm1::updateViewCommands);

    m_helpMenu = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    m_helpMenu->setObjectName(QStringLiteral("Help"));
    m_helpMenu->addActions({Help1, Saport, UnInstall});
    m_helpMenu->addSeparator();
    m_helpMenu->addActions({Download, Readmetxt1});
    m_helpMenu->addSeparator();
    m_helpMenu->addAction(Version);

    GridStyleBox = new QComboBox(this);
    GridStyleBox->setObjectName(QStringLiteral("GridStyleBox"));
    GridStyleBox->addItems(view_options::gridStyleItems());
    GridStyleBox->setToolTip(QStringLiteral("表のスタイル"));
    // startViewOptions sets the first index with this box's signals blocked, so loading the style
    // is not recorded as a change.
    connect(GridStyleBox, &QComboBox::currentIndexChanged, this, &TForm1::GridStyleBoxChange);
    m_toolBar->addSeparator();
    m_toolBar->addActions({MemoryBox1, useMemoryBox, ShowLineEx});
    m_toolBar->addWidget(GridStyleBox);

    // The grid's pop-up menu; items whose windows are not part of the program yet stay disabled.
    gridPopup = new QMenu(this);
    gridPopup->setObjectName(QStringLiteral("GridPopup"));
    const auto& captions = view_options::popupCaptions();
    // Every item starts disabled. Item i is named popupItem(i+1), so the object names count from
    // 1.
    for (int i = 0; i < view_options::kPopupItemCount; ++i) {
        auto* a = new QAction(captions[size_t(i)], this);
        a->setObjectName(QStringLiteral("popupItem%1").arg(i + 1));
        a->setEnabled(false);
        popupItems.append(a);
    }
    // Item 5 shows the due-pairs message. Item 6 is enabled by updateViewCommands only while
    // showRowList is set. Item 15 toggles hidden rows.
    popupItems[5]->setEnabled(true);
    connect(popupItems[5], &QAction::triggered, this, &TForm1::dayPairingClick);
    connect(popupItems[6], &QAction::triggered, this, &TForm1::CeillDayListClick);
    popupItems[15]->setEnabled(true);
    popupItems[15]->setCheckable(true);
    connect(popupItems[15], &QAction::triggered, this, &TForm1::ShowLineExClick);
    // The sort commands are made before the pop-up: its two sort items take their slots here.
    if (UpSort && DownSort) {
        // The two sort items are made checkable so that setSortMarks can tick them together with
        // UpSort and DownSort.
        for (QAction* a : {popupItems[13], popupItems[14]}) {
            a->setEnabled(true);
            a->setCheckable(true);
        }
        connect(popupItems[13], &QAction::triggered, this, &TForm1::UpSortClick);
        connect(popupItems[14], &QAction::triggered, this, &TForm1::DownSortClick);
    }
    connect(gridPopup, &QMenu::aboutToShow, this, &TForm1::updateViewCommands);
    ExtGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ExtGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { gridPopup->popup(ExtGrid1->viewport()->mapToGlobal(pos)); });
    // Fills the pop-up with the items that pet.popupHiddenFlags leaves visible.
    applyPopupFlags();

    // The in-cell list follows the current cell and the scrolling.
    connect(ExtGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            memoryCellChanged(current.column() + 1, current.row() + 1);
    });
    // Scrolling or resizing a column moves the list so that it stays over its cell.
    connect(ExtGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TForm1::placeMemoryList);
    connect(ExtGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, &TForm1::placeMemoryList);
    connect(ExtGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, &TForm1::placeMemoryList);
    // Keeps the visible list in step with edits made elsewhere to its cell. The blocker stops
    // setEditText from firing the list's own signals and writing back into the master.
    connect(&master, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& tl, const QModelIndex& br) {
        if (!m_memoryList || !m_memoryList->isVisible())
            return;
        if (m_memoryRow >= tl.row() && m_memoryRow <= br.row() && m_memoryCol >= tl.column() &&
            m_memoryCol <= br.column() && m_memoryList->currentText() != master.cell(m_memoryRow, m_memoryCol)) {
            const QSignalBlocker block(m_memoryList);
            m_memoryList->setEditText(master.cell(m_memoryRow, m_memoryCol));
        }
    });
    // A table replaced or grown loses or shifts the hidden rows: hide them anew once the change is done.
    auto rehide = [this] {
        hideMemoryList();
        if (!m_rowsHidden || m_rehidePending)
            return;
        m_rehidePending = true;
        QTimer::singleShot(0, this, [this] {
            m_rehidePending = false;
            if (!m_rowsHidden)
                return;
            // With minFlags character 6 at '1' the rows are hidden again silently; otherwise every
            // row is shown and the hidden state is cleared.
            if (flagAt(min.minFlags, 6) == u'1')
                applyHiding(false);
            else
                hideSpecificRows(false);
        });
    };
    connect(&master, &QAbstractItemModel::modelReset, this, rehide);
    connect(&master, &QAbstractItemModel::rowsInserted, this, rehide);
    connect(&master, &QAbstractItemModel::rowsRemoved, this, rehide);
}

// Applies the loaded settings to the view: table style, pop-up contents, help-menu position and
// hidden rows, then refreshes the command states.
void TForm1::startViewOptions()
{
    {
        const QSignalBlocker block(GridStyleBox);
        GridStyleBox->setCurrentIndex(int(view_options::gridStyleOf(pet.optionFlags)));
    }
    applyGridStyle();
    applyPopupFlags();
    // Menus of other features are added after this one: help stays last.
    menuBar()->removeAction(m_helpMenu->menuAction());
    menuBar()->addAction(m_helpMenu->menuAction());
    if (flagAt(min.minFlags, 6) == u'1')
        hideSpecificRows(true);
    updateViewCommands();
}

// Sets captions, enabled states and check marks from the current state. It runs whenever either
// menu opens and after each change of hiding or colouring.
void TForm1::updateViewCommands()
{
    const QString dueCaption = view_options::dayPairingCaption(pet.liveBearing);
    dayPairing->setText(dueCaption);
    popupItems[5]->setText(dueCaption);
    // The command stays enabled while colouring is on, even without a source of reserved codes, so
    // that it can still be switched off.
    ReseveColor->setEnabled(reservationColouring || bool(reservedCodesSource));
    CeillDayList->setEnabled(bool(showRowList));
    popupItems[6]->setEnabled(bool(showRowList));
    const int col = ExtGrid1->col();
    MemoryBox1->setEnabled(col > 0 && col < columns.size() && columns[col].memoryBox != 0);
    useMemoryBox->setChecked(memoryBoxOn);
    ShowLineEx->setChecked(m_rowsHidden);
    popupItems[15]->setChecked(m_rowsHidden);
    ReseveColor->setChecked(reservationColouring);
}

// --- memory box ---

QString TForm1::memoryBoxFile(int col) const
{
    // One .ini file per column kind under the big and mid class names. columns.value returns a
    // default column for an index out of range, so the kind is then empty.
    return root().memoryBoxFile(pet.bigClassName, pet.midClassName, columns.value(col).kind + QStringLiteral(".ini"));
}

// Adds the current cell's value to its column's memory box. The order is check, confirm, then
// write with the value on top. A refusal is shown with the kind of message the check chose.
void TForm1::MemoryBox1Click()
{
    const int col = ExtGrid1->col();
    const int row = ExtGrid1->row();
    if (col < 1 || col >= columns.size() || columns[col].memoryBox == 0)
        return;
    const QString value = master.cell(row, col);
    const QString path = memoryBoxFile(col);
    const view_options::RegistrationCheck check = view_options::checkRegistration(path, value);
    if (!check.refusal.isEmpty()) {
        msg::showMessage(check.refusal, check.refusalKind, msg::Ok, msg::DefOk);
        return;
    }
    if (msg::showMessage(view_options::registerQuestion(value, columns[col].caption), msg::Confirmation,
                         msg::Ok | msg::Cancel, msg::DefOk) != msg::ResultOk)
        return;
    const QString error = view_options::writeMemoryBox(path, view_options::withValueOnTop(check.values, value));
    if (!error.isEmpty()) {
        msg::showMessage(error, msg::Warning, msg::Ok, msg::DefOk);
        return;
    }
    if (m_memoryList && m_memoryCol == col) {
        // showMemoryBoxList refills the list only when the column differs from m_memoryCol, so
        // clearing it here forces the file to be read again.
        m_memoryCol = -1; // read the file again
        showMemoryBoxList(col, row, false);
    }
    // The undo history is cleared and restarted with a "kidou" record, the same as when the memory
    // box is switched on.
    undo.clear();
    recordUndo(QStringLiteral("kidou"));
}

void TForm1::useMemoryBoxClick()
{
    setMemoryBoxOn(!memoryBoxOn);
}

// While the box is on, inserting, deleting and moving columns are disabled. Each of those actions
// is null-checked because it may not have been created. Switching on opens the list at the current
// cell at once.
void TForm1::setMemoryBoxOn(bool on)
{
    memoryBoxOn = on;
    useMemoryBox->setChecked(on);
    for (QAction* a : {InsertCol, DeleteCol, ColMoveStart})
        if (a)
            a->setEnabled(!on);
    if (on) {
        undo.clear();
        recordUndo(QStringLiteral("kidou"));
        memoryCellChanged(ExtGrid1->col(), ExtGrid1->row());
    } else {
        hideMemoryList();
    }
}

// Takes the master's numbering (1-based). The list appears only when the box is on, the column has
// a memory box and the row is a data row; in every other case it is hidden.
void TForm1::memoryCellChanged(int col, int row)
{
    MemoryBox1->setEnabled(col > 0 && col < columns.size() && columns[col].memoryBox != 0);
    if (memoryBoxOn && col > 0 && col < columns.size() && columns[col].memoryBox != 0 && row > 0)
        showMemoryBoxList(col, row, false);
    else
        hideMemoryList();
}

// A read error is shown, but the list is still filled with whatever values the read returned.
void TForm1::fillMemoryList(int col)
{
    const view_options::MemoryBoxRead read = view_options::readMemoryBox(memoryBoxFile(col));
    if (!read.error.isEmpty())
        msg::showMessage(read.error, msg::Warning, msg::Ok, msg::DefOk);
    const QSignalBlocker block(m_memoryList);
    m_memoryList->clear();
    m_memoryList->addItems(read.values);
}

// Creates the editable combo box over the grid on first use, then refills it if the column
// changed, selects the cell's value and places it. Out-of-range cells do nothing.
void TForm1::showMemoryBoxList(int col, int row, bool openPopup)
{
    if (col < 1 || col >= master.columns() || row < 1 || row >= master.rows())
        return;
    if (!m_memoryList) {
        m_memoryList = new QComboBox(ExtGrid1->viewport());
        m_memoryList->setObjectName(QStringLiteral("memoryBoxList"));
        m_memoryList->setEditable(true);
        // NoInsert keeps typed text out of the item list. Return is handled by memoryListEnter
        // through the key filter instead.
        m_memoryList->setInsertPolicy(QComboBox::NoInsert);
        m_memoryList->lineEdit()->installEventFilter(new ReturnKeyFilter(this, [this] { memoryListEnter(); }));
        connect(m_memoryList, &QComboBox::activated, this, &TForm1::memoryListChosen);

        m_memoryPopup = new QMenu(this);
        m_memoryPopup->setObjectName(QStringLiteral("memoryBoxPopup"));
        m_memoryPopup->addAction(DeleteComboItem);
        auto* use = m_memoryPopup->addAction(QStringLiteral("記憶ﾎﾞｯｸｽを使う"));
        use->setObjectName(QStringLiteral("pUseMemoryBox"));
        use->setCheckable(true);
        connect(use, &QAction::triggered, this, &TForm1::useMemoryBoxClick);
        connect(m_memoryPopup, &QMenu::aboutToShow, this, [this, use] { use->setChecked(memoryBoxOn); });
        // The line edit has a context menu of its own, so both it and the combo box are given the
        // custom pop-up.
        for (QWidget* w : {static_cast<QWidget*>(m_memoryList), static_cast<QWidget*>(m_memoryList->lineEdit())}) {
            w->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(w, &QWidget::customContextMenuRequested, this,
                    [this, w](const QPoint& pos) { m_memoryPopup->popup(w->mapToGlobal(pos)); });
        }
    }
    if (col != m_memoryCol)
        fillMemoryList(col);
    m_memoryCol = col;
    m_memoryRow = row;
    const QString value = master.cell(row, col);
    {
        const QSignalBlocker block(m_memoryList);
        const int index = m_memoryList->findText(value, Qt::MatchExactly);
        // When the cell's value is not an item, the index becomes -1 and the value is shown only
        // as edit text.
        m_memoryList->setCurrentIndex(index);
        if (index < 0)
            m_memoryList->setEditText(value);
    }
    placeMemoryList();
    m_memoryList->show();
    if (openPopup)
        m_memoryList->showPopup();
}

void TForm1::placeMemoryList()
{
    if (!m_memoryList || m_memoryCol < 0)
        return;
    const QRect cell = ExtGrid1->cellRect(m_memoryCol, m_memoryRow);
    // The list is a child of the viewport, so the cell rectangle is shifted by the viewport's
    // offset within the grid.
    m_memoryList->setGeometry(cell.translated(-ExtGrid1->viewport()->geometry().topLeft()));
}

void TForm1::hideMemoryList()
{
    if (!m_memoryList)
        return;
    m_memoryList->hide();
    // Setting -1 marks that no cell is shown, so the chosen, enter and delete handlers and
    // placeMemoryList do nothing until the list is shown again.
    m_memoryCol = -1;
    m_memoryRow = -1;
}

// Writes the chosen item into the list's cell. The list stays open only while the memory box is
// on, and focus goes back to the grid.
void TForm1::memoryListChosen(int index)
{
    if (index < 0 || m_memoryCol < 0)
        return;
    master.setCell(m_memoryRow, m_memoryCol, m_memoryList->itemText(index));
    markChanged();
    if (!memoryBoxOn)
        hideMemoryList();
    ExtGrid1->setFocus();
}

// Typed text is put at the top of the list, saved to the column's file, and the rebuilt list
// selects item 0. memoryListChosen(0) then writes that text into the cell.
void TForm1::memoryListEnter()
{
    const QString text = m_memoryList->currentText();
    if (text.isEmpty() || m_memoryCol < 0)
        return;
    QStringList values;
    for (int i = 0; i < m_memoryList->count(); ++i)
        values.append(m_memoryList->itemText(i));
    values = view_options::withValueOnTop(values, text);
    // Kept in the file, or the order would be lost at the next column change.
    const QString error = view_options::writeMemoryBox(memoryBoxFile(m_memoryCol), values);
    if (!error.isEmpty())
        msg::showMessage(error, msg::Warning, msg::Ok, msg::DefOk);
    {
        const QSignalBlocker block(m_memoryList);
        m_memoryList->clear();
        m_memoryList->addItems(values);
        m_memoryList->setCurrentIndex(0);
    }
    memoryListChosen(0);
}

// Removes the current item and writes back what remains. When nothing remains, the file itself is
// deleted.
void TForm1::DeleteComboItemClick()
{
    if (!m_memoryList || m_memoryCol < 0)
        return;
    const int index = m_memoryList->currentIndex();
    if (index < 0)
        return;
    const QSignalBlocker block(m_memoryList);
    m_memoryList->removeItem(index);
    QStringList values;
    for (int i = 0; i < m_memoryList->count(); ++i)
        values.append(m_memoryList->itemText(i));
    const QString path = memoryBoxFile(m_memoryCol);
    QString error;
    if (!values.isEmpty()) {
        m_memoryList->setCurrentIndex(0);
        error = view_options::writeMemoryBox(path, values);
    } else if (file_utils::exists(path) && !QFile::remove(file_utils::resolvePath(path))) {
        // The last value goes with its file; otherwise it would come back with the next reading.
        error = path + QStringLiteral("の削除に失敗しました。");
    }
    if (!error.isEmpty())
        msg::showMessage(error, msg::Warning, msg::Ok, msg::DefOk);
}

// --- hiding specific rows ---

bool TForm1::specificRowsHidden() const
{
    return m_rowsHidden;
}

void TForm1::ShowLineExClick()
{
    hideSpecificRows(!m_rowsHidden);
}

// Showing rows: every row is made visible (grid row r-1 for master row r), the master is
// renumbered, flag 6 of minFlags is cleared and the current cell is shown again. Hiding goes to
// applyHiding with messages.
void TForm1::hideSpecificRows(bool on)
{
    if (on) {
        applyHiding(true);
        return;
    }
    const int row = ExtGrid1->row();
    const int col = qMax(1, ExtGrid1->col());
    for (int r = 1; r < master.rows(); ++r)
        ExtGrid1->setRowHidden(r - 1, false);
    m_rowsHidden = false;
    master.renumber();
    setFlag(min.minFlags, 6, u'0');
    ShowLineEx->setToolTip(QStringLiteral("特定行を表示しない"));
    updateViewCommands();
    if (row > 0 && row < master.rows())
        showErrorCell(col, row);
}

// Hides the rows chosen by the optionFlags conditions. Pair dates are read only when a condition
// needs them. All rows are shown first, so rows hidden by an earlier plan come back before the new
// plan is applied.
void TForm1::applyHiding(bool showMessages)
{
    if (!view_options::anyHideCondition(pet.optionFlags)) {
        if (showMessages)
            msg::showMessage(view_options::noHideConditionMessage(), msg::Information, msg::Ok, msg::DefOk);
        // Nothing can be hidden: the small class no longer counts as hiding rows.
        if (m_rowsHidden)
            hideSpecificRows(false);
        setFlag(min.minFlags, 6, u'0');
        updateViewCommands();
        return;
    }
    pair_index::PairDateList pairs;
    if (view_options::needsPairIndex(pet.optionFlags)) {
        pairs = pair_index::readPairDates(root().smallFolder(m_class.names()));
        if (!pairs.error.isEmpty() && showMessages)
            msg::showMessage(pairs.error, msg::Warning, msg::Ok, msg::DefOk);
    }
    const view_options::HidePlan plan =
        view_options::planHiddenRows(master, positions, pet.optionFlags, pairs.pairs, min.dateMode);
    for (int r = 1; r < master.rows(); ++r)
        ExtGrid1->setRowHidden(r - 1, false);
    for (int r : plan.hiddenRows)
        ExtGrid1->setRowHidden(r - 1, true);
    // Only the visible rows get numbers, which stay in sequence across the gaps.
    view_options::renumberVisible(master, plan.hiddenRows);
    m_rowsHidden = true;
    setFlag(min.minFlags, 6, u'1');
    ShowLineEx->setToolTip(QStringLiteral("特定行を表示する"));
    updateViewCommands();

    // The current cell moves off a hidden row to the next visible one (or the last visible one).
    const int current = ExtGrid1->row();
    // Looks downward first, then upward. With rows 1 to 5 and rows 3 and 4 hidden, a current row
    // of 3 moves to 5; if 5 were hidden as well, it would move to 2.
    if (current > 0 && plan.hiddenRows.contains(current)) {
        int target = -1;
        for (int r = current + 1; r < master.rows() && target < 0; ++r)
            if (!ExtGrid1->isRowHidden(r - 1))
                target = r;
        for (int r = current - 1; r >= 1 && target < 0; --r)
            if (!ExtGrid1->isRowHidden(r - 1))
                target = r;
        if (target > 0)
            ExtGrid1->setCurrentCell(qMax(1, ExtGrid1->col()), target);
    }
    if (showMessages && !plan.dateFormWarning.isEmpty())
        msg::showMessage(plan.dateFormWarning, msg::Warning, msg::Ok, msg::DefOk);
}

// --- colours ---

void TForm1::drawMasterCell(int col, int row, QColor& background, QColor& text)
{
    view_options::CellPaint paint;
    paint.optionFlags = pet.optionFlags;
    paint.rowColors = pet.rowColors;
    paint.markedRow1 = stColLine;
    paint.markedRow2 = enColLine;
    paint.reservationColouring = reservationColouring;
    view_options::masterCellColours(master, columns, positions, paint, col, row, background, text);
}

// A click switches colouring off when it is on. Switching on needs a remarks column (wbik at least
// 1) and at least one reserved code. Each refusal calls updateViewCommands to take back the check
// mark that the click set.
void TForm1::ReseveColorClick()
{
    if (reservationColouring) {
        setReservationColouring(false);
        return;
    }
    if (positions.wbik() < 1) {
        msg::showMessage(view_options::noRemarksColumnMessage(), msg::Information, msg::Ok, msg::DefOk);
        updateViewCommands();
        return;
    }
    const QStringList codes = reservedCodesSource ? reservedCodesSource() : QStringList();
    if (codes.isEmpty()) {
        msg::showMessage(view_options::noReservationsMessage(), msg::Information, msg::Ok, msg::DefOk);
        updateViewCommands();
        return;
    }
    setReservationColouring(true, codes);
}

void TForm1::setReservationColouring(bool on, const QStringList& reservedCodes)
{
    if (on) {
        // Colouring that is already on has its old marks removed first, so codes no longer
        // reserved lose their colour.
        if (reservationColouring)
            view_options::removeReservationMarks(master, positions);
        view_options::addReservationMarks(master, positions, reservedCodes);
        reservationColouring = true;
    } else if (reservationColouring) {
        view_options::removeReservationMarks(master, positions);
        reservationColouring = false;
    }
    updateViewCommands();
    ExtGrid1->viewport()->update();
}

// --- table style ---

void TForm1::GridStyleBoxChange(int index)
{
    // Only the three styles 0 to 2 exist. The index is stored as a digit at position 21 of
    // optionFlags, so index 2 becomes '2'.
    if (index < 0 || index > 2)
        return;
    setFlag(pet.optionFlags, 21, QChar(u'0' + index));
    markChanged();
    applyGridStyle();
}

void TForm1::applyGridStyle()
{
    QHeaderView* header = ExtGrid1->horizontalHeader();
    switch (view_options::gridStyleOf(pet.optionFlags)) {
    case view_options::GridStyle::Standard:
        ExtGrid1->setGridStyle(Qt::SolidLine);
        header->setStyleSheet(
            QStringLiteral("QHeaderView::section { background-color: palette(button); border: none;"
                           " border-right: 1px solid palette(dark); border-bottom: 1px solid palette(dark); }"));
        break;
    case view_options::GridStyle::Native:
        ExtGrid1->setGridStyle(Qt::SolidLine);
        header->setStyleSheet(QString());
        break;
    case view_options::GridStyle::Gradient:
        ExtGrid1->setGridStyle(Qt::DotLine);
        header->setStyleSheet(
            QStringLiteral("QHeaderView::section { border: none; border-right: 1px solid palette(mid);"
                           " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #b9c9e4); }"));
        break;
    }
    ExtGrid1->viewport()->update();
}

// --- pop-up menu ---

void TForm1::applyPopupFlags()
{
    // The separator goes before the fifth visible item, whatever its index: if item 4 is hidden,
    // it goes before the next one shown.
    gridPopup->clear();
    const QList<int> shown = view_options::visiblePopupItems(pet.popupHiddenFlags);
    for (int i = 0; i < shown.size(); ++i) {
        if (i == 4)
            gridPopup->addSeparator();
        gridPopup->addAction(popupItems[shown[i]]);
    }
}

// --- sales, shipping and due pairs ---

void TForm1::CeillDayListClick()
{
    if (!view_options::hasSaleDateColumn(columns)) {
        msg::showMessage(view_options::noSaleDateColumnMessage(), msg::Information, msg::Ok, msg::DefOk);
        return;
    }
    const view_options::SaleSchedule list = view_options::saleSchedule(master, columns, min.dateMode, pet.eraBaseYear,
                                                                       pet.eraStartDate, QDate::currentDate());
    if (list.rows.isEmpty()) {
        msg::showMessage(list.noneMessage, msg::Information, msg::Ok, msg::DefOk);
        return;
    }
    if (!showRowList)
        return;
    const int top = ExtGrid1->topRow();
    const int row = ExtGrid1->row();
    const int col = ExtGrid1->col();
    showRowList(list.rows, QStringLiteral("販売・発送予定"));
    ExtGrid1->setTopRow(qBound(1, top, qMax(1, master.rows() - 1)));
    ExtGrid1->setCurrentCell(qMax(1, col), qBound(1, row, qMax(1, master.rows() - 1)));
    recordUndo(QStringLiteral("Parent"));
}

void TForm1::dayPairingClick()
{
    msg::showMessage(view_options::dayPairingMessage(), msg::Information, msg::Ok, msg::DefOk);
}

void TForm1::runFirstMoveReminders()
{
    // When the window is still starting, has an error or is hidden, remindersDone is not set, so a
    // later call can still run the reminders.
    if (remindersDone || mStart || instError || systemEror || !isVisible())
        return;
    remindersDone = true; // once a run, whatever it finds
    // Character 2 of stateFlags turns on the due-pairs message. Character 1 set to '1' turns off
    // the sale reminder; ticking the check box sets it.
    if (flagAt(pet.stateFlags, 2) == u'1')
        dayPairingClick();
    if (flagAt(pet.stateFlags, 1) == u'1')
        return;
    const QString text = view_options::saleReminder(master, columns, min.dateMode, pet.eraBaseYear, pet.eraStartDate,
                                                    QDate::currentDate());
    if (text.isEmpty())
        return;
    bool checked = false;
    msg::showMessageWithCheckBox(text, msg::Warning, msg::Ok, view_options::reminderCaption(),
                                 view_options::reminderCheckBoxText(), &checked);
    if (checked)
        setFlag(pet.stateFlags, 1, u'1');
}

// --- help ---

void TForm1::openHelpContext(int context)
{
    const QString page = view_options::helpPageForContext(context);
    // A context with no page falls back to the index page.
    openHelpPage(page.isEmpty() ? QStringLiteral("index.html") : page);
}

void TForm1::Help1Click()
{
    openHelpPage(QStringLiteral("index.html"));
}

void TForm1::SaportClick()
{
    openHelpContext(10001);
}

void TForm1::UnInstallClick()
{
    openHelpContext(10004);
}

void TForm1::DownloadClick()
{
    // The question is asked only when there are unsaved changes, and Cancel is its default button.
    if ((save1On > 0 || ExtGrid1->FModified) &&
        msg::showMessage(view_options::downloadQuestion(), msg::Confirmation, msg::Ok | msg::Cancel, msg::DefCancel) !=
            msg::ResultOk)
        return;
    // Once the user agrees, or nothing was changed, both change markers are cleared before the
    // window closes.
    save1On = 0;
    ExtGrid1->FModified = false;
    // Where new versions come from is told by a page of the help, so no address lives in the program.
    openHelpPage(QStringLiteral("download.html"));
    close();
}

void TForm1::Readmetxt1Click()
{
    // Tries the root's readme first, then Readme.txt in the system folder. A missing file is
    // reported by the first name.
    QString path = file_utils::resolvePath(root().readme());
    if (!QFile::exists(path))
        path = file_utils::resolvePath(DataRoot::join(systemDir(), QStringLiteral("Readme.txt")));
    if (!QFile::exists(path)) {
        msg::showMessage(root().readme() + QStringLiteral(" が見つかりません。"), msg::Information, msg::Ok,
                         msg::DefOk);
        return;
    }
    THelpWindow::open()->showTextFile(path);
}

void TForm1::VersionClick()
{
    TAboutBox box(this);
    // The download is deferred to the event loop so that DownloadClick, which closes the window,
    // runs after the modal box's exec has returned and not inside it.
    box.onDownload = [this] { QTimer::singleShot(0, this, &TForm1::DownloadClick); };
    box.exec();
}
