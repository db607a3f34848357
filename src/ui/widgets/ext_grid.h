#pragma once

#include "model/grid/grid_format.h"

#include <QPointer>
#include <QTableView>

#include <array>
#include <functional>

class CellTable;
class ExtGridModel;
class QTimer;

// The table control of every table window: a view on a CellTable (it never holds cells itself) whose
// row 0 is shown as the column captions and column 0 as the row numbers. Everything public speaks grid
// coordinates: column 0 is the row-number column, row 0 the caption row, data starts at (1, 1).
//
// In stExtGrid mode (the default) the current cell is edited in place with the grid's own caret and the
// typing rules of CellEditor; every change is written straight into the CellTable. The owner sees keys,
// mouse and cell changes first through the On... hooks and may consume them.
class TExtGrid : public QTableView
{
    Q_OBJECT

public:
    enum ColumnModeType { stExtGrid, stStringGrid };
    Q_ENUM(ColumnModeType)

    static constexpr int kMaxColumns = 126;
    using ColumnArray = std::array<int, kMaxColumns>;

    explicit TExtGrid(QWidget* parent = nullptr);
    ~TExtGrid() override;

    // The table shown (not owned; may be nullptr).
    void setTable(CellTable* table);
    CellTable* table() const { return m_table; }

    QString cellText(int col, int row) const;
    void setCellText(int col, int row, const QString& text);
    // Counts including the caption row and the row-number column.
    int colCount() const;
    int rowCount() const;

    // Current cell; 1 when there is none.
    int col() const;
    int row() const;
    // Asks OnSelectCell first; false when refused or out of range.
    bool setCurrentCell(int col, int row);
    int topRow() const;
    void setTopRow(int row);
    int leftCol() const;
    void setLeftCol(int col);
    // Column 0 is the width of the row-number column.
    int colWidth(int col) const;
    void setColWidth(int col, int px);
    int defaultRowHeight() const;
    void setDefaultRowHeight(int px);
    // Geometry in this widget's coordinates; caption and row-number cells included.
    QRect cellRect(int col, int row) const;
    bool cellAt(const QPoint& pos, int* col, int* row) const;
    // Selected cell range as left, top, right, bottom in grid coordinates.
    QRect gridSelection() const;
    void setGridSelection(const QRect& cells);
    bool isCellSelected(int col, int row) const;

    // Per-column formats, index = grid column (1 to 125). Numeric and comma are on only when the entry
    // equals its own column index; minus and show zero when not 0; decimals and maximum length as counts.
    ColumnArray mColLenList{};
    ColumnArray mColNumList{};
    ColumnArray mColDotList{};
    ColumnArray mColMinusList{};
    ColumnArray mColCommaList{};
    ColumnArray mColShowZero{};

    // The same as comma lists for columns 1, 2, ... Setting one rewrites its whole array.
    QString ColLenList() const { return m_colLenList; }
    void setColLenList(const QString& list);
    QString ColNumList() const { return m_colNumList; }
    void setColNumList(const QString& list);
    QString ColDotList() const { return m_colDotList; }
    void setColDotList(const QString& list);
    QString ColMinusList() const { return m_colMinusList; }
    void setColMinusList(const QString& list);
    QString ColCommaList() const { return m_colCommaList; }
    void setColCommaList(const QString& list);
    QString ColShowZero() const { return m_colShowZero; }
    void setColShowZero(const QString& list);

    GridColumnFormat columnFormat(int col) const;
    bool isNumericColumn(int col) const;

    ColumnModeType ColumnMode() const { return m_columnMode; }
    void setColumnMode(ColumnModeType mode);
    bool CaretTakePos() const { return m_caretTakePos; }
    void setCaretTakePos(bool on) { m_caretTakePos = on; }
    bool CellAllSelect() const { return m_cellAllSelect; }
    void setCellAllSelect(bool on) { m_cellAllSelect = on; }
    // Characters of the current cell's text left of the caret.
    int LeftCount() const;
    void setLeftCount(int count);
    bool mInsertMode() const { return m_editor.mInsertMode(); }
    void setInsertMode(bool insert);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    // Set by the first font set on the grid (or by hand) and never cleared by it: from then on text
    // cells are limited by their width instead of their byte length.
    bool fontMode() const { return m_fontMode; }
    void setFontMode(bool on) { m_fontMode = on; }

    // Whether the platform input method may be used in a column (all columns by default).
    void setImeEnabled(int col, bool enabled);
    bool imeEnabled(int col) const;

