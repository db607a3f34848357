#include "finch_root.h"
#include "model/core/message.h"
#include "model/core/text_file.h"
#include "test_support.h"
#include "ui/classes/brd_class_form.h"
#include "ui/classes/min_class_form.h"
#include "ui/master/main_window.h"
#include "ui/widgets/ext_grid.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace test_support;

namespace {

// Types a name into a row of a registration grid and presses Enter on it.
void enterName(TExtGrid* grid, CellTable& table, int row, const QString& name)
{
    QVERIFY(grid->setCurrentCell(1, row));
    table.setCell(row, 1, name);
    QTest::keyClick(grid, Qt::Key_Return);
}

} // namespace

// The two registration windows opened from the main window's menu, driven through their buttons.
class TestRegistrationWindow : public QObject
{
    Q_OBJECT

private slots:
    void midClassWindowFromTheMenu()
    {
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        QVERIFY(form.ClassInput->isEnabled());
        bool ran = false;
        form.runRegistration = [&](QDialog& d) {
            auto& w = static_cast<TBrdClassForm&>(d);
            ran = true;
            QCOMPARE(w.ClassComboBox->currentText(), QStringLiteral("鳥類"));
            QVERIFY(!w.ClassComboBox->isEnabled());
            QCOMPARE(w.countEdit->text(), QStringLiteral("2"));
            QVERIFY(w.RegistBtn->isEnabled()); // the pending line waits for it
            QVERIFY(w.windowTitle().startsWith(QStringLiteral("繁殖分類（中分類）の登録(")));

            // The open mid class cannot be deleted.
            QVERIFY(w.grid->setCurrentCell(1, 2));
            w.DeleteBtn->click();
            QCOMPARE(messages.texts().last(), QStringLiteral("現在使用中の中分類は取り消しできません。"));

            // A new class: Enter gives its code, "登録" its folder.
            enterName(w.grid, w.reg.table, 4, QStringLiteral("文鳥類"));
            QCOMPARE(w.reg.table.cell(4, 2), QStringLiteral("BD"));
            QVERIFY(w.RegistBtn->isEnabled());
            // Closing without registering asks; Yes stays.
            messages.answers = {msg::ResultYes};
            w.ExitBtn->click();
            QCOMPARE(messages.texts().last(), QStringLiteral("「登録」ボタンが押されておりません。やり直しますか？"));
            w.RegistBtn->click();
            QCOMPARE(messages.texts().last(), QStringLiteral("3個の中分類を新規登録しました。"));
            QCOMPARE(w.countEdit->text(), QStringLiteral("4"));

            // Rename インコ to オウム.
            QVERIFY(w.grid->setCurrentCell(1, 1));
            w.ChangeStartBtn->click();
            QVERIFY(w.ChangeEndBtn->isEnabled());
            w.reg.table.setCell(1, 1, QStringLiteral("オウム"));
            messages.answers = {msg::ResultOk};
            w.ChangeEndBtn->click();
            QCOMPARE(messages.texts().last(), QStringLiteral("インコをオウムに変更します。"));
            QVERIFY(w.ChangeStartBtn->isEnabled());

            // Delete the pending class after its question.
            QVERIFY(w.grid->setCurrentCell(1, 3));
            messages.answers = {msg::ResultOk};
            w.DeleteBtn->click();
            QCOMPARE(messages.texts().last(), QStringLiteral("保留中のデータは消えて無くなります。"));
            QDir().mkpath(fx.root(QStringLiteral("鳥類/迷子")));
            w.ExitBtn->click();
            QVERIFY(!w.isVisible());
        };
        form.ClassInputClick();
        QVERIFY(ran);
        QVERIFY(!QFileInfo::exists(fx.root(QStringLiteral("鳥類/迷子"))));
        QVERIFY(!QFileInfo::exists(fx.root(QStringLiteral("鳥類/保留中"))));
        QVERIFY(QFileInfo(fx.root(QStringLiteral("鳥類/文鳥類"))).isDir());
        QVERIFY(QFileInfo(fx.root(QStringLiteral("鳥類/オウム"))).isDir());
        QCOMPARE(boxItems(form.midClassComboBox),
                 (QStringList{QStringLiteral("オウム"), QStringLiteral("フィンチ"), QStringLiteral("文鳥類")}));
        QCOMPARE(form.midClassComboBox->currentText(), QStringLiteral("フィンチ"));
        QCOMPARE(form.TitleComboBox->currentText(), QStringLiteral("十姉妹"));
        QCOMPARE(form.master.cell(1, 2), QStringLiteral("BB1-1"));
        QCOMPARE(text_file::readLines(fx.root(QStringLiteral("PetKind/Bird.Text"))).lines,
                 (QStringList{QStringLiteral("1,オウム,BA,済,"), QStringLiteral("#2,フィンチ,BB,済,"),
                              QStringLiteral("3,文鳥類,BD,済,")}));
        QVERIFY(form.close());
    }

