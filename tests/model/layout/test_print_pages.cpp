#include "model/grid/cell_table.h"
#include "model/layout/print_pages.h"
#include "model/layout/print_targets.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace print_pages;
using namespace Qt::StringLiterals;

namespace {

// A table of n data rows: column 0 numbers them, column 1 holds "個体<n>", column 2 a wide text.
struct SampleTable
{
    CellTable cells;
    Table table;

    SampleTable(int n, int columnWidth = 80, int columnCount = 3)
    {
        QList<QStringList> rows;
        QStringList header{u"No"_s};
        for (int c = 1; c < columnCount; ++c)
            header.append(u"項目%1"_s.arg(c));
        rows.append(header);
        for (int r = 1; r <= n; ++r) {
            QStringList row{QString::number(r)};
            for (int c = 1; c < columnCount; ++c)
                row.append(c == 1 ? u"個体%1"_s.arg(r) : u"値%1-%2"_s.arg(r).arg(c));
            rows.append(row);
        }
        cells.reset(rows, columnCount);
        for (int c = 0; c < columnCount; ++c) {
            ColumnDef d;
            d.width = c == 0 ? 30 : columnWidth;
            d.caption = header[c];
            table.columns.append(d);
        }
        table.cells = &cells;
        table.title = u"鳥類 ---> フィンチ ---> 十姉妹"_s;
    }
};

QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(u"pdftotext"_s), {u"-layout"_s, path, u"-"_s});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

} // namespace

class TestPrintPages : public QObject
{
    Q_OBJECT

private slots:
    void geometry_data()
    {
        QTest::addColumn<int>("widthMm");
        QTest::addColumn<int>("heightMm");
        QTest::addColumn<int>("marginMm");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QSize>("page");
        QTest::addColumn<int>("margin");
        QTest::newRow("A4 at 100 %") << 210 << 297 << 20 << 10000 << QSize(793, 1122) << 79;
        QTest::newRow("A4 at 50 %") << 210 << 297 << 20 << 5000 << QSize(396, 561) << 40;
        QTest::newRow("A4 landscape") << 297 << 210 << 10 << 10000 << QSize(1122, 793) << 40;
        QTest::newRow("no margin") << 182 << 257 << 0 << 10000 << QSize(687, 971) << 0;
    }
    void geometry()
    {
        QFETCH(int, widthMm);
        QFETCH(int, heightMm);
        QFETCH(int, marginMm);
        QFETCH(int, scale);
        QFETCH(QSize, page);
        QFETCH(int, margin);
        PrintSetup setup;
        setup.paperWidthMm = widthMm;
        setup.paperHeightMm = heightMm;
        setup.leftMarginMm = setup.topMarginMm = marginMm;
        const Geometry g = print_pages::geometry(setup, 96, scale);
        QCOMPARE(g.page, page);
        QCOMPARE(g.marginLeft, margin);
        QCOMPARE(g.marginTop, margin);
    }

    void printersAndPapers()
    {
        QVERIFY(isPdfPrinter(u"Microsoft Print to PDF"_s));
        QVERIFY(isPdfPrinter(u"Adobe Acrobat"_s));
        QVERIFY(!isPdfPrinter(u"Canon iP"_s));
        QCOMPARE(paperFromName(u"A4 210 x 297 mm"_s), layout::PaperSize::A4);
        QCOMPARE(paperFromName(u"JIS B4 (A3 は不可)"_s), layout::PaperSize::A3); // the first in A3, B4 ... order
        QCOMPARE(paperFromName(u"Letter"_s), layout::PaperSize::None);
    }

    // Rows per page from the print font size, 10 % fewer with メイリオ.
    void rowsPerPage_data()
    {
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("rows");
        // (297 - 2 × 20) mm = 257 mm
        QTest::newRow("9 pt") << 9 << u"ＭＳ ゴシック"_s << 54;   // 4.7 mm
        QTest::newRow("8 pt") << 8 << QString() << 54;
        QTest::newRow("10 pt") << 10 << QString() << 49;           // 5.2 mm
        QTest::newRow("12 pt") << 12 << QString() << 41;           // 6.2 mm
        QTest::newRow("13 pt") << 13 << QString() << 38;           // 6.7 mm
        QTest::newRow("16 pt") << 16 << QString() << 35;           // 7.2 mm
        QTest::newRow("メイリオ 10 pt") << 10 << u"メイリオ"_s << 45; // 49 - 4
    }
    void rowsPerPage()
    {
        QFETCH(int, fontSize);
        QFETCH(QString, font);
        QFETCH(int, rows);
        QCOMPARE(print_pages::rowsPerPage(PrintSetup(), fontSize, font), rows);
    }