    // Set by every edit of a cell; the owner clears it after saving.
    bool FModified = false;

    QString ShowNumGrid(int col, const QString& text, bool separators, bool* error = nullptr) const;
    static QString CommaCut(const QString& text) { return grid_format::CommaCut(text); }
    // The caption preceded by blanks that centre it in the column.
    QString mSetTitleWidht(int col, const QString& caption) const;
    // An edit box over the title of column col holding text; when it is left (Enter, focus away) done
    // gets its text, once, and the grid takes the focus back.
    void editTitle(int col, const QString& text, const std::function<void(const QString&)>& done);
    // Fits the column to whole digits of the average character width; returns that count minus one.
    int ChengeWidthSize(int col);
    // The text a cell shows (numbers formatted), as drawn when it is not being edited.
    QString displayText(int col, int row) const;

    // The given text becomes the current cell's text when the clipboard holds text.
    void PasteFromClipboard(const QString& text);
    void UpdateCell();
    void CellHideShow(bool show);
    // Deletes the selected text of the current cell.
    void Clear();

    const CellEditor& cellEditor() const { return m_editor; }
    // True while text committed by the input method is typed (OnKeyPress sees it without a key press).
    bool inputMethodTyping() const { return m_inputMethodTyping; }
    QString preeditText() const { return m_preedit; }

    // Owner hooks. A bool result of true means the owner consumed the event.
    std::function<void()> OnChange; // after every character typed
    std::function<bool(QKeyEvent*)> OnKeyDown;
    std::function<void(QKeyEvent*)> OnKeyUp;
    std::function<void(QString& key)> OnKeyPress; // each typed character; emptying it swallows it
    std::function<bool(QMouseEvent*, int col, int row)> OnMouseDown;
    std::function<bool(QMouseEvent*, int col, int row)> OnMouseUp;
    std::function<bool(QMouseEvent*, int col, int row)> OnDblClick;
    std::function<void(int col, int row, bool& canSelect)> OnSelectCell;
    std::function<void(int col, int row, const QString& text)> OnSetEditText;
    // Colours of a cell about to be drawn (captions and row numbers included); both start as defaults.
    std::function<void(int col, int row, QColor& background, QColor& text)> OnDrawCell;

    // Refused characters beep through this; tests replace it. An empty hook restores QApplication::beep.
    static void setBeepHook(std::function<void()> hook);
    static void beep();

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void insertModeChanged(bool insert);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    friend class ExtGridDelegate;
    friend class ExtGridModel;

    struct EditLayout
    {
        QString text; // as drawn: separators in numbers, preedit inserted
        int caret = 0;
        int selStart = 0;
        int selEnd = 0;
        int preeditStart = 0;
        int preeditEnd = 0;
        int x0 = 0; // x of the first character, viewport coordinates
    };

    bool editing() const;
    bool askSelect(int col, int row);
    void enterCell(const QModelIndex& index, int caretPos);
    void refreshEditor();
    void typeText(const QString& text);
    void runEdit(const std::function<CellEditor::Result()>& operation, bool notifyChange);
    void writeEditText();
    void caretMoved();
    void updateImeState();
    void restoreCurrent();
    void tableCellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    EditLayout editLayout(const QRect& cell) const;
    int hitTest(const QRect& cell, int x) const;
    QRect caretRect() const;
    QString drawnText(int col, const QString& text) const;
    void paintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintCorner(QWidget* corner);
    int averageCharWidth() const;
    void setFormatList(ColumnArray& array, QString& store, const QString& list, bool asIndex);

    QPointer<CellTable> m_table;
    ExtGridModel* m_model = nullptr;
    CellEditor m_editor;
    int m_lastCol = 1;
    int m_lastRow = 1;
    bool m_writing = false;
    bool m_clickPending = false;
    QPoint m_clickPos;
    QString m_preedit;
    int m_preeditCursor = 0;
    bool m_inputMethodTyping = false;

    ColumnModeType m_columnMode = stExtGrid;
    bool m_caretTakePos = true;
    bool m_cellAllSelect = true;
    bool m_readOnly = false;
    bool m_fontMode = false;
    bool m_caretShown = true;
    bool m_caretBlinkOn = true;
    QTimer* m_blink = nullptr;
    QWidget* m_corner = nullptr;
    int m_rowNumberWidth = -1;
    std::array<bool, kMaxColumns> m_ime{};

    QString m_colLenList, m_colNumList, m_colDotList, m_colMinusList, m_colCommaList, m_colShowZero;
};
