#include "model/core/file_utils.h"
#include "model/core/safe_write.h"
#include "model/core/text_file.h"
#include "model/master/class_registration.h"
#include "model/master/open_class.h"
#include "model/master/short_codes.h"
#include "model/pairing/pair_code.h"
#include "model/pairing/pair_page.h"
#include "test_support.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace test_support;
using namespace Qt::StringLiterals;

namespace {

QByteArray fileOf(const QStringList& lines)
{
    return sjis(lines.join(u"\r\n"_s) + u"\r\n"_s);
}

// The finch data root as the older program left it: the mid class フィンチ has the four-letter code BRDB,
// its small classes 十姉妹 (BRDB1) and 文鳥 (BRDB2) have masters, pairing indexes and pages made under it.
struct OldRoot
{
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<OpenClass> c;

    OldRoot()
    {
        path = dir.filePath(u"data"_s);
        file_utils::copyFolderTree(fixturePath(u"root_finch"_s), path);
        put(u"PetKind/Bird.Text"_s, {u"1,インコ,BA,済,"_s, u"#2,フィンチ,BRDB,済,"_s, u"3,保留中,BC,,"_s});
        put(u"鳥類/フィンチ/フィンチ.idx"_s,
            {u" No,         種 別, 分類ｺｰﾄﾞ, 年月日, 行数, fNo,"_s, u"  1,十姉妹,BRDB1,2024.01.01,済,1,"_s,
             u"  2,文鳥,BRDB2,2024.01.02,済,2,"_s});
        QStringList master = text_file::readLines(at(u"鳥類/フィンチ/十姉妹.csv"_s)).lines;
        master.replaceInStrings(u"BBP1-1"_s, u"BRDBP1-1"_s).replaceInStrings(u"BB1-"_s, u"BRDB1-"_s);
        put(u"鳥類/フィンチ/十姉妹.csv"_s, master);
        // Two pages of 十姉妹 (one with a free row between them), one of 文鳥.
        putIndex(u"十姉妹"_s, {u"BRDBP1-1"_s, QString(), u"BRDBP1-2"_s});
        putPage(u"十姉妹"_s, u"BRDBP1-1"_s, u"BRDB1-1"_s, u"BRDB1-2"_s);
        putPage(u"十姉妹"_s, u"BRDBP1-2"_s, u"BRDB1-3"_s, u"BRDB12-4"_s);
        putIndex(u"文鳥"_s, {u"BRDBP2-1"_s});
        putPage(u"文鳥"_s, u"BRDBP2-1"_s, u"BRDB2-1"_s, u"BRDB1-2"_s);
        open(u"十姉妹"_s);
        // Parents' pairs of this and of another small class (a two-digit file number), an own pair.
        c->master.setCell(2, c->positions.wmco(), u"BRDBP1-2"_s);
        c->master.setCell(3, c->positions.wpco(), u"BRDBP12-3"_s);
        QCOMPARE(c->saveMasterAndColumns(kRunningVersion).outcome, OpenClass::SaveResult::Saved);
    }

    QString at(const QString& rel) const { return path + u'/' + rel; }
    void put(const QString& rel, const QStringList& lines) const { QVERIFY(writeBytes(at(rel), fileOf(lines))); }
    void putIndex(const QString& small, const QStringList& codes) const
    {
        QStringList lines{u"No,ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,"_s};
        for (qsizetype i = 0; i < codes.size(); ++i)
            lines.append(u"%1,ペア%1,%2,,,,"_s.arg(i + 1).arg(codes[i]));
        lines.append(u"%1,,,,,,"_s.arg(codes.size() + 1));
        put(u"鳥類/フィンチ/"_s + small + u"/Pair.idx"_s, lines);
    }
    void putPage(const QString& small, const QString& pair, const QString& male, const QString& female) const
    {
        pairing::PairPage page;
        page.setText(pairing::SlotPairName, u"ペア"_s);
        page.setText(pairing::SlotPairCode, pair);
        page.setText(pairing::SlotMaleCode, male);
        page.setText(pairing::SlotFemaleCode, female);
        QVERIFY(pairing::writePage(at(u"鳥類/フィンチ/"_s + small + u'/' + pair + u".Txt"_s), page));
    }
    void open(const QString& small)
    {
        c = std::make_unique<OpenClass>(DataRoot(path));
        const OpenClass::OpenResult r = c->open({u"鳥類"_s, u"フィンチ"_s, small}, 96);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        setFlag(c->min.minFlags, flag_pos::pairDataLevel, u'3');
        writeMinCom(path, c->pet, c->sub, c->min);
    }
    QStringList lines(const QString& rel) const { return text_file::readLines(at(rel)).lines; }
    QString page(const QString& rel, int slot) const
    {
        pairing::PairPage p;
        const pairing::PageRead read = pairing::readPage(at(rel), p);
        return read.found && read.ok ? p.text(slot) : u"(none)"_s;
    }
    // Every file of the data root with its bytes.
    QMap<QString, QByteArray> files() const
    {
        QMap<QString, QByteArray> out;
        QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            out.insert(f.mid(path.size()), readBytes(f));
        }
        return out;
    }
};

