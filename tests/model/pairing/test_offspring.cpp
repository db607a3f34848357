/*
 * Exercises the offspring registration code against an in-memory open class. A Fixture builds a
 * master with a caption row and one trailing empty row, a pair page with its results table, and a
 * PageRef that ties them together. Its helpers write young into the master and broods into the
 * page. Each test calls the planning, registration, child-master, sibling-code or own-pair-code
 * functions, then checks the master rows, the brood cells, the returned messages and the save1On
 * flag. Data-driven tests pair a _data method that adds named rows with a method that fetches the
 * same column names.
 */
#include "model/master/open_class.h"
#include "model/pairing/offspring.h"
#include "model/pairing/pair_index.h"
#include "model/pairing/pair_store.h"
#include "test_support.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace offspring;
using pairing::PairPage;
using pairing::ResultColumn;

namespace {

// Pair code set on the fixture page; tests compare wpco and wmco cells against it to tell this
// pair's young and parents from another pair's, such as BAP1-2.
const QString kPair = u"BAP1-1"_s;
// The question a plan is expected to carry when the brood's young are already in the master;
// promptTexts prefixes it with "?".
const QString kOverwrite = u"登録は完了しています。上書きしてよろしいですか？"_s;
// Message registerChildMaster is expected to return when a registration started by the command
// succeeds; a registration started with false returns an empty message instead.
const QString kDone = u"登録は完了しました。"_s;

// A young of the master as a test writes it.
struct Young
{
    // Only the code is required; the other cells default to empty, so Young{code} writes a row
    // with nothing but a code, as most tests do for parents and unrelated birds.
    Young(const QString& c, const QString& p = {}, const QString& s = {}, const QString& b = {}, const QString& o = {})
        : code(c), parent(p), sibling(s), birth(b), own(o)
    {
    }
    QString code;
    QString parent; // wpco
    QString sibling;
    QString birth;
    QString own; // wmco
};

// The open class with the default columns, a page BAP1-1 of a bird pair (male BA1-1, female BA1-2) and
// the bird results table. The master starts with its caption row and one empty row.
struct Fixture
{
    // The open class under test; ref holds it by reference, so the changes registration makes to
    // its master and save1On are what the assertions read.
    OpenClass c;
    PairPage page;
    // Results table layout; tests reach brood cells by kind through resultColumn, so they never
    // depend on where a kind sits.
    QList<ResultColumn> columns = pairing::defaultResultColumns(6, false);
    // Declared after c, page and columns because members are initialised in declaration order and
    // ref binds to all three.
    PageRef ref{c, page, columns};

    Fixture()
    {
        // The column definitions must exist before findColumnPositions reads them; pos() returns
        // the positions found here.
        c.columns = buildDefaultColumns(96);
        c.positions = findColumnPositions(c.columns);
        // With mid class BA and master file number 1, the codes the tests expect for young take
        // the form BA1-<serial>.
        c.kindData.midClassList = {u"BA"_s};
        c.pet.midClassIndex = 0;
        c.masterFnum = u"1"_s;
        QStringList captions;
        for (const ColumnDef& d : c.columns)
            captions.append(d.caption);
        // Row 0 gets the captions and row 1 is the empty row that add() fills; column 0 of every
        // data row holds its row number.
        c.master.reset({captions, {u"1"_s}}, int(c.columns.size()));
        page.setText(pairing::SlotPairCode, kPair);
        // Later tests expect registered young to carry this male breed in whin, even though add()
        // writes a different breed for the rows it makes.
        page.setText(pairing::SlotMaleBreed, u"並"_s);
        page.setText(pairing::SlotMaleCode, u"BA1-1"_s);
        page.setText(pairing::SlotFemaleCode, u"BA1-2"_s);
        QStringList titles;
        for (const ResultColumn& col : columns)
            titles.append(col.title);
        // Only the title row at first, so brood n lives at results[n] once brood() or hatched()
        // makes it.
        page.results = {titles};
    }

    const ColumnPositions& pos() const { return c.positions; }
    // Writes the young into the last row, which stays the one empty row at the end.
    int add(const Young& y)
    {
        // r is the trailing empty row. On a fresh fixture (2 rows) the first add writes row 1,
        // grows the master to 3 rows, numbers row 2 as "2" and returns 1.
        const int r = c.master.rows() - 1;
        // Every added row gets this breed, whatever the Young holds, so no added row counts as
        // empty.
        c.master.setCell(r, pos().whin(), u"十姉妹"_s);
        c.master.setCell(r, pos().wcod(), y.code);
        c.master.setCell(r, pos().wpco(), y.parent);
        c.master.setCell(r, pos().wfco(), y.sibling);
        c.master.setCell(r, pos().wymd(), y.birth);
        c.master.setCell(r, pos().wmco(), y.own);
        // Growing by one and numbering the new row keeps exactly one empty, numbered row at the
        // end.
        c.master.setRowCount(r + 2);
        c.master.setCell(r + 1, 0, QString::number(r + 1));
        return r;
    }
    QString cell(int row, int column) const { return c.master.cell(row, column); }
    // Covers rows 1 to the end, trailing empty row included, which is why most expected lists end
    // with an empty string.
    QStringList column(int column) const
    {
        QStringList cells;
        for (int r = 1; r < c.master.rows(); ++r)
            cells.append(c.master.cell(r, column));
        return cells;
    }
    // Sets the brood at row (rows up to it are made) cell by cell, by kind.
    void brood(int row, const QList<std::pair<QString, QString>>& cells)
    {
        // Padding rows are full width but stay wholly empty; only the requested row gets its
        // number in column 0. For example, brood(3) on a fresh page makes rows 1 to 3 and numbers
        // only row 3.
        while (page.results.size() <= row)
            page.results.append(QStringList(columns.size(), QString()));
        page.results[row][0] = QString::number(row);
        for (const auto& [kind, value] : cells)
            page.results[row][resultColumn(columns, kind)] = value;
    }
    // A brood laid on 05.01 and hatched on the given date.
    void hatched(int row, const QString& hatch, const QString& count = u"2"_s, const QString& mark = {})
    {
        // whmd takes the laying date, wfuk the hatch date, wbra the count of young and wtou the
        // mark; an empty mark is how an unregistered brood starts, and tests expect it to become
        // set after registration.
        brood(row, {{u"whmd"_s, u"2024.05.01"_s}, {u"wfuk"_s, hatch}, {u"wbra"_s, count}, {u"wtou"_s, mark}});
    }
    QString broodCell(int row, const QString& kind) const
    {
        // value() yields an empty string for a row or column that does not exist, so reading past
        // the table compares equal to an empty cell.
        return page.results.value(row).value(resultColumn(columns, kind));
    }
};

// Prompts as "?question" and "!refusal".
QStringList promptTexts(const BroodPlan& plan)
{
    QStringList texts;
    for (const Prompt& p : plan.prompts)
        texts.append((p.question ? u"?"_s : u"!"_s) + p.text);
    return texts;
}

QStringList codesOf(const ChildMaster& child, const ColumnPositions& pos)
{
    QStringList codes;
    // Starts at 1 to skip the caption row; the trailing empty row is included as an empty code.
    for (int r = 1; r < child.table.rows(); ++r)
        codes.append(child.table.cell(r, pos.wcod()));
    return codes;
}

} // namespace

