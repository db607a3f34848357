/*
 * Shows a CellTable in a QTableView whose row 0 and column 0 become the captions and row numbers,
 * with ExtGridModel shifting every index by one and forwarding the table's signals. The grid has
 * two modes: stStringGrid lets Qt's own editor write through setData, while stExtGrid keeps a
 * CellEditor on the current cell, draws its text, caret and input-method preedit in paintCell, and
 * writes each change back through writeEditText. Owner hooks (OnSelectCell, OnKeyPress, OnKeyDown,
 * OnMouseDown, OnDrawCell, OnSetEditText, OnChange and others) can veto, rewrite or recolour at
 * each step. Per-column format lists decide numeric columns, decimals, separators and length
 * limits for both drawing and editing.
 */
#include "ui/widgets/ext_grid.h"

#include "model/grid/cell_table.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kMargin = 2; // text inset from the cell's left and right edge

// One hook for every grid, kept in a function-local static; when empty, beep() falls back to the
// system beep.
std::function<void()>& beepHookStorage()
{
    static std::function<void()> hook;
    return hook;
}

// Position in `to` that has as many non-separator characters before it as `pos` has in `from`:
// moves a caret between a number as edited and the same number with separators.
int mapAcrossSeparators(const QString& from, const QString& to, int pos)
{
    // Example: from "1234" to "1,234" with pos 2 counts two digits, then walks "1", ",", "2" in
    // the target and returns 3, the place between "2" and "3".
    int n = 0;
    for (int i = 0; i < pos && i < from.size(); ++i)
        if (from[i] != u',')
            ++n;
    int i = 0;
    for (int seen = 0; i < to.size() && seen < n; ++i)
        if (to[i] != u',')
            ++seen;
    return i;
}

// The character boundary nearest to x for a text drawn from x0.
int charIndexAt(const QFontMetrics& fm, const QString& text, int x0, int x)
{
    // Each boundary is chosen when x lies left of the midpoint between its neighbours. Example: 10
    // px per character from x0 0, x 14: the first midpoint is 5 and 14 is past it, the second is
    // 15, so index 1 is returned; past the last midpoint the text length is returned.
    int prevX = x0;
    int i = 0;
    while (i < text.size()) {
        int j = i + 1;
        // A surrogate pair is measured and stepped over as one character, so no index falls
        // between its halves.
        if (j < text.size() && text[i].isHighSurrogate() && text[j].isLowSurrogate())
            ++j;
        const int nextX = x0 + fm.horizontalAdvance(text.left(j));
        if (x < (prevX + nextX) / 2)
            return i;
        prevX = nextX;
        i = j;
    }
    return int(text.size());
}

// Text with any control character, DEL included, is not typing: Tab, Enter, Backspace and Esc go
// on to navigation. Empty text is not typing either.
bool isTypedText(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return !text.isEmpty();
}

} // namespace

// The CellTable seen without its caption row and row-number column, which become the headers.
class ExtGridModel final : public QAbstractTableModel
{
public:
    explicit ExtGridModel(TExtGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    // The reset spans the switch, so the view never asks for indices of the old table once the new
    // one is in.
    void setTable(CellTable* table)
    {
        beginResetModel();
        if (m_table)
            disconnect(m_table, nullptr, this, nullptr);
        m_table = table;
        if (table)
            connectTable(table);
        endResetModel();
    }

    // One row and one column of the table are headers, so a table of 1 row or fewer has no data
    // rows; qMax keeps a table with 0 rows at 0.
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !m_table ? 0 : qMax(0, m_table->rows() - 1);
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !m_table ? 0 : qMax(0, m_table->columns() - 1);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!m_table || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        // Model row r is table row r + 1, and the same for columns: model (0, 0) is the first data
        // cell.
        return m_table->cell(index.row() + 1, index.column() + 1);
    }

    // Only EditRole writes; any other role is refused with false.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Only the plain editor of stStringGrid mode writes through here.
        if (!m_table || !index.isValid() || role != Qt::EditRole)
            return false;
        const int col = index.column() + 1;
        const int row = index.row() + 1;
        const QString text = value.toString();
        // Committing an unchanged text counts as success but sets no modified flag and runs no
        // hook.
        if (m_table->cell(row, col) == text)
            return true;
        m_table->setCell(row, col, text);
        m_grid->FModified = true;
        if (m_grid->OnSetEditText)
            m_grid->OnSetEditText(col, row, text);
        if (m_grid->OnChange)
            m_grid->OnChange();
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Editable in both modes (the view enables the input method only on editable cells); in
        // stExtGrid mode the edit triggers are off, so Qt's own editor never opens.
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // A read-only grid gives no editable flag, so Qt's editor cannot open in stStringGrid mode
        // either.
        if (!m_grid->isReadOnly())
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (!m_table || section < 0)
            return {};
        const bool horizontal = orientation == Qt::Horizontal;
        // Horizontal sections are caption row 0 at column section + 1; vertical ones are column 0
        // at row section + 1.
        const int col = horizontal ? section + 1 : 0;
        const int row = horizontal ? 0 : section + 1;
        switch (role) {
        case Qt::DisplayRole:
            return m_table->cell(row, col);
        case Qt::TextAlignmentRole:
            // Captions carry their own centring blanks.
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::BackgroundRole:
        case Qt::ForegroundRole: {
            // Header colours are returned only when the owner's draw hook changes them; an
            // unchanged colour gives an empty value, which leaves the style's own.
            if (!m_grid->OnDrawCell)
                return {};
            const QPalette& pal = m_grid->palette();
            const QColor bg0 = pal.color(QPalette::Button);
            const QColor fg0 = pal.color(QPalette::ButtonText);
            QColor bg = bg0;
            QColor fg = fg0;
            m_grid->OnDrawCell(col, row, bg, fg);
            if (role == Qt::BackgroundRole)
                return bg != bg0 ? QVariant(QBrush(bg)) : QVariant();
            return fg != fg0 ? QVariant(QBrush(fg)) : QVariant();
        }
        default:
            return {};
        }
    }

