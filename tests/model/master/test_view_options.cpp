/*
 * Tests the master view rules: memory box files, hiding rows and renumbering the rest, reading
 * pair dates from the pair index, cell colours, reservation marks, and the sale schedule and its
 * reminder. Most tests build a Master, a CellTable shaped by the default column set with caption
 * row 0. They fill its cells through the positions findColumnPositions resolves and pass table,
 * positions and, where needed, a flag string from flagsWith to the view_options function under
 * test. File tests write bytes through sjis, with CR LF line ends, into a temporary directory and
 * compare what is read or written back. Date calls take a date mode, 0 for Western dates and 1 for
 * era dates, as the test rows name them.
 */
#include "model/master/master_file.h"
#include "model/pairing/pair_index_lookup.h"
#include "model/core/settings_files.h"
#include "model/core/text_file.h"
#include "model/master/view_options.h"
#include "model/grid/cell_table.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace test_support;
namespace vo = view_options;

// The view rules of the master: memory box files, hidden rows, cell colours, reservation marks, the
// sales and shipping schedule and its reminder.
class TestViewOptions : public QObject
{
    Q_OBJECT

    // A master with the default columns and one row per given (breed, code, sold to, history, own pair).
    struct Master
    {
        // columns must stay declared before pos and table: pos is computed from columns, and
        // members are initialised in declaration order.
        ColumnDefs columns = buildDefaultColumns(96);
        ColumnPositions pos = findColumnPositions(columns);
        CellTable table;
        explicit Master(int rows)
        {
            // No rows at first, just the column count of the default set; one extra row is then
            // added so that row 0 is the caption and rows 1 to n hold data.
            table.reset({}, int(columns.size()));
            table.setRowCount(rows + 1);
            table.clearData();
        }
        // Writes the code, sold-to, history and own-pair cells of row r; omitted arguments write
        // empty text.
        void setRow(int r, const QString& code, const QString& soldTo = {}, const QString& history = {},
                    const QString& ownPair = {})
        {
            table.setCell(r, pos.wcod(), code);
            table.setCell(r, pos.whsk(), soldTo);
            table.setCell(r, pos.whis(), history);
            table.setCell(r, pos.wmco(), ownPair);
        }
        // Column 0 of every data row, top down, skipping the caption.
        QStringList numbers() const
        {
            QStringList n;
            for (int r = 1; r < table.rows(); ++r)
                n.append(table.cell(r, 0));
            return n;
        }
    };

