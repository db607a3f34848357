#include "finch_class.h"
#include "model/core/safe_write.h"
#include "model/master/open_class.h"
#include "model/pairing/pair_code.h"
#include "model/pairing/pair_links.h"
#include "model/pairing/pair_store.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace test_support;
using namespace pairing;
using namespace Qt::StringLiterals;

namespace {

QByteArray fileOf(const QStringList& lines)
{
    return sjis(lines.join(u"\r\n"_s) + u"\r\n"_s);
}

// A page of level '1': captions and texts of slots 1 to 11 and 13 to 19, no memo caption.
QStringList levelOnePage(const QString& code, const QString& name)
{
    QStringList lines{u"2"_s, u"1"_s, u" No,産卵年月日,"_s, u"1,2001.05.01,"_s};
    for (int s = 1; s <= 11; ++s)
        lines.append(u"Label%1"_s.arg(s));
    for (int s = 13; s <= 19; ++s)
        lines.append(u"Label%1"_s.arg(s));
    lines << name << code << u"並"_s << u"BA1-1"_s << u"白"_s << u"BA1-2"_s << u"2001.04.01"_s << QString();
    lines << u"籠"_s << u"中"_s << u"自由"_s;
    for (int s = 13; s <= 19; ++s)
        lines.append(QString());
    lines << u"メモ"_s << QString();
    return lines;
}

} // namespace

// Saving a page with its index row, bringing older pairing data up to the current level, the short-code
// conversion and page files that no index row names.
class TestPairStore : public QObject
{
    Q_OBJECT

    struct Root
    {
        QTemporaryDir dir;
        OpenClass c;
        Root() : c(DataRoot(QString()))
        {
            openFinchClass(c, dir.filePath(u"data"_s), false);
            // The settings files exist (their writers only write over a file that is there).
            writeBytes(c.root.subCom(c.pet.bigClassName, c.pet.midClassName), {});
            writeBytes(c.root.minCom(c.names()), {});
            ::writeSubCom(c.root.path(), c.pet, c.sub);
            writeMinCom();
        }
        QString small(const QString& name) const { return DataRoot::join(c.root.smallFolder(c.names()), name); }
        QString backup() const { return dir.filePath(u"docs/PetKV7Backup"_s); }
        MinComSettings savedMin() const
        {
            MinComSettings min;
            loadMinCom(c.root.minCom(c.names()), c.pet, c.sub, min);
            return min;
        }
        SubComSettings savedSub() const
        {
            SubComSettings sub;
            loadSubCom(c.root.subCom(c.pet.bigClassName, c.pet.midClassName), c.pet.dataVersion, sub);
            return sub;
        }
        void writeMinCom() { ::writeMinCom(c.root.path(), c.pet, c.sub, c.min); }
        void writeIndex(const QStringList& codes)
        {
            QStringList lines{u"No,ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,"_s};
            for (qsizetype i = 0; i < codes.size(); ++i)
                lines.append(u"%1,ペア%1,%2,,,,"_s.arg(i + 1).arg(codes[i]));
            lines.append(u"%1,,,,,,"_s.arg(codes.size() + 1));
            writeBytes(small(u"Pair.idx"_s), fileOf(lines));
        }
    };

private slots:
    void savePage()
    {
        Root r;
        PairIndex index;
        QVERIFY(loadPairIndex(r.c, index).error.isEmpty());
        PairPage page;
        page.results = {{u" No"_s, u"産卵年月日"_s}, {u"1"_s, u"2024.05.01"_s}};
        page.setText(SlotPairName, u"桜"_s);
        page.captions[0] = u"ペア名称"_s;

        // No page number: nothing is written.
        PageSaveOptions options;
        options.resultTitles = {u" No"_s, u"産卵年月日"_s};
        QCOMPARE(pairing::savePage(r.c, index, page, options),
                 u"ファイル番号が確保されておりません。保存を中止します。"_s);
        options.searchRunning = true;
        page.setText(SlotPairCode, u"BAP1-1"_s);
        QCOMPARE(pairing::savePage(r.c, index, page, options),
                 u"「全てのペアリングを捜す」が動作しております。保存できません。"_s);
        QVERIFY(!QFileInfo::exists(r.small(u"Pair.idx"_s)));

        options.searchRunning = false;
        QVERIFY(pairing::savePage(r.c, index, page, options).isEmpty());
        QCOMPARE(readBytes(r.small(u"Pair.idx"_s)),
                 fileOf({u"No,ペア名称,pLabel2,pLabel7,pLabel8,fNo,"_s, u"1,桜,BAP1-1,,,,"_s, u"2,,,,,,"_s}));
        PairPage read;
        QVERIFY(readPage(pageFilePath(r.c, 1), read).ok);
        QCOMPARE(read.results, page.results);

        // A failed write keeps both files as they were and names the index.
        const QByteArray indexBefore = readBytes(r.small(u"Pair.idx"_s));
        const QByteArray pageBefore = readBytes(pageFilePath(r.c, 1));
        page.setText(SlotPairName, u"梅"_s);
        safe_write::setFault(safe_write::Fault::Rename, 1);
        const QString failed = pairing::savePage(r.c, index, page, options);
        safe_write::setFault(safe_write::Fault::None);
        QCOMPARE(failed, u"「ペアリングIndex」 ファイル保存に失敗しました。"_s);
        QCOMPARE(readBytes(r.small(u"Pair.idx"_s)), indexBefore);
        QCOMPARE(readBytes(pageFilePath(r.c, 1)), pageBefore);

        // An index that could not be read is never written over, nor is the page.
        QVERIFY(QDir().mkpath(r.small(u"xColumList.ini"_s)));
        PairIndex broken;
        const QString error = loadPairIndex(r.c, broken).error;
        QVERIFY(!error.isEmpty());
        QCOMPARE(pairing::savePage(r.c, broken, page, options), error);
        QCOMPARE(readBytes(r.small(u"Pair.idx"_s)), indexBefore);
        QCOMPARE(readBytes(pageFilePath(r.c, 1)), pageBefore);
    }

