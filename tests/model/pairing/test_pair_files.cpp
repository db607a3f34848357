/*
 * Writes pairing files as CP932 bytes into one temporary directory, reads them back through the
 * pairing model, and checks both the parsed fields and the bytes written again. The cases cover
 * pair codes, pages at every level, the pair index with its column list, the page layout file,
 * slot links and memory boxes, along with damaged input and forced write failures. The helpers in
 * the anonymous namespace build a page as a list of lines, so a test can change one field by its
 * index before writing. m_dir belongs to the single test object, so files stay between test
 * functions, and several tests remove theirs first or afterwards.
 */
#include "model/core/safe_write.h"
#include "model/core/text_file.h"
#include "model/pairing/pair_code.h"
#include "model/pairing/pair_columns.h"
#include "model/pairing/pair_index.h"
#include "model/pairing/pair_links.h"
#include "model/pairing/pair_page.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace test_support;
using namespace pairing;
using namespace Qt::StringLiterals;

namespace {

// CP932 bytes of lines, each ended by CR LF.
QByteArray fileOf(const QStringList& lines)
{
    // The join puts CR LF only between lines, so a second CR LF is appended to end the last line
    // too. An empty list gives just "\r\n". A list whose last entry is empty therefore ends in two
    // CR LF pairs, which is how a page ends with its empty last line.
    return sjis(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Makes one line per number from from to to inclusive, each being prefix followed by the number.
// For example ("pLabel", 14, 25) gives twelve lines, pLabel14 to pLabel25. If from is greater than
// to, the list is empty.
QStringList slotLines(const QString& prefix, int from, int to)
{
    QStringList lines;
    for (int s = from; s <= to; ++s)
        lines.append(prefix + QString::number(s));
    return lines;
}

// A current-level page: two broods, a quoted comma, a two-line memo.
QStringList currentPage()
{
    // Layout of the page lines: the first line is the results row count including the header ("3"
    // is the header plus two broods), and the second is the memo line count. Then come the results
    // header and its rows. The quoted third cell of brood 1 holds a comma that must stay inside a
    // single cell.
    QStringList lines{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral(" No,産卵年月日,産卵数,孵化年月日,"),
                      QStringLiteral("1,2024.05.01,5,\"2024.05.20,夕方\","), QStringLiteral("2,2024.07.01,4,,")};
    // Thirteen named captions followed by pLabel14 to pLabel25 make 25 caption lines, at indexes 5
    // to 29 of the page.
    QStringList captions{QStringLiteral("ペア名称"),     QStringLiteral("ペアコード"), QStringLiteral("オス品種"),
                         QStringLiteral("オスコード"),   QStringLiteral("メス品種"),   QStringLiteral("メスコード"),
                         QStringLiteral("ペア結成日"),   QStringLiteral("ペア解散日"), QStringLiteral("ケージ種類"),
                         QStringLiteral("ケージサイズ"), QStringLiteral("自由使用"),   QStringLiteral("メモ"),
                         QStringLiteral("足環")};
    captions += slotLines(QStringLiteral("pLabel"), 14, 25);
    lines += captions;
    // Texts follow the captions in the same slot order, at indexes 30 to 54. Slot 2 holds the pair
    // code and slot 7 the formation date. Slots 9 and 10 stay empty because cage kind and size
    // have their own lines after the texts. Slot 11 holds "&", which reading turns into CR LF.
    QStringList texts{QStringLiteral("桜ペア"),
                      QStringLiteral("BAP1-3"),
                      QStringLiteral("並"),
                      QStringLiteral("BA1-0001"),
                      QStringLiteral("白"),
                      QStringLiteral("BA1-0002"),
                      QStringLiteral("2024.04.01"),
                      QString(),
                      QString(),
                      QString(),
                      QStringLiteral("棚2&上段"),
                      QString(),
                      QStringLiteral("青")};
    // Fills slots 14 to 25 with empty texts so that there are exactly 25 texts, one per caption.
    for (int s = 14; s <= 25; ++s)
        texts.append(QString());
    lines += texts;
    // Cage kind at index 55 and cage size at 56, then the two memo lines promised by the count
    // "2", then the empty last line. That makes 60 lines in all.
    lines << QStringLiteral("籠") << QStringLiteral("中") << QStringLiteral("よく鳴く")
          << QStringLiteral("二羽とも元気") << QString();
    return lines;
}

} // namespace

// The pairing files of a small class: pages at every level, the index and its columns, the page layout
// and results-table columns, the slot links and the memory boxes.
class TestPairFiles : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so an invalid temporary directory fails each test at its
    // start rather than in the middle of writing files.
    void init() { QVERIFY(m_dir.isValid()); }

    // The page number is read after the last dash: "B-AP1-12" gives 12, not the text after the
    // first dash. Anything after the dash that is not a number, including nothing at all, gives 0.
    void pairCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("page");
        QTest::newRow("plain") << QStringLiteral("BAP1-5") << 5;
        QTest::newRow("last dash") << QStringLiteral("B-AP1-12") << 12;
        QTest::newRow("not a number") << QStringLiteral("BAP1-x") << 0;
        QTest::newRow("no page") << QStringLiteral("BAP1-") << 0;
    }
    void pairCodes()
    {
        QFETCH(QString, code);
        QFETCH(int, page);
        QCOMPARE(pair_code::pageNumber(code), page);
        // make joins the prefix, "P", the level, a dash and the page number: "BA", "1" and 5 give
        // "BAP1-5", the inverse of the plain row above.
        QCOMPARE(pair_code::make(QStringLiteral("BA"), QStringLiteral("1"), 5), QStringLiteral("BAP1-5"));
    }

    void pageRoundTrip()
    {
        // The file name matches the pair code held in the page's slot 2, BAP1-3.
        const QString path = m_dir.filePath(QStringLiteral("BAP1-3.Txt"));
        const QByteArray bytes = fileOf(currentPage());
        QVERIFY(writeBytes(path, bytes));
        PairPage page;
        // {} passes default PageReadOptions, the same as the calls that leave the argument out.
        const PageRead read = readPage(path, page, {});
        QVERIFY(read.ok);
        // Three rows, the header plus two broods, as the first line of the file says.
        QCOMPARE(page.results.size(), 3);
        // Row 1, cell 3 was written with quotes: the quotes are dropped and the comma is kept
        // inside the cell.
        QCOMPARE(page.results[1][3], QStringLiteral("2024.05.20,夕方"));
        // caption() counts from 1, so caption(13) is the thirteenth caption line; the captions
        // list itself is indexed from 0.
        QCOMPARE(page.caption(13), QStringLiteral("足環"));
        // The pair code comes from text slot 2, not from the file name.
        QCOMPARE(page.pairCode(), QStringLiteral("BAP1-3"));
        // slotValue for the cage kind returns the separate cage line, while text slot 9 in the
        // file is empty.
        QCOMPARE(page.slotValue(SlotCageKind), QStringLiteral("籠"));
        // The memo holds exactly the number of lines given in the second line; the file's empty
        // last line is not part of it.
        QCOMPARE(page.memo, QStringList({QStringLiteral("よく鳴く"), QStringLiteral("二羽とも元気")}));
        // "&" in a slot line is a line break, as in the master file.
        QCOMPARE(page.text(SlotFree), QStringLiteral("棚2\r\n上段"));
        // The round trip must rebuild every byte: the "&" for the line break, the quotes around
        // the comma cell, the counts and the final empty line.
        QVERIFY(writePage(path, page));
        QCOMPARE(readBytes(path), bytes);
    }

