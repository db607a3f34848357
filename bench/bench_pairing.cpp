// Times the pairing files of a full small class: 3,000 pages (the index limit) beside a master of
// 9,999 rows. Reports reading the index (once per command), reading every page (as the lineage and
// breeding-house commands may), the counts and MakeNewCode over the index, verify of the class, and
// registering a brood of 10 young into the master (and the child master of the pair).
// Run: build/bin/bench_pairing
#include "master_generator.h"
#include "model/core/data_root.h"
#include "model/core/text_file.h"
#include "model/master/data_check.h"
#include "model/master/open_class.h"
#include "model/pairing/offspring.h"
#include "model/pairing/pair_code.h"
#include "model/pairing/pair_columns.h"
#include "model/pairing/pair_index.h"
#include "model/pairing/pair_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace pairing;

namespace {

// 3,000 pages is the index limit; the master is filled to 9,999 rows beside them.
constexpr int kPages = 3000;
constexpr int kMasterRows = 9999;

// Page n holds the male BB1-(2n-1) and the female BB1-(2n), zero-padded to four digits: page 1
// gives BB1-0001 and BB1-0002, page 3,000 gives BB1-5999 and BB1-6000. It also has a title row and
// five result rows of 11 cells.
PairPage makePage(int n, const QList<ResultColumn>& columns)
{
    PairPage page;
    for (int s = 1; s <= 12; ++s)
        page.captions[s - 1] = defaultSlotCaption(s, 6);
    page.setText(SlotPairName, QStringLiteral("ペア%1").arg(n));
    page.setText(SlotPairCode, pair_code::make(QStringLiteral("BB"), QStringLiteral("1"), n));
    page.setText(SlotMaleCode, QStringLiteral("BB1-%1").arg(2 * n - 1, 4, 10, QChar(u'0')));
    page.setText(SlotFemaleCode, QStringLiteral("BB1-%1").arg(2 * n, 4, 10, QChar(u'0')));
    page.setText(SlotFormed, QStringLiteral("2024.04.01"));
    page.cageKind = QStringLiteral("籠");
    page.cageSize = QStringLiteral("中");
    page.memo = {QStringLiteral("よく鳴く"), QStringLiteral("二羽とも元気")};
    QStringList titles;
    for (const ResultColumn& c : columns)
        titles.append(c.title);
    page.results.append(titles);
    for (int r = 1; r <= 5; ++r)
        page.results.append({QString::number(r), QStringLiteral("2024.05.0%1").arg(r), QStringLiteral("5"),
                             QStringLiteral("2024.05.2%1").arg(r), QStringLiteral("4"), QString(), QString(), QString(),
                             QStringLiteral("4"), QStringLiteral("備考"), QStringLiteral("済")});
    return page;
}

// Returns the median of the runs, so a single slow run does not move the result.
template <class F> double timed(F f, int runs = 5)
{
    std::vector<double> times;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        t.start();
        f();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return bench::median(times);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const DataRoot root(dir.path());
    const ClassNames finch{QStringLiteral("鳥類"), QStringLiteral("フィンチ"), QStringLiteral("十姉妹")};
    QDir().mkpath(root.smallFolder(finch));
    text_file::writeLines(root.kindFile(QStringLiteral("PetKind/Bird.Text")), {QStringLiteral("1,フィンチ,BB,済,")});
    text_file::writeLines(root.classIndex(finch.big, finch.mid), {QStringLiteral(" No,種別,分類ｺｰﾄﾞ,年月日,行数,fNo,"),
                                                                  QStringLiteral("  1,十姉妹,BB1,2024.01.01,済,1,")});
    text_file::writeLines(root.masterFile(finch), bench::makeMaster(kMasterRows));

    const QList<ResultColumn> columns = defaultResultColumns(6, false);
    QStringList resultTitles;
    for (const ResultColumn& c : columns)
        resultTitles.append(c.title);
    PairIndex index;
    // Every page is written to its file and to its index row before one free row is kept and the
    // index is saved once.
    index.clear();
    for (int n = 1; n <= kPages; ++n) {
        const PairPage page = makePage(n, columns);
        writePage(root.pageFile(finch, page.pairCode()), page);
        index.writePageRow(page, n, false, resultTitles);
    }
    index.keepOneFreeRow();
    const QString indexPath = root.pairIndex(finch);
    const QString columnsPath = root.pairIndexColumns(finch);
    savePairIndex(indexPath, index);
    std::printf("small class: %d pages, %d master rows\n", kPages, kMasterRows);

    // Each run loads into a new index, so every run pays the full read.
    const double readIndex = timed([&] {
        PairIndex idx;
        loadPairIndex(columnsPath, indexPath, idx);
    });
    std::printf("  read the index:            %8.2f ms\n", readIndex);

    PairIndex idx;
    loadPairIndex(columnsPath, indexPath, idx);
    int pagesRead = 0;
    const double readPages = timed(
        [&] {
            // The map by pair code is built inside the timing, and the page count is reset on each
            // run, so the printed count is that of the last run.
            const QHash<QString, int> rows = idx.rowsByPairCode();
            pagesRead = 0;
            for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
                PairPage page;
                if (readPage(root.pageFile(finch, it.key()), page).ok)
                    ++pagesRead;
            }
        },
        3);
    std::printf("  read all pages (%d):     %8.2f ms  %6.3f ms/page\n", pagesRead, readPages, readPages / kPages);

