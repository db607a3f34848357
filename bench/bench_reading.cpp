// Times the readers on inputs that used to grow quadratically, at several sizes, so that a linear cost
// shows as a steady time per MB (or per folder):
//  - a master whose line ends were lost: the whole file is one line (refused as wider than a table);
//  - a full master of 33 columns: 26 defined ones and 7 of cells beyond the definitions;
//  - verify over a mid class with thousands of small class folders.
// Run: build/bin/bench_reading
#include "model/master/data_check.h"
#include "model/master/master_file.h"
#include "model/core/text_file.h"
#include "model/grid/cell_table.h"
#include "master_generator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

double mb(qint64 bytes)
{
    return bytes / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const ColumnDefs columns = buildDefaultColumns(96);
    const QString path = dir.filePath(QStringLiteral("master.csv"));

    std::printf("master of one line (line ends lost):\n");
    for (int rowsJoined : {2500, 5000, 10000, 20000}) {
        QStringList lines = bench::makeMaster(rowsJoined);
        if (!text_file::writeLines(path, {lines.join(u'\r')}))
            return 1;
        const qint64 size = QFileInfo(path).size();
        MasterLoad load;
        std::vector<double> times;
        QElapsedTimer t;
        for (int i = 0; i < 5; ++i) {
            CellTable table;
            t.start();
            load = loadMaster(path, columns, 0, table);
            times.push_back(t.nsecsElapsed() / 1e6);
        }
        const double ms = bench::median(times);
        std::printf("  %7.2f MB: %8.2f ms  %7.2f ms/MB  %s\n", mb(size), ms, ms / mb(size),
                    load.error.isEmpty() ? "READ (should be refused)" : "refused");
    }

    std::printf("master of 33 columns (7 beyond the definitions):\n");
    for (int rows : {2500, 5000, kMaxMasterRows}) {
        QStringList lines = bench::makeMaster(rows);
        for (qsizetype i = 0; i < lines.size(); ++i)
            lines[i] += QStringLiteral("追加1,追加2,追加3,追加4,追加5,追加6,追加7,");
        if (!text_file::writeLines(path, lines))
            return 1;
        const qint64 size = QFileInfo(path).size();
        MasterLoad load;
        std::vector<double> times;
        QElapsedTimer t;
        for (int i = 0; i < 5; ++i) {
            ColumnDefs cols = columns;
            CellTable table;
            t.start();
            load = loadMaster(path, cols, 0, table);
            appendExtraColumns(cols, load.extraColumns);
            times.push_back(t.nsecsElapsed() / 1e6);
        }
        const double ms = bench::median(times);
        std::printf("  %5d rows, %6.2f MB: %8.2f ms  %7.2f ms/MB  (%d extra columns%s)\n", rows, mb(size), ms,
                    ms / mb(size), load.extraColumns, load.error.isEmpty() ? "" : ", REFUSED");
    }

    std::printf("verify, one mid class with many small class folders:\n");
    for (int folders : {1000, 2000, 3000}) {
        QTemporaryDir root;
        const QString mid = root.filePath(QStringLiteral("鳥類/フィンチ"));
        QDir().mkpath(mid);
        text_file::writeLines(root.filePath(QStringLiteral("PetKind/Bird.Text")),
                              {QStringLiteral("1,フィンチ,BB,済,")});
        for (int i = 0; i < folders; ++i)
            QDir().mkpath(mid + QStringLiteral("/種類%1").arg(i));
        QElapsedTimer t;
        t.start();
        const data_check::Report report = data_check::checkDataRoot(root.path());
        const double ms = t.nsecsElapsed() / 1e6;
        std::printf("  %5d folders: %8.2f ms  %6.3f ms/folder  (%d files)\n", folders, ms, ms / folders,
                    report.filesChecked);
    }
    return 0;
}