// Registering the young of a brood into the master, the child master, and keeping sibling and own pair
// codes in step with the pages.
class TestOffspring : public QObject
{
    Q_OBJECT

private slots:
    // The master already holds serials 1, 2 and 4; a brood of three is registered, then registered
    // again.
    void directRegistrationAddsThenOverwrites()
    {
        Fixture f;
        f.add({u"BA1-1"_s});
        f.add({u"BA1-2"_s});
        f.add({u"BA1-4"_s});
        // A column titled as a numeric master column with separators, behind a full-width blank.
        ResultColumn price;
        price.kind = u"tempK0"_s;
        price.title = u"\u3000購入金額"_s;
        f.columns.append(price);
        // The title row must grow with the columns, or the new column would have no title to
        // match.
        f.page.results[0].append(price.title);
        f.hatched(1, u"2024.05.20"_s, u"3"_s);
        f.page.results[1][resultColumn(f.columns, u"wbik"_s)] = u"元気"_s;
        f.page.results[1][resultColumn(f.columns, price.kind)] = u"1500"_s;

        // Default options: the expected prompt shows they do not refuse.
        BroodPlan plan = planBroodRegistration(f.ref, 1, {});
        QCOMPARE(promptTexts(plan), QStringList{u"?繁殖成績表 1行目の子供達（3）を個体マスターへ追加登録します。"_s});
        const Registration added = registerBrood(f.ref, plan);
        const ColumnPositions& p = f.pos();
        // New young fill the gap first, then continue after the highest serial: 3, 5 and 6,
        // appended after the existing rows as rows 4 to 6.
        QCOMPARE(added.written, 3);
        QCOMPARE(f.column(p.wcod()),
                 (QStringList{u"BA1-1"_s, u"BA1-2"_s, u"BA1-4"_s, u"BA1-3"_s, u"BA1-5"_s, u"BA1-6"_s, {}}));
        for (int r = 4; r <= 6; ++r) {
            QCOMPARE(f.cell(r, p.whin()), u"並"_s);
            QCOMPARE(f.cell(r, p.wgek()), u"自家生"_s);
            QCOMPARE(f.cell(r, p.wpco()), kPair);
            // Rows 4 to 6 give r - 3 = 1 to 3, so each sibling code is the brood row, "R-", then
            // the young's place in the brood.
            QCOMPARE(f.cell(r, p.wfco()), u"1R-%1"_s.arg(r - 3));
            QCOMPARE(f.cell(r, p.wbra()), u"3"_s);
            QCOMPARE(f.cell(r, p.wbik()), u"元気"_s);
            // The numeric price is expected to gain a thousands separator on its way into the
            // master.
            QCOMPARE(f.cell(r, p.wkkg()), u"1,500"_s);
        }
        // The brood gains its mark and the page counts as modified; maxMline 6 matches the last
        // row holding a code, and save1On asks for the master to be saved.
        QCOMPARE(f.broodCell(1, u"wtou"_s), u"済"_s);
        QVERIFY(added.pageModified);
        QCOMPARE(added.maxMline, 6);
        QCOMPARE(f.c.save1On, 1);

        // Again: the same rows are overwritten, none added, the codes kept.
        f.page.results[1][resultColumn(f.columns, u"wbik"_s)] = u"静か"_s;
        const int rows = f.c.master.rows();
        plan = planBroodRegistration(f.ref, 1, {});
        QCOMPARE(promptTexts(plan), QStringList{u"?"_s + kOverwrite});
        // The plan finds the existing young of the brood by row, which is what the overwrite
        // question is about.
        QCOMPARE(plan.existing, (QList<int>{4, 5, 6}));
        QCOMPARE(registerBrood(f.ref, plan).written, 3);
        QCOMPARE(f.c.master.rows(), rows);
        QCOMPARE(f.cell(4, p.wcod()), u"BA1-3"_s);
        // column() starts at master row 1, so mid(3, 3) covers master rows 4 to 6.
        QCOMPARE(f.column(p.wbik()).mid(3, 3), (QStringList{u"静か"_s, u"静か"_s, u"静か"_s}));
    }

    // A brood's young are those its sibling code names. Brood 2 was mated on the day brood 1 hatched:
    // registering it leaves brood 1's young alone.
    void broodOwnsYoungBySiblingCodeOnly()
    {
        Fixture f;
        f.hatched(1, u"2024.05.20"_s, u"1"_s, u"済"_s);
        f.brood(2, {{u"whmd"_s, u"2024.05.20"_s}, {u"wfuk"_s, u"2024.06.10"_s}, {u"wbra"_s, u"1"_s}});
        f.add({u"BA1-1"_s});
        f.add({u"BA1-3"_s, kPair, u"1R-1"_s, u"2024.05.20"_s});
        // A copy of brood 1's young, compared after registration to prove it was not rewritten.
        const QStringList first = f.c.master.row(2);
        QCOMPARE(youngOfBrood(f.ref, 2), QList<int>());
        const BroodPlan plan = planBroodRegistration(f.ref, 2, {});
        QCOMPARE(promptTexts(plan), QStringList{u"?繁殖成績表 2行目の子供達（1）を個体マスターへ追加登録します。"_s});
        QCOMPARE(registerBrood(f.ref, plan).written, 1);
        QCOMPARE(f.c.master.row(2), first);
        // Serial 2 is the lowest unused one, since the master holds 1 and 3; it lands in the
        // trailing empty row 3.
        QCOMPARE(f.cell(3, f.pos().wcod()), u"BA1-2"_s);
        QCOMPARE(f.cell(3, f.pos().wfco()), u"2R-1"_s);
        QCOMPARE(f.cell(3, f.pos().wymd()), u"2024.06.10"_s);
        // Each brood owns only the row whose sibling code names it.
        QCOMPARE(youngOfBrood(f.ref, 1), QList<int>{2});
        QCOMPARE(youngOfBrood(f.ref, 2), QList<int>{3});
    }

    // A page that no pair owns yet takes no young: they would name no pair.
    void noYoungWithoutAPair()
    {
        // Every path that makes or registers young must give the same refusal: the plan, breed
        // entry in the child master and child-master registration.
        Fixture f;
        f.page.setText(pairing::SlotPairCode, QString());
        f.hatched(1, u"2024.05.20"_s, u"2"_s);
        // The refusal splits its lines with a bare carriage return.
        const QString refusal = u"ペア登録が済んでいません。\r「ペアの新規登録」を行って下さい。"_s;
        const QList<QStringList> rows = f.c.master.allRows();
        const BroodPlan plan = planBroodRegistration(f.ref, 1, {});
        QCOMPARE(promptTexts(plan), QStringList{u"!"_s + refusal});
        QCOMPARE(registerBrood(f.ref, plan).written, 0);
        ChildMaster child;
        // The child master is still filled; the breed set on row 1 is what makes enterBreed try to
        // create a young there.
        offspring::showChildMaster(child, f.ref, 1, View::Brood);
        child.table.setCell(1, f.pos().whin(), u"並"_s);
        const BreedEnter entered = enterBreed(child, f.ref, 1, 1);
        QVERIFY(!entered.created);
        QCOMPARE(entered.message, refusal);
        // A typed code lets registerChildMaster get as far as the pair check, which must still
        // refuse.
        child.table.setCell(1, f.pos().wcod(), u"BA1-7"_s);
        QCOMPARE(registerChildMaster(child, f.ref, 1, true).message, refusal);
        // Neither the master nor the brood mark may change after any refusal.
        QCOMPARE(f.c.master.allRows(), rows);
        QCOMPARE(f.broodCell(1, u"wtou"_s), QString());
    }

