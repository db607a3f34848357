// Times the lineage commands on a deep pedigree: 9,999 master rows, 3,000 pairing pages, 24 generations
// bred in lines (brother and sister, with a female of the neighbouring line every fourth generation, so
// ancestors repeat). Reports one
// inbreeding check, one individual figure and one blood-relation figure of the last generation against
// loading the master once. Run: build/bin/bench_lineage
#include "master_generator.h"
#include "model/core/data_root.h"
#include "model/core/settings_files.h"
#include "model/core/text_file.h"
#include "model/lineage/inbreeding.h"
#include "model/lineage/page_source.h"
#include "model/master/open_class.h"
#include "model/pairing/pair_index_lookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

// Twenty-four bred generations of 125 pairs make the 3,000 pairing pages; with the 250 founders
// the master holds 9,999 rows, numbered 1 to 9,999 below a caption row 0.
constexpr int kGenerations = 24;
constexpr int kPairsPerGeneration = 125; // 3,000 pages
constexpr int kRows = 9999;

const ClassNames kClass{QStringLiteral("鳥類"), QStringLiteral("フィンチ"), QStringLiteral("十姉妹")};

// Builds a page in the text layout the page reader takes: the two values "1" and "0", "No,", 25
// slot labels, then 25 slot texts, of which only slot 0 (pair name), 1 (pair code), 3 (male) and 5
// (female) are filled, and three empty closing lines.
QStringList pageLines(int page, const QString& male, const QString& female)
{
    QStringList lines{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("No,")};
    for (int slot = 1; slot <= 25; ++slot)
        lines.append(QStringLiteral("pLabel%1").arg(slot));
    QStringList texts(25);
    texts[0] = QStringLiteral("ペア%1").arg(page);
    texts[1] = QStringLiteral("BBP1-%1").arg(page);
    texts[3] = male;
    texts[5] = female;
    lines += texts;
    lines << QString() << QString() << QString();
    return lines;
}