    // Builds a flag string of 29 '0' characters with '1' set at each given position through
    // setFlag.
    static QString flagsWith(std::initializer_list<int> on)
    {
        QString flags(29, u'0');
        for (int p : on)
            setFlag(flags, p, u'1');
        return flags;
    }

private slots:
    void memoryBoxRegistration()
    {
        QTemporaryDir dir;
        // The path is the base folder, the two given folder names, a MemoryBox folder, and the
        // last name with .ini.
        const QString path =
            vo::memoryBoxPath(dir.path(), QStringLiteral("鳥類"), QStringLiteral("フィンチ"), QStringLiteral("wcl1"));
        QCOMPARE(path, dir.path() + QStringLiteral("/鳥類/フィンチ/MemoryBox/wcl1.ini"));
        // An empty value is refused with emptyValueMessage.
        QCOMPARE(vo::checkRegistration(path, QString()).refusal, vo::emptyValueMessage());

        // A missing file has no values; registering creates the folder and puts the newest value first.
        vo::RegistrationCheck first = vo::checkRegistration(path, QStringLiteral("白"));
        QVERIFY(first.refusal.isEmpty());
        // writeMemoryBox returns an error text, empty on success.
        QVERIFY(vo::writeMemoryBox(path, vo::withValueOnTop(first.values, QStringLiteral("白"))).isEmpty());
        const vo::RegistrationCheck second = vo::checkRegistration(path, QStringLiteral("茶"));
        QVERIFY(vo::writeMemoryBox(path, vo::withValueOnTop(second.values, QStringLiteral("茶"))).isEmpty());
        // After 白 and then 茶, the newer 茶 is the first line, each line ending in CR LF.
        QCOMPARE(readBytes(path), sjis(QStringLiteral("茶\r\n白\r\n")));

        // Registering a value already in the file is refused with a message naming it.
        QCOMPARE(vo::checkRegistration(path, QStringLiteral("白")).refusal,
                 QStringLiteral("白は過去に登録されています。"));
        QCOMPARE(vo::registerQuestion(QStringLiteral("黒"), QStringLiteral("色１")),
                 QStringLiteral("黒を「色１」へ登録します。"));

        // Empty lines of a hand-edited file are not values.
        QVERIFY(writeBytes(path, sjis(QStringLiteral("茶\r\n\r\n白\r\n"))));
        QCOMPARE(vo::readMemoryBox(path).values, QStringList({QStringLiteral("茶"), QStringLiteral("白")}));
        // withValueOnTop moves a value that is already present to the front rather than adding it
        // a second time.
        QCOMPARE(vo::withValueOnTop({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("b")),
                 QStringList({QStringLiteral("b"), QStringLiteral("a")}));
    }

    void hidingRows_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QList<int>>("hidden");
        // Rows: 1 sold, 2 plain, 3 dead, 4 in a current pairing, 5 of a past pairing, 6 sold and dead.
        QTest::newRow("sold") << flagsWith({14}) << QList<int>{1, 6};
        QTest::newRow("dead") << flagsWith({15}) << QList<int>{3, 6};
        QTest::newRow("current pairing") << flagsWith({16}) << QList<int>{4};
        QTest::newRow("past pairing") << flagsWith({17}) << QList<int>{5};
        QTest::newRow("all") << flagsWith({14, 15, 16, 17}) << QList<int>{1, 3, 4, 5, 6};
    }

    void hidingRows()
    {
        QFETCH(QString, flags);
        QFETCH(QList<int>, hidden);
        Master m(6);
        m.setRow(1, QStringLiteral("BB1-1"), QStringLiteral("山田"));
        m.setRow(2, QStringLiteral("BB1-2"));
        m.setRow(3, QStringLiteral("BB1-3"), {}, QStringLiteral("事故死"));
        m.setRow(4, QStringLiteral("BB1-4"), {}, {}, QStringLiteral("BBP1-1"));
        m.setRow(5, QStringLiteral("BB1-5"), {}, {}, QStringLiteral("BBP1-2"));
        m.setRow(6, QStringLiteral("BB1-6"), QStringLiteral("鈴木"), QStringLiteral("病死"));
        // BBP1-1 has a formed date and no dissolution date, so row 4, which pairs with it, counts
        // as current; BBP1-2 is dissolved, which makes row 5 past.
        const QList<pair_index::PairDates> pairs{
            {QStringLiteral("BBP1-1"), QStringLiteral("2024.01.10"), {}},
            {QStringLiteral("BBP1-2"), QStringLiteral("2023.03.01"), QStringLiteral("2023.09.01")}};
        // The last argument is the date mode; the pair dates are Western and the mode is 0, so no
        // warning arises.
        const vo::HidePlan plan = vo::planHiddenRows(m.table, m.pos, flags, pairs, 0);
        QCOMPARE(plan.hiddenRows, hidden);
        QVERIFY(plan.dateFormWarning.isEmpty());
        // Each flag used in the rows above counts as a hide condition.
        QVERIFY(vo::anyHideCondition(flags));
    }

    void visibleRowsAreNumberedWithoutGaps()
    {
        Master m(4);
        m.setRow(1, QStringLiteral("BB1-1"), QStringLiteral("山田"));
        m.setRow(2, QStringLiteral("BB1-2"));
        m.setRow(3, QStringLiteral("BB1-3"), QStringLiteral("山田"));
        m.setRow(4, QStringLiteral("BB1-4"));
        const vo::HidePlan plan = vo::planHiddenRows(m.table, m.pos, flagsWith({14}), {}, 0);
        QCOMPARE(plan.hiddenRows, (QList<int>{1, 3}));
        // Column 0 of the shown rows 2 and 4 is rewritten as 1 and 2, skipping hidden rows 1 and
        // 3.
        vo::renumberVisible(m.table, plan.hiddenRows);
        QCOMPARE(m.table.cell(2, 0), QStringLiteral("1"));
        QCOMPARE(m.table.cell(4, 0), QStringLiteral("2"));
        // Flags 13 and 18 are not hide conditions.
        QVERIFY(!vo::anyHideCondition(flagsWith({13, 18})));
    }

