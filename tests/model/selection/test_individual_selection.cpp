/*
 * Tests IndividualSelection, the model behind the dialog that picks an animal from the master,
 * over a master of default columns and a three-pair index. Each test builds a Fixture, adds master
 * rows, sets the tag, caption and pairing context, and then calls load before anything else,
 * because the cursor, the hidden rows and the table copy all come from it. The tests check the
 * starting row, the refusal to open a pair for change, the checks checkChoice runs in order,
 * sorting the copy with its mapping back to master rows, and the reservation marks and row
 * colours, which change the copy while the master stays as it was.
 */
#include "model/master/open_class.h"
#include "model/master/view_options.h"
#include "model/pairing/pair_index.h"
#include "model/selection/individual_selection.h"

#include <QTest>

using namespace selection;
using namespace Qt::StringLiterals;

namespace {

// The expected messages are compared word for word with what load and checkChoice return;
// kHiddenMessage is the one load returns when the row the cursor should start on is hidden.
const QString kHiddenMessage = u"指定された個体は隠れて見えません。［表示．．．特定行を表示しない］をご利用下さい。"_s;
const QString kReuse = u"過去に繁殖を経験した個体が指定されました。もう一度使用しますか？"_s;
const QString kBreeding = u"指定された個体は現在繁殖中です。指定できません。"_s;
// The longer refusal used when a parent is being changed, against the shorter kBreeding of the
// reservation dialog.
const QString kBreedingPage =
    u"指定された個体は現在繁殖中です。指定できません。\rどうしても必要な場合はペアを解散してから指定して下さい。"_s;

// A master of the default columns and an index of three pairs: BAP1-1 and BAP1-3 breeding, BAP1-2
// dissolved.
struct Fixture
{
    // An empty DataRoot path, since the fixture fills the master and the index in memory only.
    OpenClass c{DataRoot(QString())};
    pairing::PairIndex index;

    Fixture()
    {
        c.columns = buildDefaultColumns(96);
        c.positions = findColumnPositions(c.columns);
        QStringList captions;
        for (const ColumnDef& d : c.columns)
            captions.append(d.caption);
        // Row 0 of the master holds the column captions, so animal rows start at 1 and the number
        // written in column 0 equals the row index.
        c.master.reset({captions}, int(c.columns.size()));
        // BAP1-2 alone has a dissolution date, so it counts as bred before, while BAP1-1 and
        // BAP1-3 count as breeding.
        QList<QStringList> rows{{u" No"_s, u"ペア名称"_s, u"ペアコード"_s, u"ペア結成日"_s, u"ペア解散日"_s, u"fNo"_s},
                                {u"1"_s, u"ペア1"_s, u"BAP1-1"_s, u"2024.01.01"_s, QString(), QString()},
                                {u"2"_s, u"ペア2"_s, u"BAP1-2"_s, u"2024.01.02"_s, u"2024.06.01"_s, QString()},
                                {u"3"_s, u"ペア3"_s, u"BAP1-3"_s, u"2024.01.03"_s, QString(), QString()}};
        index.setRows(rows, pairing::defaultIndexColumns());
    }
    const ColumnPositions& pos() const { return c.positions; }

    // A master row; returns its number.
    int animal(const QString& code, const QString& sex = {}, const QString& own = {}, const QString& parents = {})
    {
        // The new row's index is the old row count, for example 3 after the title and two animals,
        // and it is also the number written in column 0.
        const int r = c.master.rows();
        c.master.setRowCount(r + 1);
        c.master.setCell(r, 0, QString::number(r));
        c.master.setCell(r, pos().wcod(), code);
        c.master.setCell(r, pos().wsex(), sex);
        c.master.setCell(r, pos().wmco(), own);
        c.master.setCell(r, pos().wpco(), parents);
        return r;
    }
    // Rows BA1-1 .. BA1-n, males on odd numbers.
    void animals(int n)
    {
        // With animals(8) the code BA1-i lands on master row i, so a pairing that names BA1-5 and
        // BA1-6 points at rows 5 and 6.
        for (int i = 1; i <= n; ++i)
            animal(u"BA1-%1"_s.arg(i), i % 2 ? u"オス"_s : u"メス"_s);
    }
    QStringList column(const IndividualSelection& s, int col) const
    {
        QStringList cells;
        // The loop starts at 1 to skip the title row, giving one entry per animal in the copy's
        // current order.
        for (int r = 1; r < s.table.rows(); ++r)
            cells.append(s.table.cell(r, col));
        return cells;
    }
};

} // namespace

