/*
 * Tests the pair registration form without a window. Each test builds its own Root: a bird class
 * on disk in a temporary folder, a master with one caption row, and optional pages with their
 * index rows. The test adds individuals, opens a form in new-pairing or simulation mode, chooses
 * both sides, and calls create with a fixed date. It then reads the page file, the index and the
 * master back from disk. Order matters: pages() must run before the individuals are chosen, and
 * chooseBoth takes the last two master rows, so BA1-1 and BA1-2 must be added last.
 */
#include "finch_class.h"
#include "model/master/open_class.h"
#include "model/pairing/pair_code.h"
#include "model/pairing/pair_columns.h"
#include "model/pairing/pair_registration.h"
#include "model/pairing/pair_store.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace test_support;
using namespace pairing;
using namespace Qt::StringLiterals;

namespace {

// A fixed day makes formed dates exact: "2024.06.01" in plain mode and "R06.06.01" in era mode.
const QDate kToday(2024, 6, 1);

// The bird class フィンチ / 十姉妹 (mid code BA, file number 1) on disk: a master of the default columns
// and pages written with their index rows.
struct Root
{
    QTemporaryDir dir;
    OpenClass c;
    // The index that pages() fills, saves and hands to each form; the failure test checks it is
    // unchanged after a refused create.
    PairIndex index;
    // The result column titles from defaultResultColumns(6, false), used as the first results row
    // of each page and passed to the form.
    QStringList titles;

    // The class starts with an empty root; openFinchClass then points it at the temporary folder.
    Root() : c(DataRoot(QString()))
    {
        openFinchClass(c, dir.filePath(u"data"_s));
        // Giving the weight column a caption makes the chosen side's lines include "【体重】15" or
        // "【体重】13".
        c.columns[c.positions.wwe1()].caption = u"体重"_s;
        QStringList captions;
        for (const ColumnDef& d : c.columns)
            captions.append(d.caption);
        // The master starts with only its caption row, so the first individual goes in row 1 and
        // the second in row 2.
        c.master.reset({captions}, int(c.columns.size()));
        // The small class folder must exist before any page file can be written into it.
        QDir().mkpath(c.smallFolder());
        for (const ResultColumn& col : defaultResultColumns(6, false))
            titles.append(col.title);
        index.clear();
    }

    const ColumnPositions& pos() const { return c.positions; }

    // Appends one master row and returns its index, so the first call returns 1. Column 0 holds
    // the row number, which the chosen side's first line repeats. BA1-1 weighs 15 and every other
    // code weighs 13, so the two sides can be told apart on the page.
    int individual(const QString& code, const QString& sex, const QString& parents = {}, const QString& sibling = {})
    {
        const int r = c.master.rows();
        c.master.setRowCount(r + 1);
        c.master.setCell(r, 0, QString::number(r));
        c.master.setCell(r, pos().whin(), u"十姉妹"_s);
        c.master.setCell(r, pos().wcod(), code);
        c.master.setCell(r, pos().wsex(), sex);
        c.master.setCell(r, pos().wpco(), parents);
        c.master.setCell(r, pos().wfco(), sibling);
        c.master.setCell(r, pos().wwe1(), code == u"BA1-1"_s ? u"15"_s : u"13"_s);
        return r;
    }

    // Pages by number, their index rows in the order given.
    void pages(const QList<int>& numbers, const QString& firstName = {})
    {
        // Index rows are numbered from 1 in the order of the numbers given, not by page number;
        // {1, 2, 4} fills rows 1 to 3.
        int row = 0;
        for (int n : numbers) {
            PairPage p;
            // Only the first page takes firstName; this is how simulationPage plants "シミュレーション1".
            p.setText(SlotPairName, row == 0 && !firstName.isEmpty() ? firstName : u"ペア%1"_s.arg(n));
            // With mid code BA and file number 1, page n gets pair code BAP1-n, as the tests
            // compare.
            p.setText(SlotPairCode, pair_code::make(u"BA"_s, u"1"_s, n));
            p.results = {titles};
            QVERIFY(writePage(pageFilePath(c, n), p));
            index.writePageRow(p, ++row, false, titles);
        }
        // Leaves a single empty row after the last page row; with pages {1, 2, 4} the table has a
        // caption row, three page rows and one free row.
        index.keepOneFreeRow();
        // An empty string from savePairIndex means the index was written.
        QVERIFY(savePairIndex(pairIndexPath(c), index).isEmpty());
    }