    // A formed date in the form opposite to the date mode yields a warning asking for all pairing
    // pages to be shown; an empty date yields none.
    void pairingDatesInTheOtherForm_data()
    {
        QTest::addColumn<int>("dateMode");
        QTest::addColumn<QString>("formed");
        QTest::addColumn<QString>("warning");
        const QString era = QStringLiteral("ペアリングページの年月日が西暦になっています。\r"
                                           "全てのペアリングページを表示してみてください。");
        const QString western = QStringLiteral("ペアリングページの年月日が和暦になっています。\r"
                                               "全てのペアリングページを表示してみてください。");
        QTest::newRow("era mode, Western page") << 1 << QStringLiteral("2024.01.10") << era;
        QTest::newRow("era mode, era page") << 1 << QStringLiteral("R06.01.10") << QString();
        QTest::newRow("Western mode, era page") << 0 << QStringLiteral("R06.01.10") << western;
        QTest::newRow("Western mode, no date") << 0 << QString() << QString();
    }

    void pairingDatesInTheOtherForm()
    {
        QFETCH(int, dateMode);
        QFETCH(QString, formed);
        QFETCH(QString, warning);
        Master m(1);
        m.setRow(1, QStringLiteral("BB1-1"), {}, {}, QStringLiteral("BBP1-1"));
        const vo::HidePlan plan =
            vo::planHiddenRows(m.table, m.pos, flagsWith({16}), {{QStringLiteral("BBP1-1"), formed, {}}}, dateMode);
        QCOMPARE(plan.dateFormWarning, warning);
        // The warning does not stop row 1 from being hidden as part of a current pairing.
        QCOMPARE(plan.hiddenRows, QList<int>{1});
    }