private:
    // Which begin call is waiting for its end, so that done() can close it with the matching end
    // call.
    enum class Pending { InsertRows, RemoveRows, InsertColumns, RemoveColumns, Reset };

    void connectTable(CellTable* t)
    {
        connect(t, &QAbstractItemModel::dataChanged, this, &ExtGridModel::forwardDataChanged);
        // Layout changes and moves are all passed on as full resets: the header shift by one would
        // make the table's persistent indices wrong for the view.
        connect(t, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(t, &QAbstractItemModel::modelReset, this, [this] {
            endResetModel();
            m_grid->m_corner->update();
        });
        connect(t, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { beginResetModel(); });
        connect(t, &QAbstractItemModel::layoutChanged, this, [this] { endResetModel(); });
        connect(t, &QAbstractItemModel::rowsAboutToBeMoved, this, [this] { beginResetModel(); });
        connect(t, &QAbstractItemModel::rowsMoved, this, [this] { endResetModel(); });
        connect(t, &QAbstractItemModel::columnsAboutToBeMoved, this, [this] { beginResetModel(); });
        connect(t, &QAbstractItemModel::columnsMoved, this, [this] { endResetModel(); });
        // Insertions and removals keep their ranges, shifted to model coordinates by aboutTo().
        connect(t, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex&, int first, int last) { aboutTo(Pending::InsertRows, first, last); });
        connect(t, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex&, int first, int last) { aboutTo(Pending::RemoveRows, first, last); });
        connect(t, &QAbstractItemModel::columnsAboutToBeInserted, this,
                [this](const QModelIndex&, int first, int last) { aboutTo(Pending::InsertColumns, first, last); });
        connect(t, &QAbstractItemModel::columnsAboutToBeRemoved, this,
                [this](const QModelIndex&, int first, int last) { aboutTo(Pending::RemoveColumns, first, last); });
        connect(t, &QAbstractItemModel::rowsInserted, this, &ExtGridModel::done);
        connect(t, &QAbstractItemModel::rowsRemoved, this, &ExtGridModel::done);
        connect(t, &QAbstractItemModel::columnsInserted, this, &ExtGridModel::done);
        connect(t, &QAbstractItemModel::columnsRemoved, this, &ExtGridModel::done);
        // A table destroyed while shown leaves the grid empty, with no dangling pointer.
        connect(t, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_table = nullptr;
            endResetModel();
        });
    }

    // A change that touches the caption row or the row-number column changes the headers: reset.
    void aboutTo(Pending kind, int first, int last)
    {
        // Example: rows 0..2 inserted at the top would move the caption row, so the view is reset;
        // rows 3..4 become model rows 2..3 in a plain insertion.
        if (first < 1)
            kind = Pending::Reset;
        // Kept as a stack; done() pops the newest, which matches nested begin and end pairs of the
        // table.
        m_pending.append(kind);
        switch (kind) {
        case Pending::InsertRows:
            beginInsertRows({}, first - 1, last - 1);
            break;
        case Pending::RemoveRows:
            beginRemoveRows({}, first - 1, last - 1);
            break;
        case Pending::InsertColumns:
            beginInsertColumns({}, first - 1, last - 1);
            break;
        case Pending::RemoveColumns:
            beginRemoveColumns({}, first - 1, last - 1);
            break;
        case Pending::Reset:
            beginResetModel();
            break;
        }
    }

    void done()
    {
        // An end signal with no begin noted is ignored.
        if (m_pending.isEmpty())
            return;
        switch (m_pending.takeLast()) {
        case Pending::InsertRows:
            endInsertRows();
            break;
        case Pending::RemoveRows:
            endRemoveRows();
            break;
        case Pending::InsertColumns:
            endInsertColumns();
            break;
        case Pending::RemoveColumns:
            endRemoveColumns();
            break;
        case Pending::Reset:
            endResetModel();
            // The corner shows table cell (0, 0), which a reset can change.
            m_grid->m_corner->update();
            break;
        }
    }

    void forwardDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
    {
        const int r0 = topLeft.row(), r1 = bottomRight.row();
        const int c0 = topLeft.column(), c1 = bottomRight.column();
        // Coordinates here are the table's, not the model's: row 0 is the caption row and column 0
        // holds the row numbers.
        if (r0 == 0 && c0 == 0)
            m_grid->m_corner->update();
        // Example: a change over table row 0, columns 0..3 repaints the corner and header sections
        // 0..2.
        if (r0 == 0 && c1 >= 1)
            emit headerDataChanged(Qt::Horizontal, qMax(c0, 1) - 1, c1 - 1);
        if (c0 == 0 && r1 >= 1)
            emit headerDataChanged(Qt::Vertical, qMax(r0, 1) - 1, r1 - 1);
        // The data part is shifted into model coordinates and clipped at the first data row and
        // column.
        if (r1 >= 1 && c1 >= 1)
            emit dataChanged(index(qMax(r0, 1) - 1, qMax(c0, 1) - 1), index(r1 - 1, c1 - 1), roles);
    }

    TExtGrid* m_grid;
    CellTable* m_table = nullptr;
    QList<Pending> m_pending;
};

// Draws every cell through the grid; in stStringGrid mode its plain editor is the one Qt offers.
class ExtGridDelegate final : public QStyledItemDelegate
{
public:
    explicit ExtGridDelegate(TExtGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_grid->paintCell(painter, option, index);
    }

private:
    TExtGrid* m_grid;
};

// Starts in stExtGrid mode with Qt's editor off (NoEditTriggers); the cell editor is drawn by the
// grid itself.
TExtGrid::TExtGrid(QWidget* parent) : QTableView(parent)
{
    // The input method is on for every column until setImeEnabled turns one off.
    m_ime.fill(true);
    m_model = new ExtGridModel(this);
    setModel(m_model);
    setItemDelegate(new ExtGridDelegate(this));
    setEditTriggers(NoEditTriggers);
    setSelectionMode(ContiguousSelection);
    setSelectionBehavior(SelectItems);
    setHorizontalScrollMode(ScrollPerItem);
    setVerticalScrollMode(ScrollPerItem);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    // Needed so that composed input reaches inputMethodEvent while the cell editor is active.
    setAttribute(Qt::WA_InputMethodEnabled);

    // Uniform rows: nothing is measured per row, however long the table.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setHighlightSections(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultSectionSize(64);
    // Six pixels above the font height; setDefaultRowHeight also gives the caption row the same
    // height.
    setDefaultRowHeight(fontMetrics().height() + 6);

    // Mouse hooks on captions and row numbers are served by eventFilter with column or row 0.
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
    // The table view's own corner button is taken over so that eventFilter can paint cell (0, 0)
    // on it.
    m_corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (!m_corner)
        m_corner = new QWidget(this); // keeps the pointer valid; never shown
    m_corner->installEventFilter(this);

    m_blink = new QTimer(this);
    // Half the platform's flash time per phase, so a full on-off cycle lasts one flash time; a
    // flash time of 0 gives interval 0, which keeps the timer from starting in focusInEvent.
    m_blink->setInterval(qMax(0, QGuiApplication::styleHints()->cursorFlashTime() / 2));
    connect(m_blink, &QTimer::timeout, this, [this] {
        m_caretBlinkOn = !m_caretBlinkOn;
        UpdateCell();
    });

    // A reset puts the cursor back on the last cell; a data change may restart the editor on the
    // current cell.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TExtGrid::restoreCurrent);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &TExtGrid::tableCellsChanged);
}