    QStringList pageCaptions() const
    {
        // Slots 1 to 12 take the default captions for six results; the later slots keep their
        // plain caption names.
        QStringList captions;
        for (int slot = 1; slot <= kSlotCount; ++slot)
            captions.append(slot <= 12 ? defaultSlotCaption(slot, 6) : captionName(slot));
        // Because these two slots carry sex words, create fills them from the parents' weight
        // cells: 15 from the male in slot 13 and 13 from the female in slot 14.
        captions[12] = u"オス体重"_s;
        captions[13] = u"♀♂体重"_s; // the female word wins
        return captions;
    }
    PairRegistration form(RegistrationMode mode = RegistrationMode::NewPairing)
    {
        // The form gets the class, the index, the mode, the page captions and the result titles.
        return PairRegistration(c, index, mode, pageCaptions(), titles);
    }
    // The male BA1-1 and the female BA1-2, chosen.
    void chooseBoth(PairRegistration& f)
    {
        // Picks the last two master rows, so the male must be the second to last individual added
        // and the female the last.
        QVERIFY(f.choose(Side::Male, c.master.rows() - 2).accepted);
        QVERIFY(f.choose(Side::Female, c.master.rows() - 1).accepted);
    }
};

} // namespace

// The pair registration form without its window: choosing the two sides, the auto-check switch, and the
// new page, both modes, read back through the program's readers.
class TestPairRegistration : public QObject
{
    Q_OBJECT

private slots:
    void choosingASide_data()
    {
        QTest::addColumn<bool>("male");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("refusal");
        // A sex word is checked against the side: "メス" and "♀" are refused on the male side, "雄親"
        // on the female side, and "不明" is accepted on either.
        QTest::newRow("male named female") << true << u"メス"_s << u"メスが選択されました。キャンセルします。"_s;
        QTest::newRow("male named ♀") << true << u"♀"_s << u"メスが選択されました。キャンセルします。"_s;
        QTest::newRow("female named 雄") << false << u"雄親"_s << u"オスが選択されました。キャンセルします。"_s;
        QTest::newRow("male") << true << u"オス"_s << QString();
        QTest::newRow("unknown sex either side") << false << u"不明"_s << QString();
    }
    void choosingASide()
    {
        QFETCH(bool, male);
        QFETCH(QString, sex);
        QFETCH(QString, refusal);
        Root r;
        // A first choice of the right sex, so a refused second choice can be seen to leave it in
        // place.
        const int before = r.individual(u"BA1-1"_s, male ? u"オス"_s : u"メス"_s);
        // The parents code BAP1-9 gives the accepted side a parents value to compare.
        const int row = r.individual(u"BA1-2"_s, sex, u"BAP1-9"_s);
        PairRegistration f = r.form();
        const Side side = male ? Side::Male : Side::Female;
        QVERIFY(f.choose(side, before).accepted);
        const Choice c = f.choose(side, row);
        QCOMPARE(c.message, refusal);
        QCOMPARE(c.accepted, refusal.isEmpty());
        // A refused choice leaves the side as it was.
        const ChosenSide& s = f.side(side);
        QCOMPARE(s.code, refusal.isEmpty() ? u"BA1-2"_s : u"BA1-1"_s);
        QCOMPARE(s.row, refusal.isEmpty() ? row : before);
        QCOMPARE(s.parents, refusal.isEmpty() ? u"BAP1-9"_s : QString());
        // The side keeps one line per master column, the row number first.
        QCOMPARE(s.lines.size(), r.c.columns.size());
        QCOMPARE(s.lines.first(), QString::number(s.row));
        QVERIFY(s.lines.contains(refusal.isEmpty() ? u"【体重】13"_s : u"【体重】15"_s));
    }

