// Times loading and saving a full master (9,999 rows, 26 columns, CP932) against the time iconv takes
// to decode the same file. Run: build/bin/bench_master [rows]
#include "core/master_file.h"
#include "core/text_file.h"
#include "grid/cell_table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <iconv.h>
#include <vector>

namespace {

QString makeRow(int r)
{
    const QStringList sexes{QStringLiteral("オス"), QStringLiteral("メス"), QString()};
    QStringList cells{QString::number(r),
                      QStringLiteral("十姉妹"),
                      QStringLiteral("BA1-%1").arg(r),
                      sexes[r % 3],
                      QStringLiteral("自家生"),
                      QStringLiteral("20%1.%2.%3").arg(10 + r % 14).arg(1 + r % 12, 2, 10, QChar(u'0')).arg(1 + r % 28, 2, 10, QChar(u'0')),
                      QString::number(r % 7),
                      QString::number(10 + r % 5),
                      QString::number(12 + r % 9),
                      QString::number(15 + r % 11),
                      QStringLiteral("白"),
                      QStringLiteral("茶まだら"),
                      QStringLiteral("A"),
                      QStringLiteral("BA1-%1.jpg").arg(r),
                      QStringLiteral("BAP1-%1").arg(r / 4),
                      QStringLiteral("BAP1-%1").arg(r / 8),
                      QStringLiteral("%1R-%2").arg(r % 5 + 1).arg(r % 6 + 1),
                      r % 10 == 0 ? QStringLiteral("おとなしい,よく鳴く") : QStringLiteral("元気"),
                      r % 50 == 0 ? QStringLiteral("事故死") : QString(),
                      QStringLiteral("ペットショップ"),
                      QStringLiteral("2023.04.01"),
                      QStringLiteral("1,500"),
                      r % 3 == 0 ? QStringLiteral("山田様") : QString(),
                      r % 3 == 0 ? QStringLiteral("2024.03.01") : QString(),
                      r % 3 == 0 ? QStringLiteral("3,000") : QString(),
                      QString::number(r)};
    QString line;
    for (const QString& c : cells)
        line += (c.contains(u',') ? u'"' + c + u'"' : c) + u',';
    return line;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : kMaxMasterRows;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("master.csv"));
    const ColumnDefs columns = buildDefaultColumns(96);
    QStringList lines;
    QStringList captions;
    for (const ColumnDef& c : columns)
        captions.append(c.caption);
    lines.append(captions.join(u',') + u',');
    for (int r = 1; r <= rows; ++r)
        lines.append(makeRow(r));
    if (!text_file::writeLines(path, lines)) {
        std::fprintf(stderr, "cannot write the test master\n");
        return 1;
    }
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    std::printf("master: %d rows, %d columns, %lld bytes\n", rows, int(columns.size()), qlonglong(bytes.size()));

    const int runs = 15;
    std::vector<double> iconvCmd, iconvLib, load, save, saveNoSync;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        t.start();
        p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP932"), QStringLiteral("-t"),
                                         QStringLiteral("UTF-8"), path});
        p.waitForFinished();
        iconvCmd.push_back(t.nsecsElapsed() / 1e6);

        iconv_t cd = iconv_open("UTF-8", "CP932");
        std::vector<char> out(size_t(bytes.size()) * 3);
        t.start();
        char* in = const_cast<char*>(bytes.constData());
        size_t inLeft = size_t(bytes.size());
        char* o = out.data();
        size_t outLeft = out.size();
        iconv(cd, &in, &inLeft, &o, &outLeft);
        iconvLib.push_back(t.nsecsElapsed() / 1e6);
        iconv_close(cd);

        CellTable table;
        t.start();
        const MasterLoad l = loadMaster(path, columns, 0, table);
        load.push_back(t.nsecsElapsed() / 1e6);
        if (l.maxMline != rows) {
            std::fprintf(stderr, "load lost rows\n");
            return 1;
        }
        t.start();
        const QString error = writeMasterFile(dir.filePath(QStringLiteral("saved.csv")), table);
        save.push_back(t.nsecsElapsed() / 1e6);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "save failed\n");
            return 1;
        }
    }
    QFile saved(dir.filePath(QStringLiteral("saved.csv")));
    saved.open(QIODevice::ReadOnly);
    const bool same = saved.readAll() == bytes;

    const double cmd = median(iconvCmd), lib = median(iconvLib), ld = median(load), sv = median(save);
    std::printf("iconv -f CP932 -t UTF-8 (command): %8.2f ms\n", cmd);
    std::printf("iconv() in process:                %8.2f ms\n", lib);
    std::printf("load into the model:               %8.2f ms  (%.2f x the command, %.2f x iconv())\n", ld, ld / cmd,
                ld / lib);
    std::printf("save (safe write, fsync included): %8.2f ms  (%.2f x the command, %.2f x iconv())\n", sv, sv / cmd,
                sv / lib);
    std::printf("saved file identical to the loaded one: %s\n", same ? "yes" : "NO");
    std::printf("bound (5 x the command): load %s, save %s\n", ld <= 5 * cmd ? "met" : "MISSED",
                sv <= 5 * cmd ? "met" : "MISSED");
    return same ? 0 : 1;
}
