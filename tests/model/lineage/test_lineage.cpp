/*
 * Qt Test cases for the lineage model: ancestor trees built from a master table and pair pages,
 * node labels, inbreeding crossings with kinship degrees, pair page lookup on disk, and row
 * marking. Most tests use the in-memory Pedigree. It fills a CellTable whose row 0 holds captions
 * and whose later rows each hold one individual, and it answers pair-code lookups from a hash
 * while counting them, so a test can check how often ParentLinks asks for a page. nodeCodes
 * flattens a Tree into depth-prefixed codes, so each expected order reads as an indented outline.
 * pagesOnDisk instead copies a fixture data root into a temporary folder and writes an index and
 * pages there.
 */
#include "model/core/file_utils.h"
#include "model/core/text_file.h"
#include "model/lineage/inbreeding.h"
#include "model/lineage/lineage.h"
#include "model/lineage/page_source.h"
#include "model/master/master_file.h"
#include "pedigree_root.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <QTest>

using namespace lineage;
using namespace Qt::Literals::StringLiterals;

namespace {

// The line of the dissolution date in a page of the current level with a one-row table.
int pairing_dissolved_line()
{
    // The sum is 35. pagesOnDisk uses it as a zero-based index into the lines from
    // pedigree::pageLines, so it must follow that layout or the test overwrites a different line.
    return 2 + 1 + 25 + 7;
}

// A small pedigree: rows of code, sex, parent pair code; pages of pair code → male, female.
struct Pedigree
{
    ColumnDefs columns = buildDefaultColumns(96);
    // Derived from columns, which must stay declared above it: members initialize in declaration
    // order, so moving this line up would read an unset ColumnDefs.
    ColumnPositions pos = findColumnPositions(columns);
    // Row 0 holds the column captions, and each add() appends one individual below it.
    CellTable master;
    // Pair code mapped to the parents the lookup in links() answers; a code with no entry yields a
    // default-constructed PageParents.
    QHash<QString, PageParents> pages;
    // Incremented on every page lookup ParentLinks makes, so a test can show that a pair code is
    // not fetched twice.
    int lookups = 0;

    // Sizes the table to the column count and fills row 0 with captions, so the first add()
    // returns row 1.
    Pedigree() { master.reset({}, int(columns.size())); master.setRowCount(1);
        for (int c = 0; c < columns.size(); ++c)
            master.setCell(0, c, columns[c].caption);
    }

    // Appends one row holding breed, code, sex and parent pair code at their column positions and
    // returns its index; the default breed 十姉妹 is what the label tests expect to see.
    int add(const QString& code, const QString& sex, const QString& parents, const QString& breed = QStringLiteral("十姉妹"))
    {
        const int row = master.rows();
        master.setRowCount(row + 1);
        master.setCell(row, pos.whin(), breed);
        master.setCell(row, pos.wcod(), code);
        master.setCell(row, pos.wsex(), sex);
        master.setCell(row, pos.wpco(), parents);
        return row;
    }
    void pair(const QString& pairCode, const QString& male, const QString& female)
    {
        // The fourth field, false here, is the flag pageErrorsStopTheWalk sets to true for a
        // damaged index line, and the fifth is the error text it fills in there.
        pages.insert(pairCode, PageParents{male, female, {}, false, {}});
    }
    ParentLinks links()
    {
        // The lambda captures this, so the returned ParentLinks must not outlive the Pedigree;
        // each call bumps lookups, then answers from pages.
        return ParentLinks(master, pos, [this](const QString& code) {
            ++lookups;
            return pages.value(code);
        });
    }
};

// Writes each node as one dot per depth level followed by its code, in tree order; a grandparent
// G1 at depth 2 becomes ..G1.
QStringList nodeCodes(const Tree& t)
{
    QStringList out;
    for (const Node& n : t.nodes)
        out.append(QString(n.depth, u'.') + n.code);
    return out;
}

} // namespace