    void siblings_data()
    {
        QTest::addColumn<QString>("maleParents");
        QTest::addColumn<QString>("femaleParents");
        QTest::addColumn<bool>("autoCheck");
        QTest::addColumn<bool>("siblings");
        // Siblings share the same non-empty parents code; two empty parents codes do not count.
        QTest::newRow("siblings") << u"BAP1-1"_s << u"BAP1-1"_s << true << true;
        QTest::newRow("both without parents") << QString() << QString() << true << false;
        QTest::newRow("other parents, no auto check") << u"BAP1-1"_s << u"BAP1-2"_s << false << false;
    }
    void siblings()
    {
        QFETCH(QString, maleParents);
        QFETCH(QString, femaleParents);
        QFETCH(bool, autoCheck);
        QFETCH(bool, siblings);
        Root r;
        // The auto-check switch is stored as one character in the class's option flags.
        setFlag(r.c.pet.optionFlags, kAutoCheckFlag, autoCheck ? u'1' : u'0');
        const int m = r.individual(u"BA1-1"_s, u"オス"_s, maleParents);
        const int w = r.individual(u"BA1-2"_s, u"メス"_s, femaleParents);
        PairRegistration f = r.form();
        QCOMPARE(f.autoCheckBox(), autoCheck);
        // With no male chosen, the check is refused before anything else is known.
        QCOMPARE(f.checkRefusal(), u"オスが空白です。チェックできません。"_s);
        const Choice first = f.choose(Side::Female, w);
        // A single side never starts the check and cannot be confirmed.
        QVERIFY(first.accepted && !first.runCheck && !f.canConfirm());
        QCOMPARE(f.checkRefusal(), u"オスが空白です。チェックできません。"_s);
        const Choice second = f.choose(Side::Male, m);
        QVERIFY(second.accepted);
        QCOMPARE(second.message, siblings ? u"兄弟同士が選ばれました。"_s : QString());
        QCOMPARE(f.canConfirm(), !siblings);
        // The check runs on the second choice only when the switch is on and the pair are not
        // siblings.
        QCOMPARE(second.runCheck, autoCheck && !siblings);
        QCOMPARE(f.checkRefusal(), QString());
        if (siblings) { // confirming anyway makes nothing
            // Create refuses a sibling pair, so page 1 is never written.
            QVERIFY(!f.create(kToday).created);
            QVERIFY(!QFileInfo::exists(pageFilePath(r.c, 1)));
        }
    }

    // Codes given by the opener are listed when the master has them; a code it lacks names no breed.
    void presetCodes()
    {
        Root r;
        PairRegistration f = r.form();
        // The individual added here is row 1, the row that preset later finds for code BA1-1.
        QVERIFY(f.choose(Side::Male, r.individual(u"BA1-1"_s, u"オス"_s)).accepted);
        QCOMPARE(f.checkRefusal(), u"メスが空白です。チェックできません。"_s);
        // The male code matches a master row; the female code BA1-7 has none, so her side gets a
        // code but no lines.
        f.preset(u"BA1-1"_s, u"BA1-7"_s);
        QCOMPARE(f.side(Side::Male).row, 1);
        QCOMPARE(f.side(Side::Female).code, u"BA1-7"_s);
        QVERIFY(f.side(Side::Female).lines.isEmpty());
        QVERIFY(f.create(kToday).created);
        PairPage page;
        QVERIFY(readPage(pageFilePath(r.c, 1), page).ok);
        QCOMPARE(page.text(SlotMaleBreed), u"十姉妹"_s);
        QCOMPARE(page.text(SlotFemaleCode), u"BA1-7"_s);
        // A female with no master row leaves the breed slot blank while the code slot is filled.
        QCOMPARE(page.text(SlotFemaleBreed), QString());
    }

    // The box shows the switch; the candidate toggle clears the box without changing the switch.
    void autoCheckSwitch()
    {
        Root r;
        setFlag(r.c.pet.optionFlags, kAutoCheckFlag, u'0');
        PairRegistration f = r.form();
        QVERIFY(!f.autoCheckBox());
        f.setAutoCheckBox(true);
        // Ticking the box writes '1' into the class's option flags.
        QCOMPARE(flagAt(r.c.pet.optionFlags, kAutoCheckFlag), u'1');
        f.setCandidateToggle(true);
        // The candidate toggle clears the box on screen.
        QVERIFY(!f.autoCheckBox());
        f.setAutoCheckBox(true);
        f.setAutoCheckBox(false);
        // While the toggle is on, clearing the box does not touch the stored flag.
        QCOMPARE(flagAt(r.c.pet.optionFlags, kAutoCheckFlag), u'1');
        f.setCandidateToggle(false);
        // Turning the toggle off shows the stored switch again.
        QVERIFY(f.autoCheckBox());
    }

