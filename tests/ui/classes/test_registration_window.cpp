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
        QTest::addColumn<bool>("small");
        QTest::addColumn<QString>("message");
        QTest::newRow("no mid class")
            << 1 << true
            << QStringLiteral("中分類が未登録です。先に［登録．．．繁殖分類（中分類）の登録］を行って下さい。");
    }

    void refusals()
    {
        QFETCH(int, big);
        QFETCH(bool, small);
        QFETCH(QString, message);
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        form.ClassComboBox->setCurrentIndex(big);
        emit form.ClassComboBox->activated(big);
        bool ran = false;
        form.runRegistration = [&](QDialog&) { ran = true; };
        small ? form.MasterIndexClick() : form.ClassInputClick();
        QVERIFY(!ran);
        QCOMPARE(messages.texts().last(), message);
        QVERIFY(form.close());
    }
};

QTEST_MAIN(TestRegistrationWindow)
#include "test_registration_window.moc"
