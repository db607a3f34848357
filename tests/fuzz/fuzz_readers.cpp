// Feeds mutated files to each reader of the data root, under the address and undefined-behaviour
// sanitizers: fuzz_readers READER RUNS [FIRST]. Each run takes a seed file (the sample class, the kind file
// of the test root, and settings files the program's own writers make), mutates it as files get damaged (bytes flipped,
// lost or doubled, line ends lost, long runs of commas, quotes and "&", numbers at the edges of their range, lines cut
// off) and reads it with the program's reader and with the check of verify. A run fails on a crash, a sanitizer report,
// or a reader that changed or added a file. The runs are numbered: FIRST picks up a run that failed
// ("fuzz_readers page 1 417" repeats run 417).
#include "model/core/data_root.h"
#include "model/core/settings_files.h"
#include "model/core/text_file.h"
#include "model/grid/cell_table.h"
#include "model/lineage/page_source.h"
#include "model/master/class_tree.h"
#include "model/master/data_check.h"
#include "model/master/master_file.h"
#include "model/pairing/pair_columns.h"
#include "model/pairing/pair_index.h"
#include "model/pairing/pair_index_lookup.h"
#include "model/pairing/pair_links.h"
#include "model/pairing/pair_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <random>

namespace {

QString sampleDir()
{
    return QStringLiteral(KORVENA_SAMPLE_DIR);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool putBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Seeds the program's writers make, for the files the sample class does not hold.
QByteArray written(const std::function<bool(const QString& dir)>& write, const QString& name)
{
    QTemporaryDir dir;
    if (!write(dir.path()))
        return {};
    return fileBytes(DataRoot::join(dir.path(), name));
}

QList<QByteArray> settingsSeeds()
{
    PetComSettings pet;
    pet.dataVersion = kRunningVersion;
    pet.bigClassName = QStringLiteral("鳥類");
    pet.midClassName = QStringLiteral("サンプル");
    QList<QByteArray> seeds;
    seeds << written([&](const QString& d) { return writePetCom(d, pet).isEmpty(); }, QStringLiteral("PetCom.ini"));
    SubComSettings sub;
    seeds << written(
        [&](const QString& d) {
            QDir().mkpath(DataRoot(d).midFolder(pet.bigClassName, pet.midClassName));
            return writeSubCom(d, pet, sub).isEmpty();
        },
        QStringLiteral("鳥類/サンプル/subCom.ini"));
    return seeds;
}

// The seeds of each reader.
QList<QByteArray> seedsOf(const QString& reader)
{
    auto sample = [](const QString& name) { return fileBytes(DataRoot::join(sampleDir(), name)); };
    if (reader == u"master")
        return {sample(QStringLiteral("十姉妹サンプル.csv"))};
    if (reader == u"columns")
        return {sample(QStringLiteral("columList.ini"))};
    if (reader == u"kind") // the sample class comes without its big class's list: the test root's
        return {fileBytes(QStringLiteral(KORVENA_FIXTURES_DIR "/root_finch/PetKind/Bird.Text"))};
    if (reader == u"classindex")
        return {sample(QStringLiteral("サンプル.idx"))};
    if (reader == u"index")
        return {sample(QStringLiteral("Pair.idx"))};
    if (reader == u"indexcolumns")
        return {sample(QStringLiteral("xColumList.ini"))};
    if (reader == u"paircolumns")
        return {sample(QStringLiteral("pColumList.ini"))};
    if (reader == u"editlinks")
        return {sample(QStringLiteral("pEditList.ini"))};
    if (reader == u"page") {
        QList<QByteArray> pages;
        for (const QString& name : QDir(sampleDir()).entryList({QStringLiteral("*.Txt")}, QDir::Files, QDir::Name))
            pages << sample(name);
        return pages;
    }
    if (reader == u"dropdown")
        return {QByteArray("\x83\x50\x81\x5B\x83\x57\r\n\x91\xE5\r\n\r\n"), sample(QStringLiteral("pEditList.ini"))};
    if (reader == u"settings")
        return settingsSeeds();
    return {};
}

// The reader of each kind of file, and the check of verify on it. dir holds the file (name).
struct Target
{
    QString name;
    std::function<void(const QString& dir, const QString& path)> read;
};

QList<Target> targets()
{
    const ColumnFileResult sampleColumns =
        readColumnFile(DataRoot::join(sampleDir(), QStringLiteral("columList.ini")), QString(), 96.0);
    const ColumnDefs columns = sampleColumns.columns;
    return {
        {QStringLiteral("master"),
         [columns](const QString&, const QString& path) {
             for (int dateMode : {0, 1}) {
                 CellTable table;
                 loadMaster(path, columns, dateMode, table);
             }
             QList<data_check::Finding> out;
             data_check::checkMaster(path, columns, 0, 2018, out);
         }},
        {QStringLiteral("columns"),
         [](const QString&, const QString& path) {
             readColumnFile(path, QString(), 96.0);
             QList<data_check::Finding> out;
             data_check::checkColumnFile(path, out);
         }},
        {QStringLiteral("kind"),
         [](const QString&, const QString& path) {
             for (bool mark : {false, true}) {
                 PetComSettings pet;
                 pet.midClassName = QStringLiteral("フィンチ");
                 readKindFile(path, pet, mark);
             }
             QList<data_check::Finding> out;
             data_check::checkKindFile(path, out);
         }},
        {QStringLiteral("classindex"),
         [](const QString&, const QString& path) {
             const ClassIndex index = readClassIndex(path, 3);
             chooseSmallClass(index, QStringLiteral("十姉妹サンプル"), 2);
             QList<data_check::Finding> out;
             data_check::checkClassIndex(path, out);
         }},
        {QStringLiteral("index"),
         [](const QString& dir, const QString& path) {
             pairing::PairIndex index;
             pairing::loadPairIndex(DataRoot::join(dir, data_files::pairIndexColumns()), path, index);
             index.getIndexMax();
             index.getPairCodeMax();
             index.MakeNewCode(QStringLiteral("BA"), true);
             pair_index::readPairLines(dir);
             pair_index::readPairDates(dir);
             QList<data_check::Finding> out;
             data_check::checkPairIndex(dir, out);
             data_check::checkPages(dir, u'3', out);
         }},
        {QStringLiteral("indexcolumns"),
         [](const QString& dir, const QString& path) {
             pairing::readIndexColumns(path);
             pairing::PairIndex index;
             pairing::loadPairIndex(path, DataRoot::join(dir, data_files::pairIndex()), index);
             pair_index::readPairCodes(dir);
             QList<data_check::Finding> out;
             data_check::checkPairIndex(dir, out);
         }},
        {QStringLiteral("paircolumns"),
         [](const QString&, const QString& path) {
             for (QChar level : {u'0', u'1', u'2', u'3'})
                 for (bool upper : {false, true}) {
                     pairing::PairColumnFile file = pairing::defaultPairColumnFile(6, false);
                     pairing::readPairColumnFile(path, {level, upper}, file);
                 }
             SubComSettings sub;
             QList<data_check::Finding> out;
             data_check::checkPairColumnFile(path, sub, out);
         }},
        {QStringLiteral("editlinks"),
         [](const QString&, const QString& path) {
             const pairing::EditLinksRead read = pairing::readEditLinks(path);
             for (const QString& line : read.lines)
                 pairing::parseEditLink(line);
             QStringList lines = read.lines;
             pairing::addDefaultEditLinks(lines);
             pairing::upgradedEditLinks(lines);
             QList<data_check::Finding> out;
             data_check::checkEditLinks(path, out);
         }},
        {QStringLiteral("page"),
         [](const QString& dir, const QString& path) {
             for (QChar level : {u'0', u'1', u'2', u'3'}) {
                 pairing::PairPage page;
                 pairing::PageReadOptions options;
                 options.level = level;
                 options.dateMode = level == u'3' ? 1 : 0;
                 options.columnCount = 11;
                 options.columnChangeAt = level == u'2' ? 3 : 0;
                 pairing::readPage(path, page, options);
                 lineage::readPageParents(path, level, QStringLiteral("BA1-1"));
             }
             QList<data_check::Finding> out;
             data_check::PageContext context;
             context.resultColumns = 11;
             data_check::checkPages(dir, u'3', out, context);
         }},
        {QStringLiteral("dropdown"),
         [](const QString&, const QString& path) {
             bool unreadable = false;
             pairing::readMemoryBox(path, &unreadable);
         }},
        {QStringLiteral("settings"),
         [](const QString&, const QString& path) {
             PetComSettings pet;
             loadPetCom(path, pet);
             SubComSettings sub;
             loadSubCom(path, kRunningVersion, sub);
             loadSubCom(path, 265, sub);
             MinComSettings min;
             loadMinCom(path, pet, sub, min);
             QList<data_check::Finding> out;
             data_check::checkPetCom(path, pet, out);
             data_check::checkSubCom(path, pet, sub, out);
             data_check::checkMinCom(path, pet, sub, out);
         }},
    };
}

// The file name a reader expects its file under (the pages and index readers find files by name).
QString fileNameOf(const QString& reader)
{
    if (reader == u"index")
        return data_files::pairIndex();
    if (reader == u"indexcolumns")
        return data_files::pairIndexColumns();
    if (reader == u"page")
        return QStringLiteral("BAP1-1.Txt");
    return reader + QStringLiteral(".txt");
}

constexpr qsizetype kMaxInput = 256 * 1024;

// Damage of the kinds files get: the mutations are chosen by the run's own random numbers.
QByteArray mutate(QByteArray bytes, const QList<QByteArray>& seeds, std::mt19937& random)
{
    auto pick = [&random](qsizetype n) { return n <= 0 ? 0 : qsizetype(random() % quint64(n)); };
    static const QByteArray special("\r\n,\"&\0\x81\x9f\xe0\xfc-P0123456789 ", 24);
    static const char* const numbers[] = {"2147483647",           "-2147483648", "4294967296", "-1", "0",
                                          "99999999999999999999", "1e9",         "",           " 3"};
    const int steps = 1 + int(random() % 6);
    for (int s = 0; s < steps; ++s) {
        const qsizetype at = pick(bytes.size() + 1);
        switch (random() % 11) {
        case 0: // a byte changed
            if (!bytes.isEmpty())
                bytes[pick(bytes.size())] = char(random());
            break;
        case 1: // a character the formats give meaning to
            bytes.insert(at, special[pick(special.size())]);
            break;
        case 2: // bytes lost
            bytes.remove(at, pick(64) + 1);
            break;
        case 3: // a piece doubled
            if (!bytes.isEmpty()) {
                const qsizetype from = pick(bytes.size());
                bytes.insert(at, bytes.mid(from, pick(256) + 1));
            }
            break;
        case 4: // line ends lost
            bytes.replace(random() % 2 ? "\r\n" : "\n", random() % 2 ? "\r" : "");
            break;
        case 5: // a long run of commas, quotes, ampersands or line ends
            bytes.insert(at, QByteArray(pick(8000) + 1, ",\"&\n"[random() % 4]));
            break;
        case 6: { // a number line at the edge of its range
            const qsizetype lineStart = bytes.lastIndexOf('\n', at > 0 ? at - 1 : 0) + 1;
            qsizetype lineEnd = bytes.indexOf('\r', lineStart);
            if (lineEnd < 0)
                lineEnd = bytes.size();
            bytes.replace(lineStart, qMax<qsizetype>(0, lineEnd - lineStart), numbers[random() % 9]);
            break;
        }
        case 7: // cut off
            bytes.truncate(at);
            break;
        case 8: // a piece of another seed
            if (!seeds.isEmpty()) {
                const QByteArray& other = seeds[pick(seeds.size())];
                bytes.insert(at, other.mid(pick(other.size()), pick(512) + 1));
            }
            break;
        case 9: // NUL bytes where a crash left blocks unwritten
            bytes.replace(at, pick(128), QByteArray(pick(128) + 1, '\0'));
            break;
        default: // a line doubled many times
            if (!bytes.isEmpty()) {
                const qsizetype lineStart = bytes.lastIndexOf('\n', at > 0 ? at - 1 : 0) + 1;
                const qsizetype lineEnd = bytes.indexOf('\n', lineStart);
                const QByteArray line = bytes.mid(lineStart, lineEnd < 0 ? -1 : lineEnd - lineStart + 1);
                bytes.insert(lineStart, line.repeated(int(pick(100) + 1)));
            }
            break;
        }
        // Steps that double pieces can compound: the readers' growth is measured in bench/, here each
        // run stays small and quick.
        if (bytes.size() > kMaxInput)
            bytes.truncate(kMaxInput);
    }
    return bytes;
}

QMap<QString, QByteArray> filesIn(const QString& dir)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        files.insert(name, fileBytes(DataRoot::join(dir, name)));
    return files;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    bool ok = args.size() >= 3;
    const QString reader = args.value(1);
    const int runs = args.value(2).toInt(&ok);
    const int first = args.size() > 3 ? args[3].toInt() : 0;
    const QList<Target> all = targets();
    const Target* target = nullptr;
    for (const Target& t : all)
        if (t.name == reader)
            target = &t;
    const QList<QByteArray> seeds = seedsOf(reader);
    if (!ok || !target || seeds.isEmpty()) {
        QString names;
        for (const Target& t : all)
            names += u' ' + t.name;
        std::fprintf(stderr, "usage: fuzz_readers READER RUNS [FIRST]\nreaders:%s\n", qPrintable(names));
        return 2;
    }
    QTemporaryDir dir;
    const QString path = DataRoot::join(dir.path(), fileNameOf(reader));
    for (int run = first; run < first + runs; ++run) {
        std::mt19937 random(quint32(run) * 2654435761u + 17);
        const QByteArray& seed = seeds[qsizetype(random() % quint64(seeds.size()))];
        const QByteArray bytes = run == 0 ? seed : mutate(seed, seeds, random);
        if (!putBytes(path, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        const QMap<QString, QByteArray> before = filesIn(dir.path());
        target->read(dir.path(), path);
        if (filesIn(dir.path()) != before) {
            std::fprintf(stderr, "run %d: the %s reader changed its folder\n", run, qPrintable(reader));
            return 1;
        }
    }
    std::printf("%s: %d runs from %d\n", qPrintable(reader), runs, first);
    return 0;
}