    // Pages 1, 2 and 4: the new pair takes page 3 in the first free index row, named by page number or by
    // position; the page file and its index row read back as written, the parents' own pair codes set.
    void newPairingPage_data()
    {
        QTest::addColumn<QChar>("selectMode");
        QTest::addColumn<int>("dateMode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("formed");
        // Select mode '1' names the pair by page number (3), '0' by index position (4th row); date
        // mode 1 writes era dates.
        QTest::newRow("by page number") << QChar(u'1') << 0 << u"新規ペア3"_s << u"2024.06.01"_s;
        QTest::newRow("by position, era dates") << QChar(u'0') << 1 << u"新規ペア4"_s << u"R06.06.01"_s;
    }
    void newPairingPage()
    {
        QFETCH(QChar, selectMode);
        QFETCH(int, dateMode);
        QFETCH(QString, name);
        QFETCH(QString, formed);
        Root r;
        setFlag(r.c.min.minFlags, flag_pos::pageSelectMode, selectMode);
        r.c.min.dateMode = dateMode;
        // Pages 1, 2 and 4 leave 3 as the lowest free number, and index rows 1 to 3 leave row 4 as
        // the first free row.
        r.pages({1, 2, 4});
        r.individual(u"BA1-1"_s, u"オス"_s);
        r.individual(u"BA1-2"_s, u"メス"_s);
        // A 50-character breed on the female's row; the page keeps only its first 40 characters.
        r.c.master.setCell(2, r.pos().whin(), QString(50, u'品'));
        PairRegistration f = r.form();
        r.chooseBoth(f);
        const NewPair made = f.create(kToday);
        QVERIFY(made.created);
        QCOMPARE(made.messages, QStringList());
        QCOMPARE(made.pageNumber, 3);
        QCOMPARE(made.row, 4);
        QCOMPARE(made.pairCode, u"BAP1-3"_s);

        PairPage page;
        QVERIFY(readPage(pageFilePath(r.c, 3), page).ok);
        QCOMPARE(page.captions, r.pageCaptions());
        QCOMPARE(page.text(SlotPairName), name);
        QCOMPARE(page.text(SlotPairCode), u"BAP1-3"_s);
        QCOMPARE(page.text(SlotMaleBreed), u"十姉妹"_s);
        QCOMPARE(page.text(SlotMaleCode), u"BA1-1"_s);
        QCOMPARE(page.text(SlotFemaleBreed), QString(40, u'品'));
        QCOMPARE(page.text(SlotFemaleCode), u"BA1-2"_s);
        QCOMPARE(page.text(SlotFormed), formed);
        QCOMPARE(page.text(13), u"15"_s);
        QCOMPARE(page.text(14), u"13"_s);
        // A new page has two result rows, the titles first.
        QCOMPARE(page.results.size(), 2);
        QCOMPARE(page.results[0], r.titles);

        PairIndex read;
        QVERIFY(loadPairIndex(r.c, read).error.isEmpty());
        QCOMPARE(read.pairCode(4), u"BAP1-3"_s);
        QCOMPARE(read.table.cell(4, read.column(u"whin"_s)), name);
        QCOMPARE(read.table.cell(4, read.column(u"wyms"_s)), formed);
        QCOMPARE(read.getIndexMax(), 4);
        // A caption row, four page rows and one free row make six rows.
        QCOMPARE(read.table.rows(), 6); // one free row after the last
        // Each parent's own pair code is set in the in-memory master, rows 1 and 2.
        for (int row : {1, 2})
            QCOMPARE(r.c.master.cell(row, r.pos().wmco()), u"BAP1-3"_s);
    }

    // A sex slot filled from a master cell on two lines stays one slot of the page file.
    void sexSlotOnTwoLines()
    {
        Root r;
        r.pages({1});
        r.individual(u"BA1-1"_s, u"オス"_s);
        r.individual(u"BA1-2"_s, u"メス"_s);
        // A weight cell holding a line break.
        r.c.master.setCell(1, r.pos().wwe1(), u"15\r\n換羽中"_s);
        PairRegistration f = r.form();
        r.chooseBoth(f);
        const NewPair made = f.create(kToday);
        QVERIFY(made.created);
        PairPage page;
        QVERIFY(readPage(pageFilePath(r.c, made.pageNumber), page).ok);
        QCOMPARE(page.captions, r.pageCaptions());
        QCOMPARE(page.text(13), u"15\r\n換羽中"_s);
        QCOMPARE(page.text(14), u"13"_s);
        // The second line stays in slot 13 and moves nothing into slot 15 or the memo.
        QCOMPARE(page.text(15), QString());
        QCOMPARE(page.memo, QStringList());
    }

    // A simulated pairing pairs "PX" copies added to the master (saved), numbered by the simulations of
    // the index; the originals cannot be chosen again.
    void simulationPage()
    {
        Root r;
        setFlag(r.c.min.minFlags, flag_pos::pageSelectMode, u'1');
        // Page-number naming, with the first page named as a simulation.
        r.pages({1, 2}, u"シミュレーション1"_s);
        // The sibling code 1R-1 becomes 1R-99 on the copy, and the parents code is kept.
        r.individual(u"BA1-1"_s, u"オス"_s, u"BAP1-1"_s, u"1R-1"_s);
        r.individual(u"BA1-2"_s, u"メス"_s);
        // The copies land in master rows 3 and 4.
        r.c.master.setRowCount(r.c.master.rows() + 1); // a free row at the end
        PairRegistration f = r.form(RegistrationMode::Simulation);
        QVERIFY(f.choose(Side::Male, 1).accepted);
        QVERIFY(f.choose(Side::Female, 2).accepted);
        const NewPair made = f.create(kToday);
        QVERIFY(made.created);
        QCOMPARE(made.pairCode, u"BAP1-3"_s);

        // The master is read back from disk to show that the copies were saved.
        OpenClass read(r.c.root);
        read.columns = r.c.columns;
        read.positions = r.c.positions;
        QVERIFY(read.loadMaster(r.c.root.masterFile(r.c.names())).load.error.isEmpty());
        const ColumnPositions& p = r.pos();
        QCOMPARE(read.master.cell(3, p.wcod()), u"BA1-1PX"_s);
        QCOMPARE(read.master.cell(3, p.wmco()), u"BAP1-3"_s);
        QCOMPARE(read.master.cell(3, p.wfco()), u"1R-99"_s);
        QCOMPARE(read.master.cell(3, p.wpco()), u"BAP1-1"_s);
        QCOMPARE(read.master.cell(4, p.wcod()), u"BA1-2PX"_s);
        QCOMPARE(read.master.cell(4, p.wfco()), QString());
        QCOMPARE(read.master.cell(1, p.wmco()), QString()); // the original is not paired
        // After the save, save1On is left at 0.
        QCOMPARE(r.c.save1On, 0);

        PairPage page;
        QVERIFY(readPage(pageFilePath(r.c, 3), page).ok);
        QCOMPARE(page.text(SlotPairName), u"シミュレーション3"_s);
        QCOMPARE(page.text(SlotMaleCode), u"BA1-1PX"_s);
        QCOMPARE(page.text(SlotFemaleCode), u"BA1-2PX"_s);
        QCOMPARE(page.text(SlotFemaleBreed), u"十姉妹"_s);
        PairIndex index;
        QVERIFY(loadPairIndex(r.c, index).error.isEmpty());
        QCOMPARE(index.pairCode(3), u"BAP1-3"_s);

        // A second simulation form refuses row 1, because its copy is already in use.
        PairRegistration again = r.form(RegistrationMode::Simulation);
        const Choice refused = again.choose(Side::Male, 1);
        QVERIFY(!refused.accepted);
        QCOMPARE(refused.message, u"シミュレーションで利用されています。"_s);
    }

    // A blank index row between pages takes the new page; the rows around it stay where they were.
    void blankIndexRowBetweenPages()
    {
        Root r;
        setFlag(r.c.min.minFlags, flag_pos::pageSelectMode, u'0');
        r.pages({1, 2});
        // A blank row goes in between the two page rows, moving page 2's row to 3.
        r.index.table.insertRowsAt(2, 1);
        r.individual(u"BA1-1"_s, u"オス"_s);
        r.individual(u"BA1-2"_s, u"メス"_s);
        PairRegistration f = r.form();
        r.chooseBoth(f);
        const NewPair made = f.create(kToday);
        QVERIFY(made.created);
        QCOMPARE(made.row, 2);
        QCOMPARE(made.pageNumber, 3);
        PairIndex read;
        QVERIFY(loadPairIndex(r.c, read).error.isEmpty());
        QCOMPARE(read.pairCode(1), u"BAP1-1"_s);
        QCOMPARE(read.pairCode(2), u"BAP1-3"_s);
        QCOMPARE(read.pairCode(3), u"BAP1-2"_s);
        // Position naming takes the blank row's number, so the pair is named 新規ペア2 and the page
        // number is still 3.
        QCOMPARE(read.table.cell(2, read.column(u"whin"_s)), u"新規ペア2"_s);
        // A caption row, three rows and one free row make five rows.
        QCOMPARE(read.table.rows(), 5);
    }

    // A number the index no longer names is not free while young or a parent still name it, or while its page
    // file holds a page; a file holding nothing but captions (a new class's) is.
    void newPageNumberSkipsNumbersInUse_data()
    {
        QTest::addColumn<QString>("parents"); // wpco of a young
        QTest::addColumn<QString>("own");     // wmco of another animal
        QTest::addColumn<bool>("pageFile");   // BAP1-2.Txt holds a pair
        QTest::addColumn<bool>("captionsOnly"); // BAP1-2.Txt holds captions only
        QTest::addColumn<int>("page");
        // The index holds pages 1 and 3, so 2 is the first number tried and 4 is the next after
        // it.
        QTest::newRow("free") << QString() << QString() << false << false << 2;
        QTest::newRow("young of a deleted pair") << u"BAP1-2"_s << QString() << false << false << 4;
        QTest::newRow("own pair code of a deleted pair") << QString() << u"BAP1-2"_s << false << false << 4;
        // Pair codes of another file number or mid code do not match BAP1-2, so 2 stays free.
        QTest::newRow("another class's pair code") << u"BAP12-2"_s << u"BXP1-2"_s << false << false << 2;
        QTest::newRow("page file left behind") << QString() << QString() << true << false << 4;
        QTest::newRow("captions only") << QString() << QString() << false << true << 2;
    }
    void newPageNumberSkipsNumbersInUse()
    {
        QFETCH(QString, parents);
        QFETCH(QString, own);
        QFETCH(bool, pageFile);
        QFETCH(bool, captionsOnly);
        QFETCH(int, page);
        Root r;
        r.pages({1, 3});
        r.individual(u"BA1-3"_s, u"オス"_s, parents);
        // The pair code is written into the wmco cell of BA1-4.
        r.c.master.setCell(r.individual(u"BA1-4"_s, u"メス"_s), r.pos().wmco(), own);
        if (pageFile || captionsOnly) {
            PairPage left;
            // A caption alone leaves the file free; a memo line makes it count as holding a pair.
            left.captions[0] = u"名前"_s;
            if (pageFile)
                left.memo = {u"消えたペアのメモ"_s};
            QVERIFY(writePage(pageFilePath(r.c, 2), left));
        }
        r.individual(u"BA1-1"_s, u"オス"_s);
        r.individual(u"BA1-2"_s, u"メス"_s);
        // Taken before create so that a skipped page 2 can be shown byte for byte untouched.
        const QByteArray before = readBytes(pageFilePath(r.c, 2));
        PairRegistration f = r.form();
        r.chooseBoth(f);
        const NewPair made = f.create(kToday);
        QVERIFY(made.created);
        QCOMPARE(made.pageNumber, page);
        if (page != 2)
            QCOMPARE(readBytes(pageFilePath(r.c, 2)), before);
    }

    // What was typed into a page no pair owned yet becomes the new pair's page; the parents are the chosen.
    void typedPageGoesIntoTheNewPair()
    {
        Root r;
        r.individual(u"BA1-1"_s, u"オス"_s);
        r.individual(u"BA1-2"_s, u"メス"_s);
        PairPage typed;
        typed.captions = r.pageCaptions();
        typed.setText(SlotPairName, u"春のペア"_s);
        // The wrong male code is replaced by the chosen male's code.
        typed.setText(SlotMaleCode, u"打ち間違い"_s);
        typed.setText(SlotFree, u"棚2"_s);
        typed.cageKind = u"金網"_s;
        typed.memo = {u"先に書いたメモ"_s};
        typed.results = {r.titles, QStringList(r.titles.size(), QString())};
        // A filled result row that must survive into the new page.
        typed.results[1][0] = u"1"_s;
        typed.results[1][1] = u"2024.05.01"_s;
        PairRegistration f = r.form();
        f.setTypedPage(typed);
        r.chooseBoth(f);
        const NewPair made = f.create(kToday);
        QVERIFY(made.created);
        PairPage p;
        QVERIFY(readPage(pageFilePath(r.c, 1), p).ok);
        QCOMPARE(p.text(SlotPairName), u"春のペア"_s);
        QCOMPARE(p.pairCode(), u"BAP1-1"_s);
        QCOMPARE(p.text(SlotMaleCode), u"BA1-1"_s);
        QCOMPARE(p.text(SlotFemaleCode), u"BA1-2"_s);
        // The formed date is today's date in the plain format, while the typed name, free slot,
        // cage, memo and results are kept.
        QCOMPARE(p.text(SlotFormed), u"2024.06.01"_s);
        QCOMPARE(p.text(SlotFree), u"棚2"_s);
        QCOMPARE(p.cageKind, u"金網"_s);
        QCOMPARE(p.memo, QStringList{u"先に書いたメモ"_s});
        QCOMPARE(p.results.value(1).value(1), u"2024.05.01"_s);
        QCOMPARE(p.caption(13), u"オス体重"_s);
        QCOMPARE(p.text(13), u"15"_s);
    }

    // A page number MakeNewCode refuses, or an index that cannot be written, leaves no trace: no page, no
    // index row, no "PX" rows, nothing of the master.
    void nothingIsCreatedOnFailure()
    {
        {
            Root r;
            // Page 2 appears twice in the index, so the new pair code would repeat.
            r.pages({1, 2, 2, 3});
            r.individual(u"BA1-1"_s, u"オス"_s);
            r.individual(u"BA1-2"_s, u"メス"_s);
            // Simulation mode would add "PX" rows, so the check also covers the master.
            PairRegistration f = r.form(RegistrationMode::Simulation);
            r.chooseBoth(f);
            const QByteArray indexBefore = readBytes(pairIndexPath(r.c));
            const NewPair made = f.create(kToday);
            QVERIFY(!made.created);
            QCOMPARE(
                made.messages,
                QStringList{
                    u"ペアコード 2 が重複しました。［ペアリング記録．．．ファイル．．．記録ページを選ぶ］を行って下さい。"_s});
            QCOMPARE(readBytes(pairIndexPath(r.c)), indexBefore);
            // The caption row and the two individuals are all that remain, with no copies.
            QCOMPARE(r.c.master.rows(), 3);
            QVERIFY(!QFileInfo::exists(r.c.root.masterFile(r.c.names())));
        }
        Root r;
        r.pages({1});
        r.individual(u"BA1-1"_s, u"オス"_s);
        r.individual(u"BA1-2"_s, u"メス"_s);
        // The index cannot be written (a folder stands in its place), so neither can the page.
        QVERIFY(QFile::remove(pairIndexPath(r.c)));
        // With the index file gone and a folder at its path, saving the index fails.
        QVERIFY(QDir().mkpath(pairIndexPath(r.c)));
        const QList<QStringList> indexBefore = r.index.table.allRows();
        PairRegistration f = r.form(RegistrationMode::Simulation);
        r.chooseBoth(f);
        const NewPair made = f.create(kToday);
        QVERIFY(!made.created);
        QCOMPARE(made.messages.size(), 1);
        // The in-memory index keeps its rows when the save fails.
        QCOMPARE(r.index.table.allRows(), indexBefore);
        QCOMPARE(r.c.master.rows(), 3);
        // The master goes with the page: it was not written either.
        QVERIFY(!QFileInfo::exists(r.c.root.masterFile(r.c.names())));
    }
};

QTEST_GUILESS_MAIN(TestPairRegistration)
#include "test_pair_registration.moc"