    int checks = 0;
    const double counts = timed([&] {
        // The results are summed and printed so that none of the calls goes unused.
        checks = idx.getIndexMax() + idx.getPairCodeMax() + idx.getUsePairCount() +
                 idx.MakeNewCode(QStringLiteral("BB"), false).page;
    });
    std::printf("  counts and MakeNewCode:    %8.2f ms  (%d)\n", counts, checks);

    // Rewrites the existing row of the last page, passing true, instead of adding a new row.
    const double oneRow = timed([&] { idx.writePageRow(makePage(kPages, columns), kPages, true, resultTitles); });
    std::printf("  write the row of a page:   %8.2f ms\n", oneRow);

    // Verify runs once, since it reads the whole data root.
    const double verify = timed([&] { data_check::checkDataRoot(root.path()); }, 1);
    std::printf("  verify of the data root:   %8.2f ms\n", verify);

    // The master read as the open class holds it, its last 10 rows emptied for the young.
    OpenClass cls;
    cls.columns = buildDefaultColumns(96);
    cls.positions = findColumnPositions(cls.columns);
    cls.kindData.midClassList = {QStringLiteral("BB")};
    cls.masterFnum = QStringLiteral("1");
    loadMaster(root.masterFile(finch), cls.columns, 0, cls.master);
    // Rows 9,990 to 9,999, ten rows, keep only their number so the brood has free rows to fill.
    for (int r = kMasterRows - 9; r <= kMasterRows; ++r) {
        QStringList cells(cls.master.columns(), QString());
        cells[0] = QString::number(r);
        cls.master.setRow(r, cells);
    }
    // The snapshot lets each run restore the master with the ten empty rows before it registers
    // again.
    const QList<QStringList> masterRows = cls.master.allRows();
    PairPage brood = makePage(1, columns);
    // Result row 1 is the first brood, since row 0 holds the titles; setting 10 in the column of
    // kind "wbra" asks for ten young.
    brood.results[1][offspring::resultColumn(columns, QStringLiteral("wbra"))] = QStringLiteral("10");
    std::vector<double> adding, overwriting, showing;
    int written = 0;
    int shown = 0;
    QElapsedTimer t;
    for (int run = 0; run < 5; ++run) {
        cls.master.reset(masterRows, cls.master.columns());
        PairPage page = brood;
        offspring::PageRef ref{cls, page, columns};
        t.start();
        // The first registration fills the empty rows; the second, with a fresh plan over the now
        // filled master, times writing over rows that are already registered.
        written = offspring::registerBrood(ref, offspring::planBroodRegistration(ref, 1, {})).written;
        adding.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        offspring::registerBrood(ref, offspring::planBroodRegistration(ref, 1, {}));
        overwriting.push_back(t.nsecsElapsed() / 1e6);
        offspring::ChildMaster child;
        t.start();
        offspring::showChildMaster(child, ref, 1, offspring::View::Pair);
        showing.push_back(t.nsecsElapsed() / 1e6);
        // The two rows of the child master that are not young are left out of the count.
        shown = child.table.rows() - 2;
    }
    std::printf("  register a brood of %d:    %8.2f ms\n", written, bench::median(adding));
    std::printf("  register it again:         %8.2f ms\n", bench::median(overwriting));
    std::printf("  child master of the pair (%d): %5.2f ms\n", shown, bench::median(showing));
    return 0;
}