    // New young go into rows that hold nothing: a note below the last code (sex and remark, no code) stays.
    void newYoungSkipRowsWithData_data()
    {
        // Both routes must leave note rows alone and place young the same way.
        QTest::addColumn<bool>("throughChild");
        QTest::newRow("direct registration") << false;
        QTest::newRow("child master") << true;
    }
    void newYoungSkipRowsWithData()
    {
        QFETCH(bool, throughChild);
        Fixture f;
        f.hatched(1, u"2024.05.20"_s, u"2"_s);
        f.add({u"BA1-1"_s});
        // note is the trailing row after BA1-1, here row 2; it gets a sex and a remark but no
        // code. Row count 5 adds rows 3 and 4, and row 4 gets another remark.
        const int note = f.c.master.rows() - 1;
        f.c.master.setCell(note, f.pos().wsex(), u"メス"_s);
        f.c.master.setCell(note, f.pos().wbik(), u"メモ行"_s);
        f.c.master.setRowCount(note + 3);
        f.c.master.setCell(note + 2, f.pos().wbik(), u"もう一行"_s);
        const QStringList noteRow = f.c.master.row(note);
        const QStringList otherNote = f.c.master.row(note + 2);
        if (throughChild) {
            ChildMaster child;
            offspring::showChildMaster(child, f.ref, 1, View::Brood);
            // Entering the breed on a child row creates a young there; appendRow gives the next
            // young an empty row.
            for (int r = 1; r <= 2; ++r) {
                child.table.setCell(r, f.pos().whin(), u"並"_s);
                QVERIFY(enterBreed(child, f.ref, 1, r).created);
                child.appendRow();
            }
            QCOMPARE(registerChildMaster(child, f.ref, 1, true).written, 2);
        } else {
            QCOMPARE(registerBrood(f.ref, planBroodRegistration(f.ref, 1, {})).written, 2);
        }
        QCOMPARE(f.c.master.row(note), noteRow);
        QCOMPARE(f.c.master.row(note + 2), otherNote);
        // The first young takes the empty row 3 between the two notes; the second skips row 4 and
        // goes to row 5, past the old end.
        QCOMPARE(f.cell(note + 1, f.pos().wcod()), u"BA1-2"_s);
        QCOMPARE(f.cell(note + 3, f.pos().wcod()), u"BA1-3"_s);
        QCOMPARE(f.cell(note + 3, f.pos().wfco()), u"1R-2"_s);
    }

    // A young typed into the child master holds its code before it is registered: the direct registration of
    // another brood takes the next free serials, and registering both doubles no code.
    void directRegistrationPassesChildMasterCodes()
    {
        // Brood 1 has one young pending in the child master, brood 2 has two to register directly.
        Fixture f;
        f.hatched(1, u"2024.05.20"_s, u"1"_s);
        f.hatched(2, u"2024.07.01"_s, u"2"_s);
        f.add({u"BA1-1"_s});
        ChildMaster child;
        offspring::showChildMaster(child, f.ref, 1, View::Brood);
        child.table.setCell(1, f.pos().whin(), u"並"_s);
        QVERIFY(enterBreed(child, f.ref, 1, 1).created);
        QCOMPARE(child.table.cell(1, f.pos().wcod()), u"BA1-2"_s);
        // The serial the child master has handed out but not yet registered, here 2.
        QCOMPARE(pendingSerials(child, f.c), QList<int>{2});

        // Passing the pending serials makes the direct registration skip 2 and use 3 and 4.
        QCOMPARE(registerBrood(f.ref, planBroodRegistration(f.ref, 2, {}), pendingSerials(child, f.c)).written, 2);
        QCOMPARE(f.column(f.pos().wcod()), (QStringList{u"BA1-1"_s, u"BA1-3"_s, u"BA1-4"_s, {}}));
        QCOMPARE(registerChildMaster(child, f.ref, 1, true).written, 1);
        // The child master's young then goes in with its own code after the others, so no serial
        // appears twice.
        QCOMPARE(f.column(f.pos().wcod()), (QStringList{u"BA1-1"_s, u"BA1-3"_s, u"BA1-4"_s, u"BA1-2"_s}));
        QCOMPARE(f.column(f.pos().wfco()), (QStringList{{}, u"2R-1"_s, u"2R-2"_s, u"1R-1"_s}));
    }

    // Each row gives the options, brood cells and an optional young of the pair, then the prompts
    // the plan must hold in order.
    void planPrompts_data()
    {
        QTest::addColumn<bool>("sameClass");
        QTest::addColumn<bool>("simulation");
        QTest::addColumn<QString>("firstDate");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("registeredBirth"); // a young of the pair born on this date
        QTest::addColumn<QStringList>("prompts");

        const QString add2 = u"?繁殖成績表 1行目の子供達（2）を個体マスターへ追加登録します。"_s;
        // An empty count asks before the adding question, which then counts one young.
        const QString countQuestion = u"?「兄弟数」が未登録です。登録数は１となります。"_s;
        // An empty laying date refuses the row; when the count is empty too, the count question
        // still comes first.
        const QString blank = u"!1行目は空白です。登録できせん。"_s;
        const QString date = u"2024.05.01"_s;
        // The two options must both hold for registration: the same small class and no simulation.
        QTest::newRow("adding") << true << false << date << u"2"_s << QString() << QStringList{add2};
        QTest::newRow("another small class")
            << false << false << date << u"2"_s << QString()
            << QStringList{u"!繁殖種類（小分類）が変更されています。登録できません。"_s};
        QTest::newRow("simulation") << true << true << date << u"2"_s << QString()
                                    << QStringList{
                                           u"!飼育舎の管理でシミュレーションが使われています。登録できません。"_s};
        QTest::newRow("count empty") << true << false << date << QString() << QString()
                                     << QStringList{
                                            countQuestion,
                                            u"?繁殖成績表 1行目の子供達（1）を個体マスターへ追加登録します。"_s};
        // Full-width blanks around the count are trimmed before it is read.
        QTest::newRow("count in full-width blanks")
            << true << false << date << u"\u30002\u3000"_s << QString() << QStringList{add2};
        QTest::newRow("first date empty") << true << false << QString() << u"2"_s << QString() << QStringList{blank};
        QTest::newRow("count and first date empty")
            << true << false << QString() << QString() << QString() << QStringList{countQuestion, blank};
        // A young of the pair without this brood's sibling code is not its young, whatever its birth date.
        QTest::newRow("born on the laying date") << true << false << date << u"2"_s << date << QStringList{add2};
        QTest::newRow("born on another day") << true << false << date << u"2"_s << u"2023.01.01"_s << QStringList{add2};
        // Born on the hatch date, without a sibling code: likely the brood's own young from before sibling
        // codes were kept; adding the brood would register it twice.
        QTest::newRow("born on the hatch date without a sibling code")
            << true << false << date << u"2"_s << u"2024.05.20"_s << QStringList{u"!"_s + siblingCodeMissingNote(1)};
    }
    void planPrompts()
    {
        QFETCH(bool, sameClass);
        QFETCH(bool, simulation);
        QFETCH(QString, firstDate);
        QFETCH(QString, count);
        QFETCH(QString, registeredBirth);
        QFETCH(QStringList, prompts);
        Fixture f;
        // The hatch date is fixed; only the laying date and count vary per row.
        f.brood(1, {{u"whmd"_s, firstDate}, {u"wfuk"_s, u"2024.05.20"_s}, {u"wbra"_s, count}});
        if (!registeredBirth.isEmpty())
            f.add({u"BA1-3"_s, kPair, QString(), registeredBirth});
        const QList<QStringList> rows = f.c.master.allRows();
        const BroodPlan plan = planBroodRegistration(f.ref, 1, {sameClass, simulation});
        QCOMPARE(promptTexts(plan), prompts);
        // A plan is refused exactly when its last prompt is a refusal.
        QCOMPARE(plan.refused(), prompts.last().startsWith(u'!'));
        if (plan.refused())
            QCOMPARE(registerBrood(f.ref, plan).written, 0);
        QCOMPARE(f.c.master.allRows(), rows);
        QCOMPARE(f.c.save1On, 0);
    }