TExtGrid::~TExtGrid() = default;

void TExtGrid::setTable(CellTable* table)
{
    m_table = table;
    // A new table starts at its first data cell when the model reset runs restoreCurrent.
    m_lastCol = 1;
    m_lastRow = 1;
    m_model->setTable(table);
}

QString TExtGrid::cellText(int col, int row) const
{
    return m_table ? m_table->cell(row, col) : QString();
}

void TExtGrid::setCellText(int col, int row, const QString& text)
{
    if (m_table)
        m_table->setCell(row, col, text);
}

int TExtGrid::colCount() const
{
    return m_table ? m_table->columns() : 0;
}

int TExtGrid::rowCount() const
{
    return m_table ? m_table->rows() : 0;
}

int TExtGrid::col() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() + 1 : 1;
}

int TExtGrid::row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 1;
}

bool TExtGrid::askSelect(int col, int row)
{
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(col, row, canSelect);
    return canSelect;
}

bool TExtGrid::setCurrentCell(int col, int row)
{
    // Only data cells can become current: columns and rows run from 1 to count - 1.
    if (col < 1 || row < 1 || col >= colCount() || row >= rowCount())
        return false;
    const QModelIndex index = m_model->index(row - 1, col - 1);
    // The cell already current answers true without asking the owner.
    if (index == currentIndex())
        return true;
    if (!askSelect(col, row))
        return false;
    // Moves the current cell and selects only it; currentChanged then starts the editor there.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    return true;
}

int TExtGrid::topRow() const
{
    // rowAt(0) is -1 on an empty view; the result is always at least 1.
    return qMax(0, rowAt(0)) + 1;
}

void TExtGrid::setTopRow(int row)
{
    // With per-item scrolling the scroll bar value is the index of the first visible model row, so
    // grid row 5 is value 4.
    verticalScrollBar()->setValue(qMax(0, row - 1));
}

int TExtGrid::leftCol() const
{
    return qMax(0, columnAt(0)) + 1;
}

void TExtGrid::setLeftCol(int col)
{
    horizontalScrollBar()->setValue(qMax(0, col - 1));
}

int TExtGrid::colWidth(int col) const
{
    // Column 0 is the row-number header: its fixed width once set, otherwise the header's own size
    // hint.
    if (col == 0)
        return m_rowNumberWidth >= 0 ? m_rowNumberWidth : verticalHeader()->sizeHint().width();
    return columnWidth(col - 1);
}

void TExtGrid::setColWidth(int col, int px)
{
    px = qMax(0, px);
    if (col == 0) {
        m_rowNumberWidth = px;
        // The row-number header takes the width exactly, and the geometry update moves the
        // viewport beside it.
        verticalHeader()->setFixedWidth(px);
        updateGeometries();
    } else if (col > 0) {
        setColumnWidth(col - 1, px);
    }
}

int TExtGrid::defaultRowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void TExtGrid::setDefaultRowHeight(int px)
{
    // Heights below 1 become 1; the header's minimum is lowered first so that small heights are
    // not raised back to it.
    px = qMax(1, px);
    verticalHeader()->setMinimumSectionSize(qMin(verticalHeader()->minimumSectionSize(), px));
    verticalHeader()->setDefaultSectionSize(px);
    horizontalHeader()->setFixedHeight(px);
}

QRect TExtGrid::cellRect(int col, int row) const
{
    // Coordinates are the grid widget's own; cells outside the table give an empty rectangle.
    if (col < 0 || row < 0 || col >= colCount() || row >= rowCount())
        return {};
    if (col == 0 && row == 0)
        return m_corner->geometry();
    if (row == 0) {
        const QHeaderView* h = horizontalHeader();
        return QRect(h->sectionViewportPosition(col - 1), 0, h->sectionSize(col - 1), h->height())
            .translated(h->geometry().topLeft());
    }
    if (col == 0) {
        const QHeaderView* h = verticalHeader();
        return QRect(0, h->sectionViewportPosition(row - 1), h->width(), h->sectionSize(row - 1))
            .translated(h->geometry().topLeft());
    }
    return visualRect(m_model->index(row - 1, col - 1)).translated(viewport()->geometry().topLeft());
}

bool TExtGrid::cellAt(const QPoint& pos, int* col, int* row) const
{
    int c = -1;
    int r = -1;
    // Checked in turn: data viewport, caption row, row-number column, then the corner. A point on
    // none of them gives -1 for both.
    if (viewport()->geometry().contains(pos)) {
        const QModelIndex i = indexAt(pos - viewport()->geometry().topLeft());
        if (i.isValid()) {
            c = i.column() + 1;
            r = i.row() + 1;
        }
    } else if (horizontalHeader()->geometry().contains(pos)) {
        const int s = horizontalHeader()->logicalIndexAt(pos.x() - horizontalHeader()->x());
        if (s >= 0) {
            c = s + 1;
            r = 0;
        }
    } else if (verticalHeader()->geometry().contains(pos)) {
        const int s = verticalHeader()->logicalIndexAt(pos.y() - verticalHeader()->y());
        if (s >= 0) {
            c = 0;
            r = s + 1;
        }
    } else if (m_corner->isVisible() && m_corner->geometry().contains(pos)) {
        c = 0;
        r = 0;
    }
    if (col)
        *col = c;
    if (row)
        *row = r;
    // True for any cell found, headers and the corner included.
    return c >= 0;
}

QRect TExtGrid::gridSelection() const
{
    QRect cells;
    const QItemSelection sel = selectionModel()->selection();
    // The selection is held as grid coordinates: x is the column, y the row. Separate ranges are
    // merged into their bounding rectangle.
    for (const QItemSelectionRange& range : sel)
        cells |= QRect(QPoint(range.left() + 1, range.top() + 1), QPoint(range.right() + 1, range.bottom() + 1));
    // With no selection the current cell counts as a 1 × 1 selection.
    if (cells.isNull())
        cells = QRect(col(), row(), 1, 1);
    return cells;
}

