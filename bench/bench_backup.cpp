// Times a backup and a restore of a data root of about 200 MB (small table and settings files, larger
// pictures) against `cp -r` of the same folder followed by `sync`, and against the file-by-file safe
// copy. A restore copies the data root with the generation over it and then deletes the replaced data
// root, so it is compared with cp plus rm.
// Run: build-release/bin/bench_backup [MB] [folder on the disk to measure]
#include "model/backup/backup.h"
#include "model/core/file_utils.h"
#include "model/core/settings_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray randomBytes(QRandomGenerator& rng, qsizetype size)
{
    QByteArray bytes(size, '\0');
    rng.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// Mid classes with small classes: masters, pairing pages and settings (a few KB each), pictures (~1 MB).
qint64 makeRoot(const QString& root, qint64 targetBytes)
{
    QRandomGenerator rng(7);
    qint64 total = 0;
    auto add = [&](const QString& path, qsizetype size) {
        if (writeFile(path, randomBytes(rng, size)))
            total += size;
    };
    add(root + QStringLiteral("/PetCom.ini"), 6000);
    add(root + QStringLiteral("/Readme.txt"), 20000);
    for (int k = 1; k <= 9; ++k)
        add(root + QStringLiteral("/PetKind/PetKind%1.Text").arg(k), 400);
    QDir().mkpath(root + QStringLiteral("/tempBox"));
    for (int mid = 0; total < targetBytes; ++mid) {
        const QString midDir = root + QStringLiteral("/鳥類/中分類%1").arg(mid);
        add(midDir + QStringLiteral("/subCom.ini"), 3000);
        add(midDir + QStringLiteral("/中分類%1.idx").arg(mid), 2000);
        for (int small = 0; small < 5 && total < targetBytes; ++small) {
            const QString smallDir = midDir + QStringLiteral("/種類%1").arg(small);
            add(smallDir + QStringLiteral(".csv"), 200000 + rng.bounded(400000));
            add(smallDir + QStringLiteral("/minCom.ini"), 2500);
            add(smallDir + QStringLiteral("/columList.ini"), 4000);
            add(smallDir + QStringLiteral("/Pair.idx"), 30000 + rng.bounded(60000));
            for (int page = 0; page < 60; ++page)
                add(smallDir + QStringLiteral("/BAP%1-%2.Txt").arg(small).arg(page), 1500 + rng.bounded(6000));
            for (int pic = 0; pic < 8; ++pic)
                add(smallDir + QStringLiteral("/BA%1-%2.jpg").arg(small).arg(pic), 300000 + rng.bounded(1500000));
        }
    }
    return total;
}

double mbPerSecond(qint64 bytes, qint64 ms)
{
    return ms > 0 ? double(bytes) / (1024.0 * 1024.0) / (double(ms) / 1000.0) : 0.0;
}

void report(const char* what, qint64 bytes, qint64 ms)
{
    std::printf("%-40s %7lld ms  %8.1f MB/s\n", what, static_cast<long long>(ms), mbPerSecond(bytes, ms));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mb = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    const QString base = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath();
    QTemporaryDir dir(base + QStringLiteral("/bench_backup-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(base));
        return 1;
    }
    const QString root = dir.filePath(QStringLiteral("Korvening"));
    const QString folder = dir.filePath(QStringLiteral("PetKV7Backup"));
    const qint64 bytes = makeRoot(root, mb * 1024 * 1024);
    ::sync();
    std::printf("data root: %.1f MB in %s\n", double(bytes) / (1024.0 * 1024.0), qPrintable(dir.path()));

    QElapsedTimer t;
    PetComSettings pet;
    t.start();
    const backup::Outcome b = backup::backUp(root, folder, pet, QDateTime::currentDateTime());
    report(b.ok ? "backup (copy, one sync, check)" : "backup FAILED", bytes, t.elapsed());

    t.start();
    const backup::Outcome r = backup::restore(root, folder, 0, true);
    report(r.ok ? "restore (copy, one sync, check, swap)" : "restore FAILED", bytes, t.elapsed());

    t.start();
    const int cp =
        QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cp -r \"$1\" \"$2\" && sync"),
                                                 QStringLiteral("sh"), root, dir.filePath(QStringLiteral("cp-copy"))});
    report(cp == 0 ? "cp -r + sync" : "cp -r FAILED", bytes, t.elapsed());

    // A restore also deletes the data root it replaced: this is that part of its time.
    t.start();
    QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), dir.filePath(QStringLiteral("cp-copy"))});
    report("rm -rf of a copy", bytes, t.elapsed());

    t.start();
    const QString safe = file_utils::copyFolderTree(root, dir.filePath(QStringLiteral("safe-copy")));
    report(safe.isEmpty() ? "file-by-file safe copy (fsync each)" : "safe copy FAILED", bytes, t.elapsed());
    return b.ok && r.ok && cp == 0 && safe.isEmpty() ? 0 : 1;
}
