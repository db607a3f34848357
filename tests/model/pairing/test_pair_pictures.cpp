#include "model/master/open_class.h"
#include "model/pairing/pair_pictures.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kTail =
    u"セルを確認下さい。\rまた、画像が無い場合は「ペアリング記録．．．設定．．．画像を使う」のチェックをはずして下さい。"_s;

// A class in 鳥類 / フィンチ / 十姉妹 with pictures in use; its master has the individuals BB1-1 ♂ and
// BB1-2 ♀ whose image cells are given per case.
struct Root
{
    QTemporaryDir dir;
    OpenClass c;

    Root()
    {
        c.root = DataRoot(dir.filePath(u"data"_s));
        c.pet.bigClassName = u"鳥類"_s;
        c.pet.midClassName = u"フィンチ"_s;
        c.sub.smallClassName = u"十姉妹"_s;
        c.sub.pairUseImages = 1;
        c.columns = buildDefaultColumns(96);
        c.columns[findColumnPositions(c.columns).wimg()].caption = u"写真"_s;
        c.positions = findColumnPositions(c.columns);
        c.master.reset({QStringList(c.columns.size())}, int(c.columns.size()));
        c.master.setRowCount(3);
        c.master.setCell(1, c.positions.wcod(), u"BB1-1"_s);
        c.master.setCell(2, c.positions.wcod(), u"BB1-2"_s);
    }
    // A file in the mid class folder, written when made.
    QString file(const QString& name, bool made = true) const
    {
        const QString path = DataRoot::join(c.root.midFolder(c.pet.bigClassName, c.pet.midClassName), name);
        if (made)
            test_support::writeBytes(path, "picture");
        return path;
    }
    void images(const QString& male, const QString& female)
    {
        c.master.setCell(1, c.positions.wimg(), male);
        c.master.setCell(2, c.positions.wimg(), female);
    }
};

} // namespace

// The pictures of a page's parents: the files of their image cells, the missing one reported.
class TestPairPictures : public QObject
{
    Q_OBJECT

private slots:
    void placePictures()
    {
        // The default page: captions 1 and 3 at the left, the date column at the right.
        const QList<QRect> boxes{{19, 18, 70, 20}, {96, 18, 277, 20}, {624, 19, 90, 20}, {727, 138, 121, 20}};
        // Over the boxes: both move to the right of them, side by side.
        QCOMPARE(pairing::placePictures(boxes, {{42, 0, 96, 72}, {618, 0, 96, 72}}),
                 (QList<QRect>{{868, 0, 96, 72}, {974, 0, 96, 72}}));
        // A picture placed clear of the boxes stays; the next one that covers a slot goes beside it.
        QCOMPARE(pairing::placePictures(boxes, {{900, 40, 100, 80}, {42, 0, 96, 72}}),
                 (QList<QRect>{{900, 40, 100, 80}, {1010, 0, 96, 72}}));
        QCOMPARE(pairing::placePictures({}, {{42, 0, 96, 72}}), (QList<QRect>{{42, 0, 96, 72}}));
    }