void TExtGrid::setGridSelection(const QRect& cells)
{
    // A table with no data cells leaves the selection as it is.
    if (colCount() < 2 || rowCount() < 2)
        return;
    // Each edge is clamped to the data cells; example: left 0 and right 99 on 6 columns select
    // columns 1 to 5.
    const int left = qBound(1, cells.left(), colCount() - 1);
    const int right = qBound(1, cells.right(), colCount() - 1);
    const int top = qBound(1, cells.top(), rowCount() - 1);
    const int bottom = qBound(1, cells.bottom(), rowCount() - 1);
    selectionModel()->select(QItemSelection(m_model->index(top - 1, left - 1), m_model->index(bottom - 1, right - 1)),
                             QItemSelectionModel::ClearAndSelect);
}

bool TExtGrid::isCellSelected(int col, int row) const
{
    return col >= 1 && row >= 1 && selectionModel()->isSelected(m_model->index(row - 1, col - 1));
}

void TExtGrid::setFormatList(ColumnArray& array, QString& store, const QString& list, bool asIndex)
{
    // The raw list is kept as given; the parsed values fill the array from index 1, since column 0
    // is the row numbers.
    store = list;
    array.fill(0);
    const QList<int> values = grid_format::parseCommaList(list);
    // With asIndex a positive entry stores its own column number and anything else 0. Example:
    // "0,1,1" gives column 1 → 0, column 2 → 2, column 3 → 3, so columnFormat marks columns 2 and
    // 3 numeric or with separators.
    for (int i = 0; i < values.size() && i + 1 < kMaxColumns; ++i)
        array[i + 1] = asIndex ? (values[i] > 0 ? i + 1 : 0) : values[i];
    // The editor on the current cell takes the new format at once.
    refreshEditor();
    viewport()->update();
}

void TExtGrid::setColLenList(const QString& list)
{
    setFormatList(mColLenList, m_colLenList, list, false);
}

void TExtGrid::setColNumList(const QString& list)
{
    setFormatList(mColNumList, m_colNumList, list, true);
}

void TExtGrid::setColDotList(const QString& list)
{
    setFormatList(mColDotList, m_colDotList, list, false);
}

void TExtGrid::setColMinusList(const QString& list)
{
    setFormatList(mColMinusList, m_colMinusList, list, false);
}

void TExtGrid::setColCommaList(const QString& list)
{
    setFormatList(mColCommaList, m_colCommaList, list, true);
}

void TExtGrid::setColShowZero(const QString& list)
{
    setFormatList(mColShowZero, m_colShowZero, list, false);
}

GridColumnFormat TExtGrid::columnFormat(int col) const
{
    GridColumnFormat f;
    if (col < 1 || col >= kMaxColumns)
        return f;
    f.maxLength = qMax(0, mColLenList[col]);
    // Numeric and separator columns hold their own column number; other lists only need a value
    // above 0 or other than 0.
    f.numeric = mColNumList[col] == col;
    f.decimals = qMax(0, mColDotList[col]);
    f.minus = mColMinusList[col] != 0;
    f.comma = mColCommaList[col] == col;
    f.showZero = mColShowZero[col] != 0;
    return f;
}

bool TExtGrid::isNumericColumn(int col) const
{
    return col >= 1 && col < kMaxColumns && mColNumList[col] == col;
}

void TExtGrid::setColumnMode(ColumnModeType mode)
{
    if (mode == m_columnMode)
        return;
    // An open Qt editor from stStringGrid mode is committed and closed first, so its text is not
    // lost when the triggers change.
    if (QWidget* editor = QApplication::focusWidget(); state() == EditingState && editor && isAncestorOf(editor)) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    m_columnMode = mode;
    // Only stStringGrid opens Qt's editor, by double-click, edit key or any key.
    setEditTriggers(mode == stStringGrid ? (DoubleClicked | EditKeyPressed | AnyKeyPressed) : NoEditTriggers);
    // The cell editor restarts on the current cell with the table's text, with no click position.
    enterCell(currentIndex(), -1);
    viewport()->update();
}

int TExtGrid::LeftCount() const
{
    return editing() ? m_editor.caret() : 0;
}

void TExtGrid::setLeftCount(int count)
{
    if (!editing())
        return;
    m_editor.setCaret(qBound(0, count, 125));
    caretMoved();
}

void TExtGrid::setInsertMode(bool insert)
{
    // The signal fires only when the mode really changes.
    if (insert == m_editor.mInsertMode())
        return;
    m_editor.setInsertMode(insert);
    UpdateCell();
    emit insertModeChanged(insert);
}

void TExtGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    updateImeState();
    UpdateCell();
}

void TExtGrid::setImeEnabled(int col, bool enabled)
{
    if (col < 0 || col >= kMaxColumns)
        return;
    m_ime[col] = enabled;
    updateImeState();
}

bool TExtGrid::imeEnabled(int col) const
{
    return col >= 0 && col < kMaxColumns ? m_ime[col] : true;
}

QString TExtGrid::ShowNumGrid(int col, const QString& text, bool separators, bool* error) const
{
    return grid_format::ShowNumGrid(columnFormat(col), text, separators, error);
}

QString TExtGrid::mSetTitleWidht(int col, const QString& caption) const
{
    // Fractional advances: a blank is rarely a whole number of pixels wide.
    const QFontMetricsF fm(font());
    // Example: blank 4 px, column 100 px, caption 60 px gives round(40 / 8) = 5 leading blanks,
    // centring the caption.
    const qreal blank = fm.horizontalAdvance(u' ');
    if (blank <= 0)
        return caption;
    // A caption wider than its column gets no blanks.
    const int n = qRound((colWidth(col) - fm.horizontalAdvance(caption)) / (2 * blank));
    return QString(qMax(0, n), u' ') + caption;
}

int TExtGrid::averageCharWidth() const
{
    // The mean advance of the ten digits, in whole pixels.
    return fontMetrics().horizontalAdvance(u"1234567890"_s) / 10;
}

int TExtGrid::ChengeWidthSize(int col)
{
    const int c = averageCharWidth();
    if (c <= 0 || col < 0)
        return 0;
    // Example: character width 8 and a column 70 px wide give n = (70 - 8) / 8 = 7; the column is
    // resized to seven zeros plus one character, and a column with a length limit gets limit 7.
    const int n = qMax(0, (colWidth(col) - c) / c);
    setColWidth(col, fontMetrics().horizontalAdvance(QString(n, u'0')) + c);
    if (col < kMaxColumns && mColLenList[col] > 0)
        mColLenList[col] = n;
    // Returns one less than the number of zeros the width was set for (6 in the example).
    return n - 1;
}