// The mid-class list of the registration window, as loaded from the kind file.
struct KindList : class_registration::MidClassRegistration
{
    explicit KindList(const OldRoot& r) : MidClassRegistration(DataRoot(r.path), u"鳥類"_s) { load(); }
};

// The first file that is not the same in both, empty when none.
QString firstDifference(const QMap<QString, QByteArray>& a, const QMap<QString, QByteArray>& b)
{
    for (auto it = a.begin(); it != a.end(); ++it)
        if (b.value(it.key(), "(missing)") != it.value())
            return it.key();
    for (auto it = b.begin(); it != b.end(); ++it)
        if (!a.contains(it.key()))
            return it.key();
    return {};
}

} // namespace

// The code conversion of a small class from four-letter to two-letter mid-class codes.
class TestShortCodes : public QObject
{
    Q_OBJECT

private slots:
    void codeRules_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const QString& kind, const QString& code, const QString& expected) {
            QTest::newRow(name) << kind << code << expected;
        };
        row("individual", u"cod"_s, u"BRDA1-5"_s, u"BA1-5"_s);
        row("individual, file number 12", u"cod"_s, u"BRDA12-0005"_s, u"BA12-0005"_s);
        row("individual, lower case", u"cod"_s, u"brda1-5"_s, u"ba1-5"_s);
        row("individual, short", u"cod"_s, u"BA1-5"_s, u"BA1-5"_s);
        row("individual, short, file number 100", u"cod"_s, u"BA100-5"_s, u"BA100-5"_s);
        row("individual, dash at 5", u"cod"_s, u"ABCD-1"_s, u"ABCD-1"_s);
        row("individual, no dash", u"cod"_s, u"BRDA15"_s, u"BRDA15"_s);
        row("individual, empty", u"cod"_s, QString(), QString());
        row("pair", u"pair"_s, u"BRDAP1-5"_s, u"BAP1-5"_s);
        row("pair, file number 12", u"pair"_s, u"BRDAP12-3"_s, u"BAP12-3"_s);
        row("pair, short", u"pair"_s, u"BAP1-5"_s, u"BAP1-5"_s);
        row("pair, short, file number 100", u"pair"_s, u"BAP100-1"_s, u"BAP100-1"_s);
        row("class", u"class"_s, u"BRDA1"_s, u"BA1"_s);
        row("class, file number 12", u"class"_s, u"BRDA12"_s, u"BA12"_s);
        row("class, short", u"class"_s, u"BA1"_s, u"BA1"_s);
        row("class, caption", u"class"_s, u" 分類ｺｰﾄﾞ"_s, u" 分類ｺｰﾄﾞ"_s);
        row("mid", u"mid"_s, u"BRDA"_s, u"BA"_s);
        row("mid, short", u"mid"_s, u"BA"_s, u"BA"_s);
    }

    void codeRules()
    {
        QFETCH(QString, kind);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        const QString got = kind == u"cod"_s     ? pair_code::shortenedIndividualCode(code)
                            : kind == u"pair"_s  ? pair_code::shortenedPairCode(code)
                            : kind == u"class"_s ? short_codes::shortenedClassCode(code)
                                                 : short_codes::shortenedMidCode(code);
        QCOMPARE(got, expected);
    }

    void convertsTheOpenSmallClass()
    {
        OldRoot r;
        KindList mid(r);
        QCOMPARE(short_codes::check(*r.c).refusal, QString());
        const short_codes::Result result = short_codes::convert(*r.c, mid);
        QVERIFY(result.ok);
        QCOMPARE(result.messages, QStringList{u"「十姉妹」単コード変更は完了しました。"_s});

        // Pages under their new names, with their codes.
        const QString small = u"鳥類/フィンチ/十姉妹/"_s;
        QVERIFY(!QFileInfo::exists(r.at(small + u"BRDBP1-1.Txt"_s)));
        QVERIFY(!QFileInfo::exists(r.at(small + u"BRDBP1-2.Txt"_s)));
        QCOMPARE(r.page(small + u"BBP1-1.Txt"_s, pairing::SlotPairCode), u"BBP1-1"_s);
        QCOMPARE(r.page(small + u"BBP1-1.Txt"_s, pairing::SlotFemaleCode), u"BB1-2"_s);
        QCOMPARE(r.page(small + u"BBP1-2.Txt"_s, pairing::SlotFemaleCode), u"BB12-4"_s);
        QCOMPARE(r.lines(small + u"Pair.idx"_s).mid(1),
                 (QStringList{u"1,ペア1,BBP1-1,,,,"_s, u"2,ペア2,,,,,"_s, u"3,ペア3,BBP1-2,,,,"_s, u"4,,,,,,"_s}));
        // The master on disk and in memory.
        OpenClass reread(DataRoot(r.path));
        QVERIFY(reread.open({u"鳥類"_s, u"フィンチ"_s, u"十姉妹"_s}, 96).error.isEmpty());
        for (const OpenClass* c : {r.c.get(), &reread}) {
            const ColumnPositions& p = c->positions;
            QCOMPARE(c->master.cell(1, p.wcod()), u"BB1-1"_s);
            QCOMPARE(c->master.cell(1, p.wpco()), u"BBP1-1"_s);
            QCOMPARE(c->master.cell(2, p.wmco()), u"BBP1-2"_s);
            QCOMPARE(c->master.cell(3, p.wcod()), u"BB1-3"_s);
            QCOMPARE(c->master.cell(3, p.wpco()), u"BBP12-3"_s);
        }
        QCOMPARE(reread.min.topRow, 1);
        QCOMPARE(reread.min.currentRow, 1);
        // The class codes of every small class, the open mid class's code only.
        QCOMPARE(r.lines(u"鳥類/フィンチ/フィンチ.idx"_s).mid(1),
                 (QStringList{u"  1,十姉妹,BB1,2024.01.01,済,1,"_s, u"  2,文鳥,BB2,2024.01.02,済,2,"_s}));
        QCOMPARE(r.lines(u"PetKind/Bird.Text"_s),
                 (QStringList{u"1,インコ,BA,済,"_s, u"#2,フィンチ,BB,済,"_s, u"3,保留中,BC,,"_s}));
        QCOMPARE(mid.table.cell(2, 2), u"BB"_s);
        QCOMPARE(r.c->midClassCode(), u"BB"_s);

        // Done: the command refuses and the button goes off.
        const short_codes::Check again = short_codes::check(*r.c);
        QCOMPARE(again.refusal, u"単コード変更は完了しています。"_s);
        QVERIFY(again.done);

        // The other small class, converted after the mid class's code changed, finds its pages under the
        // code they were made with.
        r.open(u"文鳥"_s);
        QCOMPARE(r.c->midClassCode(), u"BB"_s);
        QVERIFY(short_codes::convert(*r.c, mid).ok);
        QCOMPARE(r.page(u"鳥類/フィンチ/文鳥/BBP2-1.Txt"_s, pairing::SlotMaleCode), u"BB2-1"_s);
        QVERIFY(!QFileInfo::exists(r.at(u"鳥類/フィンチ/文鳥/BRDBP2-1.Txt"_s)));
        QCOMPARE(r.lines(u"PetKind/Bird.Text"_s).value(1), u"#2,フィンチ,BB,済,"_s);
    }

    // A page goes to the name the index gives it, whatever its own code says: a page whose code is empty
    // or names another page neither lands on that page nor on ".Txt".
    void pageKeepsItsIndexName_data()
    {
        QTest::addColumn<QString>("ownCode");
        QTest::newRow("empty") << QString();
        QTest::newRow("the code of the page before") << u"BRDBP1-1"_s;
    }

    void pageKeepsItsIndexName()
    {
        QFETCH(QString, ownCode);
        OldRoot r;
        const QString small = u"鳥類/フィンチ/十姉妹/"_s;
        r.putPage(u"十姉妹"_s, u"BRDBP1-2"_s, u"BRDB1-9"_s, QString());
        pairing::PairPage second;
        QVERIFY(pairing::readPage(r.at(small + u"BRDBP1-2.Txt"_s), second).ok);
        second.setText(pairing::SlotPairCode, ownCode);
        QVERIFY(pairing::writePage(r.at(small + u"BRDBP1-2.Txt"_s), second));
        KindList mid(r);
        QVERIFY(short_codes::convert(*r.c, mid).ok);
        QCOMPARE(r.page(small + u"BBP1-1.Txt"_s, pairing::SlotMaleCode), u"BB1-1"_s);
        QCOMPARE(r.page(small + u"BBP1-2.Txt"_s, pairing::SlotMaleCode), u"BB1-9"_s);
        QVERIFY(!QFileInfo::exists(r.at(small + u"BRDBP1-2.Txt"_s)));
        QVERIFY(!QFileInfo::exists(r.at(small + u".Txt"_s)));
    }

    // A refusal writes nothing.
    void refusals_data()
    {
        QTest::addColumn<QChar>("level");
        QTest::addColumn<QString>("firstCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("older pairing data")
            << QChar(u'2') << u"BRDBP1-1"_s << u"先にペアリング記録にてデータ変換を実行して下さい。"_s;
        QTest::newRow("converted before") << QChar(u'3') << u"BBP1-9"_s << u"単コード変更は完了しています。"_s;
        QTest::newRow("converted before, file number 100")
            << QChar(u'3') << u"BBP100-9"_s << u"単コード変更は完了しています。"_s;
    }

    void refusals()
    {
        QFETCH(QChar, level);
        QFETCH(QString, firstCode);
        QFETCH(QString, message);
        OldRoot r;
        setFlag(r.c->min.minFlags, flag_pos::pairDataLevel, level);
        r.putIndex(u"十姉妹"_s, {firstCode, u"BRDBP1-2"_s});
        const auto before = r.files();
        KindList mid(r);
        QCOMPARE(short_codes::check(*r.c).refusal, message);
        const short_codes::Result result = short_codes::convert(*r.c, mid);
        QVERIFY(!result.ok);
        QCOMPARE(result.messages, QStringList{message});
        QCOMPARE(firstDifference(r.files(), before), QString());
    }

    // Whichever write fails, the command stops with a message, is not refused afterwards, and run again
    // leaves the same files as one run without a failure.
    void failureAnywhereIsFinishedByRunningAgain()
    {
        OldRoot clean;
        KindList cleanMid(clean);
        QVERIFY(short_codes::convert(*clean.c, cleanMid).ok);
        const auto expected = clean.files();

        int failures = 0;
        for (int step = 1; step < 200; ++step) {
            OldRoot r;
            KindList mid(r);
            const auto before = r.files();
            safe_write::setStepHook([n = 0, step]() mutable { return ++n == step ? EIO : 0; });
            const short_codes::Result failed = short_codes::convert(*r.c, mid);
            safe_write::setStepHook({});
            if (failed.ok)
                break;
            ++failures;
            QVERIFY(!failed.messages.isEmpty());
            const auto left = r.files();
            QVERIFY(!firstDifference(left, expected).isEmpty());
            // The index that tells a converted class is the last file to change.
            const QString index = u"/鳥類/フィンチ/十姉妹/Pair.idx"_s;
            QCOMPARE(left.value(index), before.value(index));
            QCOMPARE(short_codes::check(*r.c).refusal, QString());
            const short_codes::Result again = short_codes::convert(*r.c, mid);
            QVERIFY2(again.ok, qPrintable(again.messages.join(u'\n')));
            QCOMPARE(firstDifference(r.files(), expected), QString());
        }
        QVERIFY(failures >= 4); // both pages, the master and the lists
    }
};

QTEST_GUILESS_MAIN(TestShortCodes)
#include "test_short_codes.moc"