    void smallClassWindowFromTheMenu()
    {
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        // An unsaved edit of the master is saved before the window opens.
        form.master.setCell(1, 5, QStringLiteral("保存前"));
        form.save1On = 1;
        QVERIFY(writeBytes(fx.root(QStringLiteral("鳥類/フィンチ/文鳥.csv")), ""));
        bool ran = false;
        form.runRegistration = [&](QDialog& d) {
            auto& w = static_cast<TminClassForm&>(d);
            ran = true;
            QVERIFY(text_file::readLines(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹.csv")))
                        .lines.join(u'\n')
                        .contains(QStringLiteral("保存前")));
            QCOMPARE(w.midNameLabel->text(), QStringLiteral("フィンチ"));
            QCOMPARE(w.maxLabel->text(), QStringLiteral("Max: 11"));

            // The open small class cannot be deleted, by either command.
            QVERIFY(w.grid->setCurrentCell(1, 1));
            w.DeleteBtn->click();
            QCOMPARE(messages.texts().last(), QStringLiteral("現在使用中の小分類は取り消しできません。"));
            w.DeleteLine->trigger();
            QCOMPARE(messages.texts().last(), QStringLiteral("現在使用中の小分類は削除できません。"));

            // Typing over a registered name is undone.
            QVERIFY(w.grid->setCurrentCell(1, 2));
            QTest::keyClick(w.grid, Qt::Key_A);
            QCOMPARE(messages.texts().last(),
                     QStringLiteral("登録が完了しています。変更するには「変更開始」ボタンを押して下さい。"));
            QCOMPARE(w.reg.name(2), QStringLiteral("文鳥"));

            // A new class: its code on Enter, saved on closing after the question.
            enterName(w.grid, w.reg.table, 3, QStringLiteral("キンカ"));
            QCOMPARE(w.reg.table.cell(3, 2), QStringLiteral("BB3"));
            QCOMPARE(w.grid->row(), 4);

            // Rename 文鳥.
            QVERIFY(w.grid->setCurrentCell(1, 2));
            w.ChangeStartBtn->click();
            w.reg.table.setCell(2, 1, QStringLiteral("桜文鳥"));
            messages.answers = {msg::ResultOk};
            w.ChangeEndBtn->click();
            QCOMPARE(messages.texts().last(), QStringLiteral("文鳥を桜文鳥に変更します。"));
            QVERIFY(QFileInfo::exists(fx.root(QStringLiteral("鳥類/フィンチ/桜文鳥.csv"))));
            QVERIFY(!QFileInfo::exists(fx.root(QStringLiteral("鳥類/フィンチ/文鳥.csv"))));

            messages.answers = {msg::ResultCancel};
            w.reg.table.setCell(4, 1, QStringLiteral("未保存"));
            w.reg.changed = true;
            w.ExitBtn->click();
            QCOMPARE(messages.texts().last(), QStringLiteral("内容が変更されています。\r保存しますか？"));
            QVERIFY(w.reg.changed);
            // "キャンセル" drops the edits.
            w.CancelBtn->click();
            QVERIFY(!w.isVisible());
        };
        form.MasterIndexClick();
        QVERIFY(ran);
        QCOMPARE(boxItems(form.TitleComboBox),
                 (QStringList{QStringLiteral("十姉妹"), QStringLiteral("桜文鳥"), QStringLiteral("キンカ")}));
        QCOMPARE(form.TitleComboBox->currentText(), QStringLiteral("十姉妹"));
        QCOMPARE(form.master.cell(1, 5), QStringLiteral("保存前"));
        QVERIFY(QFileInfo::exists(fx.root(QStringLiteral("鳥類/フィンチ/キンカ.csv"))));
        QVERIFY(!QFileInfo::exists(fx.root(QStringLiteral("鳥類/フィンチ/未保存.csv"))));
        QVERIFY(form.close());
    }

    void refusals_data()
    {
        QTest::addColumn<int>("big");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("small");
        QTest::addColumn<QString>("message");
        QTest::newRow("no mid class")
            << 1 << false << true
            << QStringLiteral("中分類が未登録です。先に［登録．．．繁殖分類（中分類）の登録］を行って下さい。");
        QTest::newRow("hidden rows, mid")
            << 6 << true << false << QStringLiteral("「特定行を表示しない」では利用できません。");
        QTest::newRow("hidden rows, small")
            << 6 << true << true << QStringLiteral("「特定行を表示しない」では利用できません。");
    }

    void refusals()
    {
        QFETCH(int, big);
        QFETCH(bool, hidden);
        QFETCH(bool, small);
        QFETCH(QString, message);
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        if (big != form.ClassComboBox->currentIndex()) {
            form.ClassComboBox->setCurrentIndex(big);
            emit form.ClassComboBox->activated(big);
        }
        if (hidden)
            form.hideSpecificRows(true);
        bool ran = false;
        form.runRegistration = [&](QDialog&) { ran = true; };
        small ? form.MasterIndexClick() : form.ClassInputClick();
        QVERIFY(!ran);
        QCOMPARE(messages.texts().last(), message);
        if (hidden)
            form.hideSpecificRows(false);
        QVERIFY(form.close());
    }

    // The first-run setup registers the open class's names without showing anything.
    void automaticMode()
    {
        QTemporaryDir dir;
        msg::ScriptedMessageHandler messages;
        OpenClass open{DataRoot(dir.path())};
        open.pet.bigClassName = QStringLiteral("鳥類");
        open.pet.midClassName = QStringLiteral("フィンチ");
        {
            TBrdClassForm mid(open, 1);
            mid.runAutomatic();
            QCOMPARE(mid.result(), int(QDialog::Accepted));
        }
        QCOMPARE(text_file::readLines(dir.filePath(QStringLiteral("PetKind/Bird.Text"))).lines,
                 QStringList{QStringLiteral("1,フィンチ,BB,済,")});
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("鳥類/フィンチ"))).isDir());
        QVERIFY(messages.texts().isEmpty());

        class_registration::SmallClassRegistration::Context ctx;
        ctx.root = DataRoot(dir.path());
        ctx.bigName = QStringLiteral("鳥類");
        ctx.midName = QStringLiteral("フィンチ");
        ctx.midCode = QStringLiteral("BB");
        ctx.rememberedSmall = QStringLiteral("十姉妹");
        ctx.oldNames = {QStringLiteral("無題")};
        ctx.today = QDate(2024, 5, 6);
        TminClassForm small(open, ctx, 1);
        small.show();
        QTRY_VERIFY(!small.isVisible());
        QCOMPARE(small.result(), int(QDialog::Accepted));
        QCOMPARE(small.boxNames, QStringList{QStringLiteral("無題")});
        QCOMPARE(text_file::readLines(dir.filePath(QStringLiteral("鳥類/フィンチ/フィンチ.idx"))).lines.value(1),
                 QStringLiteral("1,無題,BB1,2024.05.06,済,1,"));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("鳥類/フィンチ/無題.csv"))));
    }
};

QTEST_MAIN(TestRegistrationWindow)
#include "test_registration_window.moc"