    // An empty count makes a plan for one young, which goes into the empty row 1 as BA1-1 with
    // sibling code 1R-1.
    void emptyCountRegistersOneYoung()
    {
        Fixture f;
        f.hatched(1, u"2024.05.20"_s, QString());
        const BroodPlan plan = planBroodRegistration(f.ref, 1, {});
        QCOMPARE(plan.count, 1);
        QCOMPARE(registerBrood(f.ref, plan).written, 1);
        QCOMPARE(f.column(f.pos().wcod()), (QStringList{u"BA1-1"_s, {}}));
        QCOMPARE(f.cell(1, f.pos().wfco()), u"1R-1"_s);
        // No brood cell is titled as a master column here: the young still gets the hatch date as birth
        // date, and the brood its mark, which the sibling upkeep follows.
        QCOMPARE(f.cell(1, f.pos().wymd()), u"2024.05.20"_s);
        QCOMPARE(f.broodCell(1, u"wtou"_s), u"済"_s);
    }

    // The count of young as the brood holds it: full-width digits count, a count that is no number
    // registers nothing and leaves the master and the brood as they were.
    void youngCount_data()
    {
        // Full-width digits read as their number; anything else that is not a number counts as
        // zero, yet the plan still asks the adding question with that count.
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("young");
        QTest::newRow("full-width digits") << u"３"_s << 3;
        QTest::newRow("zero") << u"0"_s << 0;
        QTest::newRow("not a number") << u"3羽"_s << 0;
    }
    void youngCount()
    {
        QFETCH(QString, count);
        QFETCH(int, young);
        Fixture f;
        f.hatched(1, u"2024.05.20"_s, count);
        const QList<QStringList> rows = f.c.master.allRows();
        const BroodPlan plan = planBroodRegistration(f.ref, 1, {});
        QCOMPARE(promptTexts(plan),
                 QStringList{u"?繁殖成績表 1行目の子供達（%1）を個体マスターへ追加登録します。"_s.arg(young)});
        const Registration done = registerBrood(f.ref, plan);
        QCOMPARE(done.written, young);
        // The master starts with no young, so n young fill rows 1 to n and maxMline is n.
        QCOMPARE(done.maxMline, young);
        // With no young written, the brood gets no mark and nothing asks for a save.
        QCOMPARE(f.broodCell(1, u"wtou"_s), young ? u"済"_s : QString());
        QCOMPARE(f.c.save1On, young ? 1 : 0);
        if (young == 0)
            QCOMPARE(f.c.master.allRows(), rows);
    }

    void fullMasterRefusesBeforeWriting()
    {
        Fixture f;
        // Caption row plus 9998 coded rows, with no trailing empty row.
        QList<QStringList> rows{f.c.master.row(0)};
        for (int r = 1; r <= 9998; ++r) {
            QStringList cells(f.c.master.columns(), QString());
            cells[0] = QString::number(r);
            cells[f.pos().wcod()] = u"BA1-%1"_s.arg(r);
            rows.append(cells);
        }
        // 9999 rows in all; two more young would pass the row limit, so the whole plan is refused
        // before any write.
        f.c.master.reset(rows, f.c.master.columns());
        f.hatched(1, u"2024.05.20"_s, u"2"_s);
        const BroodPlan plan = planBroodRegistration(f.ref, 1, {});
        QCOMPARE(promptTexts(plan), QStringList{u"!最大行に達しました。これ以上行を増やせません。"_s});
        QCOMPARE(registerBrood(f.ref, plan).written, 0);
        QCOMPARE(f.c.master.rows(), 9999);

        f.hatched(1, u"2024.05.20"_s, u"1"_s); // one more row still fits
        QCOMPARE(registerBrood(f.ref, planBroodRegistration(f.ref, 1, {})).written, 1);
        // One young fits and takes serial 9999 in row 9999, so the master then holds 10000 rows
        // counting the caption.
        QCOMPARE(f.cell(9999, f.pos().wcod()), u"BA1-9999"_s);

        // The child master of the brood with one more young: refused as a whole, nothing written.
        ChildMaster child;
        offspring::showChildMaster(child, f.ref, 1, View::Brood);
        // The child shows that young plus its empty row, into which a further code is typed.
        QCOMPARE(codesOf(child, f.pos()), (QStringList{u"BA1-9999"_s, {}}));
        child.table.setCell(1, f.pos().wbik(), u"変更"_s);
        child.table.setCell(2, f.pos().wcod(), u"BA1-10000"_s);
        child.modified = true;
        const QList<QStringList> full = f.c.master.allRows();
        // The new code would need a row past the limit, so the rewrite of row 1 is refused as
        // well.
        const Registration done = registerChildMaster(child, f.ref, 1, true);
        QCOMPARE(done.message, u"最大行に達しました。これ以上行を増やせません。"_s);
        QCOMPARE(done.written, 0);
        QCOMPARE(f.c.master.allRows(), full);
        // The child keeps its unsaved state after the refusal.
        QVERIFY(child.modified);
    }

