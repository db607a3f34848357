// Times the check that runs before every save, the code check and the save of a full master (9,999
// rows, 26 columns), each as a ratio to one load of the same master. Goal: check plus save below one
// load. Run: build-release/bin/bench_validate [rows]
#include "model/master/codes.h"
#include "model/master/master_file.h"
#include "model/core/text_file.h"
#include "model/grid/cell_table.h"
#include "master_generator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

// Loads the master seven times and, after each load, times the check before a save, the strict
// code check, the pair code check and the save, then prints the medians as ratios to the load.
// Only the check before a save plus the save count toward the goal. The exit status is 0 whether
// or not the goal is met; it is 1 only when the setup, a load, a check or the save fails.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // A count below 1 or a non-number is raised to 1 row, because makeRow takes its numbers modulo
    // rows.
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : kMaxMasterRows;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("master.csv"));
    const ColumnDefs columns = buildDefaultColumns(96);
    const ColumnPositions positions = findColumnPositions(columns);
    if (!text_file::writeLines(path, bench::makeMaster(rows))) {
        std::fprintf(stderr, "cannot write the test master\n");
        return 1;
    }
    // The class the checks run against; the run stops on any error, so the generated codes must
    // pass with it.
    const codes::CodeClass cls{QStringLiteral("BA"), QStringLiteral("1")};
    QString flags(29, u'0'); // position 22 "0": the display order is written, as on most saves

    // Holds BAP1-0 up to BAP1-(rows/2+1), which covers every own pair code (n/2) and parent pair
    // code (n/8) the generator writes for n from 1 to rows; for 9,999 rows that is BAP1-0 to
    // BAP1-5000.
    QSet<QString> pairCodes;
    for (int n = 0; n <= rows / 2 + 1; ++n)
        pairCodes.insert(QStringLiteral("BAP1-%1").arg(n));

    const int runs = 7;
    std::vector<double> load, check, strict, pairs, save;
    QElapsedTimer t;
    CellTable table;
    for (int i = 0; i < runs; ++i) {
        t.start();
        const MasterLoad l = loadMaster(path, columns, 0, table);
        load.push_back(t.nsecsElapsed() / 1e6);
        if (l.maxMline != rows) {
            std::fprintf(stderr, "load lost rows\n");
            return 1;
        }

        t.start();
        // The last argument is the only difference between the two runs: false is the check before
        // a save, true the strict check the code check uses, as the printout labels them.
        const auto e1 = codes::validateMaster(table, columns, positions, cls, flags, false);
        check.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        const auto e2 = codes::validateMaster(table, columns, positions, cls, flags, true);
        strict.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        const auto e3 = codes::checkPairCodes(table, columns, positions, pairCodes);
        pairs.push_back(t.nsecsElapsed() / 1e6);
        // An error means the generated master is not sound, and a check that stopped at its first
        // error would be timed too short, so the bench stops.
        if (e1 || e2 || e3) {
            std::fprintf(stderr, "the generated master has an error: %s\n",
                         qPrintable(e1   ? e1->message
                                    : e2 ? e2->message
                                         : e3->message));
            return 1;
        }

        t.start();
        // The save goes to a separate file, so the master the next run loads stays as generated.
        const QString error = writeMasterFile(dir.filePath(QStringLiteral("saved.csv")), table);
        save.push_back(t.nsecsElapsed() / 1e6);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "save failed\n");
            return 1;
        }
    }

    const double ld = bench::median(load), ck = bench::median(check), st = bench::median(strict),
                 pc = bench::median(pairs), sv = bench::median(save);
    std::printf("master: %d rows, %d columns; medians of %d runs\n", rows, int(columns.size()), runs);
    std::printf("load:                                 %8.2f ms\n", ld);
    std::printf("check before a save:                  %8.2f ms  (%.3f x load)\n", ck, ck / ld);
    // The strict check and the pair check are added and shown against the load, but they are not
    // part of the goal.
    std::printf("code check (strict check + pairs):    %8.2f ms  (%.3f x load)\n", st + pc, (st + pc) / ld);
    std::printf("save (safe write, fsync included):    %8.2f ms  (%.3f x load)\n", sv, sv / ld);
    // The goal compares the check before a save plus the save with a single load.
    std::printf("check + save:                         %8.2f ms  (%.3f x load): goal below 1 load %s\n", ck + sv,
                (ck + sv) / ld, ck + sv < ld ? "met" : "MISSED");
    return 0;
}