    // Level '1' data: the pages and pColumList.ini are rewritten at the current level, the backup set
    // aside, the links renamed and both levels set to '3'.
    void convertOldData()
    {
        Root r;
        setFlag(r.c.min.minFlags, flag_pos::pairDataLevel, u'1');
        setFlag(r.c.sub.subFlags, flag_pos::pairColumnLevel, u'1');
        r.writeIndex({u"BAP1-1"_s, u"BAP1-2"_s});
        writeBytes(r.small(u"BAP1-1.Txt"_s), fileOf(levelOnePage(u"BAP1-1"_s, u"桜"_s)));
        writeBytes(r.small(u"BAP1-2.Txt"_s), fileOf(levelOnePage(u"BAP1-2"_s, u"梅"_s)));
        writeBytes(r.small(u"pEditList.ini"_s), fileOf({u"Edit4&Label3&Edit3"_s}));
        QVERIFY(QDir().mkpath(r.backup()));
        PairIndex index;
        QVERIFY(loadPairIndex(r.c, index).error.isEmpty());
        QList<int> shown;
        const Conversion done = pairing::convertOldData(r.c, index, r.backup(), [&shown](int p) { shown.append(p); });

        const QString setAside = r.backup() + u"263"_s;
        QCOMPARE(
            done.messages,
            QStringList(
                {u"Ver1.46からデータ構造が変わりました。これからペアリング記録のデータ変換を行います。"_s,
                 u"Ver2.63からデータ構造が変わりました。これからペアリング記録のデータ変換を行います。"_s,
                 u"安全のため今日までのバックアップは "_s + setAside +
                     u" に待避されました。\r古いバックアップが必要な場合は「設定．．．オプション．．．バックアップ」を"_s +
                     setAside + u"に変更してご利用下さい。"_s,
                 u"十姉妹 のデータ変換が終わりました。個体マスターに戻ります。"_s}));
        QVERIFY(done.converted && !done.failed);
        QCOMPARE(shown, QList<int>({1, 2, 1, 2}));
        QVERIFY(QFileInfo(setAside).isDir());
        QCOMPARE(flagAt(r.savedMin().minFlags, flag_pos::pairDataLevel), u'3');
        QCOMPARE(flagAt(r.savedSub().subFlags, flag_pos::pairColumnLevel), u'3');
        PairPage page;
        QVERIFY(readPage(r.small(u"BAP1-2.Txt"_s), page).ok);
        QCOMPARE(page.text(SlotPairName), u"梅"_s);
        QCOMPARE(page.caption(SlotMemo), u"メモ"_s);
        QCOMPARE(page.caption(3), u"pLabel3"_s);
        QCOMPARE(page.text(SlotFree), u"自由"_s);
        QCOMPARE(page.cageKind, u"籠"_s);
        QCOMPARE(readBytes(r.small(u"pEditList.ini"_s)), QByteArray("eblEdit4&pLabel3&eblEdit3\r\n"));
        PairColumnFile columns;
        QVERIFY(loadPairColumns(r.c, columns).found);

        // Nothing more to do the second time.
        QVERIFY(pairing::convertOldData(r.c, index, r.backup()).messages.isEmpty());
    }