    void showChildMaster_data()
    {
        QTest::addColumn<int>("brood");
        QTest::addColumn<bool>("wholePair");
        QTest::addColumn<QStringList>("codes"); // the rows shown, then the one empty row
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("refusal");

        // Expected note for a brood view; it names master row 6, the row of BA1-8, which belongs
        // to the pair but has no sibling code.
        const QString note = u"6行目の兄弟コードが空白です。\r個体マスターと繁殖成績表の生年月日が違う場合、兄弟コード"
                             u"無し個体は表示されません。\r"
                             u"子マスターの操作以前に「個体マスター」で兄弟コードを登録して下さい。\r生年月日相違で兄弟"
                             u"コード未登録の場合、"
                             u"個体マスターへの登録は二重登録となります。\r詳細は［ペアリング記録．．．登録．．．子マス"
                             u"ターを登録］ヘルプを"
                             u"ご覧下さい。"_s;
        // Broods 1 and 2 hatched on the same day: each shows its own young only.
        QTest::newRow("brood 1") << 1 << false << QStringList{u"BA1-3"_s, {}} << note << QString();
        // Brood 2 has the same hatch date as brood 1 yet shows only BA1-4, whose sibling code
        // names it.
        QTest::newRow("brood 2, same hatch date") << 2 << false << QStringList{u"BA1-4"_s, {}} << note << QString();
        // BA1-5's birth date differs from the hatch date; its sibling code alone places it in
        // brood 3.
        QTest::newRow("brood 3 by sibling code") << 3 << false << QStringList{u"BA1-5"_s, {}} << note << QString();
        // The whole-pair view shows all of the pair's young, BA1-8 included, without the note;
        // BA1-7 is another pair's and the hidden row is left out.
        QTest::newRow("whole pair, hidden row left out")
            << 1 << true << QStringList{u"BA1-3"_s, u"BA1-4"_s, u"BA1-5"_s, u"BA1-8"_s, {}} << QString() << QString();
        // A brood with no hatch date shows only the empty row and a refusal.
        QTest::newRow("brood without hatch date or mark")
            << 4 << false << QStringList{{}} << QString()
            << u"繁殖成績表4行目の孵化年月日が空白です。登録したい行でカーソル点滅させて下さい。"_s;
    }
    void showChildMaster()
    {
        QFETCH(int, brood);
        QFETCH(bool, wholePair);
        QFETCH(QStringList, codes);
        QFETCH(QString, note);
        QFETCH(QString, refusal);
        Fixture f;
        f.hatched(1, u"2024.05.20"_s, u"1"_s, u"済"_s);
        f.hatched(2, u"2024.05.20"_s, u"1"_s, u"済"_s);
        f.hatched(3, u"2024.07.01"_s, u"1"_s, u"済"_s);
        f.hatched(4, QString());
        f.add({u"BA1-1"_s});
        f.add({u"BA1-3"_s, kPair, u"1R-1"_s, u"2024.05.20"_s});
        f.add({u"BA1-4"_s, kPair, u"2R-1"_s, u"2024.05.20"_s});
        f.add({u"BA1-5"_s, kPair, u"3R-1"_s, u"2024.07.02"_s});
        f.add({u"BA1-7"_s, u"BAP1-2"_s, u"1R-1"_s, u"2024.05.20"_s});
        f.add({u"BA1-8"_s, kPair, QString(), u"2024.08.01"_s});
        // Master rows are 1 BA1-1, 2 BA1-3, 3 BA1-4, 4 BA1-5, 5 BA1-7, 6 BA1-8 and 7 BA1-9; row 7
        // is passed as hidden, so brood 1 shows BA1-3 without BA1-9.
        const int hidden = f.add({u"BA1-9"_s, kPair, u"1R-2"_s, u"2024.05.20"_s});

        ChildMaster child;
        // Showing must reset the modified flag, so the flag starts set to prove it.
        child.modified = true;
        const ShowResult shown =
            offspring::showChildMaster(child, f.ref, brood, wholePair ? View::Pair : View::Brood, {hidden});
        QCOMPARE(codesOf(child, f.pos()), codes);
        QCOMPARE(shown.note, note);
        QCOMPARE(shown.refusal, refusal);
        QVERIFY(!child.modified);
        // Child rows are renumbered from 1, whatever master rows they came from.
        for (int r = 1; r < child.table.rows(); ++r)
            QCOMPARE(child.table.cell(r, 0), QString::number(r));
        // The child's caption row is the master's.
        QCOMPARE(child.table.row(0), f.c.master.row(0));
    }

    void editingRows_data()
    {
        QTest::addColumn<bool>("wholePair");
        QTest::addColumn<QString>("code"); // typed before Enter in the breed name
        QTest::addColumn<QString>("newCode");
        QTest::addColumn<QString>("message");

        // Text expected when a typed code has serial 0 or a serial that is not a number; the code
        // is left as typed.
        const QString malformed = u"個体コードが異常です。\rコードを消してから「品種名」でEnterキーを押して下さい。"_s;
        QTest::newRow("new young") << false << QString() << u"BA1-3"_s << QString();
        QTest::newRow("serial 0") << false << u"BA1-0"_s << u"BA1-0"_s << malformed;
        QTest::newRow("serial not a number") << false << u"BA1-x"_s << u"BA1-x"_s << malformed;
        // A code that only needs trimming is taken without a message, but it is not a new young,
        // so created stays false.
        QTest::newRow("code in full-width blanks") << false << u"\u3000BA1-7"_s << u"BA1-7"_s << QString();
        QTest::newRow("new young in the whole-pair view")
            << true << QString() << QString() << u"表示２ボタンでは新規登録できません。表示１ボタンをご利用下さい。"_s;
    }
    // A young is created only when no code was typed and nothing refused. It takes the next
    // serial, 3, and copies the pair code, sibling code 2R-1, hatch date as birth date, and the
    // brood's remark and count.
    void editingRows()
    {
        QFETCH(bool, wholePair);
        QFETCH(QString, code);
        QFETCH(QString, newCode);
        QFETCH(QString, message);
        Fixture f;
        f.add({u"BA1-1"_s});
        f.add({u"BA1-2"_s});
        f.brood(
            2,
            {{u"whmd"_s, u"2024.05.01"_s}, {u"wfuk"_s, u"2024.05.20"_s}, {u"wbra"_s, u"4"_s}, {u"wbik"_s, u"元気"_s}});
        ChildMaster child;
        offspring::showChildMaster(child, f.ref, 2, wholePair ? View::Pair : View::Brood);
        const ColumnPositions& p = f.pos();
        child.table.setCell(1, p.whin(), u"並"_s);
        child.table.setCell(1, p.wcod(), code);

        const BreedEnter entered = enterBreed(child, f.ref, 2, 1);
        QCOMPARE(entered.message, message);
        QCOMPARE(child.table.cell(1, p.wcod()), newCode);
        QCOMPARE(entered.created, code.isEmpty() && message.isEmpty());
        QVERIFY(!entered.closeWindow);
        if (entered.created) {
            QCOMPARE(child.table.cell(1, p.wpco()), kPair);
            QCOMPARE(child.table.cell(1, p.wfco()), u"2R-1"_s);
            QCOMPARE(child.table.cell(1, p.wymd()), u"2024.05.20"_s);
            QCOMPARE(child.table.cell(1, p.wgek()), u"自家生"_s);
            QCOMPARE(child.table.cell(1, p.wbik()), u"元気"_s);
            QCOMPARE(child.table.cell(1, p.wbra()), u"4"_s);
            QVERIFY(child.modified);
            QCOMPARE(f.c.save1On, 1);
        }
        // Breed entry only fills the child table; the master still holds BA1-1, BA1-2 and its
        // empty row.
        QCOMPARE(f.column(p.wcod()), (QStringList{u"BA1-1"_s, u"BA1-2"_s, {}})); // nothing reaches the master
    }

    void siblingCodeFill_data()
    {
        QTest::addColumn<bool>("wholePair");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sibling");
        QTest::addColumn<QString>("expected");
        // For brood 3 and child row 2, an empty sibling code with a code present becomes 3R-2.
        QTest::newRow("code without sibling code") << false << u"BA1-5"_s << QString() << u"3R-2"_s;
        QTest::newRow("sibling code kept") << false << u"BA1-5"_s << u"3R-9"_s << u"3R-9"_s;
        QTest::newRow("no code") << false << QString() << QString() << QString();
        // The whole-pair view fills no sibling code, since its rows belong to no single brood.
        QTest::newRow("whole-pair view") << true << u"BA1-5"_s << QString() << QString();
    }
    void siblingCodeFill()
    {
        QFETCH(bool, wholePair);
        QFETCH(QString, code);
        QFETCH(QString, sibling);
        QFETCH(QString, expected);
        Fixture f;
        ChildMaster child;
        // clear leaves row 1 empty; appendRow adds row 2, the row the test fills.
        child.clear(f.c);
        child.view = wholePair ? View::Pair : View::Brood;
        child.appendRow();
        child.table.setCell(2, f.pos().wcod(), code);
        child.table.setCell(2, f.pos().wfco(), sibling);
        // The return value, the modified flag and save1On all follow whether the cell changed.
        QCOMPARE(fillSiblingCode(child, f.c, 3, 2), expected != sibling);
        QCOMPARE(child.table.cell(2, f.pos().wfco()), expected);
        QCOMPARE(child.modified, expected != sibling);
        QCOMPARE(f.c.save1On, expected != sibling ? 1 : 0);
    }

