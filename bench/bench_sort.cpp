// Times sorting a full master (9,999 rows, 26 columns) by each column, ascending and descending, next to
// the time it takes to load it. Run: build-release/bin/bench_sort [rows]
#include "core/master_file.h"
#include "core/sorting.h"
#include "core/text_file.h"
#include "grid/cell_table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Rows in no particular order: codes, dates and sold-to names are scattered, many cells repeat.
QString makeRow(int r, int rows)
{
    const int n = int((qint64(r) * 7919) % rows) + 1;
    const QStringList sexes{QStringLiteral("オス"), QStringLiteral("メス"), QString()};
    QStringList cells{QString::number(r),
                      QStringLiteral("十姉妹"),
                      QStringLiteral("BA1-%1").arg(n),
                      sexes[n % 3],
                      n % 4 ? QStringLiteral("自家生") : QStringLiteral("ショップ"),
                      QStringLiteral("20%1.%2.%3")
                          .arg(10 + n % 14)
                          .arg(1 + n % 12, 2, 10, QChar(u'0'))
                          .arg(1 + n % 28, 2, 10, QChar(u'0')),
                      QString::number(n % 7),
                      QString::number(10 + n % 5),
                      QString::number(12 + n % 9),
                      QString::number(15 + n % 11),
                      n % 2 ? QStringLiteral("白") : QStringLiteral("ＷＨＩＴＥ１"),
                      QStringLiteral("茶まだら"),
                      QStringLiteral("A"),
                      QStringLiteral("BA1-%1.jpg").arg(n),
                      QStringLiteral("BAP1-%1").arg(n / 4),
                      QStringLiteral("BAP1-%1").arg(n / 8),
                      QStringLiteral("%1R-%2").arg(n % 5 + 1).arg(n % 6 + 1),
                      n % 10 == 0 ? QStringLiteral("おとなしい,よく鳴く") : QStringLiteral("元気"),
                      n % 50 == 0 ? QStringLiteral("事故死") : QString(),
                      QStringLiteral("ペットショップ"),
                      QStringLiteral("2023.04.01"),
                      QStringLiteral("1,500"),
                      n % 3 == 0 ? QStringLiteral("山田様") : QString(),
                      n % 3 == 0 ? QStringLiteral("2024.03.01") : QString(),
                      n % 3 == 0 ? QStringLiteral("3,000") : QString(),
                      QString::number(rows + 1 - n)};
    QString line;
    for (const QString& c : cells)
        line += (c.contains(u',') ? u'"' + c + u'"' : c) + u',';
    return line;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : kMaxMasterRows;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("master.csv"));
    const ColumnDefs columns = buildDefaultColumns(96);
    const ColumnPositions positions = findColumnPositions(columns);
    QStringList captions;
    for (const ColumnDef& c : columns)
        captions.append(c.caption);
    QStringList lines{captions.join(u',') + u','};
    for (int r = 1; r <= rows; ++r)
        lines.append(makeRow(r, rows));
    if (!text_file::writeLines(path, lines)) {
        std::fprintf(stderr, "cannot write the test master\n");
        return 1;
    }

    QElapsedTimer t;
    std::vector<double> loads;
    CellTable table;
    for (int i = 0; i < 5; ++i) {
        t.start();
        const MasterLoad l = loadMaster(path, columns, 0, table);
        loads.push_back(t.nsecsElapsed() / 1e6);
        if (l.maxMline != rows) {
            std::fprintf(stderr, "load lost rows\n");
            return 1;
        }
    }
    std::printf("master: %d rows, %d columns; load %.2f ms\n", rows, table.columns(), median(loads));

    QStringList initial;
    std::vector<double> all;
    double worst = 0;
    for (int c = 1; c < table.columns(); ++c) {
        for (const bool descending : {false, true}) {
            sorting::SortOptions o;
            o.column = c;
            o.descending = descending;
            o.kind = sorting::keyKindFor(positions, c);
            o.foldFullWidth = c % 2 == 0;
            t.start();
            sorting::sortTable(table, o, initial);
            const double ms = t.nsecsElapsed() / 1e6;
            all.push_back(ms);
            worst = std::max(worst, ms);
            std::printf("column %2d %-12s %s %8.2f ms\n", c, qPrintable(columns[c].caption),
                        descending ? "down" : "up  ", ms);
            if (int(initial.size()) != rows) {
                std::fprintf(stderr, "rows lost\n");
                return 1;
            }
        }
    }
    std::printf("per sort: median %.2f ms, slowest %.2f ms (load %.2f ms)\n", median(all), worst, median(loads));
    std::printf("bound (1 s per sort): %s\n", worst < 1000 ? "met" : "MISSED");
    return worst < 1000 ? 0 : 1;
}
