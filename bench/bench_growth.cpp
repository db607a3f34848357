// Growth of the readers and writers that see one huge cell or a very long line of descent: each size is
// four times the one before, so a cost that grows linearly takes about four times as long at each step
// (a quadratic one sixteen times). Reports the line codec on 1, 4 and 16 MiB of "&" in one cell, the
// spreadsheet quoting on as many '"', and the lineage figure of chains of 625 to 9,999 generations with
// the peak resident memory. Run: build/bin/bench_growth
#include "cli/cli_commands.h"
#include "model/core/data_root.h"
#include "model/core/line_codec.h"
#include "model/core/safe_write.h"
#include "model/core/settings_files.h"
#include "model/core/text_file.h"
#include "model/grid/cell_table.h"
#include "model/master/master_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

namespace {

const ClassNames kClass{QStringLiteral("鳥類"), QStringLiteral("フィンチ"), QStringLiteral("十姉妹")};

double msOf(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

long peakResidentMiB()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void row(const char* what, int size, double ms, double previous)
{
    if (previous > 0)
        std::printf("%-34s %6d  %9.1f ms  x%.1f\n", what, size, ms, ms / previous);
    else
        std::printf("%-34s %6d  %9.1f ms\n", what, size, ms);
}

void oneHugeCell()
{
    std::printf("\n%-34s %6s  %12s\n", "one cell of", "MiB", "time");
    double split = 0;
    double join = 0;
    double csv = 0;
    double tsv = 0;
    for (int mib : {1, 4, 16}) {
        const qsizetype n = qsizetype(mib) * 1024 * 1024;
        const QString ampersands(n, u'&');
        QStringList cells;
        const double s = msOf([&] { cells = line_codec::splitCells(ampersands); });
        row("splitCells, \"&\" to line breaks", mib, s, split);
        split = s;
        QString line;
        const double j = msOf([&] { line = line_codec::joinCells(cells); });
        row("joinCells, line breaks to \"&\"", mib, j, join);
        join = j;
        if (line.size() != n + 1)
            std::printf("  round trip lost characters: %lld\n", static_cast<long long>(line.size()));
        const QStringList quotes{QString(n, u'"')};
        const double c = msOf([&] { line = cli::tableLine(quotes, cli::TableFormat::Csv); });
        row("CSV quoting of '\"'", mib, c, csv);
        csv = c;
        QString breaks;
        breaks.reserve(n);
        for (qsizetype i = 0; i < n / 2; ++i)
            breaks += QStringLiteral("\r\n");
        const double t = msOf([&] { line = cli::tableLine({breaks}, cli::TableFormat::Tsv); });
        row("TSV, CR LF in a cell to LF", mib, t, tsv);
        tsv = t;
    }
}

// A line of descent: BB1-k (k from 2 on) is the son of BB1-(k-1) by the page k.
bool writeChain(const DataRoot& root, int generations)
{
    const ColumnDefs columns = buildDefaultColumns(96);
    const ColumnPositions pos = findColumnPositions(columns);
    CellTable master;
    master.reset({}, int(columns.size()));
    master.setRowCount(generations + 1);
    for (int c = 0; c < columns.size(); ++c)
        master.setCell(0, c, columns[c].caption);
    QDir().mkpath(root.pairingFolder(kClass));
    QStringList index{QStringLiteral(" No,   ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,")};
    for (int n = 1; n <= generations; ++n) {
        master.setCell(n, 0, QString::number(n));
        master.setCell(n, pos.whin(), QStringLiteral("十姉妹"));
        master.setCell(n, pos.wcod(), QStringLiteral("BB1-%1").arg(n));
        if (n == 1)
            continue;
        const QString pairCode = QStringLiteral("BBP1-%1").arg(n);
        master.setCell(n, pos.wpco(), pairCode);
        index.append(QStringLiteral("%1,ペア%1,%2,,,,").arg(n - 1).arg(pairCode));
        QStringList page{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("No,")};
        for (int slot = 1; slot <= 25; ++slot)
            page.append(QStringLiteral("pLabel%1").arg(slot));
        QStringList texts(25);
        texts[1] = pairCode;
        texts[3] = QStringLiteral("BB1-%1").arg(n - 1);
        page += texts;
        page << QString() << QString() << QString();
        // Written straight through the safe write: a new file's name is not looked up in a folder that
        // already holds thousands of pages.
        QByteArray bytes;
        if (!text_file::encodeLines(page, bytes) || !safe_write::writeFile(root.pageFile(kClass, pairCode), bytes))
            return false;
    }
    return text_file::writeLines(root.pairIndex(kClass), index) &&
           writeMasterFile(root.masterFile(kClass), master).isEmpty();
}

int longLinesOfDescent()
{
    std::printf("%-34s %6s  %12s  %s\n", "lineage figure", "gens", "time", "printed, peak resident");
    double previous = 0;
    for (int generations : {625, 2500, 9999}) {
        QTemporaryDir dir;
        const DataRoot root(dir.path());
        QDir().mkpath(root.file(QStringLiteral("PetKind")));
        text_file::writeLines(root.kindFile(QStringLiteral("PetKind/Bird.Text")),
                              {QStringLiteral("#1,フィンチ,BB,済,")});
        QDir().mkpath(root.midFolder(kClass.big, kClass.mid));
        text_file::writeLines(root.classIndex(kClass.big, kClass.mid),
                              {QStringLiteral(" No,         種 別, 分類ｺｰﾄﾞ, 年月日, 行数, fNo,"),
                               QStringLiteral("  1,十姉妹,BB1,2024.01.01,済,1,")});
        if (!writeChain(root, generations)) {
            std::fprintf(stderr, "cannot write the chain\n");
            return 1;
        }
        qint64 printed = 0;
        cli::Result r;
        const double ms = msOf([&] {
            r = cli::lineage(dir.path(), QStringLiteral("鳥類/フィンチ/十姉妹"),
                             QStringLiteral("BB1-%1").arg(generations), false, false,
                             [&printed](const QString& line) { printed += line.toUtf8().size(); });
        });
        if (r.status != 0) {
            std::fprintf(stderr, "lineage failed: %s\n", qPrintable(r.err));
            return 1;
        }
        std::printf("%-34s %6d  %9.1f ms", "lineage, line by line", generations, ms);
        if (previous > 0)
            std::printf("  x%.1f", ms / previous);
        std::printf("  %lld bytes, %ld MiB\n", static_cast<long long>(printed), peakResidentMiB());
        previous = ms;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The chains first: the peak resident memory is the process's own, and the huge cells need more.
    const int status = longLinesOfDescent();
    oneHugeCell();
    return status;
}