QString TExtGrid::drawnText(int col, const QString& text) const
{
    const GridColumnFormat f = columnFormat(col);
    // Numeric columns are drawn in their number format, with separators when the column asks for
    // them; other text is drawn as stored.
    return f.numeric ? grid_format::ShowNumGrid(f, text, f.comma) : text;
}

QString TExtGrid::displayText(int col, int row) const
{
    const QString text = cellText(col, row);
    // The header row and the row-number column are never formatted.
    return col >= 1 && row >= 1 ? drawnText(col, text) : text;
}

void TExtGrid::PasteFromClipboard(const QString& text)
{
    // Works only while the cell editor is active and writable, and only when the clipboard holds
    // text at all.
    if (!editing() || m_readOnly)
        return;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText())
        return;
    // The whole cell text is replaced and written back to the table at once.
    m_editor.setText(text);
    writeEditText();
    caretMoved();
}

void TExtGrid::UpdateCell()
{
    const QModelIndex i = currentIndex();
    // Only the current cell is repainted, enough for caret and editor changes.
    if (i.isValid())
        viewport()->update(visualRect(i));
}

void TExtGrid::CellHideShow(bool show)
{
    m_caretShown = show;
    UpdateCell();
}

void TExtGrid::Clear()
{
    // Removes the editor's selected text; no OnChange is sent.
    if (!m_readOnly)
        runEdit([this] { return m_editor.deleteSelection(); }, false);
}

void TExtGrid::setBeepHook(std::function<void()> hook)
{
    beepHookStorage() = std::move(hook);
}

void TExtGrid::beep()
{
    if (beepHookStorage())
        beepHookStorage()();
    else
        QApplication::beep();
}

// --- editing -------------------------------------------------------------------------------------------

bool TExtGrid::editing() const
{
    // The cell editor works only in stExtGrid mode, with a table and a current cell.
    return m_columnMode == stExtGrid && m_table && currentIndex().isValid();
}

void TExtGrid::enterCell(const QModelIndex& index, int caretPos)
{
    // Leaving a cell drops any unfinished composition, so it cannot be committed into the next
    // cell.
    if (!m_preedit.isEmpty()) {
        m_preedit.clear();
        QGuiApplication::inputMethod()->reset();
    }
    // Without a cell the editor is emptied with a default format, and the input method follows the
    // lack of a cell.
    if (!index.isValid() || !m_table) {
        m_editor.begin(QString(), GridColumnFormat());
        updateImeState();
        return;
    }
    m_lastCol = index.column() + 1;
    m_lastRow = index.row() + 1;
    // The editor starts from the table's text with the column's format; caretPos is the clicked
    // character or -1, and m_cellAllSelect is passed on to it.
    m_editor.begin(cellText(m_lastCol, m_lastRow), columnFormat(m_lastCol), caretPos, m_cellAllSelect);
    updateImeState();
    caretMoved();
}

// Formats and widths may change while a cell is current; the editor always types with today's.
void TExtGrid::refreshEditor()
{
    const QModelIndex i = currentIndex();
    if (!i.isValid())
        return;
    const int c = i.column() + 1;
    m_editor.setFormat(columnFormat(c));
    // Only after a font was set on the grid itself does the column width, not just the length
    // list, limit what can be typed.
    if (m_fontMode) {
        const QFontMetrics fm = fontMetrics();
        m_editor.setWidthLimit(colWidth(c), averageCharWidth(),
                               [fm](const QString& s) { return fm.horizontalAdvance(s); });
    } else {
        m_editor.clearWidthLimit();
    }
}

void TExtGrid::typeText(const QString& text)
{
    if (!editing() || m_readOnly)
        return;
    bool refused = false;
    for (qsizetype i = 0; i < text.size();) {
        // Characters are fed one by one, a surrogate pair as one, so the owner and the editor see
        // whole characters.
        const qsizetype n = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        QString ch = text.mid(i, n);
        i += n;
        // The owner may rewrite the character or empty it to drop it.
        if (OnKeyPress) {
            OnKeyPress(ch);
            if (ch.isEmpty())
                continue;
        }
        // A key hook can move or end editing; the rest of the text is then dropped.
        if (!editing())
            break;
        // The format is refreshed before each character, since a hook can change formats or
        // widths.
        refreshEditor();
        const QString before = m_editor.text();
        const CellEditor::Result result = m_editor.typeChar(ch);
        if (result == CellEditor::Refused)
            refused = true;
        // An accepted character is an edit even when the text stays the same (a second leading zero).
        if (result == CellEditor::Accepted || m_editor.text() != before)
            writeEditText();
        if (result == CellEditor::Accepted && OnChange)
            OnChange();
    }
    // One beep for any refused character, however many there were.
    if (refused)
        beep();
    caretMoved();
}

void TExtGrid::runEdit(const std::function<CellEditor::Result()>& operation, bool notifyChange)
{
    if (!editing())
        return;
    refreshEditor();
    const QString before = m_editor.text();
    // The operation runs once; a refused one beeps, and only a changed text is written and
    // reported.
    if (operation() == CellEditor::Refused)
        beep();
    if (m_editor.text() != before) {
        writeEditText();
        if (notifyChange && OnChange)
            OnChange();
    }
    caretMoved();
}

void TExtGrid::writeEditText()
{
    const QModelIndex i = currentIndex();
    if (!i.isValid() || !m_table)
        return;
    const int c = i.column() + 1;
    const int r = i.row() + 1;
    const QString text = m_editor.text();
    // m_writing stops tableCellsChanged from restarting the editor on this grid's own write.
    m_writing = true;
    m_table->setCell(r, c, text);
    m_writing = false;
    FModified = true;
    if (OnSetEditText)
        OnSetEditText(c, r, text);
}

void TExtGrid::caretMoved()
{
    // The caret shows at once after a move, and a running blink timer restarts its phase.
    m_caretBlinkOn = true;
    if (m_blink->isActive())
        m_blink->start();
    UpdateCell();
    // The input method learns the new caret and surrounding text only while the grid has focus.
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImCursorPosition | Qt::ImAnchorPosition |
                                               Qt::ImSurroundingText | Qt::ImCurrentSelection);
}

