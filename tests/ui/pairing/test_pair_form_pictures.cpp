#include "finch_root.h"
#include "model/core/message.h"
#include "model/core/settings_files.h"
#include "pedigree_root.h"
#include "test_support.h"
#include "ui/master/main_window.h"
#include "ui/pairing/pair_form.h"
#include "ui/selection/inv_select_dlg.h"
#include "ui/widgets/ext_grid.h"

#include <QAction>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kFemaleMissing =
    u"のメス画像が見つかりません。個体マスターの画像セルを確認下さい。\r"
    "また、画像が無い場合は「ペアリング記録．．．設定．．．画像を使う」のチェックをはずして下さい。"_s;

// The finch pedigree with pictures in use: BB1-1 (the male of page 1) has a 300 × 200 picture, the file
// named for BB1-2 (its female) is missing. The pairing window opens on page 1.
struct Open
{
    FinchRoot fx;
    msg::ScriptedMessageHandler messages;
    std::unique_ptr<TForm1> form;
    TPairForm* pair = nullptr;
    QString picture;
    QString missing;

    Open()
    {
        if (!pedigree::write(fx.paths.dataRoot))
            qFatal("fixture");
        picture = fx.dir.filePath(u"pictures/BB1-1.png"_s);
        missing = fx.dir.filePath(u"pictures/BB1-2.png"_s);
        QImage red(300, 200, QImage::Format_RGB32);
        red.fill(Qt::red);
        if (!QDir().mkpath(fx.dir.filePath(u"pictures"_s)) || !red.save(picture))
            qFatal("picture");
        form = std::make_unique<TForm1>(fx.paths);
        form->show();
        QTRY_VERIFY(!form->mStart);
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        form->pet.dailyBackupTime = u"00:00"_s;
        form->pet.lastBackupTime =
            QDate(1899, 12, 30).daysTo(before.date()) + before.time().msecsSinceStartOfDay() / 86400000.0;
        const int image = form->positions.wimg();
        form->master.setCell(1, image, picture);
        form->master.setCell(2, image, missing);
        form->openedClass().sub.pairUseImages = 1;
        messages.messages.clear();
        form->findChild<QAction*>(u"Pairing"_s)->trigger();
        pair = form->pairForm();
    }
    ~Open()
    {
        if (pair)
            pair->hide();
        form->save1On = 0;
        form->close();
    }
    static bool shows(const QLabel* label) { return !label->pixmap().isNull(); }
};

} // namespace

// The pictures of the page's male and female in the pairing window.
class TestPairFormPictures : public QObject
{
    Q_OBJECT

private slots:
    // Each page read loads its pictures (reduced into the box, proportions kept) and reports a missing file;
    // switching pictures on loads them; a double-click shows the picture at full size or names the file.
    void picturesFollowThePage()
    {
        Open o;
        QVERIFY(o.pair && o.pair->Image1->isVisible());
        QCOMPARE(o.messages.texts(), QStringList{o.missing + kFemaleMissing});
        QVERIFY(Open::shows(o.pair->Image1));
        QVERIFY(!Open::shows(o.pair->Image2));
        const QSize box = o.pair->Image1->size();
        const QSize shown = o.pair->Image1->pixmap().size();
        QVERIFY(shown.width() <= box.width() && shown.height() <= box.height());
        QVERIFY(shown.width() == box.width() || shown.height() == box.height());
        QVERIFY(qAbs(shown.width() * 2 - shown.height() * 3) <= 3);

        // A page whose parents have no pictures empties both.
        o.messages.messages.clear();
        o.pair->NextClick();
        QVERIFY(!Open::shows(o.pair->Image1));
        QCOMPARE(o.messages.texts(), QStringList());
        // Commands that do not read a page leave the pictures alone.
        o.pair->PriorClick();
        o.messages.messages.clear();
        o.pair->FileSaveClick();
        o.pair->InsertRowClick();
        QCOMPARE(o.messages.texts(), QStringList());
        QVERIFY(Open::shows(o.pair->Image1));

        QTest::mouseDClick(o.pair->Image1, Qt::LeftButton);
        QVERIFY(o.pair->PictureWindow);
        const auto* full = o.pair->PictureWindow->findChild<QLabel*>(u"Picture"_s);
        QVERIFY(full);
        QCOMPARE(full->pixmap().size(), QSize(300, 200));
        QTest::mouseDClick(o.pair->Image2, Qt::LeftButton);
        QCOMPARE(o.messages.texts(),
                 QStringList{o.missing + u"は見つかりませんでした。「画像」セルを確認して下さい。"_s});

        o.pair->UseImages->trigger();
        QVERIFY(!o.pair->Image1->isVisible());
        QCOMPARE(o.form->openedClass().sub.pairUseImages, 0);
        o.messages.messages.clear();
        o.pair->NextClick();
        o.pair->PriorClick();
        QCOMPARE(o.messages.texts(), QStringList());
        o.pair->Image1->clear();
        o.pair->UseImages->trigger();
        QVERIFY(o.pair->Image1->isVisible());
        QVERIFY(Open::shows(o.pair->Image1));
        QCOMPARE(o.messages.texts(), QStringList{o.missing + kFemaleMissing});
    }

    // A newly chosen female brings her picture.
    void chosenParentBringsItsPicture()
    {
        Open o;
        o.form->master.setCell(16, o.form->positions.wimg(), o.picture);
        o.pair->NextClick(); // BB1-3 x BB1-4, their young unregistered for the choice
        for (const int young : {7, 8})
            o.form->master.setCell(young, o.form->positions.wpco(), QString());
        QVERIFY(!Open::shows(o.pair->Image2));
        o.messages.messages.clear();
        o.pair->runSelection = [](TInvSelectDlg& d) {
            d.show();
            d.grid()->setCurrentCell(1, d.selection().rowOfCode(u"BB1-16"_s));
            d.OkClick();
            return d.result();
        };
        o.pair->ChooseParentClick(true, pairing::SlotFemaleCode);
        QCOMPARE(o.messages.texts(), QStringList());
        QCOMPARE(o.pair->eblEdit[pairing::SlotFemaleCode - 1]->text(), u"BB1-16"_s);
        QVERIFY(Open::shows(o.pair->Image2));
    }
};

QTEST_MAIN(TestPairFormPictures)
#include "test_pair_form_pictures.moc"