    void parentPictures_data()
    {
        QTest::addColumn<QString>("male"); // image cell; a leading "+": the file exists
        QTest::addColumn<QString>("female");
        QTest::addColumn<QString>("maleCode");
        QTest::addColumn<bool>("maleShown");
        QTest::addColumn<bool>("femaleShown");
        QTest::addColumn<QString>("missing"); // whose missing file is reported

        QTest::newRow("both found") << u"+m.png"_s << u"+f.png"_s << u"BB1-1"_s << true << true << QString();
        // The missing male's message stops the female's picture, which is there.
        QTest::newRow("male missing") << u"m.png"_s << u"+f.png"_s << u"BB1-1"_s << false << false << u"オス"_s;
        QTest::newRow("female missing") << u"+m.png"_s << u"f.png"_s << u"BB1-1"_s << true << false << u"メス"_s;
        // No picture named, or no master row for the code: nothing shown, nothing said.
        QTest::newRow("empty cell") << QString() << u"+f.png"_s << u"BB1-1"_s << false << true << QString();
        QTest::newRow("unknown code") << u"m.png"_s << u"+f.png"_s << u"BB9-9"_s << false << true << QString();
    }
    void parentPictures()
    {
        QFETCH(QString, male);
        QFETCH(QString, female);
        QFETCH(QString, maleCode);
        QFETCH(bool, maleShown);
        QFETCH(bool, femaleShown);
        QFETCH(QString, missing);
        Root r;
        auto cell = [&](const QString& named) {
            return named.isEmpty() ? QString() : r.file(named.mid(named.startsWith(u'+') ? 1 : 0), named.startsWith(u'+'));
        };
        const QString maleFile = cell(male);
        const QString femaleFile = cell(female);
        r.images(maleFile, femaleFile);
        const pairing::ParentPictures p = pairing::parentPictures(r.c, maleCode, u"BB1-2"_s);
        QCOMPARE(p.male, maleShown ? maleFile : QString());
        QCOMPARE(p.female, femaleShown ? femaleFile : QString());
        QCOMPARE(p.message, missing.isEmpty() ? QString()
                                              : (missing == u"オス"_s ? maleFile : femaleFile) + u"の"_s + missing +
                                                    u"画像が見つかりません。個体マスターの写真"_s + kTail);
    }

    // Pictures not in use, or a master without an image column: nothing is loaded and nothing is said.
    void nothingWithoutPictures()
    {
        Root r;
        r.images(r.file(u"m.png"_s, false), r.file(u"f.png"_s, false));
        r.c.sub.pairUseImages = 0;
        pairing::ParentPictures p = pairing::parentPictures(r.c, u"BB1-1"_s, u"BB1-2"_s);
        QVERIFY(p.male.isEmpty() && p.female.isEmpty() && p.message.isEmpty());

        r.c.sub.pairUseImages = 1;
        r.c.columns[r.c.positions.wimg()].kind = u"tempK1"_s;
        r.c.positions = findColumnPositions(r.c.columns);
        p = pairing::parentPictures(r.c, u"BB1-1"_s, u"BB1-2"_s);
        QVERIFY(p.male.isEmpty() && p.female.isEmpty() && p.message.isEmpty());
        QCOMPARE(pairing::fullPicture(r.c, u"BB1-1"_s).message, QString());
    }

    // A cell written on Windows (drive, backslashes, the old data folder) names the file under this root.
    void windowsPathOntoTheDataRoot()
    {
        Root r;
        const QString file = r.file(u"写真/m.png"_s);
        r.images(u"C:\\Users\\x\\Documents\\Korvening\\鳥類\\フィンチ\\写真\\m.png"_s, QString());
        const pairing::ParentPictures p = pairing::parentPictures(r.c, u"BB1-1"_s, u"BB1-2"_s);
        QCOMPARE(p.male, file);
        QCOMPARE(p.message, QString());
        QCOMPARE(pairing::fullPicture(r.c, u"BB1-1"_s).path, file);
    }

    // The full-size picture: its file, or the message naming the cell when the file is missing.
    void fullPicture()
    {
        Root r;
        const QString found = r.file(u"m.png"_s);
        const QString missing = r.file(u"f.png"_s, false);
        r.images(found, missing);
        QCOMPARE(pairing::fullPicture(r.c, u"BB1-1"_s).path, found);
        const pairing::FullPicture f = pairing::fullPicture(r.c, u"BB1-2"_s);
        QCOMPARE(f.path, QString());
        QCOMPARE(f.message, missing + u"は見つかりませんでした。「写真」セルを確認して下さい。"_s);
        QCOMPARE(pairing::fullPicture(r.c, QString()).path, QString());
    }
};

QTEST_GUILESS_MAIN(TestPairPictures)
#include "test_pair_pictures.moc"