class TestLineage : public QObject
{
    Q_OBJECT

private slots:
    void treesComeInNodeOrder()
    {
        // The father and the mother's father are full brothers: their parents appear once, below the
        // father; the mother's father is a leaf.
        Pedigree p;
        p.add(QStringLiteral("G1"), QStringLiteral("オス"), {});
        p.add(QStringLiteral("G2"), QStringLiteral("メス"), {});
        p.add(QStringLiteral("F"), QStringLiteral("オス"), QStringLiteral("P1"));
        p.add(QStringLiteral("MF"), QStringLiteral("オス"), QStringLiteral("P1"));
        p.add(QStringLiteral("MM"), QStringLiteral("メス"), {});
        p.add(QStringLiteral("M"), QStringLiteral("メス"), QStringLiteral("P2"));
        const int kid = p.add(QStringLiteral("K"), QStringLiteral("オス"), QStringLiteral("P3"));
        p.pair(QStringLiteral("P1"), QStringLiteral("G1"), QStringLiteral("G2"));
        p.pair(QStringLiteral("P2"), QStringLiteral("MF"), QStringLiteral("MM"));
        p.pair(QStringLiteral("P3"), QStringLiteral("F"), QStringLiteral("M"));
        ParentLinks links = p.links();
        // F and MF both carry pair P1, so the expected outline shows codeTree growing P1 once,
        // under F, and leaving MF without children.
        const Tree t = codeTree(links, QStringLiteral("K"));
        QCOMPARE(nodeCodes(t), (QStringList{u"K"_s, u".F"_s, u"..G1"_s, u"..G2"_s, u".M"_s, u"..MF"_s, u"..MM"_s}));

        // The blood-relation figure adds each parent's full siblings before it, with labels.
        LabelSettings labels;
        // Setting subItems[0] to 性別 puts the sex in the label's parentheses, giving 十姉妹(オス) for K;
        // with default settings the labels test gets empty parentheses.
        labels.subItems[0] = QStringLiteral("性別");
        // The same links object is reused, so the three pair codes codeTree already fetched are
        // not asked again and lookups stays at 3 after both calls. MF comes before F as its full
        // sibling, since both carry P1, which is why nodes[1] has the sibling flag.
        const Tree blood = figureTree(links, kid, labels, true);
        QCOMPARE(nodeCodes(blood), (QStringList{u"K"_s, u".MF"_s, u".F"_s, u"..G1"_s, u"..G2"_s, u".M"_s, u"..F"_s, u"..MF"_s, u"..MM"_s}));
        QVERIFY(blood.nodes[1].sibling);
        QCOMPARE(blood.nodes[0].label, QStringLiteral("十姉妹(オス)"));
        // Each pair code was asked of the pages once.
        QCOMPARE(p.lookups, 3);

        // A pairing met on the father side and then on the mother side is grown on both.
        p.add(QStringLiteral("FS"), QStringLiteral("メス"), QStringLiteral("P1"));
        // Z's parents F and FS share pair P1, and the expected outline lists G1 and G2 under each
        // of them.
        p.add(QStringLiteral("Z"), QStringLiteral("オス"), QStringLiteral("P6"));
        p.pair(QStringLiteral("P6"), QStringLiteral("F"), QStringLiteral("FS"));
        // The new ParentLinks is built over the master after FS and Z were added.
        ParentLinks again = p.links();
        QCOMPARE(nodeCodes(codeTree(again, QStringLiteral("Z"))),
                 (QStringList{u"Z"_s, u".F"_s, u"..G1"_s, u"..G2"_s, u".FS"_s, u"..G1"_s, u"..G2"_s}));
    }

