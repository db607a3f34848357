/*
 * Checks grid_format's number display and parsing helpers and CellEditor, which applies keys to a
 * grid cell. numberFormat builds numeric column formats and typeKeys drives an editor from a key
 * string while counting refused keys, so most cases are rows of format, start text, keys, expected
 * text and refusal count. begin starts an edit from cell text, format, an optional caret and
 * whether to select; caret, insert mode, width limit and selection calls then act on that state.
 * The width limit survives later begin calls until clearWidthLimit.
 */
#include "model/grid/grid_format.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every parameter defaults to off or 0; rows with maxLength 0 show no length limit.
GridColumnFormat numberFormat(int decimals = 0, bool minus = false, bool comma = false, int maxLength = 0)
{
    GridColumnFormat f;
    f.numeric = true;
    f.decimals = decimals;
    f.minus = minus;
    f.comma = comma;
    f.maxLength = maxLength;
    return f;
}

// Feeds keys to the editor: "\n" is Enter, "\b" Backspace, anything else a typed character.
int typeKeys(CellEditor& editor, const QString& keys)
{
    int refused = 0;
    for (QChar c : keys) {
        CellEditor::Result r;
        if (c == u'\n')
            r = editor.enter();
        else if (c == u'\b')
            r = editor.backspace();
        else
            r = editor.typeChar(QString(c));
        // Only Refused is counted; Accepted and Ignored results leave the count alone.
        if (r == CellEditor::Refused)
            ++refused;
    }
    return refused;
}

} // namespace

// Needed so GridColumnFormat can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(GridColumnFormat)

