// Times printing a full master (9,999 rows, 26 columns) to a PDF file, every page and every horizontal
// part, against one load of that master; and the build and drawing of one preview page. Each step is
// timed fresh and whole. Run: build/bin/bench_print [rows]
#include "master_generator.h"
#include "model/core/text_file.h"
#include "model/grid/cell_table.h"
#include "model/layout/print_pages.h"
#include "model/layout/print_targets.h"
#include "model/master/master_file.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : kMaxMasterRows;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("master.csv"));
    const ColumnDefs columns = buildDefaultColumns(96);
    if (!text_file::writeLines(path, bench::makeMaster(rows))) {
        std::fprintf(stderr, "cannot write the test master\n");
        return 1;
    }
    const int runs = 3;
    std::vector<double> load, print, preview, onImages;
    QElapsedTimer t;
    int sheets = 0;
    for (int i = 0; i < runs; ++i) {
        {
            CellTable table;
            t.start();
            loadMaster(path, columns, 0, table);
            load.push_back(t.nsecsElapsed() / 1e6);
        }
        CellTable table;
        loadMaster(path, columns, 0, table);
        PetComSettings pet;
        print_pages::Table source;
        source.cells = &table;
        source.columns = columns;
        source.title = QStringLiteral("鳥類 ---> フィンチ ---> 十姉妹");
        const PrintSetup setup;
        const print_pages::Geometry g = print_pages::geometry(setup);
        const print_pages::TextStyle style = print_pages::textStyle(pet, 10);

        // The whole table to a PDF file: planned, built and drawn page by page, written safely.
        t.start();
        const print_pages::TablePlan plan = print_pages::planTable(
            source, print_pages::rowsPerPage(setup, 10, pet.printFontName), g.page.width(), g.marginLeft, 1.0);
        layout::Page page;
        layout::Layer& layer = print_pages::preparePage(page, g);
        layout::PdfTarget target(dir.filePath(QStringLiteral("master.pdf")));
        page.beginDoc(target);
        sheets = 0;
        for (int p = 1; p <= plan.pages(); ++p)
            for (int part = 1; part <= int(plan.parts.size()); ++part) {
                print_pages::buildTablePage(layer, source, plan, p, part, g, style, 1.0);
                page.newPage();
                page.printBase();
                ++sheets;
            }
        if (!page.endDoc().isEmpty()) {
            std::fprintf(stderr, "the PDF could not be written\n");
            return 1;
        }
        print.push_back(t.nsecsElapsed() / 1e6);

        // The same sheets drawn onto an image instead: what the PDF output adds.
        {
            QImage sheet(g.page, QImage::Format_RGB32);
            t.start();
            for (int p = 1; p <= plan.pages(); ++p)
                for (int part = 1; part <= int(plan.parts.size()); ++part) {
                    print_pages::buildTablePage(layer, source, plan, p, part, g, style, 1.0);
                    QPainter painter(&sheet);
                    page.beginPreview();
                    page.preview(painter);
                    page.endPreview();
                }
            onImages.push_back(t.nsecsElapsed() / 1e6);
        }

        // One preview page turned: built and drawn onto the preview image.
        QImage image(g.page, QImage::Format_RGB32);
        t.start();
        print_pages::buildTablePage(layer, source, plan, plan.pages() / 2, 1, g, style, 1.0);
        QPainter painter(&image);
        page.beginPreview();
        page.preview(painter);
        page.endPreview();
        painter.end();
        preview.push_back(t.nsecsElapsed() / 1e6);
    }
    const double ld = bench::median(load), pr = bench::median(print), pv = bench::median(preview);
    std::printf("master: %d rows, %d columns; %d sheets\n", rows, int(columns.size()), sheets);
    std::printf("load:                       %9.2f ms\n", ld);
    std::printf("print to PDF (all sheets):  %9.2f ms  (%.2f x one load; goal below 20)\n", pr, pr / ld);
    std::printf("the same sheets as images:  %9.2f ms\n", bench::median(onImages));
    std::printf("preview page turn:          %9.2f ms  (goal below 100 ms)\n", pv);
    std::printf("goals: PDF %s, preview %s\n", pr < 20 * ld ? "met" : "MISSED", pv < 100 ? "met" : "MISSED");
    return 0;
}