    // Without pages only the levels change, and pColumList.ini is brought to the current level with them.
    void convertWithoutPages()
    {
        Root r;
        setFlag(r.c.min.minFlags, flag_pos::pairDataLevel, u'2');
        setFlag(r.c.sub.subFlags, flag_pos::pairColumnLevel, u'1');
        PairColumnFile layout = defaultPairColumnFile(6, false);
        layout.panelHeight = 250;
        QStringList old = pairColumnLines(layout);
        old.removeFirst();         // no version line
        old.remove(6 + 56 * 5, 5); // nor the record of the spare box
        const QString path = pairColumnFilePath(r.c);
        writeBytes(path, fileOf(old));
        PairIndex index;
        index.clear();
        const Conversion done = pairing::convertOldData(r.c, index, r.backup());
        QVERIFY(done.messages.isEmpty());
        QVERIFY(!done.failed);
        QCOMPARE(flagAt(r.savedMin().minFlags, flag_pos::pairDataLevel), u'3');
        QCOMPARE(flagAt(r.savedSub().subFlags, flag_pos::pairColumnLevel), u'3');
        QCOMPARE(readBytes(path), fileOf(pairColumnLines(layout)));
    }

    // A page that cannot be read stops the conversion: the level stays so that it runs again.
    void convertOldDataKeepsLevelOnFailure()
    {
        Root r;
        setFlag(r.c.min.minFlags, flag_pos::pairDataLevel, u'2');
        r.writeMinCom();
        r.writeIndex({u"BAP1-1"_s});
        writeBytes(r.small(u"BAP1-1.Txt"_s), fileOf({u"x"_s}));
        PairIndex index;
        loadPairIndex(r.c, index);
        const Conversion done = pairing::convertOldData(r.c, index, r.backup());
        QVERIFY(done.failed);
        QVERIFY(done.messages.contains(u"ペアリングファイルの読込に失敗しました。終了して下さい。\r"_s +
                                       r.small(u"BAP1-1.Txt"_s)));
        QCOMPARE(flagAt(r.savedMin().minFlags, flag_pos::pairDataLevel), u'2');
        QCOMPARE(readBytes(r.small(u"BAP1-1.Txt"_s)), fileOf({u"x"_s}));
    }

