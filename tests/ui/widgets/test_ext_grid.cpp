/*
 * Tests TExtGrid, an editing grid over a CellTable whose row 0 holds captions and column 0 row
 * numbers. The grid's model covers only the data area, so model row r and column c are table row
 * r+1 and column c+1. Grid calls such as setCurrentCell, cellText and displayText take table
 * coordinates as (column, row), while CellTable::cell and setCell take (row, column). init builds
 * a fresh five-row, four-column table and sets per-column format lists; tests then feed key, mouse
 * and input-method events to see what text reaches the table and which owner hooks fire. A static
 * beep hook counts refused input and is cleared in cleanup.
 */
#include "model/core/cp932_codec.h"
#include "model/grid/cell_table.h"
#include "ui/widgets/ext_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Captions in row 0, row numbers in column 0, empty data.
void fillTable(CellTable& table, int dataRows, const QStringList& captions)
{
    // Each data row lists only its number; reset gets the column count separately, captions plus
    // the number column, so four captions give five columns.
    QList<QStringList> rows;
    rows.append(QStringList{u" No"_s} + captions);
    for (int r = 1; r <= dataRows; ++r)
        rows.append(QStringList{QString::number(r)});
    table.reset(rows, int(captions.size()) + 1);
}

void commit(QWidget* w, const QString& text)
{
    // A commit-only event, as when composition ends and the finished text is handed over.
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

void preedit(QWidget* w, const QString& text)
{
    // Composing text with the cursor after its last character and nothing committed.
    QInputMethodEvent e(text, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(text.size()), 1)});
    QApplication::sendEvent(w, &e);
}

} // namespace

class TestExtGrid : public QObject
{
    Q_OBJECT

    CellTable* table = nullptr;
    // Both are rebuilt in init and deleted in cleanup, so no test sees another's cell contents.
    TExtGrid* grid = nullptr;
    int beeps = 0;

private slots:
    void init()
    {
        beeps = 0;
        // The hook is static, so each test installs one bound to this object and cleanup removes
        // it.
        TExtGrid::setBeepHook([this] { ++beeps; });
        table = new CellTable;
        fillTable(*table, 5, {u"品種名"_s, u"兄弟数"_s, u"体重"_s, u"購入金額"_s});
        grid = new TExtGrid;
        grid->setTable(table);
        // Column 1 text, 2 plain number, 3 two decimals with minus, 4 amount with separators.
        grid->setColNumList(u"0,1,1,1"_s);
        // The n-th entry of each list belongs to column n counting from 1; columns past the end of
        // a list stay at 0.
        grid->setColDotList(u"0,0,2"_s);
        grid->setColMinusList(u"0,0,1"_s);
        grid->setColCommaList(u"0,0,0,1"_s);
        grid->resize(600, 300);
        grid->show();
        // Waiting for exposure gives the grid real geometry for visualRect and lets key and mouse
        // events reach it.
        QVERIFY(QTest::qWaitForWindowExposed(grid));
    }

    void cleanup()
    {
        delete grid;
        delete table;
        TExtGrid::setBeepHook({});
    }