    // Date cells of the child master take the date-entry rule; other cells stay as typed.
    void dateCells()
    {
        Fixture f;
        ChildMaster child;
        child.clear(f.c);
        child.table.setCell(1, f.pos().wymd(), u"0612"_s);
        child.table.setCell(1, f.pos().wbik(), u"0612"_s);
        dates::DateEntry entry;
        entry.yearBox = u"2024"_s;
        QCOMPARE(completeDate(child, f.c, 1, f.pos().wymd(), entry).text, u"2024.06.12"_s);
        QCOMPARE(child.table.cell(1, f.pos().wymd()), u"2024.06.12"_s);
        QVERIFY(child.modified);
        QCOMPARE(completeDate(child, f.c, 1, f.pos().wbik(), entry).text, u"0612"_s);
        QCOMPARE(child.table.cell(1, f.pos().wbik()), u"0612"_s);
    }

    void childSerial_data()
    {
        QTest::addColumn<QStringList>("masterCodes");
        QTest::addColumn<QStringList>("childCodes");
        QTest::addColumn<int>("serial");
        QTest::addColumn<QString>("message");
        const QString doubled =
            u"コード 2 が重複しました。［個体マスター．．．ファイル．．．システム復元］を行って下さい。"_s;
        // The lowest gap in the master's serials is chosen.
        QTest::newRow("gap in the master") << QStringList{u"BA1-1"_s, u"BA1-3"_s} << QStringList{} << 2 << QString();
        QTest::newRow("no gap") << QStringList{u"BA1-1"_s, u"BA1-2"_s} << QStringList{} << 3 << QString();
        // A child code not yet in the master takes the gap, so the next choice is past both, 4.
        QTest::newRow("child code not yet in the master fills the gap")
            << QStringList{u"BA1-1"_s, u"BA1-3"_s} << QStringList{u"BA1-2"_s} << 4 << QString();
        // The same code in the master and the child counts once, so the gap 2 is still free.
        QTest::newRow("child copy of a master row counts once")
            << QStringList{u"BA1-1"_s, u"BA1-3"_s} << QStringList{u"BA1-3"_s} << 2 << QString();
        // A serial used twice in the master yields serial 0 and the message asking for a system
        // restore.
        QTest::newRow("doubled serial") << QStringList{u"BA1-1"_s, u"BA1-1"_s, u"BA1-2"_s} << QStringList{} << 0
                                        << doubled;
    }
    void childSerial()
    {
        QFETCH(QStringList, masterCodes);
        QFETCH(QStringList, childCodes);
        QFETCH(int, serial);
        QFETCH(QString, message);
        Fixture f;
        for (const QString& code : masterCodes)
            f.add({code});
        f.hatched(1, u"2024.05.20"_s);
        ChildMaster child;
        child.clear(f.c);
        // Each code goes into the child's last row, then a fresh empty row is appended, leaving
        // newRow empty for the breed entry.
        for (const QString& code : childCodes) {
            child.table.setCell(child.table.rows() - 1, f.pos().wcod(), code);
            child.appendRow();
        }
        const int newRow = child.table.rows() - 1;
        child.table.setCell(newRow, f.pos().whin(), u"並"_s);

        QCOMPARE(chooseChildSerial(child, f.c).serial, serial);
        const BreedEnter entered = enterBreed(child, f.ref, 1, newRow);
        QCOMPARE(entered.message, message);
        // Only the doubled-serial case closes the window; the code cell stays empty then.
        QCOMPARE(entered.closeWindow, serial == 0);
        QCOMPARE(child.table.cell(newRow, f.pos().wcod()), serial ? u"BA1-%1"_s.arg(serial) : QString());
    }