    // A line break in a slot text, a caption or a drop-down text keeps the page's lines in place: it is
    // written as "&" and read back as CR LF.
    void slotLineBreaks_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readBack");
        // Every row except the lone-LF one expects the same CR LF text back that it stored.
        const QString crlf = QStringLiteral("一行目\r\n二行目");
        QTest::newRow("slot text") << QStringLiteral("text") << crlf << crlf;
        // A bare LF is written as "&" like CR LF, so it comes back as CR LF.
        QTest::newRow("slot text, lone LF") << QStringLiteral("text") << QStringLiteral("一行目\n二行目") << crlf;
        QTest::newRow("last slot") << QStringLiteral("text25") << crlf << crlf;
        QTest::newRow("caption") << QStringLiteral("caption") << crlf << crlf;
        QTest::newRow("cage kind") << QStringLiteral("cage") << crlf << crlf;
    }
    void slotLineBreaks()
    {
        QFETCH(QString, where);
        QFETCH(QString, text);
        QFETCH(QString, readBack);
        const QString path = m_dir.filePath(QStringLiteral("BAP1-3.Txt"));
        QVERIFY(writeBytes(path, fileOf(currentPage())));
        PairPage page;
        QVERIFY(readPage(path, page).ok);
        // Slot 13 is the last named slot and slot 25 the last pLabel slot. captions[12] is the
        // 0-based place of caption 13, and cageKind is one of the two drop-down lines.
        if (where == u"text"_s)
            page.setText(13, text);
        else if (where == u"text25"_s)
            page.setText(25, text);
        else if (where == u"caption"_s)
            page.captions[12] = text;
        else
            page.cageKind = text;
        // The page must still have its 60 lines. A break written as a real line end would add a
        // line and move every later field, including the cage lines and the memo.
        QCOMPARE(pageLines(page).size(), currentPage().size());
        QVERIFY(writePage(path, page));
        PairPage again;
        QVERIFY(readPage(path, again).ok);
        // Picks the field the row changed: caption 13, the cage kind, or slot text 13 or 25.
        QCOMPARE(where == u"caption"_s ? again.caption(13)
                 : where == u"cage"_s  ? again.cageKind
                                       : again.text(where == u"text"_s ? 13 : 25),
                 readBack);
        // The neighbouring fields after, around and before the changed one must read the same,
        // which shows no line moved.
        QCOMPARE(again.cageSize, QStringLiteral("中"));
        QCOMPARE(again.memo, page.memo);
        QCOMPARE(again.text(SlotFormed), QStringLiteral("2024.04.01"));
    }

    // The memo box keeps as many lines as a page file gives back; more are cut, and the window says so.
    void memoFromTheBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("cut");
        // Eleven lines, each ended by LF, so the text also ends with an LF.
        QString eleven;
        for (int i = 1; i <= 11; ++i)
            eleven += QStringLiteral("行%1\n").arg(i);
        // section(0, 9) keeps the first ten lines without a trailing LF, which is exactly the
        // limit and is not cut.
        QTest::newRow("ten lines") << eleven.section(u'\n', 0, 9) << 10 << false;
        QTest::newRow("eleven lines") << eleven << 10 << true;
        // Empty lines after the tenth do not count, so nothing is reported as cut.
        QTest::newRow("empty lines after ten") << eleven.section(u'\n', 0, 9) + QStringLiteral("\n\n\n") << 10 << false;
        // CR LF splits like LF, and the final line end does not make a third, empty line.
        QTest::newRow("CR LF") << QStringLiteral("一\r\n二\r\n") << 2 << false;
        // An empty text gives no memo lines, not one empty line.
        QTest::newRow("empty") << QString() << 0 << false;
    }
    void memoFromTheBox()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, cut);
        const MemoText memo = memoFromText(text);
        QCOMPARE(memo.lines.size(), lines);
        QCOMPARE(memo.cut, cut);
        // Each kept line has lost its line-end characters, since one memo line is one file line.
        for (const QString& l : memo.lines)
            QVERIFY(!l.contains(u'\r') && !l.contains(u'\n'));
        // The message is fixed text, shown when cut is true.
        QCOMPARE(memoCutMessage(), QStringLiteral("メモは10行までです。11行目から後は保存されません。"));

        // What is kept comes back whole from the file.
        const QString path = m_dir.filePath(QStringLiteral("memo.Txt"));
        // A page with only its memo set is written, to check that the kept lines survive the page
        // format unchanged.
        PairPage page;
        page.memo = memo.lines;
        QVERIFY(writePage(path, page));
        PairPage again;
        QVERIFY(readPage(path, again).ok);
        QCOMPARE(again.memo, memo.lines);
    }

    // The memo: at most ten lines whatever the count says; an empty memo is written as 0 and one
    // empty last line.
    void memoLines_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("inFile");
        QTest::addColumn<int>("expected");
        QTest::newRow("count 25 gives 10") << 25 << 12 << 10;
        QTest::newRow("empty memo") << 0 << 0 << 0;
        QTest::newRow("trailing empty lines dropped") << 3 << 1 << 1;
    }
    void memoLines()
    {
        QFETCH(int, count);
        QFETCH(int, inFile);
        QFETCH(int, expected);
        // The first 57 lines are everything before the memo: 5 lines of counts and results, 25
        // captions, 25 texts, cage kind and cage size.
        QStringList lines = currentPage().mid(0, 5 + 52);
        // The memo count line is replaced, so it can disagree with the memo lines that actually
        // follow.
        lines[1] = QString::number(count);
        // Adds inFile memo lines and then the empty last line. With count 3 and one line, the
        // lines past the first are empty and are dropped, so the expected memo has one line.
        for (int i = 0; i < inFile; ++i)
            lines.append(QStringLiteral("メモ%1").arg(i + 1));
        lines.append(QString());
        const QString path = m_dir.filePath(QStringLiteral("memo.Txt"));
        QVERIFY(writeBytes(path, fileOf(lines)));
        PairPage page;
        QVERIFY(readPage(path, page).ok);
        QCOMPARE(page.memo.size(), expected);
        QVERIFY(writePage(path, page));
        const QStringList written = pageLines(page);
        // The written count is the number of memo lines kept, not the count read from the file: 25
        // becomes 10.
        QCOMPARE(written[1], QString::number(expected));
        QCOMPARE(written.last(), QString());
        // 57 fixed lines, the kept memo lines and the empty last line. For the empty memo that is
        // 58 lines, with the count written as 0.
        QCOMPARE(written.size(), 5 + 52 + expected + 1);
    }

    // Pages of the older levels: fewer captions and texts, drop-down boxes among the texts.
    void olderLevels_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("lastSlot");
        QTest::newRow("0") << QStringLiteral("0") << 11;
        QTest::newRow("1") << QStringLiteral("1") << 19;
        QTest::newRow("2") << QStringLiteral("2") << 20;
    }
    void olderLevels()
    {
        QFETCH(QString, level);
        QFETCH(int, lastSlot);
        // One results row under the header, and a memo count of 1.
        QStringList lines{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral(" No,産卵年月日,"),
                          QStringLiteral("1,2001.05.01,")};
        // Older pages have captions 1 to 11. Levels 1 and 2 continue from 13, so slot 12 never
        // appears in their files.
        lines += slotLines(QStringLiteral("Label"), 1, 11);
        if (lastSlot > 11)
            lines += slotLines(QStringLiteral("Label"), 13, lastSlot);
        // Texts 1 to 8, then the cage kind and size drop-down lines in place of texts 9 and 10,
        // then text 11, and for levels 1 and 2 texts 13 up to the last slot.
        lines += slotLines(QStringLiteral("text"), 1, 8);
        lines << QStringLiteral("籠") << QStringLiteral("中") << QStringLiteral("text11");
        if (lastSlot > 11)
            lines += slotLines(QStringLiteral("text"), 13, lastSlot);
        // One memo line and the empty last line.
        lines << QStringLiteral("古いメモ") << QString();
        const QString path = m_dir.filePath(QStringLiteral("old.Txt"));
        QVERIFY(writeBytes(path, fileOf(lines)));

        PageReadOptions options;
        // The level is one character, taken from the row's string.
        options.level = level[0];
        PairPage page;
        QVERIFY(readPage(path, page, options).ok);
        // The file holds Label names, but the expected captions are pLabel1 and, for caption 12,
        // the memo caption, so the old caption lines are not taken as they stand.
        QCOMPARE(page.caption(1), QStringLiteral("pLabel1"));
        QCOMPARE(page.caption(12), QStringLiteral("メモ"));
        QCOMPARE(page.text(8), QStringLiteral("text8"));
        QCOMPARE(page.text(11), QStringLiteral("text11"));
        QCOMPARE(page.cageKind, QStringLiteral("籠"));
        QCOMPARE(page.cageSize, QStringLiteral("中"));
        // At level 0 the last slot is 11, and its text is text11.
        QCOMPARE(page.text(lastSlot),
                 lastSlot > 11 ? QStringLiteral("text%1").arg(lastSlot) : QStringLiteral("text11"));
        // The first slot the file does not fill: slot 12 is never given, so level 0 checks 13, and
        // the other levels check the slot after their last.
        const int unused = lastSlot == 11 ? 13 : lastSlot + 1;
        // A slot missing from an older file reads as empty text with its default pLabel caption.
        QCOMPARE(page.text(unused), QString());
        QCOMPARE(page.caption(unused), QStringLiteral("pLabel%1").arg(unused));
        QCOMPARE(page.memo, QStringList{QStringLiteral("古いメモ")});

        // Written back at the current level, and read again the same at that level.
        QVERIFY(writePage(path, page));
        PairPage again;
        QVERIFY(readPage(path, again).ok);
        QCOMPARE(again.captions, page.captions);
        QCOMPARE(again.texts, page.texts);
        QCOMPARE(again.results, page.results);
        QCOMPARE(again.memo, page.memo);
    }

    // A column inserted (or deleted) at 3 for all pages: old rows shift from column 3 on.
    void columnChange_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("inserted") << QStringLiteral("1,a,b,c,") << 5
                                  << QStringList{QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("b"),
                                                 QString(), QStringLiteral("c")};
        QTest::newRow("deleted") << QStringLiteral("1,a,b,c,d,") << 4
                                 << QStringList{QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("b"),
                                                QStringLiteral("d")};
        QTest::newRow("already done") << QStringLiteral("1,a,b,,c,") << 5
                                      << QStringList{QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("b"),
                                                     QString(), QStringLiteral("c")};
    }
    void columnChange()
    {
        QFETCH(QString, row);
        QFETCH(int, columns);
        QFETCH(QStringList, expected);
        // The first line becomes 2 (header and one row), the row is replaced by the test row, and
        // brood 2 is removed, so results[1] is the only data row.
        QStringList lines = currentPage();
        lines[0] = QStringLiteral("2");
        lines[3] = row;
        lines.removeAt(4);
        const QString path = m_dir.filePath(QStringLiteral("col.Txt"));
        QVERIFY(writeBytes(path, fileOf(lines)));
        PageReadOptions options;
        // The results are to have columns cells, with the change made at column 3.
        options.columnCount = columns;
        // Tracing the rows: "1,a,b,c," has four cells and needs five, so an empty cell goes in at
        // 3 and c moves to 4. "1,a,b,c,d," has five and needs four, so cell 3, "c", is dropped. A
        // row that already has five cells is left as it is.
        options.columnChangeAt = 3;
        PairPage page;
        QVERIFY(readPage(path, page, options).ok);
        QCOMPARE(page.results[1], expected);
    }

    // Slots 7 and 8 follow the class's date mode; in era mode a formation date without its letter warns.
    void pageDates_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("formed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("warned");
        QTest::newRow("era to western") << 0 << QStringLiteral("R06.05.01") << QStringLiteral("2024.05.01") << false;
        QTest::newRow("heisei to western") << 0 << QStringLiteral("H30.12.01") << QStringLiteral("2018.12.01") << false;
        QTest::newRow("western to reiwa") << 1 << QStringLiteral("2024.05.01") << QStringLiteral("R06.05.01") << false;
        QTest::newRow("reiwa after 2027") << 1 << QStringLiteral("2030.01.02") << QStringLiteral("R12.01.02") << false;
        QTest::newRow("before may 2019") << 1 << QStringLiteral("2019.04.30") << QStringLiteral("H31.04.30") << false;
        QTest::newRow("heisei") << 1 << QStringLiteral("2001.03.04") << QStringLiteral("H13.03.04") << false;
        QTest::newRow("short text") << 0 << QStringLiteral("R6.5.1") << QStringLiteral("R6.5.1") << false;
        QTest::newRow("no letter") << 1 << QStringLiteral("06.05.01") << QStringLiteral("06.05.01") << true;
        QTest::newRow("unchanged") << 0 << QStringLiteral("2024.05.01") << QStringLiteral("2024.05.01") << false;
    }
    void pageDates()
    {
        QFETCH(int, mode);
        QFETCH(QString, formed);
        QFETCH(QString, expected);
        QFETCH(bool, warned);
        QStringList lines = currentPage();
        // Index 36 is text slot 7, the formation date: 5 leading lines, then 25 captions, then the
        // seventh text.
        lines[5 + 25 + 6] = formed;
        const QString path = m_dir.filePath(QStringLiteral("dates.Txt"));
        QVERIFY(writeBytes(path, fileOf(lines)));
        PageReadOptions options;
        // Mode 0 turns era dates into western ones and mode 1 does the reverse. For example R06
        // gives 2024, and 2019.04.30 gives H31 because the Reiwa era begins on 1 May 2019.
        options.dateMode = mode;
        PairPage page;
        const PageRead read = readPage(path, page, options);
        QVERIFY(read.ok);
        // Texts that are not in the full two-digit form, like "R6.5.1", and dates already in the
        // wanted form come back unchanged.
        QCOMPARE(page.text(SlotFormed), expected);
        // modified is set only when the conversion changed the text, so an unchanged or
        // unconvertible date does not mark the page.
        QCOMPARE(read.modified, expected != formed);
        // Only a letterless date in era mode warns. The warning's two sentences are separated by a
        // bare CR.
        QCOMPARE(read.warnings,
                 warned ? QStringList{QStringLiteral(
                              "和暦の先頭に記号が付いていません。\r【変更．．．和暦の先頭文字を変更】を行って下さい。")}
                        : QStringList());
    }

    void damagedPage_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<QString>("firstLine");
        // All 57 lines before the memo are kept, but the row count line is not a number.
        QTest::newRow("row count not a number") << 57 << QStringLiteral("x");
        // Twenty lines end inside the captions.
        QTest::newRow("cut in the captions") << 20 << QStringLiteral("3");
        // Fifty-six lines end after the cage kind, so the cage size and the memo are missing while
        // the counts still promise two broods and two memo lines.
        QTest::newRow("cut before the boxes") << 56 << QStringLiteral("3");
    }
    void damagedPage()
    {
        QFETCH(int, keep);
        QFETCH(QString, firstLine);
        QStringList lines = currentPage().mid(0, keep);
        lines[0] = firstLine;
        const QString path = m_dir.filePath(QStringLiteral("bad.Txt"));
        QVERIFY(writeBytes(path, fileOf(lines)));
        PairPage page;
        const PageRead read = readPage(path, page);
        // A damaged file counts as found but not ok, and gives one fixed message whatever the
        // damage.
        QVERIFY(read.found);
        QVERIFY(!read.ok);
        QCOMPARE(read.error, QStringLiteral("ペアリングファイルの読込に失敗しました。終了して下さい。"));
        PairPage missing;
        // A missing page is not a failure: ok is true and found is false.
        const PageRead none = readPage(m_dir.filePath(QStringLiteral("none.Txt")), missing);
        QVERIFY(none.ok && !none.found);
    }

    // --- the index ---

    void indexRoundTrip()
    {
        const QString columnsPath = m_dir.filePath(QStringLiteral("xColumList.ini"));
        const QString indexPath = m_dir.filePath(QStringLiteral("Pair.idx"));
        // The column list: a version line, then three lines for each of seven columns: width, kind
        // key and title. Titles keep their leading spaces, which the byte comparison at the end
        // requires.
        const QByteArray columns = fileOf({QStringLiteral("Ver279"),      QStringLiteral("46"),  QStringLiteral("wnum"),
                                           QStringLiteral(" No"),         QStringLiteral("160"), QStringLiteral("whin"),
                                           QStringLiteral("   ペア名称"), QStringLiteral("90"),  QStringLiteral("wcod"),
                                           QStringLiteral("ペアコード"),  QStringLiteral("90"),  QStringLiteral("wyms"),
                                           QStringLiteral("ペア結成日"),  QStringLiteral("90"),  QStringLiteral("wyme"),
                                           QStringLiteral("ペア解散日"),  QStringLiteral("46"),  QStringLiteral("wfno"),
                                           QStringLiteral("fNo"),         QStringLiteral("80"),  QStringLiteral("tmp1"),
                                           QStringLiteral("備考")});
        // The header and three rows. Row 1 has a quoted comma cell, row 2 has a dissolution date,
        // and row 3 has only its number.
        const QByteArray index =
            fileOf({QStringLiteral("No,ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,備考,"),
                    QStringLiteral("1,桜,BAP1-1,2024.01.01,,,\"赤,白\","),
                    QStringLiteral("2,梅,BAP1-2,2024.02.01,2024.06.01,,,"), QStringLiteral("3,,,,,,,")});
        QVERIFY(writeBytes(columnsPath, columns));
        QVERIFY(writeBytes(indexPath, index));
        PairIndex idx;
        const IndexLoad load = loadPairIndex(columnsPath, indexPath, idx);
        QVERIFY(load.found);
        QVERIFY(load.error.isEmpty());
        // Seven columns, one per entry in the column list.
        QCOMPARE(idx.table.columns(), 7);
        // Cell 6 of row 1 keeps its comma and loses its quotes.
        QCOMPARE(idx.table.cell(1, 6), QStringLiteral("赤,白"));
        // The row is looked up by the pair code in column 2.
        QCOMPARE(idx.rowOfPairCode(QStringLiteral("BAP1-2")), 2);
        // The last row holding a pair code is 2; row 3 has none.
        QCOMPARE(idx.getIndexMax(), 2);
        // Only row 1 has a code and no dissolution date, since row 2's date in column 4 ends that
        // pair.
        QCOMPARE(idx.getUsePairCount(), 1);
        // Both files are written back and must match the bytes read, including the quotes and the
        // padded titles.
        QVERIFY(savePairIndex(indexPath, idx).isEmpty());
        QVERIFY(writeIndexColumns(columnsPath, idx.columns).isEmpty());
        QCOMPARE(readBytes(indexPath), index);
        QCOMPARE(readBytes(columnsPath), columns);
    }

    void indexDefaultsAndDamage()
    {
        PairIndex idx;
        // The x subdirectory does not exist yet, so neither file is there.
        const QString columnsPath = m_dir.filePath(QStringLiteral("x/xColumList.ini"));
        const QString indexPath = m_dir.filePath(QStringLiteral("x/Pair.idx"));
        IndexLoad load = loadPairIndex(columnsPath, indexPath, idx);
        // Missing files are not an error: found is false and the defaults are used.
        QVERIFY(!load.found && load.error.isEmpty());
        QCOMPARE(idx.columns, defaultIndexColumns());
        // The header row plus one free row.
        QCOMPARE(idx.table.rows(), 2);
        QCOMPARE(idx.columns[1].width, 160);

        // The fNo column is emptied on reading.
        QVERIFY(writeBytes(indexPath, fileOf({QStringLiteral("No,a,b,c,d,fNo,"), QStringLiteral("1,桜,BAP1-1,,,7,")})));
        loadPairIndex(columnsPath, indexPath, idx);
        QCOMPARE(idx.table.cell(1, 5), QString());
        QCOMPARE(idx.table.cell(1, 2), QStringLiteral("BAP1-1"));

        // A file that cannot be read gives the message and is never written over.
        QVERIFY(QDir().mkpath(columnsPath));
        load = loadPairIndex(columnsPath, indexPath, idx);
        const QString expected =
            QStringLiteral("カラムデータの「") + columnsPath +
            QStringLiteral("」読込に失敗しました。\r今すぐ「ファイル．．．システム復元」を行って下さい。");
        // The message names the file that failed.
        QCOMPARE(load.error, expected);
        const QByteArray before = readBytes(indexPath);
        // idx holds the read failure, so saving returns the same message and leaves Pair.idx as it
        // was.
        QCOMPARE(savePairIndex(indexPath, idx), expected);
        QCOMPARE(readBytes(indexPath), before);
        // With the directory gone the column list is missing again and the defaults apply, so the
        // next failure comes from the index path, which is now a directory.
        QVERIFY(QDir().rmdir(columnsPath));
        QVERIFY(QDir().mkpath(indexPath + QStringLiteral(".d")));
        load = loadPairIndex(columnsPath, indexPath + QStringLiteral(".d"), idx);
        QCOMPARE(load.error,
                 QStringLiteral("ペアリング記録の「") + indexPath +
                     QStringLiteral(".d」読込に失敗しました。\r今すぐ「ファイル．．．システム復元」を行って下さい。"));
    }

    // Pair.idx that cannot be read as an index: the message names the file and what is wrong, the index is
    // empty and never written over.
    void damagedIndex_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // "link": a link to nothing
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("line");
        QTest::newRow("line ends lost") << QByteArray("No,a,b,c,d,fNo,\r1,x,BAP1-1,,,,\r")
                                        << text_file::lineEndsLostMessage() << 1;
        QTest::newRow("all line ends lost")
            << QByteArray("No,a,b,c,d,fNo,1,x,BAP1-1,,,,") << text_file::lineEndsLostMessage() << 1;
        QTest::newRow("row wider than a table")
            << QByteArray("No,a,b,c,d,fNo,\r\n1,x,BAP1-1,,,,\r\n2,y,BAP1-2,,,,") + QByteArray(200000, ',') + "\r\n"
            << u"3行目にセルが200006個有り、表の列の上限（33列）を超えています。"_s << 3;
        QTest::newRow("link to nothing") << QByteArray("link") << QString() << 0;
    }

    void damagedIndex()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QFETCH(int, line);
        const QString columnsPath = m_dir.filePath(QStringLiteral("xColumList.ini"));
        const QString indexPath = m_dir.filePath(QStringLiteral("Pair.idx"));
        // m_dir is shared between rows, so a file or link left by the previous row is removed
        // first.
        QFile::remove(indexPath);
        if (bytes == "link")
            QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("gone")), indexPath));
        else
            QVERIFY(writeBytes(indexPath, bytes));
        const IndexRowsRead rows = readIndexRows(indexPath, 6);
        // The error combines the file path and the row's reason.
        QCOMPARE(rows.error, indexReadFailedMessage(indexPath, reason));
        QCOMPARE(rows.errorLine, line);
        QVERIFY(rows.rows.isEmpty());
        PairIndex idx;
        // loadPairIndex reports the file as found but passes on the same error.
        const IndexLoad load = loadPairIndex(columnsPath, indexPath, idx);
        QVERIFY(load.found);
        QCOMPARE(load.error, rows.error);
        // Saving is refused with that error, and the file keeps its bytes, or stays a link for the
        // link row.
        QCOMPARE(savePairIndex(indexPath, idx), rows.error);
        QCOMPARE(QFileInfo(indexPath).isSymLink() ? QByteArray("link") : readBytes(indexPath), bytes);
        // The file is removed so later tests start without it.
        QVERIFY(QFile::remove(indexPath));
    }

    // A row narrower than the widest keeps the cells it has: rows are not widened beyond what an index
    // may hold, and a column list wider than that is not read.
    void indexWidths()
    {
        const QString columnsPath = m_dir.filePath(QStringLiteral("xColumList.ini"));
        const QString indexPath = m_dir.filePath(QStringLiteral("Pair.idx"));
        // No column list exists, so the default columns apply.
        QFile::remove(columnsPath);
        QVERIFY(
            writeBytes(indexPath, "No,a,b,c,d,fNo,\r\n1,x,BAP1-1" + QByteArray(kMaxIndexColumns - 3, ',') + "e\r\n"));
        PairIndex idx;
        QCOMPARE(loadPairIndex(columnsPath, indexPath, idx).error, QString());
        QCOMPARE(idx.table.columns(), kMaxIndexColumns);
        QCOMPARE(idx.table.cell(1, kMaxIndexColumns - 1), u"e"_s);
        QList<IndexColumn> wide = defaultIndexColumns();
        // Adds temporary columns until there is one more than kMaxIndexColumns.
        while (wide.size() <= kMaxIndexColumns)
            wide.append({80, u"tempK"_s + QString::number(wide.size()), u"項目"_s});
        QVERIFY(writeBytes(columnsPath, fileOf(indexColumnLines(wide))));
        // A list one column too wide fails with the column-list message.
        QCOMPARE(readIndexColumns(columnsPath).error, indexColumnsReadFailedMessage(columnsPath));
        // Exactly kMaxIndexColumns columns are accepted.
        QVERIFY(writeBytes(columnsPath, fileOf(indexColumnLines(wide.mid(0, kMaxIndexColumns)))));
        QCOMPARE(readIndexColumns(columnsPath).error, QString());
        QVERIFY(QFile::remove(columnsPath));
        QVERIFY(QFile::remove(indexPath));
    }

    // An index definition without its pair-code column names no page: it cannot be read, and neither
    // the index nor its columns are written over. One cut off after that column is read as it is.
    void indexColumnsNeedThePairCode_data()
    {
        QTest::addColumn<int>("columns"); // of the six default ones, from the first
        QTest::addColumn<bool>("readable");
        QTest::newRow("cut off before wcod") << 2 << false;
        QTest::newRow("no column") << 0 << false;
        QTest::newRow("cut off after wcod") << 3 << true;
        QTest::newRow("all six") << 6 << true;
    }
    void indexColumnsNeedThePairCode()
    {
        QFETCH(int, columns);
        QFETCH(bool, readable);
        const QString columnsPath = m_dir.filePath(QStringLiteral("xColumList.ini"));
        const QString indexPath = m_dir.filePath(QStringLiteral("Pair.idx"));
        // Keeps the first columns default columns. The pair-code column wcod is third, so two
        // columns stop just before it.
        QVERIFY(writeBytes(columnsPath, fileOf(indexColumnLines(defaultIndexColumns().mid(0, columns)))));
        const QByteArray index = fileOf({QStringLiteral("No,ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,"),
                                         QStringLiteral("1,桜,BAP1-1,,,,"), QStringLiteral("2,,,,,,")});
        QVERIFY(writeBytes(indexPath, index));
        PairIndex idx;
        const IndexLoad load = loadPairIndex(columnsPath, indexPath, idx);
        if (readable) {
            QCOMPARE(load.error, QString());
            // With wcod present, the pair code of row 1 is read from the index.
            QCOMPARE(idx.pairCode(1), QStringLiteral("BAP1-1"));
            return;
        }
        const QString expected = indexColumnsReadFailedMessage(columnsPath);
        QCOMPARE(load.error, expected);
        // The failure is kept in readError, and that is why the save below is refused.
        QCOMPARE(idx.readError, expected);
        QCOMPARE(readIndexColumns(columnsPath).error, expected);
        QCOMPARE(savePairIndex(indexPath, idx), expected);
        // The index file keeps its original bytes.
        QCOMPARE(readBytes(indexPath), index);
    }

    void makeNewCode_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("doubled");
        QTest::newRow("empty") << QStringList() << 1 << QString();
        QTest::newRow("gap") << QStringList{u"BAP1-1"_s, u"BAP1-2"_s, u"BAP1-4"_s} << 3 << QString();
        QTest::newRow("no gap") << QStringList{u"BAP1-3"_s, u"BAP1-1"_s, u"BAP1-2"_s} << 4 << QString();
        QTest::newRow("doubled") << QStringList{u"BAP1-1"_s, u"BAP1-2"_s, u"BAP1-2"_s, u"BAP1-3"_s} << 0
                                 << QStringLiteral("2");
        QTest::newRow("doubled highest") << QStringList{u"BAP1-1"_s, u"BAP1-2"_s, u"BAP1-2"_s} << 3 << QString();
        QTest::newRow("free rows and others")
            << QStringList{u"BAP1-1"_s, u""_s, u"XXP1-2"_s, u"BAP1-x"_s} << 2 << QString();
    }
    void makeNewCode()
    {
        QFETCH(QStringList, codes);
        QFETCH(int, page);
        QFETCH(QString, doubled);
        PairIndex idx;
        idx.clear();
        // The header, one row per code, and one free row.
        idx.table.setRowCount(int(codes.size()) + 2);
        for (qsizetype i = 0; i < codes.size(); ++i)
            idx.table.setCell(int(i + 1), 2, codes[i]);
        // Both modes must give the same page number; only the wording of a duplicate message
        // differs.
        for (bool fromIndex : {true, false}) {
            const NewPageNumber n = idx.MakeNewCode(QStringLiteral("BA"), fromIndex);
            // Traced rows: no codes gives 1. Codes 1, 2 and 4 give the gap 3. Codes 3, 1 and 2 in
            // any order give 4. Empty codes, other prefixes and non-numbers are ignored. A doubled
            // 2 below the highest code gives 0 and the error, while a doubled highest code gives
            // the next number without an error.
            QCOMPARE(n.page, page);
            if (doubled.isEmpty())
                QVERIFY(n.error.isEmpty());
            else
                QCOMPARE(n.error, QStringLiteral("ペアコード ") + doubled +
                                      (fromIndex ? QStringLiteral(" が重複しました。重複行を削除して下さい。")
                                                 : QStringLiteral(" が重複しました。［ペアリング記録．．．ファイル．．"
                                                                  "．記録ページを選ぶ］を行って下さい。")));
        }
    }

    void counts()
    {
        PairIndex idx;
        idx.clear();
        idx.table.setRowCount(6);
        // Rows 1 to 5: codes in column 2 and dissolution dates in column 4.
        const QStringList codes{u"BAP1-4"_s, u""_s, u"BAP1-123456"_s, u"BAP1-9"_s, u""_s};
        const QStringList ends{u""_s, u""_s, u"2024.01.01"_s, u""_s, u""_s};
        for (int r = 1; r <= 5; ++r) {
            idx.table.setCell(r, 2, codes[r - 1]);
            idx.table.setCell(r, 4, ends[r - 1]);
        }
        // The last row holding a code is row 4; row 5 is empty.
        QCOMPARE(idx.getIndexMax(), 4);
        QCOMPARE(idx.getPairCodeMax(), 9); // six digits are no page number
        // Rows 1 and 4 have a code and no end date; row 3 is ended.
        QCOMPARE(idx.getUsePairCount(), 2);
        // Row 5 is already the single free row after the last used one, so the row count stays 6.
        idx.keepOneFreeRow();
        QCOMPARE(idx.table.rows(), 6);
    }

    // Saving a page writes its row: the four fixed columns, then columns titled as a slot caption or a
    // results-table column (full-width spaces count as two blanks, ends trimmed).
    void pageRow()
    {
        PairIndex idx;
        QList<IndexColumn> columns = defaultIndexColumns();
        // The title has a leading full-width space and a trailing space. After trimming it matches
        // caption 13, which is given two leading ASCII spaces below.
        columns.append({80, QStringLiteral("tmp1"), QStringLiteral("　足環 ")});
        columns.append({80, QStringLiteral("tmp2"), QStringLiteral("ケージ種類")});
        columns.append({80, QStringLiteral("tmp3"), QStringLiteral("孵化年月日")});
        columns.append({80, QStringLiteral("tmp4"), QStringLiteral("メモ")});
        // The index starts empty with the default columns plus the four extra ones.
        idx.clear(columns);
        const QString path = m_dir.filePath(QStringLiteral("BAP1-3.Txt"));
        QVERIFY(writeBytes(path, fileOf(currentPage())));
        PairPage page;
        QVERIFY(readPage(path, page).ok);
        page.captions[12] = QStringLiteral("  足環");
        // With row 2's cell 3 emptied, the search from the bottom finds row 1's "2024.05.20,夕方".
        page.results[2][3] = QString(); // the last filled cell is looked for from the bottom
        const QStringList titles{QStringLiteral(" No"), QStringLiteral("産卵年月日"), QStringLiteral("産卵数"),
                                 QStringLiteral("孵化年月日")};
        // Passing false writes to the given row 3, and the row number is returned. The expected
        // cells are: number, name, code and formation date, an empty dissolution date and fNo,
        // text 13, the cage kind, the last hatch date, and the memo joined with CR LF.
        QCOMPARE(idx.writePageRow(page, 3, false, titles), 3);
        QCOMPARE(idx.table.row(3),
                 QStringList({u"3"_s, u"桜ペア"_s, u"BAP1-3"_s, u"2024.04.01"_s, u""_s, u""_s, u"青"_s, u"籠"_s,
                              u"2024.05.20,夕方"_s, u"よく鳴く\r\n二羽とも元気"_s}));
        // The header cells are filled as well, without the leading space of " No".
        QCOMPARE(idx.table.cell(0, 0), QStringLiteral("No"));
        QCOMPARE(idx.table.cell(0, 1), QStringLiteral("ペア名称"));
        // By pair code in cage order: the row that holds the code.
        page.setText(SlotPairName, QStringLiteral("新"));
        // Passing true finds the row by pair code, so row 3 is used even though 1 is given.
        // Passing false writes to row 1.
        QCOMPARE(idx.writePageRow(page, 1, true, titles), 3);
        QCOMPARE(idx.table.cell(3, 1), QStringLiteral("新"));
        QCOMPARE(idx.writePageRow(page, 1, false, titles), 1);
    }

    // --- pColumList.ini ---

    void columnFileRoundTrip()
    {
        // The mid subdirectory does not exist before the write.
        const QString path = m_dir.filePath(QStringLiteral("mid/pColumList.ini"));
        // The defaults for big 6 without live bearing, the bird layout in defaultColumns.
        PairColumnFile file = defaultPairColumnFile(6, false);
        file.controls[12].visible = true; // caption 13 in use
        // The first geometry value is the left position, as the older-layout test reads it.
        file.controls[12].geometry = {19, 200, 80, 21};
        // Adds one new results column, making twelve in all.
        file.columns.append(newResultColumn(file.columns));
        QVERIFY(writePairColumnFile(path, file).isEmpty());
        const QByteArray bytes = readBytes(path);
        // The target starts from different defaults, so the equality shows the read set every
        // field.
        PairColumnFile read = defaultPairColumnFile(0, true);
        QVERIFY(readPairColumnFile(path, {}, read).error.isEmpty());
        QCOMPARE(read, file);
        QVERIFY(writePairColumnFile(path, read).isEmpty());
        QCOMPARE(readBytes(path), bytes);
        // A version line, 6 counts, 57 control records of five lines, 2 heights, and twelve
        // columns of 13 lines each.
        QCOMPARE(pairColumnLines(file).size(), 1 + 6 + 57 * 5 + 2 + 12 * 13);
    }

    // Older layouts: no version line; at '0' no counts either and four lines after the ninth box; no
    // upper-part height when position 2 of subFlags is '0'.
    void olderColumnFiles_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("upper");
        QTest::newRow("2") << QStringLiteral("2") << true;
        QTest::newRow("1 without upper height") << QStringLiteral("1") << false;
        QTest::newRow("0") << QStringLiteral("0") << true;
    }
    void olderColumnFiles()
    {
        QFETCH(QString, level);
        QFETCH(bool, upper);
        QStringList lines;
        // Level 0 files have no count lines.
        const bool counts = level != u"0";
        if (counts)
            lines << u"2"_s << u"12"_s << u"9"_s << u"2"_s << u"1"_s << u"1"_s;
        // Each control record is five lines: the left position, three other numbers, and the name.
        auto record = [&lines](int left, const QString& name) {
            lines << QString::number(left) << u"5"_s << u"60"_s << u"21"_s << name;
        };
        // Twelve label records with left positions 1 to 12.
        for (int s = 1; s <= 12; ++s)
            record(s, QStringLiteral("Label%1").arg(s));
        for (int s = 1; s <= 9; ++s) {
            // Nine edit records, the ninth named Edit11. Level 0 puts four extra lines after it,
            // which must be skipped.
            record(100 + s, QStringLiteral("Edit%1").arg(s == 9 ? 11 : s));
            if (s == 9 && !counts)
                lines << u"x"_s << u"y"_s << u"z"_s << u"w"_s;
        }
        record(200, u"Image1"_s);
        record(201, u"Image2"_s);
        record(202, u"ComboBox1"_s);
        // The "notUse" prefix marks that control as hidden.
        record(203, u"notUse ComboBox2"_s);
        record(204, u"Bevel1"_s);
        record(205, u"Memo1"_s);
        // The panel height, followed only when upper is true by the upper-part height.
        lines << u"230"_s;
        if (upper)
            lines << u"470"_s;
        // Two default results columns, each written as 13 lines.
        const QList<ResultColumn> expectedColumns = defaultResultColumns(6, false).mid(0, 2);
        for (const ResultColumn& c : expectedColumns)
            lines << QString::number(c.width) << c.kind << c.title << c.print << c.colour << c.dateFlag << c.inputMode
                  << u"0"_s << u"0"_s << u"0"_s << QString::number(c.numeric) << u"0"_s << u"0"_s;
        const QString path = m_dir.filePath(QStringLiteral("pColumList.ini"));
        QVERIFY(writeBytes(path, fileOf(lines)));
        PairColumnFile file = defaultPairColumnFile(6, false);
        PairColumnFormat format{level[0], upper};
        QVERIFY(readPairColumnFile(path, format, file).error.isEmpty());
        // Label s lands in controls[s-1].
        QCOMPARE(file.controls[0].geometry.left, 1);
        QCOMPARE(file.controls[11].geometry.left, 12);
        // Edits are placed by slot from index 25, so Edit11 is at 35, and its left value of 109
        // comes from the ninth edit record.
        QCOMPARE(file.controls[25 + 10].geometry.left, 109); // Edit11
        // Image1 is at 50, ComboBox1 at 52, ComboBox2 at 53 and Memo1 at 55.
        QCOMPARE(file.controls[50].geometry.left, 200);
        QCOMPARE(file.controls[52].geometry.left, 202);
        QVERIFY(!file.controls[53].visible);
        QCOMPARE(file.controls[55].geometry.left, 205);
        QCOMPARE(file.panelHeight, 230);
        // Without the upper-height line the upper part gets 459.
        QCOMPARE(file.upperHeight, upper ? 470 : 459);
        // The results columns read match the two written.
        QCOMPARE(file.columns, expectedColumns);
    }

    void damagedColumnFile_data()
    {
        QTest::addColumn<QStringList>("lines");
        const QStringList full = pairColumnLines(defaultPairColumnFile(6, false));
        // Five lines short, which ends inside the last column's 13 lines.
        QTest::newRow("cut inside the last column") << full.mid(0, full.size() - 5);
        // Counts whose sum wraps round to one record, followed by a file of that shape.
        QTest::newRow("counts beyond a number")
            << full.mid(0, 1) + QStringList{u"2147483647"_s, u"2147483647"_s, u"2"_s, u"0"_s, u"0"_s, u"0"_s} +
                   full.mid(7, 5) + full.mid(7 + 5 * kControlCount);
        // A negative first count, followed by a file of the same one-record shape.
        QTest::newRow("negative count") << full.mid(0, 1) +
                                               QStringList{u"-1"_s, u"2"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s} +
                                               full.mid(7, 5) + full.mid(7 + 5 * kControlCount);
    }

    void damagedColumnFile()
    {
        QFETCH(QStringList, lines);
        const QString path = m_dir.filePath(QStringLiteral("pColumList.ini"));
        QVERIFY(writeBytes(path, fileOf(lines)));
        PairColumnFile file = defaultPairColumnFile(6, false);
        // panelHeight is set to a value no default has, so any partial overwrite would show in the
        // comparison below.
        file.panelHeight = 1;
        const PairColumnFile before = file;
        QCOMPARE(readPairColumnFile(path, {}, file).error,
                 QStringLiteral("カラムデータ読込に失敗しました。画面の配置を初期値に戻します。"));
        // A failed read leaves the whole file structure as it was before the call.
        QCOMPARE(file, before);
    }

    void defaultColumns_data()
    {
        QTest::addColumn<int>("big");
        QTest::addColumn<bool>("live");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("cageKind");
        // big selects the animal kind and live selects live bearing. Each row lists the eleven
        // default column titles and caption 9.
        QTest::newRow("birds") << 6 << false << QStringList{u" No"_s,    u"抱卵開始日"_s, u"産卵数"_s, u"孵化年月日"_s,
                                                            u"孵化数"_s, u"巣立年月日"_s, u"巣立数"_s, u"親分年月日"_s,
                                                            u"兄弟数"_s, u"備考"_s,       u"登録"_s}
                               << QStringLiteral("ケージ種類");
        QTest::newRow("insects") << 3 << false
                                 << QStringList{u" No"_s,    u"産卵年月日"_s, u"産卵数"_s, u"孵化年月日"_s,
                                                u"孵化数"_s, u"蛹化年月日"_s, u"蛹化数"_s, u"羽化年月日"_s,
                                                u"兄弟数"_s, u"備考"_s,       u"登録"_s}
                                 << QStringLiteral("ケース種類");
        QTest::newRow("fish") << 0 << false << QStringList{u" No"_s,    u"産卵年月日"_s, u"産卵数"_s, u"孵化年月日"_s,
                                                           u"孵化数"_s, u"予備年月日"_s, u"予備数"_s, u"親分年月日"_s,
                                                           u"兄弟数"_s, u"備考"_s,       u"登録"_s}
                              << QStringLiteral("水槽種類");
        QTest::newRow("live-bearing") << 1 << true
                                      << QStringList{u" No"_s,    u"交配年月日"_s, u"予備数"_s, u"出産年月日"_s,
                                                     u"出産数"_s, u"予備年月日"_s, u"予備数"_s, u"親分年月日"_s,
                                                     u"兄弟数"_s, u"備考"_s,       u"登録"_s}
                                      << QStringLiteral("ケージ種類");
    }
    void defaultColumns()
    {
        QFETCH(int, big);
        QFETCH(bool, live);
        QFETCH(QStringList, titles);
        QFETCH(QString, cageKind);
        const QList<ResultColumn> columns = defaultResultColumns(big, live);
        QStringList got;
        for (const ResultColumn& c : columns)
            got.append(c.title);
        QCOMPARE(got, titles);
        QCOMPARE(defaultSlotCaption(9, big), cageKind);
        // Column 2 is numeric kind 2, column 3 is a date column, and column 9 has input mode 1 and
        // width 200.
        QCOMPARE(columns[2].numeric, 2);
        QCOMPARE(columns[3].dateFlag, QStringLiteral("1"));
        QCOMPARE(columns[9].inputMode, QStringLiteral("1"));
        QCOMPARE(columns[9].width, 200);
        // The hatch-date column's kind is fixed, and the count column's kind is not.
        QVERIFY(isFixedResultKind(columns[3].kind) && !isFixedResultKind(columns[2].kind));
    }

    void newColumn()
    {
        QList<ResultColumn> columns = defaultResultColumns(6, false);
        // A new column is named after the number of temporary columns already present: none gives
        // tempK0 and 項目0.
        ResultColumn a = newResultColumn(columns);
        QCOMPARE(a.kind, QStringLiteral("tempK0"));
        QCOMPARE(a.title, QStringLiteral("項目0"));
        columns.append(a);
        columns.append(newResultColumn(columns));
        // With tempK0 present, the next one is tempK1.
        QCOMPARE(columns.last().kind, QStringLiteral("tempK1"));
    }

    // A failed write keeps the old file and gives the file's message.
    void writeFailures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("Pair.idx") << QStringLiteral("Pair.idx")
                                  << QStringLiteral("「ペアリングIndex」 ファイル保存に失敗しました。");
        QTest::newRow("xColumList.ini")
            << QStringLiteral("xColumList.ini")
            << QStringLiteral("カラムデータ保存に失敗しました。マシンを再起動してからもう一度トライして下さい。");
        QTest::newRow("pColumList.ini")
            << QStringLiteral("pColumList.ini")
            << QStringLiteral("カラムデータ保存に失敗しました。マシンを再起動してからもう一度トライして下さい。");
    }
    void writeFailures()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        const QString path = m_dir.filePath(file);
        // The old content that a failed write must leave in place.
        QVERIFY(writeBytes(path, "old\r\n"));
        PairIndex idx;
        idx.clear();
        // Fault::Sync makes safe_write fail, so each save must report its own message.
        safe_write::setFault(safe_write::Fault::Sync);
        QString error;
        if (file == u"Pair.idx"_s)
            error = savePairIndex(path, idx);
        else if (file == u"xColumList.ini"_s)
            error = writeIndexColumns(path, idx.columns);
        else
            error = writePairColumnFile(path, defaultPairColumnFile(6, false));
        // The fault is reset before the comparisons, because a failing QCOMPARE returns at once
        // and would leave it set for the later tests.
        safe_write::setFault(safe_write::Fault::None);
        QCOMPARE(error, message);
        // The old bytes are still there.
        QCOMPARE(readBytes(path), QByteArray("old\r\n"));
    }

    // --- pEditList.ini and the memory boxes ---

    void editLinks()
    {
        // The small subdirectory does not exist, so the read finds nothing.
        const QString path = m_dir.filePath(QStringLiteral("small/pEditList.ini"));
        EditLinksRead read = readEditLinks(path);
        QVERIFY(!read.found);
        // The first call adds the two default links and returns true. A second call adds nothing
        // and returns false.
        QVERIFY(addDefaultEditLinks(read.lines));
        QVERIFY(!addDefaultEditLinks(read.lines));
        // Each link is three names joined by "&".
        QCOMPARE(read.lines, QStringList({u"eblEdit4&pLabel3&eblEdit3"_s, u"eblEdit6&pLabel5&eblEdit5"_s}));
        QVERIFY(writeEditLinks(path, read.lines).isEmpty());
        // Written as lines ended by CR LF, creating the subdirectory.
        QCOMPARE(readBytes(path), QByteArray("eblEdit4&pLabel3&eblEdit3\r\neblEdit6&pLabel5&eblEdit5\r\n"));
        QCOMPARE(parseEditLink(read.lines[1]), (EditLink{u"eblEdit6"_s, u"pLabel5"_s, u"eblEdit5"_s}));
        // Old names gain the ebl and p prefixes, so Edit4&Label13&Edit13 becomes
        // eblEdit4&pLabel13&eblEdit13. Lines that already have the prefixes are unchanged.
        QCOMPARE(upgradedEditLinks({u"Edit4&Label13&Edit13"_s, u"eblEdit6&pLabel5&eblEdit5"_s}),
                 QStringList({u"eblEdit4&pLabel13&eblEdit13"_s, u"eblEdit6&pLabel5&eblEdit5"_s}));
        // Writing an empty list removes the file instead of leaving an empty one.
        QVERIFY(writeEditLinks(path, {}).isEmpty());
        QVERIFY(!QFileInfo::exists(path));
    }

    void memoryBoxes()
    {
        const QString path = m_dir.filePath(QStringLiteral("mid/MemoryBox/wbik.par"));
        // A missing box reads as an empty list.
        QVERIFY(readMemoryBox(path).isEmpty());
        // Writing an empty box creates no file.
        QVERIFY(writeMemoryBox(path, {}).isEmpty());
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(writeMemoryBox(path, {QStringLiteral("新しい"), QStringLiteral("古い")}).isEmpty());
        // The lines are written in the given order as CP932 with CR LF, and are read back in that
        // order.
        QCOMPARE(readBytes(path), sjis(QStringLiteral("新しい\r\n古い\r\n")));
        QCOMPARE(readMemoryBox(path), QStringList({QStringLiteral("新しい"), QStringLiteral("古い")}));
    }

private:
    // One temporary directory serves the whole run. QTemporaryDir removes it by default when the
    // test object is destroyed.
    QTemporaryDir m_dir;
};

// The tests run with a QCoreApplication and no GUI. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPairFiles)
#include "test_pair_files.moc"