    // readPairDates locates the dissolution, code and formed columns of Pair.idx through the order
    // given in xColumList.ini.
    void pairDatesFollowTheIndexColumns()
    {
        QTemporaryDir dir;
        // Columns moved: the dissolution date before the pair code.
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("xColumList.ini")),
                           sjis(QStringLiteral("Ver279\r\n46\r\nwnum\r\n No\r\n90\r\nwyme\r\nペア解散日\r\n"
                                               "90\r\nwcod\r\nペアコード\r\n90\r\nwyms\r\nペア結成日\r\n"))));
        // Data rows 3 and 4 have no pair code, row 4 being cut short, and are left out, which
        // leaves two pairs.
        QVERIFY(
            writeBytes(dir.filePath(QStringLiteral("Pair.idx")),
                       sjis(QStringLiteral("No,ペア解散日,ペアコード,ペア結成日,\r\n1,2024.02.01,BBP1-1,2023.05.01,\r\n"
                                           "2,,BBP1-2,R06.01.10,\r\n3,,,,\r\n4,\r\n"))));
        const pair_index::PairDateList list = pair_index::readPairDates(dir.path());
        QVERIFY(list.error.isEmpty());
        QCOMPARE(list.pairs.size(), 2);
        QCOMPARE(list.pairs[0].code, QStringLiteral("BBP1-1"));
        QCOMPARE(list.pairs[0].dissolved, QStringLiteral("2024.02.01"));
        // Dates are kept as written, era form included.
        QCOMPARE(list.pairs[1].formed, QStringLiteral("R06.01.10"));
        QVERIFY(list.pairs[1].dissolved.isEmpty());
    }

    // colorFromNumber and numberFromColor undo each other on the reserved colour; -1 stands for no
    // colour in both directions.
    void colourNumbers()
    {
        QCOMPARE(vo::colorFromNumber(vo::kReservedColor), QColor(243, 197, 204));
        QCOMPARE(vo::numberFromColor(QColor(243, 197, 204)), vo::kReservedColor);
        QVERIFY(!vo::colorFromNumber(-1).isValid());
        QCOMPARE(vo::numberFromColor(QColor()), -1);
        // columnColor reads only numeric text; a colour name gives an invalid colour.
        QVERIFY(!vo::columnColor(QStringLiteral("clWhite")).isValid());
        QCOMPARE(vo::columnColor(QStringLiteral("16768956")), vo::colorFromNumber(16768956));
    }

    void cellColours_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QColor>("bg");
        QTest::addColumn<QColor>("fg");
        const QColor sold = vo::colorFromNumber(16768956);
        const QColor dead = vo::colorFromNumber(13092807);
        const QColor base(Qt::white);
        const QColor text(Qt::black);
        QTest::newRow("sold") << 1 << 1 << sold << text;
        QTest::newRow("dead and sold: dead wins") << 2 << 1 << dead << text;
        QTest::newRow("plain") << 3 << 1 << base << text;
        // A column colour takes precedence over the sold row colour.
        QTest::newRow("coloured column over the row colour") << 1 << 4 << QColor(0, 255, 0) << text;
        // A marked row is drawn with a navy background and white text over its sold colour, row
        // number included.
        QTest::newRow("marked pair row") << 4 << 1 << QColor(0, 0, 128) << QColor(Qt::white);
        QTest::newRow("marked pair row number") << 4 << 0 << QColor(0, 0, 128) << QColor(Qt::white);
        // The reservation colour replaces the marked background, but the text stays white.
        QTest::newRow("reserved over the marked row")
            << 5 << 1 << vo::colorFromNumber(vo::kReservedColor) << QColor(Qt::white);
        // Row 0 keeps the starting colours, even in the coloured column 4.
        QTest::newRow("captions untouched") << 0 << 4 << base << text;
    }

    void cellColours()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QColor, bg);
        QFETCH(QColor, fg);
        // Row 1 is sold, row 2 sold and dead, row 3 plain, row 4 sold and marked, and row 5 marked
        // and reserved.
        Master m(5);
        m.setRow(1, QStringLiteral("BB1-1"), QStringLiteral("山田"));
        m.setRow(2, QStringLiteral("BB1-2"), QStringLiteral("山田"), QStringLiteral("死亡"));
        m.setRow(3, QStringLiteral("BB1-3"));
        m.setRow(4, QStringLiteral("BB1-4"), QStringLiteral("山田"));
        m.setRow(5, QStringLiteral("BB1-5"));
        // The trailing asterisk is the reservation mark, the same one addReservationMarks appends.
        m.table.setCell(5, m.pos.wbik(), QStringLiteral("予約*"));
        // The column colour is stored as number text, the form columnColor reads.
        m.columns[4].colour = QString::number(vo::numberFromColor(QColor(0, 255, 0)));
        vo::CellPaint paint;
        paint.optionFlags = flagsWith({7});
        paint.rowColors.fill(-1);
        // rowColors[0] serves sold rows and rowColors[1] dead rows, as the cases above show; -1
        // leaves an entry without a colour.
        paint.rowColors[0] = 16768956;
        paint.rowColors[1] = 13092807;
        paint.markedRow1 = 4;
        paint.markedRow2 = 5;
        paint.reservationColouring = true;
        QColor b(Qt::white);
        QColor f(Qt::black);
        // b and f are in-out: the starting white and black stay wherever no rule applies.
        vo::masterCellColours(m.table, m.columns, m.pos, paint, col, row, b, f);
        QCOMPARE(b, bg);
        QCOMPARE(f, fg);
    }

    void rowColoursNeedTheSwitchAndAColour()
    {
        Master m(1);
        m.setRow(1, QStringLiteral("BB1-1"), QStringLiteral("山田"), QStringLiteral("死亡"));
        vo::CellPaint paint;
        paint.rowColors.fill(-1);
        // Only the sold colour is set; the dead entry stays -1.
        paint.rowColors[0] = 16768956;
        QColor b(Qt::white), f(Qt::black);
        vo::masterCellColours(m.table, m.columns, m.pos, paint, 1, 1, b, f);
        QCOMPARE(b, QColor(Qt::white)); // optionFlags 7 off
        paint.optionFlags = flagsWith({7});
        vo::masterCellColours(m.table, m.columns, m.pos, paint, 1, 1, b, f);
        QCOMPARE(b, QColor(Qt::white)); // dead has no colour: not drawn in the sold colour either
    }

    void reservationMarksNeverReachTheFile()
    {
        QTemporaryDir dir;
        Master m(3);
        m.setRow(1, QStringLiteral("BB1-1"));
        m.setRow(2, QStringLiteral("BB1-2"));
        m.table.setCell(1, m.pos.wbik(), QStringLiteral("備考"));
        m.table.setCell(3, m.pos.wbik(), QStringLiteral("メモ*")); // a row without a code keeps its text
        // Returns the number of rows marked, one for each listed code found; row 2's empty remark
        // becomes just the mark.
        QCOMPARE(vo::addReservationMarks(m.table, m.pos, {QStringLiteral("BB1-1"), QStringLiteral("BB1-2")}), 2);
        QCOMPARE(m.table.cell(1, m.pos.wbik()), QStringLiteral("備考*"));
        // Stripping affects coded rows only, so the file keeps the remarks as typed, and row 3
        // keeps its own asterisk.
        vo::removeReservationMarks(m.table, m.pos);
        const QString path = dir.filePath(QStringLiteral("m.csv"));
        QVERIFY(writeMasterFile(path, m.table).isEmpty());
        CellTable back;
        loadMaster(path, m.columns, 0, back);
        QCOMPARE(back.cell(1, m.pos.wbik()), QStringLiteral("備考"));
        QCOMPARE(back.cell(2, m.pos.wbik()), QString());
        QCOMPARE(back.cell(3, m.pos.wbik()), QStringLiteral("メモ*"));
    }

    void saleSchedule()
    {
        Master m(5);
        // Only columns with saleDate set take part; the wkmd column starts without it.
        const int sale = m.pos.whmd();
        const int other = m.pos.wkmd();
        m.columns[sale].saleDate = 1;
        QVERIFY(vo::hasSaleDateColumn(m.columns));
        const QDate today(2024, 5, 1);
        m.table.setCell(1, sale, QStringLiteral("2024.04.30"));
        m.table.setCell(2, sale, QStringLiteral("2024.05.01"));
        m.table.setCell(3, sale, QStringLiteral("2024.05.08"));
        m.table.setCell(4, sale, QStringLiteral("2024.05.09"));
        m.table.setCell(5, other, QStringLiteral("2024.05.03")); // not a sale-date column
        // With today 2024-05-01 the window runs through 2024-05-08: row 1 is past, rows 2 and 3
        // fall inside, and row 4 is one day late.
        QCOMPARE(vo::saleSchedule(m.table, m.columns, 0, 2018, 20190501, today).rows, (QList<int>{2, 3}));
        // A row matching in two columns is listed twice.
        m.columns[other].saleDate = 1;
        m.table.setCell(2, other, QStringLiteral("2024.05.02"));
        // Rows come in row order, one entry per matching column: row 2 twice, then row 3, then row
        // 5 now that its column counts.
        QCOMPARE(vo::saleSchedule(m.table, m.columns, 0, 2018, 20190501, today).rows, (QList<int>{2, 2, 3, 5}));
    }

    void saleScheduleNone_data()
    {
        QTest::addColumn<int>("dateMode");
        QTest::addColumn<QString>("message");
        QTest::newRow("Western") << 0 << QStringLiteral("2024年05月08日までに販売する個体はありません。");
        // The message names the last day of the window, today plus seven days, in the form of the
        // date mode.
        QTest::newRow("era") << 1 << QStringLiteral("R06年05月08日までに販売する個体はありません。");
    }

    void saleScheduleNone()
    {
        QFETCH(int, dateMode);
        QFETCH(QString, message);
        Master m(1);
        m.columns[m.pos.whmd()].saleDate = 1;
        // A date one day past the window, in the form that matches the mode.
        m.table.setCell(1, m.pos.whmd(), dateMode == 1 ? QStringLiteral("R06.05.09") : QStringLiteral("2024.05.09"));
        const vo::SaleSchedule s = vo::saleSchedule(m.table, m.columns, dateMode, 2018, 20190501, QDate(2024, 5, 1));
        QVERIFY(s.rows.isEmpty());
        QCOMPARE(s.noneMessage, message);
    }

    void reminder_data()
    {
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<int>("dateMode");
        QTest::addColumn<QString>("message");
        const QString today = QStringLiteral("本日販売（発送）の個体があります。忘れないようご注意下さい。");
        const QString tomorrow = QStringLiteral("明日販売（発送）の個体があります。忘れないようご注意下さい。");
        // The first row dated today or tomorrow picks the message: row 1 is tomorrow, so the row
        // dated today after it is not reported.
        QTest::newRow("tomorrow before today")
            << QStringList{QStringLiteral("2024.05.02"), QStringLiteral("2024.05.01")} << 0 << tomorrow;
        // Row 1 is two days off and is passed over; row 2 is today.
        QTest::newRow("today") << QStringList{QStringLiteral("2024.05.03"), QStringLiteral("2024.05.01")} << 0 << today;
        QTest::newRow("era") << QStringList{QStringLiteral("R06.05.01")} << 1 << today;
        // A past date gives an empty string.
        QTest::newRow("none") << QStringList{QStringLiteral("2024.04.30")} << 0 << QString();
    }

    void reminder()
    {
        QFETCH(QStringList, dates);
        QFETCH(int, dateMode);
        QFETCH(QString, message);
        Master m(int(dates.size()));
        m.columns[m.pos.whmd()].saleDate = 1;
        for (int i = 0; i < dates.size(); ++i)
            m.table.setCell(i + 1, m.pos.whmd(), dates[i]);
        QCOMPARE(vo::saleReminder(m.table, m.columns, dateMode, 2018, 20190501, QDate(2024, 5, 1)), message);
    }

    // visiblePopupItems returns indexes into popupCaptions for the menu items that the flags let
    // through.
    void popupItemsFollowTheirSwitches()
    {
        QString flags(29, u'0');
        setFlag(flags, 17, u'1'); // 全ての子孫を捜す, listed twelfth in the menu
        setFlag(flags, 1, u'1');
        const QList<int> shown = vo::visiblePopupItems(flags);
        // With flags 1 and 17 set, fifteen items show; the item at index 11 is left out and the
        // one at index 12 stays.
        QCOMPARE(shown.size(), 15);
        QCOMPARE(vo::popupCaptions()[size_t(shown.first())], QStringLiteral("個体系統図"));
        QVERIFY(!shown.contains(11));
        QVERIFY(shown.contains(12));
    }

    void everyHelpContextHasAPage()
    {
        // Locates the help folder relative to the test fixtures.
        const QString helpDir = fixturePath(QStringLiteral("../../data/help"));
        for (int context : {10001, 10004, 10111, 10132, 10170, 10186, 10204, 10206}) {
            const QString page = vo::helpPageForContext(context);
            // Each context must map to a page that exists on disk; the failure message names the
            // context.
            QVERIFY2(!page.isEmpty() && QFileInfo::exists(helpDir + u'/' + page), qPrintable(QString::number(context)));
        }
        QVERIFY(QFileInfo::exists(helpDir + QStringLiteral("/download.html")));
        // A context outside the map gives no page.
        QVERIFY(vo::helpPageForContext(64).isEmpty());
    }
};

// Runs without a GUI application; the moc include supplies the Q_OBJECT code for a class defined
// in this .cpp.
QTEST_GUILESS_MAIN(TestViewOptions)
#include "test_view_options.moc"