    void treesEndAndSkipWhatIsUnknown()
    {
        // A and B are each born of the pair A with B, making A its own father, and the expected
        // outlines show where codeTree stops.
        Pedigree p;
        p.add(QStringLiteral("A"), QStringLiteral("オス"), QStringLiteral("L1")); // its own ancestor
        p.add(QStringLiteral("B"), QStringLiteral("メス"), QStringLiteral("L2"));
        p.add(QStringLiteral("C"), QStringLiteral("オス"), QStringLiteral("PX9"));
        p.add(QStringLiteral("D"), QStringLiteral("メス"), {});
        p.pair(QStringLiteral("L1"), QStringLiteral("A"), QStringLiteral("B"));
        p.pair(QStringLiteral("L2"), QStringLiteral("A"), QStringLiteral("B"));
        p.pair(QStringLiteral("PX9"), QStringLiteral("A"), QStringLiteral("nobody")); // female not in the master
        ParentLinks links = p.links();
        // A loop ends after one pass on each side.
        QCOMPARE(nodeCodes(codeTree(links, QStringLiteral("A"))),
                 (QStringList{u"A"_s, u".A"_s, u"..A"_s, u"..B"_s, u"...A"_s, u"...B"_s, u".B"_s}));
        // PX9 names a female missing from the master, so only its male branch, A and A's loop,
        // appears under C.
        QCOMPARE(nodeCodes(codeTree(links, QStringLiteral("C"))), (QStringList{u"C"_s, u".A"_s, u"..A"_s, u"..B"_s, u"...A"_s, u"...B"_s}));
        // D has no pair code, and a code absent from the master still gives a tree holding just
        // the root, with no error.
        QCOMPARE(nodeCodes(codeTree(links, QStringLiteral("D"))), QStringList{u"D"_s});
        QCOMPARE(nodeCodes(codeTree(links, QStringLiteral("unknown"))), QStringList{u"unknown"_s});
    }

    void pageErrorsStopTheWalk()
    {
        Pedigree p;
        p.add(QStringLiteral("K"), QStringLiteral("オス"), QStringLiteral("P1"));
        p.add(QStringLiteral("F"), QStringLiteral("オス"), {});
        // true marks the page as reached through a damaged index line; its male F is still walked,
        // and the warning is counted once.
        p.pages.insert(QStringLiteral("P1"), PageParents{QStringLiteral("F"), {}, {}, true, {}});
        ParentLinks links = p.links();
        QCOMPARE(nodeCodes(codeTree(links, QStringLiteral("K"))), (QStringList{u"K"_s, u".F"_s}));
        QCOMPARE(links.badIndexWarnings(), 1); // the damaged index line is still used

        Pedigree q;
        q.add(QStringLiteral("K"), QStringLiteral("オス"), QStringLiteral("P1"));
        // A page that carries only an error text: the walk stops and ParentLinks keeps the text
        // for error().
        q.pages.insert(QStringLiteral("P1"), PageParents{{}, {}, {}, false, QStringLiteral("読めません")});
        ParentLinks broken = q.links();
        // The returned tree is discarded; only the error recorded by the walk is checked.
        codeTree(broken, QStringLiteral("K"));
        QCOMPARE(broken.error(), QStringLiteral("読めません"));
    }

    void labels()
    {
        Pedigree p;
        const int row = p.add(QStringLiteral("K"), QStringLiteral("オス"), {});
        // The weight cell is padded with a full-width space before and an ASCII space after; the
        // sub code expects plain 12, so both are trimmed.
        p.master.setCell(row, p.pos.whei(), QStringLiteral("　12 "));
        LabelSettings s;
        QCOMPARE(nodeLabel(p.master, p.pos, row, s), QStringLiteral("十姉妹()"));
        // The empty second slot adds nothing, and the remaining parts are joined with 、 inside one
        // pair of parentheses.
        s.subItems = {QStringLiteral("生年月日"), QString(), QStringLiteral("体長"), QStringLiteral("体重")};
        // An empty birth date still gives "生"; both weight columns match "体重".
        QCOMPARE(figureSubCode(p.master, p.pos, row, s), QStringLiteral("(生、12cm、g、g)"));
    }

