// Sorting the master by the current column, the full-width switch and the remembered start-up order.
// The sort marks (UpSort / DownSort checked) and sortActive always change together.
#include "ui/master/main_window.h"

#include "model/core/message.h"
#include "model/master/sorting.h"
#include "ui/widgets/ext_grid.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QToolBar>

namespace {

constexpr int kFullWidthFlag = 23; // optionFlags: "1" = full-width and half-width compare alike
constexpr int kHiddenRowsFlag = 6; // minFlags: "1" = specific rows are hidden
constexpr int kPopupUpSort = 13;   // the pop-up's 昇順ソート, followed by 降順ソート

// The wait cursor for the time of a sort, on every way out.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The marks of the menu, tool bar and pop-up commands; sortActive follows them.
void setSortMarks(TForm1& form, bool up, bool down)
{
    form.sortActive = up || down;
    form.UpSort->setChecked(up);
    form.DownSort->setChecked(down);
    if (form.popupItems.size() > kPopupUpSort + 1) {
        form.popupItems[kPopupUpSort]->setChecked(up);
        form.popupItems[kPopupUpSort + 1]->setChecked(down);
    }
}

} // namespace

void TForm1::createSortCommands()
{
    auto make = [this](QAction*& action, const char* name, const QString& caption, bool checkable) {
        action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(checkable);
        action->setToolTip(caption);
    };
    make(UpSort, "UpSort", QStringLiteral("昇順ソート"), true);
    make(DownSort, "DownSort", QStringLiteral("降順ソート"), true);
    make(SortKindCheck, "SortKindCheck", QStringLiteral("全角半角を区別してソート"), true);
    make(StartAlign, "StartAlign", QStringLiteral("起動時の並び順記憶"), false);
    UpSort->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    DownSort->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    StartAlign->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    connect(UpSort, &QAction::triggered, this, &TForm1::UpSortClick);
    connect(DownSort, &QAction::triggered, this, &TForm1::DownSortClick);
    connect(SortKindCheck, &QAction::triggered, this, &TForm1::SortKindCheckClick);
    connect(StartAlign, &QAction::triggered, this, &TForm1::StartAlignClick);

    m_editMenu->addSeparator();
    m_editMenu->addActions({UpSort, DownSort, SortKindCheck, StartAlign});
    // The switch lives in the settings, which are read after the menus are made and may change elsewhere.
    connect(m_editMenu, &QMenu::aboutToShow, this,
            [this] { SortKindCheck->setChecked(flagAt(pet.optionFlags, kFullWidthFlag) != u'1'); });

    m_toolBar->addSeparator();
    m_toolBar->addActions({UpSort, DownSort, StartAlign});
}

void TForm1::UpSortClick()
{
    sortMaster(ExtGrid1->col(), false);
}

void TForm1::DownSortClick()
{
    sortMaster(ExtGrid1->col(), true);
}

void TForm1::sortMaster(int column, bool descending, bool starting)
{
    if (column < 1 || column >= master.columns()) {
        // Nothing sorted: take back the check the command's own click gave it.
        if (auto* a = qobject_cast<QAction*>(sender()); a && a->isCheckable())
            a->setChecked(!a->isChecked());
        return;
    }
    const WaitCursor wait;
    // Every row takes part: hidden rows are shown for the time of the sort.
    const bool hidden = !starting && flagAt(min.minFlags, kHiddenRowsFlag) == u'1';
    if (hidden)
        hideSpecificRows(false);

    const int current = ExtGrid1->row();
    sorting::SortOptions options;
    options.column = column;
    options.descending = descending;
    options.kind = sorting::keyKindFor(positions, column);
    options.foldFullWidth = flagAt(pet.optionFlags, kFullWidthFlag) == u'1';
    // The start-up order puts every row back where it was stored; a command keeps the empty rows
    // below the animals, so that a sort does not push the last animal down.
    options.emptyRowsLast = !starting;
    options.orderColumn = positions.wnrb();
    const sorting::SortResult result = sorting::sortTable(master, options, initialRowNumbers);
    if (hidden)
        hideSpecificRows(true);

    setSortMarks(*this, !descending, descending);
    const int row = result.newRowOf(current);
    if (row > 0)
        ExtGrid1->setCurrentCell(column, row);
    if (!starting)
        recordUndo(QStringLiteral("E"));
    markChanged();
}

void TForm1::clearSortMarks()
{
    if (UpSort)
        setSortMarks(*this, false, false);
    else
        sortActive = false;
}

void TForm1::sortByDisplayOrderAtStart()
{
    // A master just loaded: its row numbers are its initial order.
    initialRowNumbers.clear();
    const int order = positions.wnrb();
    if (order < 1 || order >= master.columns())
        return;
    const int saved = save1On;
    sortMaster(order, false, true);
    clearSortMarks();
    const int row = qMax(1, ExtGrid1->row());
    ExtGrid1->setCurrentCell(1, row);
    min.currentRow = row;
    // Bringing the rows into their stored order is no change of its own.
    save1On = saved;
}

void TForm1::SortKindCheckClick()
{
    const QChar now = flagAt(pet.optionFlags, kFullWidthFlag) == u'1' ? u'0' : u'1';
    setFlag(pet.optionFlags, kFullWidthFlag, now);
    SortKindCheck->setChecked(now == u'0');
}

void TForm1::StartAlignClick()
{
    const int order = positions.wnrb();
    if (order < 1 || order >= master.columns()) {
        msg::showMessage(QStringLiteral("並び順が有効ではありません。一旦終了して下さい。"), msg::Information, msg::Ok,
                         msg::DefOk);
        return;
    }
    if (msg::showMessage(QStringLiteral("画面の並び順を記憶します。"), msg::Confirmation, msg::Ok | msg::Cancel,
                         msg::DefOk) != msg::ResultOk)
        return;
    sorting::writeDisplayOrder(master, order);
    markChanged();
}