class TestIndividualSelection : public QObject
{
    Q_OBJECT

private slots:
    // Where the cursor starts: the caller's row, or the focused parent's row; the male or female flag
    // only when a parent is being changed.
    void startingRow_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("given");
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("male");
        QTest::addColumn<bool>("female");
        QTest::addColumn<QStringList>("messages");
        // The change, look and default captions choose the dialog's mode; in these rows only the
        // change caption sets chooseMale or chooseFemale.
        const QString change = changeCaption();
        const int none = int(ParentFocus::None), male = int(ParentFocus::Male), female = int(ParentFocus::Female);
        // Tag 78 starts on the given row even with a male focus, because the parent rule applies
        // only under the change caption.
        QTest::newRow("new reservation dialog")
            << 78 << defaultCaption() << male << 3 << QList<int>{} << 3 << false << false << QStringList();
        QTest::newRow("registration form")
            << 0 << defaultCaption() << none << 4 << QList<int>{} << 4 << false << false << QStringList();
        // A given row past the end of the eight-animal table falls back to row 1.
        QTest::newRow("row beyond the table")
            << 0 << defaultCaption() << none << 99 << QList<int>{} << 1 << false << false << QStringList();
        QTest::newRow("changing the male")
            << 0 << change << male << 1 << QList<int>{} << 5 << true << false << QStringList();
        QTest::newRow("changing the female")
            << 0 << change << female << 1 << QList<int>{} << 6 << false << true << QStringList();
        QTest::newRow("looking at the female")
            << 0 << lookCaption() << female << 1 << QList<int>{} << 6 << false << false << QStringList();
        // The focused male BA1-5 sits on hidden row 5, so the cursor stays on the given row 2 and
        // the hidden message is returned, while chooseMale is still set.
        QTest::newRow("hidden male") << 0 << change << male << 2 << QList<int>{5} << 2 << true << false
                                     << QStringList{kHiddenMessage};
        // The same case with nothing hidden: the cursor reaches the male's row 5.
        QTest::newRow("hidden rows shown")
            << 0 << change << male << 2 << QList<int>{} << 5 << true << false << QStringList();
    }
    void startingRow()
    {
        QFETCH(int, tag);
        QFETCH(QString, caption);
        QFETCH(int, focus);
        QFETCH(int, given);
        QFETCH(QList<int>, hidden);
        Fixture f;
        f.animals(8);
        IndividualSelection s(f.c, &f.index);
        s.tag = tag;
        s.caption = caption;
        s.pairing = {u"BAP1-3"_s, u"BA1-5"_s, u"BA1-6"_s, QString(), ParentFocus(focus)};
        // Hiding is switched on only when rows are listed, and both row arguments get the same
        // number.
        const QStringList messages = s.load(hidden, !hidden.isEmpty(), given, given);
        QTEST(s.currentRow, "row");
        QTEST(s.chooseMale, "male");
        QTEST(s.chooseFemale, "female");
        QTEST(messages, "messages");
        // The copy keeps the master's row count, title row included.
        QCOMPARE(s.table.rows(), f.c.master.rows());
        for (int r : hidden)
            QVERIFY(s.isHidden(r));
    }

    // The dissolved pair and the pair with registered young cannot be changed; looking is always allowed.
    void activationRefusal_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("pairCode");
        QTest::addColumn<QString>("dissolved");
        QTest::addColumn<QString>("refusal");
        const QString dissolvedText =
            u"このペアは解散されています。選択できません。\rまたは、ペア解散日を空白にして下さい。"_s;
        const QString youngText = u"自分の子供が個体マスターに登録されているので、このペアは変更できません。\r"
                                  "系統管理が崩れますので、新規ペア登録で対応して下さい。"_s;
        QTest::newRow("free pair") << changeCaption() << u"BAP1-3"_s << QString() << QString();
        QTest::newRow("dissolved") << changeCaption() << u"BAP1-3"_s << u"2024.05.01"_s << dissolvedText;
        // Dissolution is checked before young: BAP1-1 has young yet gets the dissolved text.
        QTest::newRow("dissolved, with young") << changeCaption() << u"BAP1-1"_s << u"2024.05.01"_s << dissolvedText;
        QTest::newRow("young registered") << changeCaption() << u"BAP1-1"_s << QString() << youngText;
        QTest::newRow("looking only") << lookCaption() << u"BAP1-1"_s << u"2024.05.01"_s << QString();
        // The rows without parents do not make a page without pair code one with young.
        QTest::newRow("no pair code") << changeCaption() << QString() << QString() << QString();
    }
    void activationRefusal()
    {
        QFETCH(QString, caption);
        QFETCH(QString, pairCode);
        QFETCH(QString, dissolved);
        Fixture f;
        f.animals(3);
        // BA1-4 names BAP1-1 in its wpco cell, so BAP1-1 has young in the master; no row names
        // BAP1-3.
        f.animal(u"BA1-4"_s, u"オス"_s, QString(), u"BAP1-1"_s);
        // A male with an empty wmco cell, a fitting choice whenever the pair may be changed.
        const int fits = f.animal(u"BA1-9"_s, u"オス"_s);
        IndividualSelection s(f.c, &f.index);
        s.caption = caption;
        s.pairing = {pairCode, QString(), QString(), dissolved, ParentFocus::Male};
        s.load({}, false, 1, 1);
        QFETCH(QString, refusal);
        QCOMPARE(s.activationRefusal(), refusal);
        // Until the dialog closes, Enter on a fitting male must not hand him to a pair that cannot change.
        const bool free = caption == changeCaption() && refusal.isEmpty();
        // Under the look caption the refusal is empty, yet checkChoice still cancels, because
        // Choose also needs the change caption.
        QCOMPARE(int(s.checkChoice(fits).kind), int(free ? Decision::Choose : Decision::Cancel));
    }

    // Confirming a row: every check in its order.
    void confirming_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("own");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("question");
        // The kinds are held as ints so the data rows can carry them; Stay is the kind every
        // refused or questioned row expects, Choose the kind of a row that passes every check.
        const int choose = Decision::Choose, stay = Decision::Stay, cancel = Decision::Cancel;
        const int male = int(ParentFocus::Male), female = int(ParentFocus::Female), none = int(ParentFocus::None);
        const QString change = changeCaption();
        const QString z; // empty
        QTest::newRow("looking never hands back")
            << 0 << lookCaption() << male << u"BA1-9"_s << z << z << cancel << z << z;
        QTest::newRow("row without code") << 0 << change << male << z << u"オス"_s << z << stay << z << z;
        // Tag 78: a wmco code whose pair has no dissolution date is refused with kBreeding.
        QTest::newRow("reservation: breeding")
            << 78 << defaultCaption() << none << u"BA1-9"_s << z << u"BAP1-1"_s << stay << kBreeding << z;
        // Tag 79 with the dissolved BAP1-2 asks kReuse instead of refusing.
        QTest::newRow("reservation: bred before")
            << 79 << defaultCaption() << none << u"BA1-9"_s << z << u"BAP1-2"_s << stay << z << kReuse;
        QTest::newRow("reservation: never bred")
            << 78 << defaultCaption() << none << u"BA1-9"_s << u"メス"_s << z << choose << z << z;
        for (const QString& female : {u"♀"_s, u"メス"_s, u"雌"_s})
            QTest::addRow("male wanted, %s", qPrintable(female))
                << 0 << change << male << u"BA1-9"_s << female << z << stay
                << u"メスが指定されました。選択できません。"_s << z;
        for (const QString& m : {u"♂"_s, u"オス"_s, u"雄"_s})
            QTest::addRow("female wanted, %s", qPrintable(m)) << 0 << change << female << u"BA1-9"_s << m << z << stay
                                                              << u"オスが指定されました。選択できません。"_s << z;
        // "♀ " with a trailing space matches none of the three female spellings, so the male is
        // chosen.
        QTest::newRow("sex compared as a whole cell")
            << 0 << change << male << u"BA1-9"_s << u"♀ "_s << z << choose << z << z;
        QTest::newRow("male fits") << 0 << change << male << u"BA1-9"_s << u"オス"_s << z << choose << z << z;
        QTest::newRow("already in this pair") << 0 << change << male << u"BA1-9"_s << u"オス"_s << u"BAP1-3"_s << stay
                                              << u"画面のペアリングに登録されています。"_s << z;
        QTest::newRow("breeding in another pair")
            << 0 << change << male << u"BA1-9"_s << u"オス"_s << u"BAP1-1"_s << stay << kBreedingPage << z;
        QTest::newRow("bred in a dissolved pair")
            << 0 << change << male << u"BA1-9"_s << u"オス"_s << u"BAP1-2"_s << stay << z << kReuse;
        // A wmco code the index does not hold, BAP1-7, is handled like a dissolved pair and asks
        // kReuse.
        QTest::newRow("pair code not in the index")
            << 0 << change << male << u"BA1-9"_s << u"オス"_s << u"BAP1-7"_s << stay << z << kReuse;
        // Under the default caption with no focus, sex is not checked, so a male passes.
        QTest::newRow("registration form: no sex check")
            << 0 << defaultCaption() << none << u"BA1-9"_s << u"オス"_s << z << choose << z << z;
    }
    void confirming()
    {
        QFETCH(int, tag);
        QFETCH(QString, caption);
        QFETCH(int, focus);
        QFETCH(QString, code);
        QFETCH(QString, sex);
        QFETCH(QString, own);
        Fixture f;
        f.animals(2);
        // The tested animal follows two others, on master row 3.
        const int row = f.animal(code, sex, own);
        IndividualSelection s(f.c, &f.index);
        s.tag = tag;
        s.caption = caption;
        // The page being changed is BAP1-3, so a wmco cell of BAP1-3 means the animal already
        // belongs to it.
        s.pairing = {u"BAP1-3"_s, u"BA1-1"_s, u"BA1-2"_s, QString(), ParentFocus(focus)};
        s.load({}, false, 1, 1);
        const Decision d = s.checkChoice(row);
        QTEST(int(d.kind), "kind");
        QTEST(d.refusal, "refusal");
        QTEST(d.question, "question");
    }

    // Codes sort by their number, ties keep the master order whatever was sorted before, empty rows stay
    // below; hidden rows, the master rows and the cursor follow; 元に戻す brings the master order back.
    void sortingTheCopy()
    {
        Fixture f;
        const int wcod = f.pos().wcod();
        const int wsex = f.pos().wsex();
        f.animal(u"BA1-2"_s, u"メス"_s);
        f.animal(u"BA1-10"_s, u"オス"_s);
        f.animal(QString());
        f.animal(u"BA1-9"_s, u"メス"_s);
        f.animal(u"BA1-1"_s, u"オス"_s);
        IndividualSelection s(f.c, &f.index);
        // Master row 4 (BA1-9) is hidden and the cursor is given row 2 (BA1-10).
        s.load({4}, true, 2, 1);
        QCOMPARE(s.currentRow, 2);

        // Codes compare by their number, putting BA1-9 before BA1-10, where text order would put
        // BA1-10 first.
        s.sort(wcod, false);
        QCOMPARE(f.column(s, wcod), (QStringList{u"BA1-1"_s, u"BA1-2"_s, u"BA1-9"_s, u"BA1-10"_s, QString()}));
        // masterRow maps a copy row to its master row: copy row 1 now holds BA1-1 from master row
        // 5, and copy row 5 holds the empty code from master row 3.
        QCOMPARE(s.masterRow(1), 5);
        QCOMPARE(s.masterRow(5), 3);
        // The cursor follows its animal from copy row 2 to row 4.
        QCOMPARE(s.currentRow, 4); // BA1-10
        QVERIFY(s.isHidden(3));    // BA1-9
        // In the numbering checked next, the hidden row 3 is not counted, so it and BA1-10 after
        // it both show 3 and the empty row shows 4.
        QVERIFY(!s.isHidden(4));
        // Visible rows are numbered 1, 2, 3 ... in their new order.
        QCOMPARE(f.column(s, 0), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"3"_s, u"4"_s}));

        // Ties in sex are broken by master order, not by the code order just shown.
        s.sort(wsex, false);
        // Ties by master order, not by the order shown: the males BA1-10 (row 2), BA1-1 (row 5), then the
        // females BA1-2, BA1-9.
        QCOMPARE(f.column(s, wcod), (QStringList{u"BA1-10"_s, u"BA1-1"_s, u"BA1-2"_s, u"BA1-9"_s, QString()}));

        // restoreOrder puts every row back on its master row, and the hidden row and the cursor
        // follow their animals back.
        s.restoreOrder();
        QCOMPARE(f.column(s, wcod), (QStringList{u"BA1-2"_s, u"BA1-10"_s, QString(), u"BA1-9"_s, u"BA1-1"_s}));
        for (int r = 1; r < s.table.rows(); ++r)
            QCOMPARE(s.masterRow(r), r);
        QVERIFY(s.isHidden(4));
        QCOMPARE(s.currentRow, 2);
        // The master itself never moved.
        QCOMPARE(f.c.master.cell(1, wcod), u"BA1-2"_s);
    }

    // A kept reservation dialog comes back in its order, on the same animal.
    void keptDialogKeepsItsPlace()
    {
        Fixture f;
        f.animal(u"BA1-3"_s);
        f.animal(u"BA1-1"_s);
        f.animal(u"BA1-2"_s);
        IndividualSelection s(f.c, &f.index);
        // With kKeptReservationTag, load keeps the sorted order and the animal under the cursor
        // across a reload.
        s.tag = kKeptReservationTag;
        s.load({}, false, 1, 1);
        s.sort(f.pos().wcod(), false);
        // Copy row 3 holds BA1-3, which is master row 1.
        s.currentRow = 3; // BA1-3
        f.animal(u"BA1-4"_s);
        // A reload after the master gained BA1-4 on row 4: the new animal shows up after BA1-3 in
        // the kept order.
        s.load({}, false, 1, 1);
        QCOMPARE(f.column(s, f.pos().wcod()), (QStringList{u"BA1-1"_s, u"BA1-2"_s, u"BA1-3"_s, u"BA1-4"_s}));
        // The cursor is still on BA1-3, copy row 3 and master row 1.
        QCOMPARE(s.currentRow, 3);
        QCOMPARE(s.masterRow(3), 1);
    }

    // Reserved animals get "*" in the copy's remarks only, and lose every "*" again.
    void reservationMarks()
    {
        Fixture f;
        f.animals(3);
        const int wbik = f.pos().wbik();
        // Master row 3 (BA1-3) already has a "*" inside its remark, which unmarkReserved strips as
        // well.
        f.c.master.setCell(3, wbik, u"予約*済"_s);
        IndividualSelection s(f.c, &f.index);
        s.load({}, false, 1, 1);
        // No list and an empty list both return the message and leave colouring off.
        QCOMPARE(s.markReserved(std::nullopt), view_options::noReservationsMessage());
        QCOMPARE(s.markReserved(QStringList()), view_options::noReservationsMessage());
        QVERIFY(!s.reservationColouring);
        // BA1-9 is not in the master and is skipped without a message; BA1-2 on row 2 gets "*".
        QCOMPARE(s.markReserved(QStringList{u"BA1-2"_s, u"BA1-9"_s}), QString());
        QVERIFY(s.reservationColouring);
        // Row 3 is not reserved, so its remark keeps its text.
        QCOMPARE(f.column(s, wbik), (QStringList{QString(), u"*"_s, u"予約*済"_s}));
        QCOMPARE(f.c.master.cell(2, wbik), QString());
        // unmarkReserved removes every "*" from the copy's remarks, not only those markReserved
        // added.
        s.unmarkReserved();
        QCOMPARE(f.column(s, wbik), (QStringList{QString(), QString(), u"予約済"_s}));
        QVERIFY(!s.reservationColouring);

        Fixture noRemarks;
        // A position of -1 means the remarks column is absent, and markReserved then refuses with
        // its own message.
        noRemarks.c.positions.pos[16] = -1; // no remarks column
        // A null index is accepted by the constructor and load here.
        IndividualSelection t(noRemarks.c, nullptr);
        t.load({}, false, 1, 1);
        QCOMPARE(t.markReserved(QStringList{u"BA1-2"_s}), u"備考セルが無いため利用できません。"_s);
    }

    // Sold and dead rows, the reserved rows and the row whose picture is shown.
    void rowColours()
    {
        Fixture f;
        f.animals(4);
        setFlag(f.c.pet.optionFlags, 7, u'1');
        // rowColors[0] colours row 1, which has a whsk date only.
        f.c.pet.rowColors[0] = 0x00FF00;
        // -1 for the colour of row 2, which also has 死亡 in whis; its background stays as passed
        // in.
        f.c.pet.rowColors[1] = -1;
        f.c.master.setCell(1, f.pos().whsk(), u"2024.01.01"_s);
        f.c.master.setCell(2, f.pos().whsk(), u"2024.01.01"_s);
        f.c.master.setCell(2, f.pos().whis(), u"死亡"_s);
        IndividualSelection s(f.c, &f.index);
        s.load({}, false, 1, 1);
        // BA1-3 on row 3 is reserved, so it takes kReservedColor.
        s.markReserved(QStringList{u"BA1-3"_s});
        // The picture row takes navy with white text, so both background and foreground change.
        s.pictureRow = 4;
        const auto colours = [&s](int row) {
            QColor bg = Qt::white, fg = Qt::black;
            // bg and fg start white and black; row 2 shows that a row can keep the background it
            // was given.
            s.cellColours(1, row, bg, fg);
            return std::pair{bg, fg};
        };
        QCOMPARE(colours(1).first, view_options::colorFromNumber(0x00FF00));
        QCOMPARE(colours(2).first, QColor(Qt::white)); // dead, and its colour is not set
        QCOMPARE(colours(3).first, view_options::colorFromNumber(view_options::kReservedColor));
        QCOMPARE(colours(4), (std::pair{QColor(0, 0, 128), QColor(Qt::white)}));
    }
};

QTEST_GUILESS_MAIN(TestIndividualSelection)
#include "test_individual_selection.moc"