    void crossings_data()
    {
        QTest::addColumn<QString>("male");
        QTest::addColumn<QString>("female");
        QTest::addColumn<bool>("candidate");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("degree");

        // The expected degree is the male generation plus the female generation named in the text:
        // father and daughter meet at 0 and 1, giving 1.
        QTest::newRow("father and daughter") << u"F"_s << u"D1"_s << false << u"オスが0代前、メスが1代前でクロスしました。"_s << 1;
        QTest::newRow("full siblings") << u"S1"_s << u"D1"_s << false << u"オスが1代前、メスが1代前でクロスしました。"_s << 2;
        QTest::newRow("half siblings by the sire") << u"S1"_s << u"H1"_s << false
                                                   << u"オスが1代前、メスが1代前でクロスしました。"_s << 2;
        // The same code on both sides gives degree 0 and a message of its own instead of
        // generation counts.
        QTest::newRow("same individual") << u"S1"_s << u"S1"_s << false << u"兄妹ペアです。"_s << 0;
        // F and M have no pair codes, so nothing is found and the degree is 0.
        QTest::newRow("no parents known") << u"F"_s << u"M"_s << false << u"オス：1代、メス：1代まで探索。近親交配は有りません。"_s
                                          << 0;
        QTest::newRow("cousins") << u"C1"_s << u"C2"_s << false << u"オスが2代前、メスが2代前でクロスしました。"_s << 4;
        QTest::newRow("uncle and niece") << u"S1"_s << u"C2"_s << false << u"オスが1代前、メスが2代前でクロスしました。"_s << 3;
        // In candidate mode S1PX against S1 gives the same text as the same-individual row.
        QTest::newRow("provisional individual") << u"S1PX"_s << u"S1"_s << true << u"兄妹ペアです。"_s << 0;
        // Outside candidate mode S1PX is searched as it stands: it has no parents, and X is not in
        // the master, so no crossing.
        QTest::newRow("provisional only in candidate mode") << u"S1PX"_s << u"X"_s << false
                                                            << u"オス：1代、メス：1代まで探索。近親交配は有りません。"_s << 0;
    }

    void crossings()
    {
        QFETCH(QString, male);
        QFETCH(QString, female);
        QFETCH(bool, candidate);
        QFETCH(QString, text);
        QFETCH(int, degree);
        // One family serves every row: F with M gives S1 and D1, F with M2 gives H1, S1 with M2
        // gives C1, and X, absent from the master, with D1 gives C2. Cousins C1 and C2 both reach
        // F two generations back, degree 4; S1 reaches F at 1 and C2 at 2, degree 3.
        Pedigree p;
        p.add(QStringLiteral("F"), QStringLiteral("オス"), {});
        p.add(QStringLiteral("M"), QStringLiteral("メス"), {});
        p.add(QStringLiteral("M2"), QStringLiteral("メス"), {});
        p.add(QStringLiteral("S1"), QStringLiteral("オス"), QStringLiteral("P1"));
        p.add(QStringLiteral("D1"), QStringLiteral("メス"), QStringLiteral("P1"));
        p.add(QStringLiteral("H1"), QStringLiteral("メス"), QStringLiteral("P2"));
        p.add(QStringLiteral("C1"), QStringLiteral("オス"), QStringLiteral("P3"));
        p.add(QStringLiteral("C2"), QStringLiteral("メス"), QStringLiteral("P4"));
        p.add(QStringLiteral("S1PX"), QStringLiteral("オス"), {});
        p.pair(QStringLiteral("P1"), QStringLiteral("F"), QStringLiteral("M"));
        p.pair(QStringLiteral("P2"), QStringLiteral("F"), QStringLiteral("M2"));
        p.pair(QStringLiteral("P3"), QStringLiteral("S1"), QStringLiteral("M2"));
        p.pair(QStringLiteral("P4"), QStringLiteral("X"), QStringLiteral("D1"));
        ParentLinks links = p.links();
        const inbreeding::Crossing c = inbreeding::findCrossing(links, male, female, candidate);
        QCOMPARE(inbreeding::resultText(c), text);
        // With allowed degree 0 the test only reads the summed degree, male plus female.
        QCOMPARE(inbreeding::kinship(c, QStringLiteral("0")).degree, degree);
        // maList and spList run parallel to the two trees, one entry per node.
        QCOMPARE(c.maList.size(), c.maleTree.nodes.size());
        QCOMPARE(c.spList.size(), c.femaleTree.nodes.size());
        // When a crossing is found every entry but one is dumy, so exactly one node per side is
        // marked.
        if (c.found) {
            QCOMPARE(c.maList.count(QStringLiteral("dumy")), c.maList.size() - 1);
            QCOMPARE(c.spList.count(QStringLiteral("dumy")), c.spList.size() - 1);
        }
    }