class TestGridFormat : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives raw text, decimals, whether zero is shown, the separators flag, the expected
    // display and the error flag. With the flag set, values are rounded half away from zero and
    // padded to the decimals; 999.999 carries to 1,000.00, and -0.001 rounds to 0.00 without a
    // sign. Blank text and a hidden zero show empty, while text that is not a finite number shows
    // empty and sets the error. With the flag off, text is shown unchanged with no error, and text
    // already holding separators is also shown as given.
    void showNumGrid_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("showZero");
        QTest::addColumn<bool>("separators");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("error");
        QTest::newRow("empty") << QString() << 0 << false << true << QString() << false;
        QTest::newRow("blank") << u" "_s << 0 << false << true << QString() << false;
        QTest::newRow("minus alone") << u"-"_s << 2 << false << true << u"-"_s << false;
        QTest::newRow("zero hidden") << u"0"_s << 0 << false << true << QString() << false;
        QTest::newRow("zero shown") << u"0"_s << 0 << true << false << u"0"_s << false;
        QTest::newRow("zero shown with decimals") << u"0"_s << 2 << true << true << u"0.00"_s << false;
        QTest::newRow("separators") << u"1234567"_s << 0 << false << true << u"1,234,567"_s << false;
        QTest::newRow("one decimal") << u"1234.5"_s << 1 << false << true << u"1,234.5"_s << false;
        QTest::newRow("two decimals filled") << u"1234.5"_s << 2 << false << true << u"1,234.50"_s << false;
        QTest::newRow("negative rounded") << u"-1234.567"_s << 2 << false << true << u"-1,234.57"_s << false;
        QTest::newRow("half away from zero") << u"0.125"_s << 2 << false << true << u"0.13"_s << false;
        QTest::newRow("rounded to integer") << u"2.5"_s << 0 << false << true << u"3"_s << false;
        QTest::newRow("carry into new digit") << u"999.999"_s << 2 << false << true << u"1,000.00"_s << false;
        QTest::newRow("negative zero") << u"-0.001"_s << 2 << false << true << u"0.00"_s << false;
        QTest::newRow("typed point") << u"12."_s << 2 << false << true << u"12.00"_s << false;
        QTest::newRow("leading blanks") << u"  1234"_s << 0 << false << true << u"1,234"_s << false;
        QTest::newRow("already has separators") << u"1,234"_s << 2 << false << true << u"1,234"_s << false;
        QTest::newRow("no separators asked") << u"1234.5"_s << 2 << false << false << u"1234.5"_s << false;
        QTest::newRow("not a number") << u"abc"_s << 0 << false << true << QString() << true;
        QTest::newRow("infinity is not a number") << u"inf"_s << 0 << false << true << QString() << true;
        QTest::newRow("not formatted, shown as is") << u"abc"_s << 0 << false << false << u"abc"_s << false;
    }

    void showNumGrid()
    {
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(bool, showZero);
        QFETCH(bool, separators);
        GridColumnFormat f = numberFormat(decimals);
        f.showZero = showZero;
        bool error = true; // the call must clear it
        QTEST(grid_format::ShowNumGrid(f, text, separators, &error), "shown");
        QTEST(error, "error");
    }

    // Every comma and the leading blanks are removed; in "a, b" only the comma goes, leaving "a
    // b".
    void commaCut()
    {
        QCOMPARE(grid_format::CommaCut(u"  1,234,567"_s), u"1234567"_s);
        QCOMPARE(grid_format::CommaCut(u"-1,234.5"_s), u"-1234.5"_s);
        QCOMPARE(grid_format::CommaCut(u"a, b"_s), u"a b"_s);
        QCOMPARE(grid_format::CommaCut(QString()), QString());
    }

    // Leading zeros drop from the integer part, though one stays before a point and trailing
    // decimal zeros are kept. With separators, old commas are dropped and digits are regrouped
    // left of the point only, so "12,34" becomes "1,234". A lone minus and empty text pass
    // through.
    void normaliseNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("separators");
        QTest::addColumn<QString>("result");
        QTest::newRow("leading zeros") << u"007"_s << false << u"7"_s;
        QTest::newRow("point first") << u".5"_s << false << u"0.5"_s;
        QTest::newRow("minus and zeros") << u"-0012"_s << false << u"-12"_s;
        QTest::newRow("all zeros") << u"000"_s << false << u"0"_s;
        QTest::newRow("zeros before point") << u"00.50"_s << false << u"0.50"_s;
        QTest::newRow("minus alone") << u"-"_s << false << u"-"_s;
        QTest::newRow("empty") << QString() << false << QString();
        QTest::newRow("separators") << u"1234567"_s << true << u"1,234,567"_s;
        QTest::newRow("separators regrouped") << u"12,34"_s << true << u"1,234"_s;
        QTest::newRow("separators only left of point") << u"-01234.5678"_s << true << u"-1,234.5678"_s;
    }

    void normaliseNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, separators);
        QTEST(grid_format::normaliseNumber(text, separators), "result");
    }

    void commaLists()
    {
        // A non-number field gives 0 in its place, so the field count is kept; blanks around a
        // field are allowed.
        QCOMPARE(grid_format::parseCommaList(u"8, 0,x,12"_s), (QList<int>{8, 0, 0, 12}));
        QVERIFY(grid_format::parseCommaList(QString()).isEmpty());
    }

    // The text is normalised after each key: leading zeros drop, a point typed first gains a 0, a
    // typed minus toggles a leading sign, and full-width digits, point and minus fold to ASCII.
    // Enter pads the decimals to the format's count, keeps separators and adds nothing to an empty
    // cell.
    void typingNumbers_data()
    {
        QTest::addColumn<GridColumnFormat>("format");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("refused");
        const GridColumnFormat plain = numberFormat();
        const GridColumnFormat two = numberFormat(2);
        QTest::newRow("Enter completes two decimals") << two << QString() << u"12\n"_s << u"12.00"_s << 0;
        QTest::newRow("Enter completes the missing one") << two << QString() << u"12.5\n"_s << u"12.50"_s << 0;
        QTest::newRow("Enter with one decimal") << numberFormat(1) << QString() << u"7\n"_s << u"7.0"_s << 0;
        QTest::newRow("Enter keeps separators")
            << numberFormat(2, false, true) << u"1,234"_s << u"\n"_s << u"1,234.00"_s << 0;
        QTest::newRow("Enter without decimals") << plain << QString() << u"12\n"_s << u"12"_s << 0;
        QTest::newRow("Enter on empty cell") << two << QString() << u"\n"_s << QString() << 0;
        QTest::newRow("leading zeros") << plain << QString() << u"007"_s << u"7"_s << 0;
        QTest::newRow("all zeros") << plain << QString() << u"000"_s << u"0"_s << 0;
        QTest::newRow("point first") << numberFormat(1) << QString() << u".5"_s << u"0.5"_s << 0;
        QTest::newRow("minus and zeros") << numberFormat(0, true) << QString() << u"-0012"_s << u"-12"_s << 0;
        QTest::newRow("minus added in front") << numberFormat(0, true) << QString() << u"12-"_s << u"-12"_s << 0;
        QTest::newRow("minus toggled off") << numberFormat(0, true) << QString() << u"12--"_s << u"12"_s << 0;
        // Keys the format does not allow are refused and leave the text as it was: a minus without
        // the minus flag, a point with no decimals, a second point, a decimal beyond the count, a
        // letter.
        QTest::newRow("minus refused") << plain << QString() << u"-5"_s << u"5"_s << 1;
        QTest::newRow("point refused without decimals") << plain << QString() << u"1.5"_s << u"15"_s << 1;
        QTest::newRow("second point refused") << two << QString() << u"1.2.3"_s << u"1.23"_s << 1;
        QTest::newRow("too many decimals") << two << QString() << u"1.234"_s << u"1.23"_s << 1;
        QTest::newRow("letters refused") << plain << QString() << u"1a2"_s << u"12"_s << 1;
        QTest::newRow("full-width digits") << numberFormat(1, true) << QString() << u"－１２．５"_s << u"-12.5"_s << 0;
        QTest::newRow("separators while typing")
            << numberFormat(0, false, true) << QString() << u"1234567"_s << u"1,234,567"_s << 0;
        // The length limit counts separators but not the minus sign: with a limit of 5, "1,234" is
        // full and the fifth digit is refused.
        QTest::newRow("limit counts separators")
            << numberFormat(0, false, true, 5) << QString() << u"12345"_s << u"1,234"_s << 1;
        QTest::newRow("limit leaves out the minus")
            << numberFormat(0, true, false, 3) << QString() << u"-1234"_s << u"-123"_s << 1;
        QTest::newRow("decimals within the limit")
            << numberFormat(2, false, false, 3) << QString() << u"12.34"_s << u"12.34"_s << 0;
        QTest::newRow("decimals beyond the limit")
            << numberFormat(2, false, false, 3) << QString() << u"123.4"_s << u"123."_s << 1;
        // The start text ends up without separators and regains them as digits are typed, so
        // typing 5 after 1,234 gives 12,345.
        QTest::newRow("entered without separators")
            << numberFormat(0, false, true) << u"1,234"_s << u"5"_s << u"12,345"_s << 0;
        // Backspacing the only decimal also removes the point, and backspace regroups the
        // separators.
        QTest::newRow("backspace takes the point along") << two << u"12.5"_s << u"\b"_s << u"12"_s << 0;
        QTest::newRow("backspace to zero") << two << u"0.5"_s << u"\b"_s << u"0"_s << 0;
        QTest::newRow("backspace regroups") << numberFormat(0, false, true) << u"1,234"_s << u"\b"_s << u"123"_s << 0;
        QTest::newRow("backspace on empty") << plain << QString() << u"\b"_s << QString() << 0;
    }

    // Every case must leave the caret at the end of the text, where begin puts it for a numeric
    // cell.
    void typingNumbers()
    {
        QFETCH(GridColumnFormat, format);
        QFETCH(QString, start);
        QFETCH(QString, keys);
        CellEditor editor;
        editor.begin(start, format);
        QVERIFY(editor.NumCellType());
        QTEST(typeKeys(editor, keys), "refused");
        QTEST(editor.text(), "result");
        QCOMPARE(editor.caret(), int(editor.text().size()));
    }

    // The caret keeps its place among the digits while separators come and go.
    void numberCaretInTheMiddle()
    {
        CellEditor editor;
        editor.begin(u"1234"_s, numberFormat(0, false, true));
        // Caret positions index the text as it is held; begin has dropped separators, so index 1
        // lies between 1 and 2 of "1234".
        editor.setCaret(1);
        QCOMPARE(editor.typeChar(u"9"_s), CellEditor::Accepted);
        // The text regroups to 19,234 and the caret moves past the new separator, so the part left
        // of it is "19,".
        QCOMPARE(editor.text(), u"19,234"_s);
        QCOMPARE(editor.FCellText(), u"19,"_s);
        QCOMPARE(editor.RightStr(), u"234"_s);
        QCOMPARE(editor.deleteForward(), CellEditor::Accepted); // the separator is skipped
        // Deleting the 2 leaves 19,34, which regroups to 1,934.
        QCOMPARE(editor.text(), u"1,934"_s);
        editor.setCaret(0);
        QCOMPARE(editor.typeChar(u"0"_s), CellEditor::Accepted); // a leading zero vanishes
        QCOMPARE(editor.text(), u"1,934"_s);
        // The dropped zero still counts as Accepted, and the caret stays at 0.
        QCOMPARE(editor.caret(), 0);
    }

    // Text cells count maxLength in CP932 bytes, two for a full-width character and one for a
    // half-width letter or kana, and a character that would pass the limit is refused whole. A
    // caret of -1 means the end of the start text. Overwrite replaces one whole character at the
    // caret, whatever its width, and appends at the end; the result must still fit, so in "abcd"
    // with a 4-byte limit, putting あ over b would make 5 bytes and is refused.
    void typingText_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("caret");
        QTest::addColumn<bool>("insert");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("refused");
        const QString halfLead = u"abcdefg"_s + QChar(0xDC82); // a lead byte cut off from its trail byte
        QTest::newRow("four full-width in 8 bytes")
            << QString() << -1 << true << 8 << u"あいうえか"_s << u"あいうえ"_s << 1;
        QTest::newRow("eight half-width in 8 bytes")
            << QString() << -1 << true << 8 << u"abcdefghi"_s << u"abcdefgh"_s << 1;
        QTest::newRow("full-width does not fit one byte")
            << u"abcdefg"_s << -1 << true << 8 << u"あ"_s << u"abcdefg"_s << 1;
        QTest::newRow("half-width kana is one byte") << QString() << -1 << true << 2 << u"ｱｲｳ"_s << u"ｱｲ"_s << 1;
        // On refusal the cut half character at the end is dropped as well, leaving "abcdefg".
        QTest::newRow("refusal drops half a character") << halfLead << -1 << true << 8 << u"x"_s << u"abcdefg"_s << 1;
        QTest::newRow("no limit") << QString() << -1 << true << 0 << u"あいうえおかきくけこ"_s
                                  << u"あいうえおかきくけこ"_s << 0;
        QTest::newRow("insert in the middle") << u"abcd"_s << 1 << true << 0 << u"あ"_s << u"aあbcd"_s << 0;
        QTest::newRow("overwrite one character each") << u"aいcd"_s << 1 << false << 0 << u"xy"_s << u"axyd"_s << 0;
        QTest::newRow("overwrite replaces a full-width whole")
            << u"aあc"_s << 1 << false << 0 << u"x"_s << u"axc"_s << 0;
        QTest::newRow("overwrite at the end appends") << u"ab"_s << -1 << false << 0 << u"c"_s << u"abc"_s << 0;
        QTest::newRow("overwrite may fill a full cell") << u"abcd"_s << 1 << false << 4 << u"x"_s << u"axcd"_s << 0;
        QTest::newRow("overwrite still keeps the limit") << u"abcd"_s << 1 << false << 4 << u"あ"_s << u"abcd"_s << 1;
        QTest::newRow("no CP932 form") << u"a"_s << -1 << true << 0 << u"\u00DF"_s << u"a"_s << 1;
        QTest::newRow("backspace") << u"aあ"_s << -1 << true << 0 << u"\b"_s << u"a"_s << 0;
    }

    // setInsertMode is set before begin, and begin takes the caret; a default GridColumnFormat is
    // not numeric, so the cell is edited as text.
    void typingText()
    {
        QFETCH(QString, start);
        QFETCH(int, caret);
        QFETCH(bool, insert);
        QFETCH(int, maxLength);
        QFETCH(QString, keys);
        GridColumnFormat f;
        f.maxLength = maxLength;
        CellEditor editor;
        editor.setInsertMode(insert);
        editor.begin(start, f, caret);
        QVERIFY(!editor.NumCellType());
        QTEST(typeKeys(editor, keys), "refused");
        QTEST(editor.text(), "result");
    }

    // Once the font is set, the column width limits a text cell, whatever its byte maximum.
    void widthLimit()
    {
        GridColumnFormat f;
        f.maxLength = 8;
        CellEditor editor;
        editor.begin(QString(), f);
        // Half-width 10 px, full-width 20 px; a 100 px column with a 10 px average character.
        editor.setWidthLimit(100, 10, [](const QString& s) {
            int w = 0;
            for (QChar c : s)
                w += c.unicode() < 0x100 ? 10 : 20;
            return w;
        });
        // At 10 px per half-width character, ten letters fill the 100 px column and the eleventh
        // is refused.
        QCOMPARE(typeKeys(editor, u"abcdefghijk"_s), 1);
        QCOMPARE(editor.text(), u"abcdefghij"_s); // 10 bytes: the byte maximum no longer counts
        editor.begin(QString(), f);
        // The width limit survives begin: five full-width characters at 20 px fill 100 px, one
        // more than the 8-byte maximum would allow.
        QCOMPARE(typeKeys(editor, u"あいうえおか"_s), 1);
        QCOMPARE(editor.text(), u"あいうえお"_s);
        // Only the text left of the caret counts.
        editor.setCaret(1);
        // Only the 20 px left of the caret are measured, so x fits although the whole text already
        // fills the column.
        QCOMPARE(editor.typeChar(u"x"_s), CellEditor::Accepted);
        editor.clearWidthLimit();
        editor.begin(u"abcdefgh"_s, f);
        // With the width limit cleared, the 8-byte maximum applies again and a ninth byte is
        // refused.
        QCOMPARE(editor.typeChar(u"x"_s), CellEditor::Refused);
    }

    void selection()
    {
        CellEditor editor;
        // The fourth argument selects the whole text, and typing replaces the selection.
        editor.begin(u"abc"_s, GridColumnFormat(), -1, true);
        QCOMPARE(editor.mSelectStr(), u"abc"_s);
        QCOMPARE(editor.typeChar(u"x"_s), CellEditor::Accepted);
        QCOMPARE(editor.text(), u"x"_s);

        // Whole-text selection only when nothing lies right of the caret.
        editor.begin(u"abc"_s, GridColumnFormat(), 1, true);
        QVERIFY(!editor.hasSelection());
        QCOMPARE(editor.FCellText(), u"a"_s);
        QCOMPARE(editor.RightStr(), u"bc"_s);

        // Shift+Right extends; a plain Left collapses to the start; at the edge the grid moves on.
        QVERIFY(editor.moveRight(true));
        QCOMPARE(editor.mSelectStr(), u"b"_s);
        // With a selection, Left collapses it to its start, 1, instead of moving; a move returns
        // true while it stays in the cell and false at the edge.
        QVERIFY(editor.moveLeft(false));
        QCOMPARE(editor.caret(), 1);
        QVERIFY(!editor.hasSelection());
        QVERIFY(editor.moveLeft(false));
        QVERIFY(!editor.moveLeft(false));
        editor.setCaret(3);
        QVERIFY(!editor.moveRight(false));

        editor.setCaret(0);
        // Passing true extends the selection from the previous caret, here over "ab".
        editor.setCaret(2, true);
        QCOMPARE(editor.deleteSelection(), CellEditor::Accepted);
        QCOMPARE(editor.text(), u"c"_s);
        // With nothing selected, deleteSelection reports Ignored and leaves the text alone.
        QCOMPARE(editor.deleteSelection(), CellEditor::Ignored);

        // A numeric cell is entered without separators, caret at the end, nothing selected.
        editor.begin(u" 1,234"_s, numberFormat(0, false, true), 0, true);
        QCOMPARE(editor.text(), u"1234"_s);
        QCOMPARE(editor.caret(), 4);
        QVERIFY(!editor.hasSelection());
    }
};

QTEST_GUILESS_MAIN(TestGridFormat)
#include "test_grid_format.moc"
