// Times loading and saving a full master (9,999 rows, 26 columns, CP932) against the time iconv takes
// to decode the same file. Run: build/bin/bench_master [rows]
#include "master_generator.h"
#include "model/master/master_file.h"
#include "model/core/text_file.h"
#include "model/grid/cell_table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <iconv.h>
#include <vector>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Without an argument, the master has the full row limit.
    const int rows = argc > 1 ? std::atoi(argv[1]) : kMaxMasterRows;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("master.csv"));
    const ColumnDefs columns = buildDefaultColumns(96);
    // The bytes written here are read back and compared with the last save at the end, so a load
    // and a save must reproduce the file byte for byte.
    const QStringList lines = bench::makeMaster(rows);
    if (!text_file::writeLines(path, lines)) {
        std::fprintf(stderr, "cannot write the test master\n");
        return 1;
    }
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    std::printf("master: %d rows, %d columns, %lld bytes\n", rows, int(columns.size()), qlonglong(bytes.size()));

    const int runs = 15;
    std::vector<double> iconvCmd, iconvLib, load, save;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        // Output is discarded, so the command timing covers the process start and the conversion
        // but no pipe reading.
        p.setStandardOutputFile(QProcess::nullDevice());
        t.start();
        p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP932"), QStringLiteral("-t"),
                                         QStringLiteral("UTF-8"), path});
        p.waitForFinished();
        iconvCmd.push_back(t.nsecsElapsed() / 1e6);

        iconv_t cd = iconv_open("UTF-8", "CP932");
        // Every CP932 character is one or two bytes and turns into at most three UTF-8 bytes, so
        // three times the input size always holds the output; a half-width katakana byte, for
        // example, becomes three bytes.
        std::vector<char> out(size_t(bytes.size()) * 3);
        // The timer starts after iconv_open, so only the conversion itself is measured.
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
        // maxMline must equal the requested row count, otherwise the load is treated as having
        // lost rows and the run stops.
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
    // Only the file saved by the final run is compared.
    const bool same = saved.readAll() == bytes;

    const double cmd = bench::median(iconvCmd), lib = bench::median(iconvLib), ld = bench::median(load), sv = bench::median(save);
    std::printf("iconv -f CP932 -t UTF-8 (command): %8.2f ms\n", cmd);
    std::printf("iconv() in process:                %8.2f ms\n", lib);
    std::printf("load into the model:               %8.2f ms  (%.2f x the command, %.2f x iconv())\n", ld, ld / cmd,
                ld / lib);
    std::printf("save (safe write, fsync included): %8.2f ms  (%.2f x the command, %.2f x iconv())\n", sv, sv / cmd,
                sv / lib);
    std::printf("saved file identical to the loaded one: %s\n", same ? "yes" : "NO");
    // Both load and save are checked against five times the command's median.
    std::printf("bound (5 x the command): load %s, save %s\n", ld <= 5 * cmd ? "met" : "MISSED",
                sv <= 5 * cmd ? "met" : "MISSED");
    return same ? 0 : 1;
}
