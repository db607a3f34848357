#include "model/layout/page_items.h"
#include "model/layout/print_targets.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace layout;
using namespace Qt::StringLiterals;

namespace {

// A page whose one layer shows a box of colour for page n (filled anew before each page).
struct ColouredPages
{
    Page page;
    Layer& layer = page.addLayer();

    ColouredPages() { layer.align = Align::Client; }
    static QColor colourOf(int n) { return QColor::fromHsv((n * 60) % 360, 255, 255); }
    void fill(int n)
    {
        layer.clear();
        Box& b = layer.add<Box>();
        b.rect = QRect(0, 0, 100, 100);
        b.brushColor = colourOf(n);
        b.lineWidth = 0;
    }
};

QFont testFont(int points = 12)
{
    QFont f(u"Noto Sans CJK JP"_s);
    f.setPointSize(points);
    return f;
}

} // namespace

class TestPageItems : public QObject
{
    Q_OBJECT

private slots:
    void paperSizes_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("code");
        QTest::newRow("A4") << int(PaperSize::A4) << false << 96.0 << 1.0 << QSize(794, 1123) << 9;
        QTest::newRow("A4 landscape") << int(PaperSize::A4) << true << 96.0 << 1.0 << QSize(1123, 794) << 9;
        QTest::newRow("B4") << int(PaperSize::B4) << false << 96.0 << 1.0 << QSize(971, 1376) << 12;
        QTest::newRow("B5") << int(PaperSize::B5) << false << 96.0 << 1.0 << QSize(688, 971) << 13;
        QTest::newRow("A3") << int(PaperSize::A3) << false << 96.0 << 1.0 << QSize(1123, 1587) << 8;
        QTest::newRow("A5") << int(PaperSize::A5) << false << 96.0 << 1.0 << QSize(561, 794) << 11;
        QTest::newRow("A4 on a 192 dpi screen") << int(PaperSize::A4) << false << 192.0 << 1.0 << QSize(1588, 2246) << 9;
        QTest::newRow("A4 at half zoom") << int(PaperSize::A4) << false << 96.0 << 0.5 << QSize(397, 561) << 9;
        QTest::newRow("zoom above 1 is ignored") << int(PaperSize::A4) << false << 96.0 << 2.0 << QSize(794, 1123) << 9;
        QTest::newRow("size set by the program") << int(PaperSize::None) << false << 96.0 << 1.0 << QSize() << 0;
    }
    void paperSizes()
    {
        QFETCH(int, paper);
        QFETCH(bool, landscape);
        QFETCH(double, dpi);
        QFETCH(double, zoom);
        QFETCH(QSize, size);
        QFETCH(int, code);
        const Orientation o = landscape ? Orientation::Landscape : Orientation::Portrait;
        QCOMPARE(paperLayoutSize(PaperSize(paper), o, dpi, zoom), size);
        QCOMPARE(paperCode(PaperSize(paper)), code);
        QCOMPARE(orientationCode(o), landscape ? 2 : 1);
    }

    // Dash lengths in points, converted by the device's resolution and the print scale: the same in
    // layout pixels on the screen and on a 600 dpi printer.
    void dashPatterns()
    {
        QCOMPARE(dashPattern(Solid, 1, 96, 1), QList<qreal>());
        QCOMPARE(dashPattern(Dash, 1, 96, 1), (QList<qreal>{32, 11}));   // 24 and 8 points
        QCOMPARE(dashPattern(Dot, 1, 96, 1), (QList<qreal>{5, 5}));      // 4 and 4 points
        QCOMPARE(dashPattern(Dash, 2, 600, 6.25), (QList<qreal>{33, 13})); // 25 and 10 points
        QCOMPARE(dashPattern(DashDot, 1, 96, 1), (QList<qreal>{32, 5, 5, 5}));
        QCOMPARE(dashPattern(DashDotDot, 1, 96, 1).size(), 6);
    }

    // Calls out of order are refused with the kit's messages and change nothing.
    void sequenceRefusals()
    {
        ColouredPages p;
        ImageTarget target;
        QString error;
        QCOMPARE(p.page.totalPages(&error), -1);
        QCOMPARE(error, u"Paginate処理で総ページ数を取得してください．"_s);
        QCOMPARE(p.page.printBase(), u"BeginDocが呼び出されていません．"_s);
        QCOMPARE(p.page.paginate(), u"BeginPaginateが呼び出されていません．"_s);
        QCOMPARE(p.page.stretchDibDraw(QRect(0, 0, 10, 10), QImage(4, 4, QImage::Format_RGB32)),
                 u"印刷中のみ使用可能なメゾッドです．"_s);
        QCOMPARE(p.page.textRect(QRect(0, 0, 10, 10), {}, u"x"_s, testFont()), u"印刷中のみ使用可能なメゾッドです．"_s);
        QImage canvas(800, 1200, QImage::Format_RGB32);
        QPainter painter(&canvas);
        QCOMPARE(p.page.scaledPreview(painter, {}, 24), u"印刷スケールが無効です．"_s);
        QCOMPARE(p.page.scaledPreview(painter, {}, 101), u"印刷スケールが無効です．"_s);
        QCOMPARE(p.page.scaledPreview(painter, {}, 25), QString());

        QCOMPARE(p.page.beginPaginate(), QString());
        QCOMPARE(p.page.beginDoc(target), u"Paginate中です、印刷できません．"_s);
        QCOMPARE(p.page.beginPreview(), u"Paginate中です、プレビュー表示できません．"_s);
        QCOMPARE(p.page.paginate(), QString());
        QCOMPARE(p.page.paginate(), QString());
        p.page.endPaginate();
        QCOMPARE(p.page.totalPages(), 2);

        QCOMPARE(p.page.beginDoc(target), QString());
        QCOMPARE(p.page.printMode(), Mode::Printing);
        QCOMPARE(p.page.beginDoc(target), u"プリンタは印刷中です．"_s);
        QCOMPARE(p.page.beginPreview(), u"プリンタが印刷中のため、プレビューを開始できません．"_s);
        QCOMPARE(p.page.beginPaginate(), u"印刷中のため、Paginateを開始できません．"_s);
        QCOMPARE(p.page.endDoc(), QString());
        QCOMPARE(p.page.printMode(), Mode::None);

        // A range that ends before it starts is put right and refused.
        p.page.firstPage = 3;
        p.page.lastPage = 2;
        QCOMPARE(p.page.beginDoc(target), u"印刷ページ範囲が正しくありません．"_s);
        QCOMPARE(p.page.lastPage, 3);
        QCOMPARE(p.page.printMode(), Mode::None);
        QCOMPARE(Page::versionText(), u"2.4.2"_s);

        Image image;
        QCOMPARE(image.setPicture(QImage()), u"BITMAP以外の画像が印刷に使用されました。"_s);
    }

    // With a range of pages 2 to 3, pages 1 and 4 are counted but reach no sheet; no empty sheet follows.
    void printRange()
    {
        ColouredPages p;
        p.page.firstPage = 2;
        p.page.lastPage = 3;
        ImageTarget target;
        QCOMPARE(p.page.beginDoc(target), QString());
        for (int n = 1; n <= 4; ++n) {
            p.fill(n);
            QCOMPARE(p.page.printBase(), QString());
            QCOMPARE(p.page.pageNumber(), n);
            p.page.newPage();
        }
        QCOMPARE(p.page.endDoc(), QString());
        QCOMPARE(target.sheets().size(), 2);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(target.sheets()[i].pixelColor(36 + 50, 36 + 50).rgb(), ColouredPages::colourOf(i + 2).rgb());
    }

    // On a 192 dpi target the page is drawn at scale 2: item rectangles and margins double.
    void printScale()
    {
        ColouredPages p;
        ImageTarget target(192);
        QCOMPARE(p.page.beginDoc(target), QString());
        p.fill(1);
        QCOMPARE(p.page.printBase(), QString());
        QCOMPARE(p.page.scale(), 2.0);
        p.page.endDoc();
        const QImage& sheet = target.sheets().first();
        QCOMPARE(sheet.size(), QSize(1588, 2246));
        QCOMPARE(sheet.pixelColor(72 + 199, 72 + 199).rgb(), ColouredPages::colourOf(1).rgb());
        QCOMPARE(sheet.pixelColor(72 + 201, 72 + 100), QColor(Qt::white));
        QCOMPARE(sheet.pixelColor(71, 100), QColor(Qt::white));
    }

    // Layers are aligned in the page inside its margins, in order; one whose BeforePrint answers 2, or that
    // is switched off, is left out.
    void layers()
    {
        Page page;
        Layer& header = page.addLayer();
        header.align = Align::Top;
        header.rect.setHeight(40);
        Layer& footer = page.addLayer();
        footer.align = Align::Bottom;
        footer.rect.setHeight(30);
        Layer& body = page.addLayer();
        body.align = Align::Client;
        Layer& skipped = page.addLayer();
        skipped.align = Align::None;
        skipped.rect = QRect(0, 0, 50, 50);
        int asked = 0;
        skipped.beforePrint = [&] {
            ++asked;
            return 2;
        };
        for (Layer* l : {&header, &footer, &body, &skipped}) {
            Box& b = l->add<Box>();
            b.rect = QRect(0, 0, 10, 10);
            b.lineWidth = 0;
            b.brushColor = l == &header ? Qt::red : l == &footer ? Qt::blue : l == &body ? Qt::green : Qt::black;
        }
        QImage canvas(page.size(), QImage::Format_RGB32);
        QPainter painter(&canvas);
        QCOMPARE(page.beginPreview(), QString());
        QCOMPARE(page.preview(painter), QString());
        painter.end();
        QCOMPARE(canvas.pixelColor(40, 40), QColor(Qt::red));           // top of the area inside the margins
        QCOMPARE(canvas.pixelColor(40, 1123 - 36 - 30 + 4), QColor(Qt::blue));
        QCOMPARE(canvas.pixelColor(40, 36 + 40 + 4), QColor(Qt::green));
        QCOMPARE(asked, 1);
        QCOMPARE(page.pageNumber(), 1);
    }

    // Placing text: the alignments, pitches, line heights and the proportional numbers.
    void textPlacement()
    {
        Text t;
        t.font = testFont(12);
        t.rect = QRect(0, 0, 300, 0);
        QImage canvas(400, 400, QImage::Format_RGB32);
        auto placed = [&](const QRectF& r) { return t.place(r, 1.0, &canvas); };

        // A centred two-line text in a box twice as high as the text: as much space above as below.
        t.text = u"十姉妹\n文鳥"_s;
        t.textX = TextX::Center;
        t.textY = TextY::Center;
        QList<PlacedLine> lines = placed(QRectF(0, 0, 300, 10));
        const qreal total = lines[0].height * 2;
        lines = placed(QRectF(0, 0, 300, 2 * total));
        QCOMPARE(lines.size(), 2);
        QVERIFY(qAbs(lines[0].top - total / 2) < 0.01);
        QVERIFY(qAbs((lines[1].top + lines[1].height) - (2 * total - total / 2)) < 0.01);
        // Centred lines: as much room left as right.
        auto width = [&](const QString& text) { return textWidth(t.font, text); };
        QVERIFY(qAbs(lines[0].xs[0] - (300 - width(u"十姉妹"_s)) / 2) < 0.01);

        // Right with its margin; character pitch after each character.
        t.textX = TextX::Right;
        t.textY = TextY::Top;
        t.marginRight = 10;
        t.marginTop = 7;
        t.charPitch = 2;
        t.text = u"ABC"_s;
        lines = placed(QRectF(0, 0, 300, 100));
        const qreal abc = width(u"ABC"_s) + 6;
        QVERIFY(qAbs(lines[0].xs[0] - (300 - abc - 10)) < 0.01);
        QVERIFY(qAbs(lines[0].xs[1] - (lines[0].xs[0] + width(u"A"_s) + 2)) < 0.01);
        QCOMPARE(lines[0].top, 7.0);

        // Balance: the free width spread between the characters; the last one ends at the right margin.
        t.textX = TextX::Balance;
        t.charPitch = 0;
        t.marginLeft = 5;
        lines = placed(QRectF(0, 0, 300, 100));
        QCOMPARE(lines[0].xs[0], 5.0);
        QVERIFY(qAbs(lines[0].xs[2] + width(u"C"_s) - (300 - 10)) < 0.01);

        // A number with the proportional-number switch ends 4 pixels before the right edge.
        t.textX = TextX::Left;
        t.proportionalNumbers = true;
        t.text = u"123\n12a"_s;
        lines = placed(QRectF(0, 0, 300, 100));
        const qreal digits = width(u"123"_s);
        QVERIFY(qAbs(lines[0].xs[0] - (300 - 4 - digits)) < 0.01);
        QCOMPARE(lines[1].xs[0], 5.0);

        // Line heights: from the list, else the font's height plus the line pitch; a line's own font.
        t.proportionalNumbers = false;
        t.text = u"a\nb\nc"_s;
        t.linePitch = 3;
        t.lineHeights = {40};
        t.lineFonts = {LineFont{}, LineFont{QString(), 24, Qt::red}};
        lines = placed(QRectF(0, 0, 300, 300));
        QCOMPARE(lines[1].top - lines[0].top, 40.0);
        QVERIFY(lines[1].height > lines[0].height);
        QCOMPARE(lines[1].color, QColor(Qt::red));
        QVERIFY(qAbs(lines[2].top - lines[1].top - (lines[1].height + 3)) < 0.01);
    }

    // A text measured in the layout is as wide on paper: the font is scaled exactly, not to whole pixels.
    void textWidthScales()
    {
        Text t;
        t.font = testFont(10);
        t.text = u"鳥類 ---> フィンチ ---> 十姉妹"_s;
        t.textX = TextX::Right;
        QImage paper(10, 10, QImage::Format_RGB32);
        paper.setDotsPerMeterX(11811); // 300 dpi
        paper.setDotsPerMeterY(11811);
        const double scale = 300.0 / 96.0;
        const qreal layoutWidth = 1000 - t.place(QRectF(0, 0, 1000, 100), 1.0, nullptr)[0].xs[0];
        const qreal paperWidth = 1000 * scale - t.place(QRectF(0, 0, 1000 * scale, 100), scale, &paper)[0].xs[0];
        QVERIFY2(qAbs(paperWidth / layoutWidth - scale) < 0.01 * scale,
                 qPrintable(u"%1 %2"_s.arg(layoutWidth).arg(paperWidth)));
    }

    // Boxes fill their shape unless transparent and frame it in their line width; images stretch into
    // the box and let their transparent colour through.
    void drawing()
    {
        QImage canvas(200, 200, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        Box rect;
        rect.brushColor = Qt::yellow;
        rect.lineWidth = 3;
        rect.draw(painter, QRect(10, 10, 50, 50), 1.0, 96);
        Box circle;
        circle.shape = Shape::Circle;
        circle.brushColor = Qt::green;
        circle.lineWidth = 0;
        circle.draw(painter, QRect(100, 10, 50, 50), 1.0, 96);
        Box hollow;
        hollow.transparent = true;
        hollow.lineWidth = 0;
        hollow.draw(painter, QRect(10, 100, 50, 50), 1.0, 96);
        QImage picture(2, 1, QImage::Format_RGB32);
        picture.setPixelColor(0, 0, Qt::blue);
        picture.setPixelColor(1, 0, Qt::white);
        Image image;
        QCOMPARE(image.setPicture(picture), QString());
        image.transparent = true;
        image.lineWidth = 0;
        canvas.fill(Qt::white); // what lies below the image
        painter.fillRect(QRect(100, 100, 80, 40), Qt::red);
        rect.draw(painter, QRect(10, 10, 50, 50), 1.0, 96);
        circle.draw(painter, QRect(100, 10, 50, 50), 1.0, 96);
        image.draw(painter, QRect(100, 100, 80, 40), 1.0, 96);
        painter.end();
        QCOMPARE(canvas.pixelColor(35, 35), QColor(Qt::yellow));
        QCOMPARE(canvas.pixelColor(11, 35), QColor(Qt::black)); // the frame
        QCOMPARE(canvas.pixelColor(125, 35), QColor(Qt::green));
        QCOMPARE(canvas.pixelColor(101, 11), QColor(Qt::white)); // outside the circle
        QCOMPARE(canvas.pixelColor(110, 120), QColor(Qt::blue));
        QCOMPARE(canvas.pixelColor(170, 120), QColor(Qt::red)); // white of the picture let through
    }

    // The same page written to a PDF file: its texts are in the file; a file that cannot be written is
    // not left partly written and the run says so.
    void pdfOutput()
    {
        QTemporaryDir dir;
        Page page;
        page.title = u"個体マスター"_s;
        Layer& layer = page.addLayer();
        layer.align = Align::Client;
        Text& t = layer.add<Text>();
        t.rect = QRect(0, 0, 400, 40);
        t.font = testFont(14);
        t.text = u"十姉妹 BA1-1"_s;
        const QString path = dir.filePath(u"master.pdf"_s);
        PdfTarget target(path);
        QCOMPARE(page.beginDoc(target), QString());
        QCOMPARE(page.printBase(), QString());
        page.newPage();
        t.text = u"文鳥 BA1-2"_s;
        QCOMPARE(page.printBase(), QString());
        QCOMPARE(page.endDoc(), QString());
        QVERIFY(QFileInfo(path).size() > 0);
        const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        QProcess p;
        p.start(pdftotext, {path, u"-"_s});
        QVERIFY(p.waitForFinished());
        // A CJK font may name 十 by its radical form: compared as the same character.
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        QVERIFY2(text.contains(u"十姉妹 BA1-1"_s) || text.contains(u"十姉妹BA1-1"_s), qPrintable(text));
        QVERIFY2(text.contains(u"\f"_s) && text.contains(u"BA1-2"_s), qPrintable(text));

        PdfTarget nowhere(dir.filePath(u"missing/x.pdf"_s));
        QCOMPARE(page.beginDoc(nowhere), QString());
        QCOMPARE(page.printBase(), QString());
        QVERIFY(page.endDoc().startsWith(dir.filePath(u"missing/x.pdf"_s) + u"の書き込みに失敗しました。"_s));
        QVERIFY(!QFileInfo::exists(dir.filePath(u"missing"_s)));
    }
};

QTEST_MAIN(TestPageItems)
#include "test_page_items.moc"