    void headersShowCaptionsAndRowNumbers()
    {
        // The caption row and number column are headers, not model cells: five data rows and four
        // columns.
        QAbstractItemModel* m = grid->model();
        QCOMPARE(m->rowCount(), 5);
        QCOMPARE(m->columnCount(), 4);
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), u"品種名"_s);
        QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), u"購入金額"_s);
        QCOMPARE(m->headerData(0, Qt::Vertical).toString(), u"1"_s);
        QCOMPARE(grid->cellText(0, 0), u" No"_s);

        // The view follows the table's own changes.
        table->setCell(0, 2, u"兄弟"_s);
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), u"兄弟"_s);
        table->setCell(3, 1, u"ｷﾝｶ"_s);
        QCOMPARE(m->index(2, 0).data().toString(), u"ｷﾝｶ"_s);
        // Two rows inserted at table row 2 give seven data rows and move ｷﾝｶ from table row 3 to
        // 5, which is model row 4; renumber rewrites column 0 so the last header reads 7.
        table->insertRowsAt(2, 2);
        table->renumber();
        QCOMPARE(m->rowCount(), 7);
        QCOMPARE(m->index(4, 0).data().toString(), u"ｷﾝｶ"_s);
        QCOMPARE(m->headerData(6, Qt::Vertical).toString(), u"7"_s);
        // Removing three rows from table row 1 leaves four.
        table->removeRowsAt(1, 3);
        QCOMPARE(m->rowCount(), 4);
        // The inserted empty column shifts 品種名 to model column 1.
        table->insertColumnAt(1);
        QCOMPARE(m->columnCount(), 5);
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), u"品種名"_s);
        table->removeColumnAt(1);
        QCOMPARE(m->columnCount(), 4);
    }

    void formatLists()
    {
        // A value above 0 is stored as the column's own index, 0 and negatives as 0; ColNumList()
        // gives back the string as set rather than the stored values.
        grid->setColNumList(u"0,3,-1,1"_s);
        QCOMPARE(grid->mColNumList[1], 0);
        QCOMPARE(grid->mColNumList[2], 2); // "above 0" is held as the column's own index
        QCOMPARE(grid->mColNumList[3], 0);
        QCOMPARE(grid->mColNumList[4], 4);
        QCOMPARE(grid->ColNumList(), u"0,3,-1,1"_s);
        // An empty entry and entries past the end of the list both store 0.
        grid->setColLenList(u"8,,12"_s);
        QCOMPARE(grid->mColLenList[1], 8);
        QCOMPARE(grid->mColLenList[2], 0);
        QCOMPARE(grid->mColLenList[3], 12);
        QCOMPARE(grid->mColLenList[4], 0);
        // Arrays set directly: only an entry equal to its column makes it numeric.
        grid->mColNumList[1] = 2;
        QVERIFY(!grid->isNumericColumn(1));
    }

    void numbersAreShownFormatted()
    {
        // Table text stays raw and only displayText formats. Column 4 has separators, so 1234567
        // shows as 1,234,567, while 0 and the non-number abc show empty.
        table->setCell(1, 4, u"1234567"_s);
        table->setCell(2, 4, u"0"_s);
        table->setCell(3, 4, u"abc"_s);
        table->setCell(1, 3, u"12.5"_s);
        table->setCell(1, 1, u"0"_s);
        QCOMPARE(grid->displayText(4, 1), u"1,234,567"_s);
        QCOMPARE(grid->displayText(4, 2), QString());
        QCOMPARE(grid->displayText(4, 3), QString());
        QCOMPARE(grid->displayText(3, 1), u"12.5"_s); // no separators: shown as typed
        QCOMPARE(grid->displayText(1, 1), u"0"_s);    // a text cell is never formatted
        // The fourth ShowZero entry makes column 4 show its 0.
        grid->setColShowZero(u"0,0,0,1"_s);
        QCOMPARE(grid->displayText(4, 2), u"0"_s);
        bool error = false;
        // ShowNumGrid formats a given string for a column. Column 4 has no decimals, so 1234.5
        // rounds to 1,235; column 3 has two, giving 1,234.50, and here gets separators although
        // its comma entry is 0.
        QCOMPARE(grid->ShowNumGrid(4, u"1234.5"_s, true, &error), u"1,235"_s);
        QVERIFY(!error);
        QCOMPARE(grid->ShowNumGrid(3, u"1234.5"_s, true, &error), u"1,234.50"_s);
    }

    void typingIntoNumericCells()
    {
        // OnChange fires once per accepted key, seven here, including the two zeros that vanish.
        int changes = 0;
        grid->OnChange = [&] { ++changes; };
        QVERIFY(grid->setCurrentCell(4, 1));
        // Typed numbers are stored formatted, with leading zeros dropped and separators added, so
        // 0012345 becomes 12,345 in the table itself.
        QTest::keyClicks(grid, u"0012345"_s);
        QCOMPARE(table->cell(1, 4), u"12,345"_s);
        QCOMPARE(changes, 7);
        QVERIFY(grid->FModified);

        QVERIFY(grid->setCurrentCell(3, 2));
        QTest::keyClicks(grid, u"12"_s);
        // Return completes the decimals of column 3, turning 12 into 12.00.
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(table->cell(2, 3), u"12.00"_s);
        QVERIFY(grid->setCurrentCell(3, 3));
        // A minus typed after the digits still makes the value negative: 12.5- becomes -12.50 on
        // Enter.
        QTest::keyClicks(grid, u"12.5-"_s);
        QTest::keyClick(grid, Qt::Key_Enter);
        QCOMPARE(table->cell(3, 3), u"-12.50"_s);
        // Backspace removes the last character of the completed text, -12.50 becoming -12.5.
        QTest::keyClick(grid, Qt::Key_Backspace);
        QCOMPARE(table->cell(3, 3), u"-12.5"_s);

        QCOMPARE(beeps, 0);
        // Column 2 takes plain numbers, so the point, the minus and the letter are each refused
        // with a beep, three in all.
        QVERIFY(grid->setCurrentCell(2, 1));
        QTest::keyClicks(grid, u"1.-a"_s); // no point, no minus, no letters here
        QCOMPARE(table->cell(1, 2), u"1"_s);
        QCOMPARE(beeps, 3);
    }

    // The owner sees Enter after the decimals were completed, even when it moves on at once.
    void enterCompletesBeforeTheOwnerMoves()
    {
        // The hook takes Return, moves one row down and returns true to consume the key; the grid
        // completes 7 to 7.00 on row 1 before calling it, and row 2 stays empty.
        grid->OnKeyDown = [this](QKeyEvent* e) {
            if (e->key() != Qt::Key_Return)
                return false;
            grid->setCurrentCell(grid->col(), grid->row() + 1);
            return true;
        };
        grid->setCurrentCell(3, 1);
        QTest::keyClicks(grid, u"7"_s);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(table->cell(1, 3), u"7.00"_s);
        QCOMPARE(grid->row(), 2);
        QCOMPARE(table->cell(2, 3), QString());
    }

    void textByteLimitThenWidthLimit()
    {
        // Without a font of its own the grid counts the length list in CP932 bytes. A limit of 8
        // holds four kana of two bytes or eight letters, and the refused fifth kana and ninth
        // letter each beep once.
        QVERIFY(!grid->fontMode());
        grid->setColLenList(u"8"_s);
        grid->setCurrentCell(1, 1);
        commit(grid, u"あいうえお"_s);
        QCOMPARE(table->cell(1, 1), u"あいうえ"_s);
        QCOMPARE(beeps, 1);
        grid->setCurrentCell(1, 2);
        QTest::keyClicks(grid, u"abcdefghi"_s);
        QCOMPARE(table->cell(2, 1), u"abcdefgh"_s);
        QCOMPARE(beeps, 2);

        // Giving the grid a font of its own switches fontMode, and the limit becomes the column's
        // pixel width.
        QFont f = grid->font();
        f.setPixelSize(14);
        grid->setFont(f);
        QVERIFY(grid->fontMode());
        grid->setColWidth(1, 120);
        grid->setCurrentCell(1, 3);
        // Sixty narrow letters overflow 120 px; each refused one beeps, so beeps grow by 60 minus
        // the accepted count.
        QTest::keyClicks(grid, QString(60, u'i'));
        const QString typed = table->cell(3, 1);
        QCOMPARE(beeps, 2 + 60 - typed.size());
        const QFontMetrics fm(f);
        // A character is accepted while the free width before it is at least one average digit
        // width, the advance of ten digits divided by ten.
        const int average = fm.horizontalAdvance(u"1234567890"_s) / 10;
        QVERIFY(typed.size() > 8); // the byte maximum no longer applies
        QVERIFY(120 - fm.horizontalAdvance(typed.chopped(1)) >= average);
        QVERIFY(120 - fm.horizontalAdvance(typed) < average);
    }

    // A font inherited from the window is not a font given to the grid.
    void inheritedFontKeepsByteLimit()
    {
        QWidget window;
        QFont f = window.font();
        f.setPixelSize(20);
        window.setFont(f);
        // The child inherits the window's 20 px font, which does not count as a font set on the
        // grid.
        auto* child = new TExtGrid(&window);
        child->setTable(table);
        QVERIFY(!child->fontMode());
        // Changing the window's font again reaches the child as a font change, and the mode still
        // stays off.
        window.setFont(QFont());
        QVERIFY(!child->fontMode());
    }

    void insertKeyTogglesOverwrite()
    {
        // The signal carries the new mode, false after the first Insert.
        QSignalSpy spy(grid, &TExtGrid::insertModeChanged);
        QVERIFY(grid->mInsertMode());
        table->setCell(1, 1, u"あbc"_s);
        grid->setCurrentCell(1, 1);
        // Puts the caret before the first character; LeftCount is the number of characters left of
        // the caret.
        grid->setLeftCount(0);
        QTest::keyClick(grid, Qt::Key_Insert);
        QVERIFY(!grid->mInsertMode());
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), false);
        // Overwrite replaces one character per key whatever its width: x over あ, y over b.
        QTest::keyClicks(grid, u"xy"_s);
        QCOMPARE(table->cell(1, 1), u"xyc"_s);
        QTest::keyClick(grid, Qt::Key_Insert);
        QVERIFY(grid->mInsertMode());
        QCOMPARE(spy.size(), 2);
        // Back in insert mode, z goes in before c.
        QTest::keyClicks(grid, u"z"_s);
        QCOMPARE(table->cell(1, 1), u"xyzc"_s);
    }

    void japaneseThroughTheInputMethod()
    {
        // Input method support is announced both by the widget attribute and by the ImEnabled
        // query.
        QVERIFY(grid->testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(grid->inputMethodQuery(Qt::ImEnabled).toBool());
        int changes = 0;
        grid->OnChange = [&] { ++changes; };
        grid->setCurrentCell(1, 1);
        // Composing text lives only in preeditText; the cell and FModified stay untouched.
        preedit(grid, u"じゅうしまつ"_s);
        QCOMPARE(grid->preeditText(), u"じゅうしまつ"_s);
        QCOMPARE(table->cell(1, 1), QString()); // nothing reaches the cell while composing
        QVERIFY(!grid->FModified);
        commit(grid, u"十姉妹"_s);
        QCOMPARE(table->cell(1, 1), u"十姉妹"_s);
        QCOMPARE(grid->preeditText(), QString());
        // OnChange fires once per committed character, so 十姉妹 gives three and the preedit none.
        QCOMPARE(changes, 3);
        QVERIFY(grid->FModified);
        // After the commit the grid reports the cell text as surrounding text, a cursor after the
        // third character and a caret inside the cell.
        QCOMPARE(grid->inputMethodQuery(Qt::ImSurroundingText).toString(), u"十姉妹"_s);
        QCOMPARE(grid->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
        const QRect caret = grid->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QVERIFY(grid->cellRect(1, 1).contains(caret.topLeft()));

        // Full-width digits typed with the input method on still make a number.
        grid->setCurrentCell(4, 1);
        commit(grid, u"１２３４"_s);
        // Full-width digits become ASCII and get separators in column 4.
        QCOMPARE(table->cell(1, 4), u"1,234"_s);

        // The input method follows the column.
        grid->setImeEnabled(1, false);
        grid->setCurrentCell(1, 2);
        QVERIFY(!grid->testAttribute(Qt::WA_InputMethodEnabled));
        grid->setCurrentCell(2, 2);
        QVERIFY(grid->testAttribute(Qt::WA_InputMethodEnabled));
    }

    void ownerHooks()
    {
        // A consumed key never reaches the cell.
        grid->OnKeyDown = [](QKeyEvent* e) { return e->key() == Qt::Key_X; };
        // Typed characters can be changed or swallowed.
        grid->OnKeyPress = [](QString& key) {
            if (key == u"q"_s)
                key.clear();
            else if (key == u"a"_s)
                key = u"A"_s;
        };
        QList<QString> edits;
        grid->OnSetEditText = [&](int c, int r, const QString& text) {
            edits.append(u"%1,%2:%3"_s.arg(c).arg(r).arg(text));
        };
        // x is consumed, q cleared and a changed to A, leaving Ab; OnSetEditText reports (column,
        // row, text) after each change, so twice.
        grid->setCurrentCell(1, 1);
        QTest::keyClicks(grid, u"xqab"_s);
        QCOMPARE(table->cell(1, 1), u"Ab"_s);
        QCOMPARE(edits, (QList<QString>{u"1,1:A"_s, u"1,1:Ab"_s}));

        // OnSelectCell may refuse a cell, by key, by mouse and by code.
        grid->OnKeyDown = {};
        grid->OnSelectCell = [](int c, int, bool& canSelect) { canSelect = c != 2; };
        // Right at the end of the text would move to column 2, which is refused.
        QTest::keyClick(grid, Qt::Key_Right); // caret at the end: Right moves on
        QCOMPARE(grid->col(), 1);
        QVERIFY(!grid->setCurrentCell(2, 3));
        // Model column 1 is table column 2, so this click is refused too.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
        QCOMPARE(grid->col(), 1);
        QVERIFY(grid->setCurrentCell(3, 3));
        QCOMPARE(grid->col(), 3);

        // Clicks report grid coordinates, captions and row numbers included.
        QList<QPoint> downs;
        // Receives table coordinates, header cells included.
        grid->OnMouseDown = [&](QMouseEvent*, int c, int r) {
            downs.append(QPoint(c, r));
            return false;
        };
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 2)).center());
        QHeaderView* vh = grid->verticalHeader();
        QTest::mouseClick(vh->viewport(), Qt::LeftButton, {}, QPoint(5, vh->sectionViewportPosition(3) + 3));
        QHeaderView* hh = grid->horizontalHeader();
        QTest::mouseClick(hh->viewport(), Qt::LeftButton, {}, QPoint(hh->sectionViewportPosition(3) + 3, 5));
        // Model cell (1, 2) is table column 3, row 2; vertical header section 3 is row 4 at column
        // 0; horizontal section 3 is column 4 at row 0.
        QCOMPARE(downs, (QList<QPoint>{QPoint(3, 2), QPoint(0, 4), QPoint(4, 0)}));

        // The owner colours cells.
        grid->OnDrawCell = [](int c, int r, QColor& bg, QColor&) {
            if (c == 0 && r == 2)
                bg = Qt::red;
        };
        QCOMPARE(grid->model()->headerData(1, Qt::Vertical, Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(Qt::red));
        QVERIFY(!grid->model()->headerData(0, Qt::Vertical, Qt::BackgroundRole).isValid());
    }

    void clickPutsTheCaret()
    {
        table->setCell(1, 1, u"abcdef"_s);
        table->setCell(2, 1, u"abcdef"_s);
        grid->setCurrentCell(2, 1);
        // Model cell (0, 0) is table column 1, row 1.
        const QRect cell = grid->visualRect(grid->model()->index(0, 0));
        const QFontMetrics fm = grid->fontMetrics();
        // Two pixels in from the cell's left edge plus the width of abc lands between c and d,
        // giving LeftCount 3.
        const int x = cell.left() + 2 + fm.horizontalAdvance(u"abc"_s);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(x, cell.center().y()));
        QCOMPARE(grid->col(), 1);
        QCOMPARE(grid->LeftCount(), 3);
        QVERIFY(!grid->cellEditor().hasSelection());

        // Beyond the text: caret at the end and, with CellAllSelect, the whole text selected.
        const QRect below = grid->visualRect(grid->model()->index(1, 0));
        // A click past the text puts the caret at the end and selects the whole text, so the typed
        // z replaces it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(below.right() - 3, below.center().y()));
        QCOMPARE(grid->row(), 2);
        QCOMPARE(grid->cellEditor().mSelectStr(), u"abcdef"_s);
        QTest::keyClicks(grid, u"z"_s);
        QCOMPARE(table->cell(2, 1), u"z"_s);

        // Without CaretTakePos a click puts the caret at the end.
        grid->setCaretTakePos(false);
        // With CaretTakePos off, the same click gives LeftCount 6, the end of abcdef.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(x, cell.center().y()));
        QCOMPARE(grid->LeftCount(), 6);
    }

    void editingKeysAndCalls()
    {
        table->setCell(2, 1, u"abc"_s);
        grid->setCurrentCell(1, 2); // whole text selected
        // Left collapses the full selection to the start. Shift+Right then selects a, Clear
        // deletes the selection, and Delete removes the character after the caret.
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(grid->LeftCount(), 0);
        QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(grid->cellEditor().mSelectStr(), u"a"_s);
        grid->Clear();
        QCOMPARE(table->cell(2, 1), u"bc"_s);
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(table->cell(2, 1), u"c"_s);

        // The owner writing the current cell gives the editor the new text.
        grid->setCellText(1, 2, u"date"_s);
        QCOMPARE(grid->cellEditor().text(), u"date"_s);
        QTest::keyClicks(grid, u"!"_s);
        QCOMPARE(table->cell(2, 1), u"date!"_s);

        QGuiApplication::clipboard()->setText(u"x"_s);
        // The cell gets the argument, not the clipboard's x; once the clipboard is empty, the call
        // changes nothing.
        grid->PasteFromClipboard(u"貼り付け"_s);
        QCOMPARE(table->cell(2, 1), u"貼り付け"_s);
        QGuiApplication::clipboard()->clear();
        grid->PasteFromClipboard(u"no"_s);
        QCOMPARE(table->cell(2, 1), u"貼り付け"_s);

        // Typing is ignored while the grid is read-only.
        grid->setReadOnly(true);
        QTest::keyClicks(grid, u"x"_s);
        QCOMPARE(table->cell(2, 1), u"貼り付け"_s);
    }

    // stStringGrid: Qt's own editor instead of the caret, still writing into the table.
    void plainEditorMode()
    {
        // The length of 2 applies only in stExtGrid mode, as the end of this test shows.
        grid->setColLenList(u"2"_s);
        grid->setColumnMode(TExtGrid::stStringGrid);
        grid->setCurrentCell(1, 1);
        // The first key opens Qt's editor, which takes focus and keeps the a.
        QTest::keyClicks(grid, u"a"_s);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != grid && grid->isAncestorOf(editor));
        QTest::keyClicks(editor, u"bcd"_s); // the grid's typing rules do not apply
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // Qt commits on Enter through a queued call
        QCOMPARE(table->cell(1, 1), u"abcd"_s);
        QVERIFY(grid->FModified);
        grid->setColumnMode(TExtGrid::stExtGrid);
        grid->setCurrentCell(1, 2);
        QTest::keyClicks(grid, u"abc"_s);
        // Back in stExtGrid, the limit of 2 cuts abc to ab.
        QCOMPARE(table->cell(2, 1), u"ab"_s);
    }

    void captionsAndWidths()
    {
        grid->setColWidth(1, 200);
        // The caption is padded with leading blanks to centre it in 200 px; the blank width and
        // the width left on the right differ by at most two spaces.
        const QString caption = grid->mSetTitleWidht(1, u"品種名"_s);
        QVERIFY(caption.endsWith(u"品種名"_s));
        const QFontMetrics fm = grid->fontMetrics();
        const int blanks = fm.horizontalAdvance(caption.left(caption.size() - 3));
        const int rest = 200 - fm.horizontalAdvance(caption);
        QVERIFY2(blanks > 0, qPrintable(caption));
        QVERIFY(qAbs(blanks - rest) <= 2 * fm.horizontalAdvance(u' '));

        // c is an average digit width, the advance of ten digits divided by ten.
        const int c = fm.horizontalAdvance(u"1234567890"_s) / 10;
        grid->setColLenList(u"20"_s);
        grid->setColWidth(2, 100);
        const int n = (100 - c) / c;
        // ChengeWidthSize fits (width - c) / c average characters, stores that as the maximum when
        // the column has one, and returns one less. With c = 8 and 200 px, 24 is stored and 23
        // returned.
        QCOMPARE(grid->ChengeWidthSize(1), (200 - c) / c - 1);
        QCOMPARE(grid->mColLenList[1], (200 - c) / c);
        QCOMPARE(grid->ChengeWidthSize(2), n - 1);
        // Column 2 is resized to n zeros plus one c.
        QCOMPARE(grid->colWidth(2), fm.horizontalAdvance(QString(n, u'0')) + c);
        QCOMPARE(grid->mColLenList[2], 0); // no maximum stays none

        // The width of column 0 is the vertical header's width.
        grid->setColWidth(0, 50);
        QCOMPARE(grid->colWidth(0), 50);
        QCOMPARE(grid->verticalHeader()->width(), 50);
        grid->setDefaultRowHeight(22);
        QCOMPARE(grid->verticalHeader()->sectionSize(3), 22);
    }

    void longTableScrollsToTheEnd()
    {
        // 10000 table rows give 9999 data rows, numbered by renumber.
        table->setRowCount(10000);
        table->renumber();
        QCOMPARE(grid->model()->rowCount(), 9999);
        QCOMPARE(grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        // Choosing the last row scrolls it into view, and typing then reaches table row 9999.
        QVERIFY(grid->setCurrentCell(1, 9999));
        QCOMPARE(grid->row(), 9999);
        QVERIFY(grid->topRow() > 9900);
        QCOMPARE(grid->model()->headerData(9998, Qt::Vertical).toString(), u"9999"_s);
        QTest::keyClicks(grid, u"end"_s);
        QCOMPARE(table->cell(9999, 1), u"end"_s);
        grid->setTopRow(1);
        QCOMPARE(grid->topRow(), 1);
        // grab paints the first page after scrolling back.
        grid->grab(); // paints the first page
        // Emptying the table leaves no model rows, and the current column stays 1.
        table->reset({}, 0);
        QCOMPARE(grid->model()->rowCount(), 0);
        QCOMPARE(grid->col(), 1);
    }
};

QTEST_MAIN(TestExtGrid)
#include "test_ext_grid.moc"