    void allowedDegree()
    {
        inbreeding::Crossing cousin;
        cousin.found = true;
        // Both sides met two generations back: degree 2 plus 2 is 4.
        cousin.male = cousin.female = 2;
        QCOMPARE(inbreeding::kinship(cousin, QStringLiteral("3")).related, false);
        QCOMPARE(inbreeding::kinship(cousin, QStringLiteral("3")).degree, 4);
        inbreeding::Crossing uncle = cousin;
        uncle.male = 1;
        // With 3 allowed, the uncle's 1 plus 2, which is 3, counts as related while the cousins' 4
        // does not.
        QCOMPARE(inbreeding::kinship(uncle, QStringLiteral("3")).related, true);
        // With 0 allowed, the cousins' degree 4 counts as related, so 0 sets no bound in the cases
        // shown.
        QCOMPARE(inbreeding::kinship(cousin, QStringLiteral("x")).related, true); // not a number: 0
        // A default Crossing has found false and is not related.
        QCOMPARE(inbreeding::kinship(inbreeding::Crossing{}, QStringLiteral("3")).related, false);
    }

    void pagesOnDisk()
    {
        QTemporaryDir dir;
        // The copy reports success with an empty result.
        QVERIFY(file_utils::copyFolderTree(test_support::fixturePath(QStringLiteral("root_finch")), dir.path()).isEmpty());
        // Writes the pedigree from pedigree_root.h into the copied root: an index and pair pages
        // for the finches.
        QVERIFY(pedigree::write(dir.path()));
        const DataRoot root(dir.path());
        const QString folder = root.pairingFolder(pedigree::finches());
        QStringList index = text_file::readLines(root.pairIndex(pedigree::finches())).lines;
        index << u"0,ペア7,BBP1-3,,,,"_s << u"8,ペア8,XXP1-abc,,,,"_s; // a repeated code, a code without a page number
        QVERIFY(text_file::writeLines(root.pairIndex(pedigree::finches()), index));

        // The index now holds BBP1-3 twice; findPairPage returns the page number and the index
        // line of the earlier entry.
        const PairPageFound third = findPairPage(folder, u"BBP1-3"_s);
        QCOMPARE(third.page, 3);
        QCOMPARE(third.line, 3); // the first line wins
        QVERIFY(!third.badRow);
        // Both a code missing from the index and a code whose suffix is not a number give page 0.
        QCOMPARE(findPairPage(folder, u"BBP1-99"_s).page, 0);
        QCOMPARE(findPairPage(folder, u"XXP1-abc"_s).page, 0);
        // With the extra argument true, XXP1-abc resolves to page 1, and prefix is XXP1, the part
        // before the hyphen.
        const PairPageFound own = findPairPage(folder, u"XXP1-abc"_s, true);
        QCOMPARE(own.page, 1);
        QCOMPARE(own.prefix, u"XXP1"_s);

        // The sixth pair, dissolved: the male is a parent there and the pair is "kaisan".
        QStringList lines = pedigree::pageLines({6, 13, 14});
        // Writes a date on the line pairing_dissolved_line points at, in the sixth pair's page.
        lines[pairing_dissolved_line()] = u"2024.09.01"_s;
        const QString page = root.pageFile(pedigree::finches(), pedigree::pairCode(6));
        QVERIFY(text_file::writeLines(page, lines));
        // BB1-13 is the page's male, so isParent is true, path echoes the file, and the dated line
        // gives kaisan.
        PageParentsRead read = readPageParents(page, u'3', u"BB1-13"_s);
        QCOMPARE(read.male, u"BB1-13"_s);
        QCOMPARE(read.female, u"BB1-14"_s);
        QVERIFY(read.isParent);
        QCOMPARE(read.path, page);
        QCOMPARE(read.kaisan, u"kaisan"_s);
        // BB1-15 is neither parent on this page.
        QVERIFY(!readPageParents(page, u'3', u"BB1-15"_s).isParent);
        // A path with no file behind it yields empty parents.
        QCOMPARE(readPageParents(page + u"x"_s, u'3').male, QString());

        // An older page: captions of slots 1 to 11 and 13 to 19, then the texts of slots 1 to 8.
        QStringList old{u"1"_s, u"0"_s, u"No,"_s};
        for (int i = 0; i < 18; ++i)
            old << u"Label%1"_s.arg(i + 1);
        // Eight slot texts follow the captions; readPageParents must find the male in the fourth
        // and the female in the sixth.
        old << u"ペア"_s << u"BBP1-1"_s << u"十姉妹"_s << u"BB1-1"_s << u"十姉妹"_s << u"BB1-2"_s << QString() << QString();
        QVERIFY(text_file::writeLines(page, old));
        // The older layout is written over the same file and read with u'1' instead of u'3'.
        read = readPageParents(page, u'1');
        QCOMPARE(read.male, u"BB1-1"_s);
        QCOMPARE(read.female, u"BB1-2"_s);
    }