// Writes the class; returns the codes of the last generation's young.
QStringList writePedigree(const DataRoot& root)
{
    // The master gets the default 96-column layout, with row 0 holding the captions and rows 1 to
    // kRows the birds.
    const ColumnDefs columns = buildDefaultColumns(96);
    const ColumnPositions pos = findColumnPositions(columns);
    CellTable master;
    master.reset({}, int(columns.size()));
    master.setRowCount(kRows + 1);
    for (int c = 0; c < columns.size(); ++c)
        master.setCell(0, c, columns[c].caption);
    int row = 0;
    // Adds the next row, gives it the code "BB1-<row>", the kind, the sex and the pair code of its
    // parents' page (empty for a founder), and returns the code.
    auto add = [&](bool female, const QString& parents) {
        ++row;
        master.setCell(row, 0, QString::number(row));
        master.setCell(row, pos.whin(), QStringLiteral("十姉妹"));
        master.setCell(row, pos.wcod(), QStringLiteral("BB1-%1").arg(row));
        master.setCell(row, pos.wsex(), female ? QStringLiteral("メス") : QStringLiteral("オス"));
        master.setCell(row, pos.wpco(), parents);
        return QStringLiteral("BB1-%1").arg(row);
    };
    // Per line: the latest male and female.
    std::vector<QString> males(kPairsPerGeneration), females(kPairsPerGeneration);
    // Founders: one male and one female per line, 250 rows with no parents.
    for (int i = 0; i < kPairsPerGeneration; ++i) {
        males[size_t(i)] = add(false, {});
        females[size_t(i)] = add(true, {});
    }
    QDir().mkpath(root.pairingFolder(kClass));
    QStringList index{QStringLiteral(" No,   ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,")};
    QStringList lastGeneration;
    // Young per pair is (9,999 - 250) / (24 × 125) = 9,749 / 3,000 = 3 in integer division; the
    // 749 rows left over go to the very last pair.
    const int youngPerPair = (kRows - 2 * kPairsPerGeneration) / (kGenerations * kPairsPerGeneration);
    int page = 0;
    for (int g = 0; g < kGenerations; ++g) {
        std::vector<QString> nextMales(kPairsPerGeneration), nextFemales(kPairsPerGeneration);
        for (int i = 0; i < kPairsPerGeneration; ++i) {
            ++page;
            const QString male = males[size_t(i)];
            // Brother and sister of one line, and every fourth generation a female of the next line.
            const QString female = females[size_t(g % 4 == 3 ? (i + 1) % kPairsPerGeneration : i)];
            const QString code = QStringLiteral("BBP1-%1").arg(page);
            index.append(QStringLiteral("%1,ペア%1,%2,,,,").arg(page).arg(code));
            text_file::writeLines(root.pageFile(kClass, code), pageLines(page, male, female));
            const bool last = g == kGenerations - 1;
            // Before the last pair, 250 + 23 × 375 + 124 × 3 = 9,247 rows exist, so it gets 9,999
            // - 9,247 = 752 young and the last generation has 1,124 birds; the check on row keeps
            // the master within kRows.
            const int young = last && i == kPairsPerGeneration - 1 ? kRows - row : youngPerPair;
            for (int y = 0; y < young && row < kRows; ++y) {
                // An odd y gives a daughter, so the first young (a son) and the second (a
                // daughter) are the next pair of the line.
                const QString child = add(y % 2 == 1, code);
                if (y == 0)
                    nextMales[size_t(i)] = child;
                if (y == 1)
                    nextFemales[size_t(i)] = child;
                if (last)
                    lastGeneration.append(child);
            }
        }
        // The new generation replaces the old line by line, so older birds are only reached
        // through pages.
        males = nextMales;
        females = nextFemales;
    }
    text_file::writeLines(root.pairIndex(kClass), index);
    // The columns of the index, as the program keeps them beside it.
    QStringList indexColumns{QStringLiteral("279")};
    const char* const kinds[] = {"wnum", "whin", "wcod", "wyms", "wyme", "wfno"};
    const QStringList titles = index.first().split(u',');
    for (int c = 0; c < 6; ++c)
        indexColumns << QStringLiteral("80") << QString::fromLatin1(kinds[c]) << titles[c];
    text_file::writeLines(root.pairIndexColumns(kClass), indexColumns);
    writeMasterFile(root.masterFile(kClass), master);
    // The generation count includes the founders, so 24 bred generations print as 25.
    std::printf("pedigree: %d rows, %d pages, %d generations\n", row, page, kGenerations + 1);
    return lastGeneration;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const DataRoot root(dir.path());
    // The kind file and the class index are written so that the class can be found and opened.
    QDir().mkpath(root.file(QStringLiteral("PetKind")));
    text_file::writeLines(root.kindFile(QStringLiteral("PetKind/Bird.Text")), {QStringLiteral("#1,フィンチ,BB,済,")});
    QDir().mkpath(root.midFolder(kClass.big, kClass.mid));
    text_file::writeLines(root.classIndex(kClass.big, kClass.mid),
                          {QStringLiteral(" No,         種 別, 分類ｺｰﾄﾞ, 年月日, 行数, fNo,"),
                           QStringLiteral("  1,十姉妹,BB1,2024.01.01,済,1,")});
    const QStringList last = writePedigree(root);

    // Opened read-only with the same 96 columns that the master was written with.
    OpenClass open(root, OpenClass::Access::ReadOnly);
    const OpenClass::OpenResult opened = open.open(kClass, 96);
    if (!opened.error.isEmpty()) {
        std::fprintf(stderr, "cannot open the class: %s\n", qPrintable(opened.error));
        return 1;
    }
    // A male of the first line and a female of a line half way round: related far back.
    const QString male = last.first();
    // With 1,124 young, (562 | 1) = 563 lands in the 752-bird brood of the last pair at y = 191,
    // odd and so a daughter; the first entry is that generation's first son.
    const QString female = last[(last.size() / 2) | 1];
    const int runs = 7;
    std::vector<double> load, check, figure, blood;
    QElapsedTimer t;
    size_t checkNodes = 0, figureNodes = 0, bloodNodes = 0;
    QString result;
    for (int i = 0; i < runs; ++i) {
        CellTable table;
        t.start();
        // Each run loads the master into a fresh table; the median of these loads is the unit the
        // other timings are divided by.
        loadMaster(root.masterFile(kClass), open.columns, 0, table);
        load.push_back(t.nsecsElapsed() / 1e6);

        t.start();
        {
            // Each timed step builds its own parent links from the open master and the page files,
            // and the closing brace falls inside the timing, so building, page reading and
            // teardown are all counted.
            lineage::ParentLinks links(open.master, open.positions, lineage::filePageSource(open));
            const inbreeding::Crossing c = inbreeding::findCrossing(links, male, female, false);
            checkNodes = size_t(c.maleTree.nodes.size() + c.femaleTree.nodes.size());
            result = inbreeding::resultText(c);
        }
        check.push_back(t.nsecsElapsed() / 1e6);

        const lineage::LabelSettings labels;
        t.start();
        {
            lineage::ParentLinks links(open.master, open.positions, lineage::filePageSource(open));
            const int row = links.rowOf(last.first());
            // The individual figure and the blood-relation figure differ only in the two flags;
            // each reports the node count of its last tree.
            figureNodes = size_t(lineage::lineageFigure(links, row, labels, false, false).trees.last().nodes.size());
        }
        figure.push_back(t.nsecsElapsed() / 1e6);

        t.start();
        {
            lineage::ParentLinks links(open.master, open.positions, lineage::filePageSource(open));
            const int row = links.rowOf(last.first());
            bloodNodes = size_t(lineage::lineageFigure(links, row, labels, true, true).trees.last().nodes.size());
        }
        blood.push_back(t.nsecsElapsed() / 1e6);
    }
    {
        QElapsedTimer p;
        p.start();
        // An empty page source times the map of master rows alone, without any page reads.
        lineage::ParentLinks links(open.master, open.positions, {});
        std::printf("  parent links map:  %8.1f ms\n", p.nsecsElapsed() / 1e6);
        p.start();
        const auto lines = pair_index::readPairLines(root.pairingFolder(kClass));
        std::printf("  pairing index:     %8.1f ms (%lld pairs)\n", p.nsecsElapsed() / 1e6, qlonglong(lines.lines.size()));
        p.start();
        const lineage::PageSource pages = lineage::filePageSource(open);
        // Reads pages BBP1-1 to BBP1-1000 through the same source the lineage code uses.
        for (int page = 1; page <= 1000; ++page)
            pages(QStringLiteral("BBP1-%1").arg(page));
        std::printf("  1000 pages:        %8.1f ms\n", p.nsecsElapsed() / 1e6);
    }
    const double l = bench::median(load);
    std::printf("check of %s and %s: %s (%zu nodes)\n", qPrintable(male), qPrintable(female),
                qPrintable(result), checkNodes);
    std::printf("load master once:      %8.1f ms\n", l);
    // The bounds of 1 and 2 loads are printed for reading only; the exit status is 0 whatever the
    // ratios are.
    std::printf("inbreeding check:      %8.1f ms  (%.2f of a load; must be below 1)\n", bench::median(check),
                bench::median(check) / l);
    std::printf("individual figure:     %8.1f ms  (%.2f of a load; must be below 2; %zu nodes)\n",
                bench::median(figure), bench::median(figure) / l, figureNodes);
    std::printf("blood-relation figure: %8.1f ms  (%.2f of a load; must be below 2; %zu nodes)\n",
                bench::median(blood), bench::median(blood) / l, bloodNodes);
    return 0;
}