void TExtGrid::updateImeState()
{
    const QModelIndex i = currentIndex();
    // stStringGrid always leaves input on for Qt's editor; stExtGrid needs a writable grid, a
    // current cell and its column turned on.
    const bool on = m_columnMode == stStringGrid || (!m_readOnly && i.isValid() && imeEnabled(i.column() + 1));
    // Unchanged state sends no update to the input method.
    if (testAttribute(Qt::WA_InputMethodEnabled) == on)
        return;
    setAttribute(Qt::WA_InputMethodEnabled, on);
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

void TExtGrid::restoreCurrent()
{
    // With no data cells there is nothing to return to, so the editor is emptied.
    if (colCount() < 2 || rowCount() < 2) {
        enterCell({}, -1);
        return;
    }
    // The last cell is clamped into the table after the reset. Example: last row 50 in a table now
    // 10 rows long gives grid row 9.
    const QModelIndex index =
        m_model->index(qBound(1, m_lastRow, rowCount() - 1) - 1, qBound(1, m_lastCol, colCount() - 1) - 1);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

// Somebody else wrote the current cell (the owner completing a date, an undo ...): edit the new text.
void TExtGrid::tableCellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // The indices are model ones here, compared with the model's current index.
    const QModelIndex i = currentIndex();
    if (m_writing || !i.isValid() || i.row() < topLeft.row() || i.row() > bottomRight.row() ||
        i.column() < topLeft.column() || i.column() > bottomRight.column())
        return;
    const int c = i.column() + 1;
    // The editor restarts on the new text, with no click position or select-all passed.
    m_editor.begin(cellText(c, i.row() + 1), columnFormat(c));
    UpdateCell();
}

void TExtGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    int caretPos = -1;
    // A click on a new text cell puts the caret at the clicked character when m_caretTakePos is
    // set; numeric columns keep the position chosen by the editor.
    if (m_clickPending && m_caretTakePos && current.isValid() && !isNumericColumn(current.column() + 1)) {
        const QRect cell = visualRect(current);
        caretPos = charIndexAt(fontMetrics(), cellText(current.column() + 1, current.row() + 1), cell.left() + kMargin,
                               m_clickPos.x());
    }
    enterCell(current, caretPos);
}

QModelIndex TExtGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Keyboard moves also ask the owner; a refused move keeps the current cell.
    const QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    if (next.isValid() && next != currentIndex() && !askSelect(next.column() + 1, next.row() + 1))
        return currentIndex();
    return next;
}

// --- events --------------------------------------------------------------------------------------------

void TExtGrid::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // The decimals are completed before the owner sees Enter, so an owner that moves on Enter leaves a
    // finished number behind.
    if (enter && editing() && !m_readOnly)
        runEdit([this] { return m_editor.enter(); }, false);
    // An owner key hook that returns true takes the key entirely.
    if (OnKeyDown && OnKeyDown(event)) {
        event->accept();
        return;
    }
    // Outside the cell editor, keys go straight to the table view.
    if (!editing()) {
        QTableView::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool command = mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (key) {
    case Qt::Key_Insert:
        if (!command && !shift) {
            setInsertMode(!mInsertMode());
            event->accept();
            return;
        }
        break;
    // Enter was handled above and by the owner; the view does not move on it.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    case Qt::Key_Backspace:
        if (!command) {
            if (!m_readOnly)
                runEdit([this] { return m_editor.backspace(); }, true);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (!command && !shift) {
            if (!m_readOnly)
                runEdit([this] { return m_editor.deleteForward(); }, true);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!command) {
            // An arrow moves within the text first; when it cannot, an arrow without Shift goes on
            // to the next cell. Shift at the end of the text is still taken here.
            const bool moved = key == Qt::Key_Left ? m_editor.moveLeft(shift) : m_editor.moveRight(shift);
            // At the end of the text a plain arrow goes on to the next cell.
            if (moved || shift) {
                caretMoved();
                event->accept();
                return;
            }
        }
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Moves to another cell drop the text selection and then go on to the table view below.
        m_editor.clearSelection();
        UpdateCell();
        break;
    default:
        break;
    }
    const QString text = event->text();
    // Typed characters go to the cell editor; keys with Ctrl, Alt or Meta are left for shortcuts.
    if (!command && isTypedText(text)) {
        typeText(text);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TExtGrid::keyReleaseEvent(QKeyEvent* event)
{
    if (OnKeyUp)
        OnKeyUp(event);
    QTableView::keyReleaseEvent(event);
}

void TExtGrid::inputMethodEvent(QInputMethodEvent* event)
{
    // In stStringGrid mode composition belongs to Qt's editor.
    if (m_columnMode == stStringGrid) {
        QTableView::inputMethodEvent(event);
        return;
    }
    event->accept();
    if (!editing() || m_readOnly)
        return;
    // Committed text goes through typeText like typing, so the key hook and format rules apply to
    // it too.
    if (!event->commitString().isEmpty()) {
        m_preedit.clear();
        m_inputMethodTyping = true;
        typeText(event->commitString());
        m_inputMethodTyping = false;
    }
    // The preedit is only kept for drawing; it does not reach the cell until committed.
    m_preedit = event->preeditString();
    m_preeditCursor = int(m_preedit.size());
    // The cursor attribute gives the caret inside the preedit, clamped to it; without one the
    // caret sits at its end.
    for (const QInputMethodEvent::Attribute& a : event->attributes())
        if (a.type == QInputMethodEvent::Cursor)
            m_preeditCursor = qBound(0, a.start, int(m_preedit.size()));
    caretMoved();
}

QVariant TExtGrid::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Outside the cell editor the table view answers.
    if (!editing())
        return QTableView::inputMethodQuery(query);
    const int c = currentIndex().column() + 1;
    switch (query) {
    case Qt::ImEnabled:
        return !m_readOnly && imeEnabled(c);
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle:
        return caretRect();
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return m_editor.caret();
    case Qt::ImAnchorPosition:
        return m_editor.anchor();
    case Qt::ImSurroundingText:
        return m_editor.text();
    case Qt::ImCurrentSelection:
        return m_editor.mSelectStr();
    case Qt::ImHints:
        // Numeric columns ask for a number pad on platforms that offer one.
        return int(isNumericColumn(c) ? Qt::ImhPreferNumbers : Qt::ImhNone);
    default:
        return QTableView::inputMethodQuery(query);
    }
}

void TExtGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const int c = index.isValid() ? index.column() + 1 : -1;
    const int r = index.isValid() ? index.row() + 1 : -1;
    // The owner sees the press first, with -1 for a point outside the data cells, and can take it.
    if (OnMouseDown && OnMouseDown(event, c, r))
        return;
    // A pop-up menu works on the clicked cell: it becomes the current one. A selection it lies in stays,
    // for the commands that work on the selection.
    if (event->button() == Qt::RightButton) {
        // A right click outside the cells, or on the current one, only stops the press here.
        event->accept();
        if (!index.isValid() || index == currentIndex())
            return;
        // A composition is committed into the old cell before the cursor moves on.
        if (!m_preedit.isEmpty())
            QGuiApplication::inputMethod()->commit();
        if (!askSelect(c, r))
            return;
        // A right click inside the selection keeps the selection for commands that use it; outside
        // it, only the clicked cell is selected.
        selectionModel()->setCurrentIndex(index, selectionModel()->isSelected(index)
                                                     ? QItemSelectionModel::NoUpdate
                                                     : QItemSelectionModel::ClearAndSelect);
        return;
    }
    if (!m_preedit.isEmpty())
        QGuiApplication::inputMethod()->commit();
    const QModelIndex before = currentIndex();
    // A refused cell takes the press, so no selection or dragging starts.
    if (index.isValid() && index != before && !askSelect(c, r)) {
        event->accept();
        return;
    }
    // Marks the press for currentChanged, which places the caret from m_clickPos only for cells
    // reached by a click.
    m_clickPending = true;
    m_clickPos = pos;
    QTableView::mousePressEvent(event);
    m_clickPending = false;
    // A click on the cell already current moves the caret inside its text instead of changing
    // cells.
    if (editing() && index.isValid() && index == before && index == currentIndex() && m_caretTakePos) {
        m_editor.setCaret(hitTest(visualRect(index), pos.x()));
        caretMoved();
    }
}

void TExtGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (OnMouseUp &&
        OnMouseUp(event, index.isValid() ? index.column() + 1 : -1, index.isValid() ? index.row() + 1 : -1))
        return;
    QTableView::mouseReleaseEvent(event);
}

void TExtGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (OnDblClick &&
        OnDblClick(event, index.isValid() ? index.column() + 1 : -1, index.isValid() ? index.row() + 1 : -1))
        return;
    QTableView::mouseDoubleClickEvent(event);
}

void TExtGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    m_caretBlinkOn = true;
    // An interval of 0 means a steady caret with no timer.
    if (m_blink->interval() > 0)
        m_blink->start();
    UpdateCell();
}

void TExtGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    m_blink->stop();
    // A composition not committed before focus leaves is dropped from the drawing.
    m_preedit.clear();
    UpdateCell();
}

void TExtGrid::changeEvent(QEvent* event)
{
    // Only a font given to the grid itself switches it to width limits, not one inherited on the way.
    if (event->type() == QEvent::FontChange && testAttribute(Qt::WA_SetFont))
        m_fontMode = true;
    QTableView::changeEvent(event);
}

bool TExtGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The corner is painted here as cell (0, 0), and its presses go to the owner as column 0, row
    // 0.
    if (watched == m_corner) {
        if (event->type() == QEvent::Paint) {
            paintCorner(m_corner);
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress && OnMouseDown &&
            OnMouseDown(static_cast<QMouseEvent*>(event), 0, 0))
            return true;
        return QTableView::eventFilter(watched, event);
    }
    const bool horizontal = watched == horizontalHeader()->viewport();
    if (horizontal || watched == verticalHeader()->viewport()) {
        const QEvent::Type type = event->type();
        // The hook that matches the mouse event; other event types pass through.
        const std::function<bool(QMouseEvent*, int, int)>* hook = type == QEvent::MouseButtonPress      ? &OnMouseDown
                                                                  : type == QEvent::MouseButtonRelease  ? &OnMouseUp
                                                                  : type == QEvent::MouseButtonDblClick ? &OnDblClick
                                                                                                        : nullptr;
        if (hook && *hook) {
            auto* me = static_cast<QMouseEvent*>(event);
            const QPoint p = me->position().toPoint();
            const int section =
                horizontal ? horizontalHeader()->logicalIndexAt(p.x()) : verticalHeader()->logicalIndexAt(p.y());
            // The clicked section becomes column or row s, the other coordinate 0; a point past
            // the last section gives -1.
            const int s = section < 0 ? -1 : section + 1;
            if ((*hook)(me, horizontal ? s : 0, horizontal ? 0 : s))
                return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

// --- drawing -------------------------------------------------------------------------------------------

TExtGrid::EditLayout TExtGrid::editLayout(const QRect& cell) const
{
    EditLayout l;
    const QFontMetrics fm = fontMetrics();
    const GridColumnFormat f = columnFormat(currentIndex().column() + 1);
    QString text = m_editor.text();
    int caret = m_editor.caret();
    int anchor = m_editor.anchor();
    // Separator columns are edited without separators but drawn with them, so caret and anchor
    // move into the shown text.
    if (f.numeric && f.comma) {
        const QString shown = grid_format::withSeparators(text);
        caret = mapAcrossSeparators(text, shown, caret);
        anchor = mapAcrossSeparators(text, shown, anchor);
        text = shown;
    }
    l.selStart = qMin(caret, anchor);
    l.selEnd = qMax(caret, anchor);
    // The preedit is drawn inside the text at the caret and hides any selection; the caret moves
    // within the preedit.
    if (!m_preedit.isEmpty()) {
        text.insert(caret, m_preedit);
        l.preeditStart = caret;
        l.preeditEnd = caret + int(m_preedit.size());
        l.selStart = l.selEnd = 0;
        caret += m_preeditCursor;
    }
    l.text = text;
    l.caret = caret;
    const int avail = cell.width() - 2 * kMargin;
    const int width = fm.horizontalAdvance(text);
    // Text that fits is right-aligned in numeric columns and left-aligned elsewhere.
    if (width <= avail) {
        l.x0 = f.numeric ? cell.left() + cell.width() - kMargin - width : cell.left() + kMargin;
    } else {
        // Too long for the cell: scroll so that the caret stays inside.
        l.x0 = cell.left() + kMargin;
        const int cx = fm.horizontalAdvance(text.left(caret));
        // Example: 60 px available and a caret 80 px in move the text left by 80 - 58 = 22 px,
        // keeping the caret 2 px inside the right edge.
        if (cx > avail - 2)
            l.x0 -= cx - (avail - 2);
    }
    return l;
}

int TExtGrid::hitTest(const QRect& cell, int x) const
{
    const EditLayout l = editLayout(cell);
    const int i = charIndexAt(fontMetrics(), l.text, l.x0, x);
    // The index is found in the shown text and mapped back to the edited text when separators were
    // added.
    if (l.text == m_editor.text())
        return i;
    return mapAcrossSeparators(l.text, m_editor.text(), i);
}

QRect TExtGrid::caretRect() const
{
    const QModelIndex i = currentIndex();
    if (!i.isValid())
        return {};
    const QRect cell = visualRect(i);
    const EditLayout l = editLayout(cell);
    const int x = l.x0 + fontMetrics().horizontalAdvance(l.text.left(l.caret));
    // A 1 px wide rectangle for the input method, in grid widget coordinates.
    return QRect(x, cell.top() + 1, 1, qMax(1, cell.height() - 2)).translated(viewport()->geometry().topLeft());
}

void TExtGrid::paintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int c = index.column() + 1;
    const int r = index.row() + 1;
    const QRect& rect = option.rect;
    const QPalette& pal = option.palette;
    const QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    const bool current = index == currentIndex();
    // The current cell keeps its normal colours; only its selected text is highlighted.
    const bool highlighted = (option.state & QStyle::State_Selected) && !current;
    // Default colours come from the palette; the owner's draw hook may change both before anything
    // is drawn.
    QColor bg = pal.color(group, highlighted ? QPalette::Highlight : QPalette::Base);
    QColor fg = pal.color(group, highlighted ? QPalette::HighlightedText : QPalette::Text);
    if (OnDrawCell)
        OnDrawCell(c, r, bg, fg);

    painter->save();
    painter->fillRect(rect, bg);
    painter->setClipRect(rect);
    painter->setFont(option.font);
    const QFontMetrics fm(option.font);

    // The current cell in stExtGrid mode is drawn from the editor state rather than from the table
    // text.
    if (current && m_columnMode == stExtGrid) {
        const EditLayout l = editLayout(rect);
        const int baseline = rect.top() + (rect.height() - fm.height()) / 2 + fm.ascent();
        auto xAt = [&](int i) { return l.x0 + fm.horizontalAdvance(l.text.left(i)); };
        painter->setPen(fg);
        // Drawn in three runs: before the selection, the selection on the highlight colour, and
        // after it.
        painter->drawText(QPoint(l.x0, baseline), l.text.left(l.selStart));
        if (l.selEnd > l.selStart) {
            const int x1 = xAt(l.selStart);
            const int x2 = xAt(l.selEnd);
            painter->fillRect(QRect(x1, rect.top() + 1, x2 - x1, rect.height() - 2),
                              pal.color(group, QPalette::Highlight));
            painter->setPen(pal.color(group, QPalette::HighlightedText));
            painter->drawText(QPoint(x1, baseline), l.text.mid(l.selStart, l.selEnd - l.selStart));
            painter->setPen(fg);
        }
        painter->drawText(QPoint(xAt(l.selEnd), baseline), l.text.mid(l.selEnd));
        // The preedit is underlined 2 px below the baseline.
        if (l.preeditEnd > l.preeditStart)
            painter->drawLine(xAt(l.preeditStart), baseline + 2, xAt(l.preeditEnd) - 1, baseline + 2);
        // The caret shows only with focus, when not hidden by CellHideShow, in its blink phase and
        // on a writable grid.
        if (hasFocus() && m_caretShown && m_caretBlinkOn && !m_readOnly) {
            const int x = xAt(l.caret);
            const QRect line(x, rect.top() + 2, 1, rect.height() - 4);
            // A composition always gets the thin insert caret, whatever the mode.
            if (m_editor.mInsertMode() || !m_preedit.isEmpty()) {
                painter->fillRect(line.adjusted(0, 0, 1, 0), fg);
            } else {
                // Overwrite mode: a block over the character that the next one replaces.
                const QString next = l.text.mid(l.caret, 1);
                // At the end of the text the block is one average character wide, and never less
                // than 2 px.
                const int w = next.isEmpty() ? averageCharWidth() : fm.horizontalAdvance(next);
                QColor block = fg;
                block.setAlpha(96);
                painter->fillRect(QRect(x, rect.top() + 2, qMax(2, w), rect.height() - 4), block);
            }
        }
    } else {
        // Other cells draw the model's text in the column's number format, right-aligned for
        // numeric columns.
        const QString text = drawnText(c, index.data(Qt::DisplayRole).toString());
        const Qt::Alignment align = isNumericColumn(c) ? Qt::AlignRight : Qt::AlignLeft;
        painter->setPen(fg);
        painter->drawText(rect.adjusted(kMargin, 0, -kMargin, 0), int(align | Qt::AlignVCenter | Qt::TextSingleLine),
                          text);
    }
    // A frame in the highlight colour marks the current cell while the grid has focus.
    if (current && hasFocus()) {
        painter->setPen(pal.color(group, QPalette::Highlight));
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

void TExtGrid::paintCorner(QWidget* corner)
{
    QPainter painter(corner);
    QStyleOptionHeader opt;
    opt.initFrom(corner);
    // Its state follows the grid's, not the corner button's own.
    opt.state = isEnabled() ? QStyle::State_Enabled : QStyle::State_None;
    if (isActiveWindow())
        opt.state |= QStyle::State_Active;
    opt.rect = corner->rect();
    opt.position = QStyleOptionHeader::OnlyOneSection;
    opt.orientation = Qt::Horizontal;
    // The corner shows table cell (0, 0).
    opt.text = cellText(0, 0);
    opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The owner's colours are written into the palette roles the header style paints with.
    if (OnDrawCell) {
        QColor bg = opt.palette.color(QPalette::Button);
        QColor fg = opt.palette.color(QPalette::ButtonText);
        OnDrawCell(0, 0, bg, fg);
        opt.palette.setColor(QPalette::Button, bg);
        opt.palette.setColor(QPalette::Window, bg);
        opt.palette.setColor(QPalette::ButtonText, fg);
    }
    corner->style()->drawControl(QStyle::CE_Header, &opt, &painter, corner);
}

void TExtGrid::editTitle(int col, const QString& text, const std::function<void(const QString&)>& done)
{
    QHeaderView* header = horizontalHeader();
    auto* edit = new QLineEdit(text, header);
    edit->setObjectName(QStringLiteral("captionEdit"));
    // The edit sits over caption section col - 1 in the header's viewport coordinates and starts
    // with all text selected.
    edit->setGeometry(header->sectionViewportPosition(col - 1), 0, header->sectionSize(col - 1), header->height());
    edit->selectAll();
    edit->show();
    edit->setFocus();
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, done] {
        // editingFinished can come twice (Enter, then the focus loss caused by deletion), so the
        // "done" property lets the callback run only once.
        if (edit->property("done").toBool())
            return;
        edit->setProperty("done", true);
        done(edit->text());
        // Deleted later, since the edit is still emitting the signal that runs this.
        edit->deleteLater();
        setFocus();
    });
}