    // The child master goes back into a master that holds young of the brood: known codes replace their
    // rows, a new young goes in after the previous child's row.
    void registerChildIntoMasterWithYoung()
    {
        // Master rows: 1 BA1-1, 2 BA1-2, 3 BA1-3 (brood 1's young), 4 BA1-4, then the empty row 5.
        Fixture f;
        f.hatched(1, u"2024.05.20"_s);
        f.add({u"BA1-1"_s});
        f.add({u"BA1-2"_s});
        f.add({u"BA1-3"_s, kPair, u"1R-1"_s, u"2024.05.20"_s});
        f.add({u"BA1-4"_s});
        ChildMaster child;
        offspring::showChildMaster(child, f.ref, 1, View::Brood);
        const ColumnPositions& p = f.pos();
        child.table.setCell(1, p.wbik(), u"変更"_s);
        child.table.setCell(2, p.whin(), u"並"_s);
        QVERIFY(enterBreed(child, f.ref, 1, 2).created);
        // Serials 1 to 4 are used with no gap, so the new young takes 5.
        QCOMPARE(child.table.cell(2, p.wcod()), u"BA1-5"_s);
        QVERIFY(child.needsRegistration(f.c));

        const Registration done = registerChildMaster(child, f.ref, 1, true);
        QCOMPARE(done.message, kDone);
        QCOMPARE(done.written, 2);
        // BA1-3 is rewritten in place; BA1-5 is inserted right after it as row 4, pushing BA1-4
        // down to row 5.
        QCOMPARE(f.column(p.wcod()), (QStringList{u"BA1-1"_s, u"BA1-2"_s, u"BA1-3"_s, u"BA1-5"_s, u"BA1-4"_s, {}}));
        // Inserting renumbers column 0 of every row after the insertion.
        QCOMPARE(f.column(0), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}));
        QCOMPARE(f.cell(3, p.wbik()), u"変更"_s);
        // The new young's sibling code follows its child row: second in brood 1.
        QCOMPARE(f.cell(4, p.wfco()), u"1R-2"_s);
        QCOMPARE(f.cell(4, p.wpco()), kPair);
        QCOMPARE(f.broodCell(1, u"wtou"_s), u"済"_s);
        QVERIFY(done.pageModified);
        QCOMPARE(done.maxMline, 5);
        // After a full registration the child is no longer modified and needs no registration.
        QVERIFY(!child.modified);
        QVERIFY(!child.needsRegistration(f.c));
    }

    void registerChildIntoMasterWithoutYoung()
    {
        Fixture f;
        f.hatched(1, u"2024.05.20"_s, u"2"_s, u"済"_s);
        f.add({u"BA1-1"_s});
        // Rows 2 to 4 are empty, so the new young fill the empty rows instead of growing the
        // master.
        f.c.master.setRowCount(5); // empty rows at the end
        ChildMaster child;
        offspring::showChildMaster(child, f.ref, 1, View::Brood);
        for (int r = 1; r <= 2; ++r) {
            child.table.setCell(r, f.pos().whin(), u"並"_s);
            QVERIFY(enterBreed(child, f.ref, 1, r).created);
            child.appendRow();
        }
        // Registered on the way to another page, not by the command: no message.
        const Registration done = registerChildMaster(child, f.ref, 1, false);
        QCOMPARE(done.message, QString());
        QCOMPARE(done.written, 2);
        // The young fill rows 2 and 3 in child order, leaving row 4 empty.
        QCOMPARE(f.column(f.pos().wcod()), (QStringList{u"BA1-1"_s, u"BA1-2"_s, u"BA1-3"_s, {}}));
        QCOMPARE(f.column(f.pos().wfco()), (QStringList{{}, u"1R-1"_s, u"1R-2"_s, {}}));
        QVERIFY(!done.pageModified); // the mark was there
    }

    // Rows shown for another brood (or the whole pair) and registered while the cursor is on a brood
    // without young: a young the master already holds is written over, never doubled.
    void registerChildForBroodWithoutYoungKeepsCodesUnique()
    {
        // Brood 1 already has BA1-3; brood 2 has none in the master.
        Fixture f;
        f.hatched(1, u"2024.05.20"_s, u"1"_s, u"済"_s);
        f.hatched(2, u"2024.07.01"_s);
        f.add({u"BA1-1"_s});
        f.add({u"BA1-3"_s, kPair, u"1R-1"_s, u"2024.05.20"_s});
        f.add({u"BA1-4"_s});
        ChildMaster child;
        // The pair view for brood 2 shows brood 1's BA1-3 in child row 1.
        offspring::showChildMaster(child, f.ref, 2, View::Pair);
        const ColumnPositions& p = f.pos();
        child.table.setCell(1, p.wbik(), u"変更"_s);
        child.table.setCell(2, p.wcod(), u"BA1-5"_s); // a young typed in with its code

        const Registration done = registerChildMaster(child, f.ref, 2, true);
        QCOMPARE(done.message, kDone);
        QCOMPARE(done.written, 2);
        // BA1-3 is rewritten in its own row and keeps 1R-1, BA1-5 is added after the last row, and
        // no code appears twice.
        QCOMPARE(f.column(p.wcod()), (QStringList{u"BA1-1"_s, u"BA1-3"_s, u"BA1-4"_s, u"BA1-5"_s}));
        QCOMPARE(f.cell(2, p.wbik()), u"変更"_s);
        QCOMPARE(f.cell(2, p.wfco()), u"1R-1"_s);
        QCOMPARE(done.maxMline, 4);
    }

    void registerChildRefusals()
    {
        // Brood 1 has no hatch date.
        Fixture f;
        f.hatched(1, QString());
        f.add({u"BA1-1"_s});
        ChildMaster child;
        child.clear(f.c);
        child.table.setCell(1, f.pos().wcod(), u"BA1-2"_s);
        const QList<QStringList> rows = f.c.master.allRows();
        QCOMPARE(registerChildMaster(child, f.ref, 1, true).message,
                 u"繁殖成績表1行目の孵化年月日が空白です。個体マスターへの登録はできません。"_s);
        const QString noHatchDate =
            u"繁殖成績表1行目の孵化年月日が空白です。登録したい行でカーソル点滅させて下さい。"_s;
        // Breed entry uses a different text from registration for the same empty hatch date.
        QCOMPARE(missingBirthDateForEdit(f.ref, 1), noHatchDate);
        // Nor is a new young made in the child master.
        child.appendRow();
        child.table.setCell(2, f.pos().whin(), u"並"_s);
        const BreedEnter entered = enterBreed(child, f.ref, 1, 2);
        QCOMPARE(entered.message, noHatchDate);
        QVERIFY(!entered.created);
        QCOMPARE(child.table.cell(2, f.pos().wcod()), QString());
        QVERIFY(!child.modified);
        QCOMPARE(f.c.master.allRows(), rows);
        QCOMPARE(f.c.save1On, 0);

        // Nothing with a code to register.
        f.hatched(1, u"2024.05.20"_s);
        child.clear(f.c);
        // With the hatch date set but the child holding no code, registration fails, leaves no
        // mark and writes nothing.
        QCOMPARE(registerChildMaster(child, f.ref, 1, true).message, u"登録は失敗しました。"_s);
        QCOMPARE(f.broodCell(1, u"wtou"_s), QString());
        QCOMPARE(f.c.master.allRows(), rows);
    }

    void deletingChildRowDeletesMasterRow()
    {
        // Master rows 1 BA1-1, 2 BA1-3 (brood 1's young), 3 BA1-4 and the empty row 4.
        Fixture f;
        f.hatched(1, u"2024.05.20"_s);
        f.add({u"BA1-1"_s});
        f.add({u"BA1-3"_s, kPair, u"1R-1"_s, u"2024.05.20"_s});
        f.add({u"BA1-4"_s});
        ChildMaster child;
        offspring::showChildMaster(child, f.ref, 1, View::Brood);
        // Deleting child row 1 also removes BA1-3's master row and renumbers the rest, leaving the
        // child with only its empty row.
        QCOMPARE(deleteChildRow(child, f.c, 1), u"個体マスターからも削除しました。"_s);
        QCOMPARE(f.column(f.pos().wcod()), (QStringList{u"BA1-1"_s, u"BA1-4"_s, {}}));
        QCOMPARE(f.column(0), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
        QCOMPARE(codesOf(child, f.pos()), QStringList{{}});
        QCOMPARE(f.c.save1On, 1);
        // Deleting a row without a code touches nothing in the master.
        QCOMPARE(deleteChildRow(child, f.c, 1), QString()); // an empty row: the master keeps its rows
        QCOMPARE(f.c.master.rows(), 4);
    }

    void resultRowsMoveSiblingCodes_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<int>("row");
        // siblings lists the wfco cells of master rows 1 to 6 after the change: BA1-3 to BA1-8.
        QTest::addColumn<QStringList>("siblings");
        // Young of rows 1 and 11 (registered), and of row 5 (not marked): it keeps its code.
        QTest::newRow("delete row 1") << false << 1
                                      << QStringList{{}, {}, u"10R-1"_s, u"10R-2"_s, u"5R-1"_s, u"11R-1"_s};
        QTest::newRow("delete row 3") << false << 3 << QStringList{u"1R-1"_s,  u"1R-2"_s, u"10R-1"_s,
                                                                   u"10R-2"_s, u"5R-1"_s, u"11R-1"_s};
        // Deleting brood 11 clears only its own young's codes.
        QTest::newRow("delete row 11") << false << 11
                                       << QStringList{u"1R-1"_s, u"1R-2"_s, {}, {}, u"5R-1"_s, u"11R-1"_s};
        // Inserting at 1 moves every marked brood up by one; inserting at 12, after the last
        // brood, changes no code.
        QTest::newRow("insert at 1") << true << 1 << QStringList{u"2R-1"_s,  u"2R-2"_s, u"12R-1"_s,
                                                                 u"12R-2"_s, u"5R-1"_s, u"11R-1"_s};
        QTest::newRow("insert at 12") << true << 12 << QStringList{u"1R-1"_s,  u"1R-2"_s, u"11R-1"_s,
                                                                   u"11R-2"_s, u"5R-1"_s, u"11R-1"_s};
    }
    void resultRowsMoveSiblingCodes()
    {
        QFETCH(bool, insert);
        QFETCH(int, row);
        QFETCH(QStringList, siblings);
        Fixture f;
        // Eleven broods of two young each, only 1 and 11 marked; each gets a hatch date built from
        // its row number, so every brood's date is distinct.
        for (int r = 1; r <= 11; ++r)
            f.hatched(r, u"2024.%1.01"_s.arg(r, 2, 10, QChar(u'0')), u"2"_s, r == 1 || r == 11 ? u"済"_s : QString());
        f.add({u"BA1-3"_s, kPair, u"1R-1"_s});
        f.add({u"BA1-4"_s, kPair, u"1R-2"_s});
        f.add({u"BA1-5"_s, kPair, u"11R-1"_s});
        f.add({u"BA1-6"_s, kPair, u"11R-2"_s});
        f.add({u"BA1-7"_s, kPair, u"5R-1"_s});
        f.add({u"BA1-8"_s, u"BAP1-2"_s, u"11R-1"_s}); // another pair's
        // The hatch date at the changed row before the change, used to tell that another brood
        // took its place.
        const QString movedDate = f.broodCell(row, u"wfuk"_s);

        const bool changed = insert ? insertResultRow(f.ref, row) : deleteResultRow(f.ref, row);
        QCOMPARE(f.column(f.pos().wfco()).mid(0, 6), siblings);
        // Only an insert past the last brood leaves everything unchanged.
        QCOMPARE(changed, row != 12);
        QCOMPARE(f.c.save1On, changed ? 1 : 0);
        // The table starts with 12 rows counting the title row.
        QCOMPARE(f.page.results.size(), insert ? 13 : 11);
        for (int r = 1; r < f.page.results.size(); ++r)
            QCOMPARE(f.page.results[r][0], QString::number(r));
        // An inserted brood is empty; a deleted one below the last is replaced by the next brood.
        if (insert)
            QCOMPARE(f.broodCell(row, u"wfuk"_s), QString());
        else if (row < 11)
            QVERIFY(f.broodCell(row, u"wfuk"_s) != movedDate);
    }

    // After the sibling codes moved the page (with its index row) and the master are written; the page
    // goes first, and a page that cannot be written keeps the master from being written.
    void savingAfterSiblingChange_data()
    {
        QTest::addColumn<bool>("pageNumber");
        QTest::addColumn<bool>("masterUnreadable");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("pageWritten");
        QTest::addColumn<bool>("masterWritten");
        QTest::newRow("both saved") << true << false << QStringList{} << true << true;
        QTest::newRow("page without number")
            << false << false << QStringList{u"ファイル番号が確保されておりません。保存を中止します。"_s} << false
            << false;
        QTest::newRow("master not writable")
            << true << true << QStringList{u"個体マスターファイルの保存に失敗しました。"_s} << true << false;
    }
    void savingAfterSiblingChange()
    {
        QFETCH(bool, pageNumber);
        QFETCH(bool, masterUnreadable);
        QFETCH(QStringList, messages);
        QFETCH(bool, pageWritten);
        QFETCH(bool, masterWritten);
        // The page and master files are written under this temporary directory; the class names
        // below feed the master file name through names().
        QTemporaryDir dir;
        Fixture f;
        f.c.root = DataRoot(dir.filePath(u"data"_s));
        f.c.pet.bigClassName = u"鳥類"_s;
        f.c.pet.midClassName = u"フィンチ"_s;
        f.c.sub.smallClassName = u"十姉妹"_s;
        f.c.isOpen = true;
        f.c.masterUnreadable = masterUnreadable;
        f.hatched(1, u"2024.05.20"_s, u"1"_s, u"済"_s);
        f.hatched(2, u"2024.06.20"_s, u"1"_s, u"済"_s);
        f.add({u"BA1-3"_s, kPair, u"1R-1"_s});
        f.add({u"BA1-4"_s, kPair, u"2R-1"_s});
        // Without a pair code the page has no file number, so its save is refused.
        if (!pageNumber)
            f.page.setText(pairing::SlotPairCode, QString());
        // With a pair code, deleting brood 1 renumbers BA1-4's sibling code from 2R-1 to 1R-1;
        // without one, no change is reported.
        QVERIFY(deleteResultRow(f.ref, 1) == pageNumber);
        if (!pageNumber)
            f.c.save1On = 1; // the young were found by date before; here only the page number is missing

        pairing::PairIndex index;
        index.clear();
        // Messages are compared by prefix only, since the shown text may continue after it.
        const QStringList shown = saveAfterSiblingChange(f.c, index, f.page, {});
        QCOMPARE(shown.size(), messages.size());
        for (int i = 0; i < messages.size(); ++i)
            QVERIFY2(shown[i].startsWith(messages[i]), qPrintable(shown[i]));
        QCOMPARE(QFileInfo::exists(pairing::pageFilePath(f.c, kPair)), pageWritten);
        QCOMPARE(QFileInfo::exists(f.c.root.masterFile(f.c.names())), masterWritten);
        // save1On stays set until the master itself is written.
        QCOMPARE(f.c.save1On, masterWritten ? 0 : 1);
        if (masterWritten) {
            // Reading the written file back, with the same columns, shows the moved sibling code
            // reached disk in BA1-4's row 2.
            OpenClass read(f.c.root);
            read.columns = f.c.columns;
            read.positions = f.c.positions;
            QVERIFY(read.loadMaster(f.c.root.masterFile(f.c.names())).load.error.isEmpty());
            QCOMPARE(read.master.cell(2, f.pos().wfco()), u"1R-1"_s);
        }
    }

    void ownPairCodeOnSave_data()
    {
        QTest::addColumn<QString>("own");
        QTest::addColumn<bool>("dissolved");
        QTest::addColumn<QString>("expected");
        // An empty own pair code takes this pair's code; another pairing's code is replaced unless
        // the page has been dissolved.
        QTest::newRow("empty") << QString() << false << kPair;
        QTest::newRow("another pairing") << u"BAP1-9"_s << false << kPair;
        QTest::newRow("empty, dissolved") << QString() << true << kPair;
        QTest::newRow("another pairing, dissolved: kept") << u"BAP1-9"_s << true << u"BAP1-9"_s;
        QTest::newRow("already this pairing") << kPair << false << kPair;
    }
    void ownPairCodeOnSave()
    {
        QFETCH(QString, own);
        QFETCH(bool, dissolved);
        QFETCH(QString, expected);
        Fixture f;
        // BA1-1 and BA1-2 are the page's parents; BA1-3 gets the same own code but must keep it.
        f.add({u"BA1-1"_s, {}, {}, {}, own});
        f.add({u"BA1-2"_s, {}, {}, {}, own});
        f.add({u"BA1-3"_s, {}, {}, {}, own}); // not a parent of the page
        if (dissolved)
            f.page.setText(pairing::SlotDissolved, u"2024.12.01"_s);
        // The function reports a change exactly when a parent's code changed, and only then sets
        // save1On.
        QCOMPARE(keepOwnPairCodes(f.c, f.page), expected != own);
        QCOMPARE(f.column(f.pos().wmco()), (QStringList{expected, expected, own, {}}));
        QCOMPARE(f.c.save1On, expected != own ? 1 : 0);
    }

    void changingParentMovesOwnPairCode()
    {
        Fixture f;
        f.add({u"BA1-1"_s, {}, {}, {}, kPair});
        f.add({u"BA1-5"_s, {}, {}, {}, u"BAP1-3"_s});
        f.add({u"BA1-7"_s});
        // BA1-7 replaces BA1-1: the old parent loses this pair's own code and the new parent gains
        // it; BA1-5 is untouched.
        QVERIFY(changeParent(f.c, kPair, u"BA1-1"_s, u"BA1-7"_s));
        QCOMPARE(f.column(f.pos().wmco()), (QStringList{{}, u"BAP1-3"_s, kPair, {}}));
        // An old parent whose own pair code names another pairing keeps it.
        QVERIFY(changeParent(f.c, kPair, u"BA1-5"_s, u"BA1-1"_s));
        QCOMPARE(f.column(f.pos().wmco()), (QStringList{kPair, u"BAP1-3"_s, kPair, {}}));
    }

    void siblingRows_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("row");
        // The leading digits before R give the brood row; no leading digits, an empty code or a
        // leading blank give 0.
        QTest::newRow("one digit") << u"3R-2"_s << 3;
        QTest::newRow("two digits") << u"11R-1"_s << 11;
        QTest::newRow("no leading digits") << u"R-1"_s << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("blank first") << u" 3R-1"_s << 0;
    }
    void siblingRows()
    {
        QFETCH(QString, code);
        QFETCH(int, row);
        QCOMPARE(siblingRow(code), row);
    }
};

// Runs every private slot as a test without creating a GUI application; the moc include is needed
// because this .cpp declares a Q_OBJECT class.
QTEST_GUILESS_MAIN(TestOffspring)
#include "test_offspring.moc"