    void markedRows()
    {
        Pedigree p;
        p.add(QStringLiteral("A"), QStringLiteral("メス"), {});
        // ♂ is accepted as male, just like オス.
        p.add(QStringLiteral("B"), QStringLiteral("♂"), {});
        p.add(QStringLiteral("C"), QString(), {});
        // Rows 1, 2 and 3 are A, B and C. Marks 2 and 1 are sorted by sex, not by order, and both
        // sexes are clear, so no warning.
        inbreeding::MarkedPair m = inbreeding::chooseMarkedPair(p.master, p.pos, 2, 1);
        QCOMPARE(m.male, QStringLiteral("B"));
        QCOMPARE(m.female, QStringLiteral("A"));
        QVERIFY(m.warning.isEmpty());
        // -1 marks an unset row, and the pair is refused with the message checked here.
        QVERIFY(inbreeding::chooseMarkedPair(p.master, p.pos, -1, 2).refusal.startsWith(
            QStringLiteral("チェックするオス・メスが指定されておりません。")));
        // Unknown sex: the first marked row, or the second when the first is the other side already.
        m = inbreeding::chooseMarkedPair(p.master, p.pos, 1, 3);
        // Row 1 is A, a female, so C at row 3, with no sex, goes to the male side and the
        // ambiguity warning is set.
        QCOMPARE(m.warning, QStringLiteral("指定行の性別が曖昧な為、誤った結果となる場合があります。"));
        QCOMPARE(m.female, QStringLiteral("A"));
        QCOMPARE(m.male, QStringLiteral("C"));
    }

    // Clicks on row numbers, "c" marking a Ctrl-click: the two marked rows after them.
    void markingRows_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("plain") << QStringList{u"3"_s} << 3 << -1;
        QTest::newRow("plain twice") << QStringList{u"3"_s, u"5"_s} << 5 << -1;
        // A Ctrl-click with nothing marked fills both marks with the same row.
        QTest::newRow("ctrl alone marks both") << QStringList{u"c3"_s} << 3 << 3;
        // A plain click replaces only the first mark, keeping the one set by Ctrl.
        QTest::newRow("ctrl then plain") << QStringList{u"c3"_s, u"5"_s} << 5 << 3;
        QTest::newRow("plain then ctrl") << QStringList{u"5"_s, u"c3"_s} << 5 << 3;
        // A second Ctrl-click moves only the second mark.
        QTest::newRow("ctrl twice") << QStringList{u"c3"_s, u"c5"_s} << 3 << 5;
        // After a Ctrl pair, a plain click still replaces only the first mark.
        QTest::newRow("plain after a pair") << QStringList{u"c3"_s, u"c5"_s, u"7"_s} << 7 << 5;
    }

    void markingRows()
    {
        QFETCH(QStringList, clicks);
        QFETCH(int, first);
        QFETCH(int, second);
        // -1 is the unmarked state both marks start in.
        int st = -1;
        int en = -1;
        for (const QString& c : clicks)
            inbreeding::markRow(st, en, c.mid(c.startsWith(u'c') ? 1 : 0).toInt(), c.startsWith(u'c'));
        QCOMPARE(st, first);
        QCOMPARE(en, second);
    }
};

QTEST_MAIN(TestLineage)
#include "test_lineage.moc"