    // Pages hold R - 1 data rows each, hidden rows left out; a table wider than the page is cut into parts,
    // and a column that is not printed takes no room.
    void plans()
    {
        SampleTable t(25);
        TablePlan plan = planTable(t.table, 11, 793, 79, 1.0);
        QCOMPARE(plan.firstRows, (QList<int>{1, 11, 21}));
        QCOMPARE(plan.parts, (QList<QList<int>>{{0, 1, 2}}));

        t.table.hiddenRows = {2, 3, 4, 5, 6};
        plan = planTable(t.table, 11, 793, 79, 1.0);
        QCOMPARE(plan.firstRows, (QList<int>{1, 16}));

        SampleTable wide(3, 300, 5);
        plan = planTable(wide.table, 11, 793, 79, 1.0);
        // Columns end inside the right margin (793 - 2 × 79 = 635 from the left margin): from -10,
        // 31 + 301 + 301 = 623 fit, the fourth column starts the next part.
        QCOMPARE(plan.parts, (QList<QList<int>>{{0, 1, 2}, {3, 4}}));
        wide.table.columns[3].print = u"0"_s;
        plan = planTable(wide.table, 11, 793, 79, 1.0);
        QCOMPARE(plan.parts, (QList<QList<int>>{{0, 1, 2}, {4}}));

        SampleTable empty(0);
        QCOMPARE(planTable(empty.table, 11, 793, 79, 1.0).pages(), 1);
        QCOMPARE(pageLabel(1, 1), u"Page: 1"_s);
        QCOMPARE(pageLabel(3, 2), u"Page: 3-2"_s);
    }

    // Rows are coloured on paper by the print switch (position 8), not the screen's (7); sold rows by the
    // first colour, a child by the third.
    void rowColours()
    {
        CellTable master;
        ColumnDefs columns(4);
        columns[1].kind = u"wsex"_s;
        columns[2].kind = u"whsk"_s;
        columns[3].kind = u"whis"_s;
        const ColumnPositions pos = findColumnPositions(columns);
        master.reset({{u"No"_s, u"性別"_s, u"販売日"_s, u"履歴"_s},
                      {u"1"_s, u"オス"_s, u"2024.05.01"_s, QString()},
                      {u"2"_s, u"1オス"_s, QString(), QString()},
                      {u"3"_s, u"メス"_s, QString(), QString()}},
                     4);
        PetComSettings pet;
        pet.rowColors[0] = 255;      // sold: red
        pet.rowColors[2] = 65280;    // child: green
        setFlag(pet.optionFlags, 7, u'1');
        setFlag(pet.optionFlags, 8, u'0');
        QVERIFY(!masterRowColour(master, pos, pet, 1).isValid());
        setFlag(pet.optionFlags, 7, u'0');
        setFlag(pet.optionFlags, 8, u'1');
        QCOMPARE(masterRowColour(master, pos, pet, 1), QColor(255, 0, 0));
        QCOMPARE(masterRowColour(master, pos, pet, 2), QColor(0, 255, 0));
        QVERIFY(!masterRowColour(master, pos, pet, 3).isValid());
    }

    // The pages as printed: the title, the page label with its part, the header row on every page and the
    // data rows of each page, hidden ones left out.
    void tablePagesInAPdf()
    {
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            QSKIP("pdftotext is not installed");
        SampleTable t(12, 300, 4);
        t.table.hiddenRows = {3};
        PrintSetup setup;
        const Geometry g = print_pages::geometry(setup);
        const TablePlan plan = planTable(t.table, 6, g.page.width(), g.marginLeft, 1.0);
        QCOMPARE(plan.pages(), 3);
        QCOMPARE(plan.parts.size(), 2);
        layout::Page page;
        layout::Layer& layer = print_pages::preparePage(page, g);
        QTemporaryDir dir;
        layout::PdfTarget target(dir.filePath(u"t.pdf"_s));
        QCOMPARE(page.beginDoc(target), QString());
        PetComSettings pet;
        const TextStyle style = textStyle(pet, 10);
        for (int p = 1; p <= plan.pages(); ++p)
            for (int part = 1; part <= 2; ++part) {
                buildTablePage(layer, t.table, plan, p, part, g, style, 1.0);
                page.newPage();
                QCOMPARE(page.printBase(), QString());
            }
        QCOMPARE(page.endDoc(), QString());
        const QStringList sheets = pdfText(dir.filePath(u"t.pdf"_s)).split(u'\f');
        QCOMPARE(sheets.size(), 7); // six sheets and the end
        QVERIFY2(sheets[0].contains(u"鳥類 ---> フィンチ ---> 十姉妹"_s), qPrintable(sheets[0]));
        QVERIFY(sheets[0].contains(u"Page: 1"_s));
        QVERIFY(sheets[1].contains(u"Page: 1-2"_s));
        // Page 1: rows 1, 2, 4, 5, 6 (3 is hidden); the first sheet of the page holds column 1, the second
        // (the right-hand side) column 3.
        for (const QString& shown : {u"個体1"_s, u"個体2"_s, u"個体4"_s, u"個体6"_s})
            QVERIFY2(sheets[0].contains(shown), qPrintable(shown));
        QVERIFY(!sheets[0].contains(u"個体3"_s));
        QVERIFY(!sheets[0].contains(u"個体7"_s));
        QVERIFY(sheets[1].contains(u"値6-3"_s) && sheets[1].contains(u"項目3"_s));
        QVERIFY(!sheets[1].contains(u"個体6"_s));
        QVERIFY(sheets[2].contains(u"項目1"_s) && sheets[2].contains(u"個体7"_s) && sheets[2].contains(u"個体11"_s));
        QVERIFY(sheets[4].contains(u"Page: 3"_s) && sheets[4].contains(u"個体12"_s));
    }
};

QTEST_MAIN(TestPrintPages)
#include "test_print_pages.moc"