    // A conversion cut off by a page it cannot read runs again at the next opening: the pages it already
    // converted are told by their shape and left as they are, never read at the old level again.
    void convertOldDataTwice_data()
    {
        QTest::addColumn<QChar>("level");
        QTest::newRow("level 1") << QChar(u'1');
        QTest::newRow("level 2") << QChar(u'2');
    }
    void convertOldDataTwice()
    {
        QFETCH(QChar, level);
        Root r;
        setFlag(r.c.min.minFlags, flag_pos::pairDataLevel, level);
        r.writeMinCom();
        r.writeIndex({u"BAP1-1"_s, u"BAP1-2"_s, u"BAP1-3"_s});
        auto oldPage = [level](const QString& code, const QString& name) {
            QStringList lines = levelOnePage(code, name);
            if (level == u'2') { // one added slot more: its caption and its text
                lines.insert(4 + 18, u"Label20"_s);
                lines.insert(4 + 19 + 18, u"二十"_s);
            }
            return fileOf(lines);
        };
        writeBytes(r.small(u"BAP1-1.Txt"_s), oldPage(u"BAP1-1"_s, u"桜"_s));
        writeBytes(r.small(u"BAP1-2.Txt"_s), fileOf({u"x"_s}));
        writeBytes(r.small(u"BAP1-3.Txt"_s), oldPage(u"BAP1-3"_s, u"梅"_s));
        PairIndex index;
        QVERIFY(loadPairIndex(r.c, index).error.isEmpty());
        QVERIFY(pairing::convertOldData(r.c, index, r.backup()).failed);
        QCOMPARE(flagAt(r.savedMin().minFlags, flag_pos::pairDataLevel), level);
        const QByteArray converted = readBytes(r.small(u"BAP1-1.Txt"_s));

        // The next opening, the page still damaged: the converted pages stay as they are.
        QVERIFY(pairing::convertOldData(r.c, index, r.backup()).failed);
        QCOMPARE(readBytes(r.small(u"BAP1-1.Txt"_s)), converted);

        // Repaired: the conversion ends, and every page holds what its old file held.
        writeBytes(r.small(u"BAP1-2.Txt"_s), oldPage(u"BAP1-2"_s, u"菊"_s));
        const Conversion done = pairing::convertOldData(r.c, index, r.backup());
        QVERIFY(!done.failed);
        QCOMPARE(flagAt(r.savedMin().minFlags, flag_pos::pairDataLevel), u'3');
        QCOMPARE(readBytes(r.small(u"BAP1-1.Txt"_s)), converted);
        for (const auto& [n, name] : {std::pair{1, u"桜"_s}, std::pair{2, u"菊"_s}, std::pair{3, u"梅"_s}}) {
            PairPage page;
            QVERIFY(readPage(pageFilePath(r.c, n), page).ok);
            QCOMPARE(page.text(SlotPairName), name);
            QCOMPARE(page.caption(SlotMemo), u"メモ"_s);
            QCOMPARE(page.caption(13), u"pLabel13"_s);
            QCOMPARE(page.cageKind, u"籠"_s);
            QCOMPARE(page.text(SlotFree), u"自由"_s);
            QCOMPARE(page.text(20), level == u'2' ? u"二十"_s : QString());
            QCOMPARE(page.memo, QStringList{u"メモ"_s});
        }
    }

    void shortCodes()
    {
        Root r;
        r.c.kindData.midClassList = {u"BC"_s};
        // The index already holds the short codes; the pages still lie under the long ones.
        r.writeIndex({u"BCP1-1"_s, QString(), u"BCP1-2"_s});
        QStringList page = levelOnePage(u"BABCP1-1"_s, u"桜"_s);
        PairPage p;
        writeBytes(r.small(u"tmp.Txt"_s), fileOf(page));
        PageReadOptions old;
        old.level = u'1';
        QVERIFY(readPage(r.small(u"tmp.Txt"_s), p, old).ok);
        p.setText(SlotMaleCode, u"BABC1-0001"_s);
        p.setText(SlotFemaleCode, u"BC1-0002"_s);
        QVERIFY(writePage(r.small(u"BABCP1-1.Txt"_s), p));
        QFile::remove(r.small(u"tmp.Txt"_s));
        PairIndex index;
        loadPairIndex(r.c, index);
        const Conversion done = convertShortCodes(r.c, index, u"BABC"_s);
        QVERIFY(done.converted && !done.failed);
        QVERIFY(!QFileInfo::exists(r.small(u"BABCP1-1.Txt"_s)));
        PairPage moved;
        QVERIFY(readPage(r.small(u"BCP1-1.Txt"_s), moved).ok);
        QCOMPARE(moved.pairCode(), u"BCP1-1"_s);
        QCOMPARE(moved.text(SlotMaleCode), u"BC1-0001"_s);
        QCOMPARE(moved.text(SlotFemaleCode), u"BC1-0002"_s);
    }

    void orphanPages()
    {
        Root r;
        r.writeIndex({u"BAP1-1"_s, u"BAP1-3"_s});
        for (const QString& name : {u"BAP1-1.Txt"_s, u"BAP1-2.Txt"_s, u"BAP1-3.Txt"_s, u"BAP1-4.Txt"_s})
            writeBytes(r.small(name), fileOf({u"0"_s, u"0"_s}));
        PairIndex index;
        loadPairIndex(r.c, index);
        QCOMPARE(removeOrphanPages(r.c, index),
                 QStringList{u"所属無しファイルを削除しました。\r"_s + r.small(u"BAP1-2.Txt"_s)});
        QVERIFY(!QFileInfo::exists(r.small(u"BAP1-2.Txt"_s)));
        QVERIFY(QFileInfo::exists(r.small(u"BAP1-3.Txt"_s)));
        QVERIFY(QFileInfo::exists(r.small(u"BAP1-4.Txt"_s))); // beyond the highest page number
    }
};

QTEST_GUILESS_MAIN(TestPairStore)
#include "test_pair_store.moc"
