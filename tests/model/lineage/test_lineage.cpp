#include "model/lineage/inbreeding.h"
#include "model/lineage/lineage.h"
#include "model/master/master_file.h"

#include <QTest>

using namespace lineage;
using namespace Qt::Literals::StringLiterals;

namespace {

// A small pedigree: rows of code, sex, parent pair code; pages of pair code → male, female.
struct Pedigree
{
    ColumnDefs columns = buildDefaultColumns(96);
    ColumnPositions pos = findColumnPositions(columns);
    CellTable master;
    QHash<QString, PageParents> pages;
    int lookups = 0;

    Pedigree() { master.reset({}, int(columns.size())); master.setRowCount(1);
        for (int c = 0; c < columns.size(); ++c)
            master.setCell(0, c, columns[c].caption);
    }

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
        pages.insert(pairCode, PageParents{male, female, {}, false, {}});
    }
    ParentLinks links()
    {
        return ParentLinks(master, pos, [this](const QString& code) {
            ++lookups;
            return pages.value(code);
        });
    }
};

QStringList codes(const Tree& t)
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
        const Tree t = codeTree(links, QStringLiteral("K"));
        QCOMPARE(codes(t), (QStringList{u"K"_s, u".F"_s, u"..G1"_s, u"..G2"_s, u".M"_s, u"..MF"_s, u"..MM"_s}));

        // The blood-relation figure adds each parent's full siblings before it, with labels.
        LabelSettings labels;
        labels.subItems[0] = QStringLiteral("性別");
        const Tree blood = figureTree(links, kid, labels, true);
        QCOMPARE(codes(blood), (QStringList{u"K"_s, u".MF"_s, u".F"_s, u"..G1"_s, u"..G2"_s, u".M"_s, u"..F"_s, u"..MF"_s, u"..MM"_s}));
        QVERIFY(blood.nodes[1].sibling);
        QCOMPARE(blood.nodes[0].label, QStringLiteral("十姉妹(オス)"));
        // Each pair code was asked of the pages once.
        QCOMPARE(p.lookups, 3);

        // A pairing met on the father side and then on the mother side is grown on both.
        p.add(QStringLiteral("FS"), QStringLiteral("メス"), QStringLiteral("P1"));
        p.add(QStringLiteral("Z"), QStringLiteral("オス"), QStringLiteral("P6"));
        p.pair(QStringLiteral("P6"), QStringLiteral("F"), QStringLiteral("FS"));
        ParentLinks again = p.links();
        QCOMPARE(codes(codeTree(again, QStringLiteral("Z"))),
                 (QStringList{u"Z"_s, u".F"_s, u"..G1"_s, u"..G2"_s, u".FS"_s, u"..G1"_s, u"..G2"_s}));
    }

    void treesEndAndSkipWhatIsUnknown()
    {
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
        QCOMPARE(codes(codeTree(links, QStringLiteral("A"))),
                 (QStringList{u"A"_s, u".A"_s, u"..A"_s, u"..B"_s, u"...A"_s, u"...B"_s, u".B"_s}));
        QCOMPARE(codes(codeTree(links, QStringLiteral("C"))), (QStringList{u"C"_s, u".A"_s, u"..A"_s, u"..B"_s, u"...A"_s, u"...B"_s}));
        QCOMPARE(codes(codeTree(links, QStringLiteral("D"))), QStringList{u"D"_s});
        QCOMPARE(codes(codeTree(links, QStringLiteral("unknown"))), QStringList{u"unknown"_s});
    }

    void pageErrorsStopTheWalk()
    {
        Pedigree p;
        p.add(QStringLiteral("K"), QStringLiteral("オス"), QStringLiteral("P1"));
        p.add(QStringLiteral("F"), QStringLiteral("オス"), {});
        p.pages.insert(QStringLiteral("P1"), PageParents{QStringLiteral("F"), {}, {}, true, {}});
        ParentLinks links = p.links();
        QCOMPARE(codes(codeTree(links, QStringLiteral("K"))), (QStringList{u"K"_s, u".F"_s}));
        QCOMPARE(links.badIndexWarnings(), 1); // the damaged index line is still used

        Pedigree q;
        q.add(QStringLiteral("K"), QStringLiteral("オス"), QStringLiteral("P1"));
        q.pages.insert(QStringLiteral("P1"), PageParents{{}, {}, {}, false, QStringLiteral("読めません")});
        ParentLinks broken = q.links();
        codeTree(broken, QStringLiteral("K"));
        QCOMPARE(broken.error(), QStringLiteral("読めません"));
    }

    void labels()
    {
        Pedigree p;
        const int row = p.add(QStringLiteral("K"), QStringLiteral("オス"), {});
        p.master.setCell(row, p.pos.whei(), QStringLiteral("　12 "));
        LabelSettings s;
        QCOMPARE(nodeLabel(p.master, p.pos, row, s), QStringLiteral("十姉妹()"));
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

        QTest::newRow("father and daughter") << u"F"_s << u"D1"_s << false << u"オスが0代前、メスが1代前でクロスしました。"_s << 1;
        QTest::newRow("full siblings") << u"S1"_s << u"D1"_s << false << u"オスが1代前、メスが1代前でクロスしました。"_s << 2;
        QTest::newRow("half siblings by the sire") << u"S1"_s << u"H1"_s << false
                                                   << u"オスが1代前、メスが1代前でクロスしました。"_s << 2;
        QTest::newRow("same individual") << u"S1"_s << u"S1"_s << false << u"兄妹ペアです。"_s << 0;
        QTest::newRow("no parents known") << u"F"_s << u"M"_s << false << u"オス：1代、メス：1代まで探索。近親交配は有りません。"_s
                                          << 0;
        QTest::newRow("cousins") << u"C1"_s << u"C2"_s << false << u"オスが2代前、メスが2代前でクロスしました。"_s << 4;
        QTest::newRow("uncle and niece") << u"S1"_s << u"C2"_s << false << u"オスが1代前、メスが2代前でクロスしました。"_s << 3;
        QTest::newRow("provisional individual") << u"S1PX"_s << u"S1"_s << true << u"兄妹ペアです。"_s << 0;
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
        QCOMPARE(inbreeding::kinship(c, QStringLiteral("0")).degree, degree);
        QCOMPARE(c.maList.size(), c.maleTree.nodes.size());
        QCOMPARE(c.spList.size(), c.femaleTree.nodes.size());
        if (c.found) {
            QCOMPARE(c.maList.count(QStringLiteral("dumy")), c.maList.size() - 1);
            QCOMPARE(c.spList.count(QStringLiteral("dumy")), c.spList.size() - 1);
        }
    }

    void allowedDegree()
    {
        inbreeding::Crossing cousin;
        cousin.found = true;
        cousin.male = cousin.female = 2;
        QCOMPARE(inbreeding::kinship(cousin, QStringLiteral("3")).related, false);
        QCOMPARE(inbreeding::kinship(cousin, QStringLiteral("3")).degree, 4);
        inbreeding::Crossing uncle = cousin;
        uncle.male = 1;
        QCOMPARE(inbreeding::kinship(uncle, QStringLiteral("3")).related, true);
        QCOMPARE(inbreeding::kinship(cousin, QStringLiteral("x")).related, true); // not a number: 0
        QCOMPARE(inbreeding::kinship(inbreeding::Crossing{}, QStringLiteral("3")).related, false);
    }

    void markedRows()
    {
        Pedigree p;
        p.add(QStringLiteral("A"), QStringLiteral("メス"), {});
        p.add(QStringLiteral("B"), QStringLiteral("♂"), {});
        p.add(QStringLiteral("C"), QString(), {});
        inbreeding::MarkedPair m = inbreeding::chooseMarkedPair(p.master, p.pos, 2, 1);
        QCOMPARE(m.male, QStringLiteral("B"));
        QCOMPARE(m.female, QStringLiteral("A"));
        QVERIFY(m.warning.isEmpty());
        QVERIFY(inbreeding::chooseMarkedPair(p.master, p.pos, -1, 2).refusal.startsWith(
            QStringLiteral("チェックするオス・メスが指定されておりません。")));
        // Unknown sex: the first marked row, or the second when the first is the other side already.
        m = inbreeding::chooseMarkedPair(p.master, p.pos, 1, 3);
        QCOMPARE(m.warning, QStringLiteral("指定行の性別が曖昧な為、誤った結果となる場合があります。"));
        QCOMPARE(m.female, QStringLiteral("A"));
        QCOMPARE(m.male, QStringLiteral("C"));
    }
};

QTEST_MAIN(TestLineage)
#include "test_lineage.moc"
