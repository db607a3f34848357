/*
 * Drives the mid-class and small-class registration windows, TBrdClassForm and TminClassForm,
 * through their buttons, keys, clicks and menu actions on a copy of the finch root, then checks
 * the table, the message texts and the files. Questions are answered by a ScriptedMessageHandler:
 * a test sets answers before the action that asks and reads texts() after it. From the main window
 * the tests set runRegistration, so the lambda acts on the open dialog and the main window then
 * carries on with its result, which the test checks. MidWindow and SmallWindow open one window
 * directly with a fixed context, for tests that need no main window.
 */
#include "finch_root.h"
#include "model/core/message.h"
#include "model/core/text_file.h"
#include "model/master/short_codes.h"
#include "model/pairing/pair_page.h"
#include "test_support.h"
#include "ui/classes/brd_class_form.h"
#include "ui/classes/min_class_form.h"
#include "ui/master/main_window.h"
#include "ui/widgets/ext_grid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace test_support;
using namespace Qt::StringLiterals;

namespace {

// Types a name into a row of a registration grid and presses Enter on it.
void enterName(TExtGrid* grid, CellTable& table, int row, const QString& name)
{
    // Column 1 is the name column; the text goes straight into the table, so only the window's
    // handling of Enter is exercised.
    QVERIFY(grid->setCurrentCell(1, row));
    table.setCell(row, 1, name);
    QTest::keyClick(grid, Qt::Key_Return);
}

QPoint cellCentre(TExtGrid* grid, QWidget* on, int col, int row)
{
    // The cell's centre is in grid coordinates and must be mapped to the widget that receives the
    // click.
    return on->mapFrom(grid, grid->cellRect(col, row).center());
}

// A left click on a cell (column 0: the row number).
void clickCell(TExtGrid* grid, int col, int row)
{
    // Row numbers live in the vertical header's viewport, every other cell in the grid's viewport.
    QWidget* on = col == 0 ? grid->verticalHeader()->viewport() : grid->viewport();
    QTest::mouseClick(on, Qt::LeftButton, {}, cellCentre(grid, on, col, row));
}

void commitText(QWidget* w, const QString& text)
{
    // Text arrives as an input method commit, without passing through any key event.
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

bool wholeRowSelected(TExtGrid* grid, int row)
{
    // A whole row means columns 1 to the last; column 0, the row number, is not part of the
    // selection.
    return grid->gridSelection() == QRect(QPoint(1, row), QPoint(grid->colCount() - 1, row));
}

// The finch root as the older program left it: フィンチ has the code BRDB and 十姉妹's codes, pages and
// pairing index were made under it.
void makeOldCodes(const FinchRoot& fx)
{
    auto put = [&](const QString& rel, const QStringList& lines) {
        // CP932 lines joined by CR LF, with CR LF after the last line too.
        QVERIFY(writeBytes(fx.root(rel), sjis(lines.join(u"\r\n"_s) + u"\r\n"_s)));
    };
    // フィンチ is listed with the code BRDB instead of BB, and its index entry uses BRDB1.
    put(u"PetKind/Bird.Text"_s, {u"1,インコ,BA,済,"_s, u"#2,フィンチ,BRDB,済,"_s});
    put(u"鳥類/フィンチ/フィンチ.idx"_s,
        {u" No,品種名,品種ｺｰﾄﾞ,年月日,登録,fNo,"_s, u"1,十姉妹,BRDB1,2024.01.01,済,1,"_s});
    QStringList master = text_file::readLines(fx.root(u"鳥類/フィンチ/十姉妹.csv"_s)).lines;
    // Every individual code and the pair code take the BRDB form, for example BB1-12 becomes
    // BRDB1-12 and BBP1-1 becomes BRDBP1-1.
    master.replaceInStrings(u"BBP1-1"_s, u"BRDBP1-1"_s).replaceInStrings(u"BB1-"_s, u"BRDB1-"_s);
    put(u"鳥類/フィンチ/十姉妹.csv"_s, master);
    put(u"鳥類/フィンチ/十姉妹/Pair.idx"_s,
        {u"No,ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,"_s, u"1,桜,BRDBP1-1,,,,"_s, u"2,,,,,,"_s});
    // A page carrying only the pair and male codes, saved under its old code so the conversion has
    // a page to rename.
    pairing::PairPage page;
    page.setText(pairing::SlotPairCode, u"BRDBP1-1"_s);
    page.setText(pairing::SlotMaleCode, u"BRDB1-1"_s);
    QVERIFY(pairing::writePage(fx.root(u"鳥類/フィンチ/十姉妹/BRDBP1-1.Txt"_s), page));
    // The pairing data is at the current level.
    OpenClass c{DataRoot(fx.paths.dataRoot)};
    QVERIFY(c.open({u"鳥類"_s, u"フィンチ"_s, u"十姉妹"_s}, 96).error.isEmpty());
    setFlag(c.min.minFlags, flag_pos::pairDataLevel, u'3');
    writeMinCom(fx.paths.dataRoot, c.pet, c.sub, c.min);
}

// The finch root's mid classes (インコ and フィンチ registered, 保留中 pending) in their window.
struct MidWindow
{
    FinchRoot fx;
    msg::ScriptedMessageHandler messages;
    // Built on the finch root; the open class names are set before the window is made, so it opens
    // on 鳥類 / フィンチ.
    OpenClass open{DataRoot(fx.paths.dataRoot)};
    std::unique_ptr<TBrdClassForm> w;
    MidWindow()
    {
        open.pet.bigClassName = u"鳥類"_s;
        open.pet.midClassName = u"フィンチ"_s;
        // The second argument is 0 here, while automaticMode passes 1 and the window then does its
        // work without being shown.
        w = std::make_unique<TBrdClassForm>(open, 0);
        w->show();
        // Focus on the grid, so key clicks reach it.
        w->grid->setFocus();
    }
};

// The finch root's small classes (十姉妹 and 文鳥, both registered) in their window.
struct SmallWindow
{
    FinchRoot fx;
    msg::ScriptedMessageHandler messages;
    OpenClass open{DataRoot(fx.paths.dataRoot)};
    std::unique_ptr<TminClassForm> w;
    SmallWindow()
    {
        // The context is given by hand: mid code BB, the two known small names, and 十姉妹 as the
        // class open in the main window.
        class_registration::SmallClassRegistration::Context ctx;
        ctx.root = DataRoot(fx.paths.dataRoot);
        ctx.bigName = u"鳥類"_s;
        ctx.midName = u"フィンチ"_s;
        ctx.midCode = u"BB"_s;
        ctx.openSmall = u"十姉妹"_s;
        ctx.oldNames = {u"十姉妹"_s, u"文鳥"_s};
        ctx.oldIndex = 0;
        w = std::make_unique<TminClassForm>(open, ctx, 0);
        w->show();
        w->grid->setFocus();
    }
};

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
        // Waits until the main window has cleared mStart before using it.
        QTRY_VERIFY(!form.mStart);
        QVERIFY(form.ClassInput->isEnabled());
        bool ran = false;
        // Called with the dialog in place of running it, so the test acts on the open window
        // before the main window deals with the result.
        form.runRegistration = [&](QDialog& d) {
            auto& w = static_cast<TBrdClassForm&>(d);
            ran = true;
            QCOMPARE(w.ClassComboBox->currentText(), QStringLiteral("鳥類"));
            QVERIFY(!w.ClassComboBox->isEnabled());
            // Two classes counted: the registered インコ and フィンチ, without the pending 保留中.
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
            // After registering, the count goes from 2 to 4.
            QCOMPARE(w.countEdit->text(), QStringLiteral("4"));

            // Rename インコ to オウム.
            QVERIFY(w.grid->setCurrentCell(1, 1));
            // ChangeStartBtn enters rename mode on the current row, and ChangeEndBtn leaves it
            // after the OK answer.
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
            // A folder no class names, made while the window is open; after closing it is gone
            // together with the deleted 保留中's folder.
            QDir().mkpath(fx.root(QStringLiteral("鳥類/迷子")));
            w.ExitBtn->click();
            QVERIFY(!w.isVisible());
        };
        // Runs the whole menu command; the lambda above runs inside it.
        form.ClassInputClick();
        QVERIFY(ran);
        QVERIFY(!QFileInfo::exists(fx.root(QStringLiteral("鳥類/迷子"))));
        QVERIFY(!QFileInfo::exists(fx.root(QStringLiteral("鳥類/保留中"))));
        QVERIFY(QFileInfo(fx.root(QStringLiteral("鳥類/文鳥類"))).isDir());
        QVERIFY(QFileInfo(fx.root(QStringLiteral("鳥類/オウム"))).isDir());
        // The main window reloads its mid list with the new and the renamed class and stays on
        // フィンチ and 十姉妹.
        QCOMPARE(boxItems(form.midClassComboBox),
                 (QStringList{QStringLiteral("オウム"), QStringLiteral("フィンチ"), QStringLiteral("文鳥類")}));
        QCOMPARE(form.midClassComboBox->currentText(), QStringLiteral("フィンチ"));
        QCOMPARE(form.TitleComboBox->currentText(), QStringLiteral("十姉妹"));
        QCOMPARE(form.master.cell(1, 2), QStringLiteral("BB1-1"));
        // 保留中 is gone, オウム keeps code BA, フィンチ keeps its line with the # mark, and 文鳥類 comes third
        // with BD.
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
        // save1On set by hand marks the master as unsaved.
        form.save1On = 1;
        // An empty master for 文鳥, so its rename has a file to move.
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
            // DeleteLine's refusal reads 削除 where DeleteBtn's reads 取り消し.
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
            // Enter after the name moves the cursor to the next row.
            QCOMPARE(w.grid->row(), 4);

            // Rename 文鳥.
            QVERIFY(w.grid->setCurrentCell(1, 2));
            w.ChangeStartBtn->click();
            w.reg.table.setCell(2, 1, QStringLiteral("桜文鳥"));
            messages.answers = {msg::ResultOk};
            w.ChangeEndBtn->click();
            QCOMPARE(messages.texts().last(), QStringLiteral("文鳥を桜文鳥に変更します。"));
            // The rename moves the master csv at once, before the window closes.
            QVERIFY(QFileInfo::exists(fx.root(QStringLiteral("鳥類/フィンチ/桜文鳥.csv"))));
            QVERIFY(!QFileInfo::exists(fx.root(QStringLiteral("鳥類/フィンチ/文鳥.csv"))));

            // Cancel on the save question keeps the window open and the edits still marked as
            // changed.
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
        // The reloaded list has the renamed and the new class; キンカ got its master, while the
        // unsaved 未保存 got none.
        QCOMPARE(boxItems(form.TitleComboBox),
                 (QStringList{QStringLiteral("十姉妹"), QStringLiteral("桜文鳥"), QStringLiteral("キンカ")}));
        QCOMPARE(form.TitleComboBox->currentText(), QStringLiteral("十姉妹"));
        // The edit saved before the window opened is still in the reloaded master.
        QCOMPARE(form.master.cell(1, 5), QStringLiteral("保存前"));
        QVERIFY(QFileInfo::exists(fx.root(QStringLiteral("鳥類/フィンチ/キンカ.csv"))));
        QVERIFY(!QFileInfo::exists(fx.root(QStringLiteral("鳥類/フィンチ/未保存.csv"))));
        QVERIFY(form.close());
    }

    // While a name is being changed only "変更完了" and leaving the mode are possible: "登録", "登録取消"
    // and the edit commands wait, so the renamed class's folder and files are never taken for a class
    // that left the list.
    void renameModeAllowsOnlyItsEnd()
    {
        MidWindow m;
        // A file inside インコ's folder, to see that the folder follows the rename with its contents.
        QVERIFY(writeBytes(m.fx.root(QStringLiteral("鳥類/インコ/セキセイ.csv")), "x"));
        auto& w = *m.w;
        QVERIFY(w.grid->setCurrentCell(1, 1));
        w.ChangeStartBtn->click();
        w.reg.table.setCell(1, 1, QStringLiteral("オウム"));
        // Every command that could register or remove classes is off during rename mode.
        for (QPushButton* b : {w.RegistBtn, w.DeleteBtn, w.ChangeStartBtn, w.CodeBtn})
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
        for (QAction* a : {w.Undo1, w.DeleteLine, w.InsertLine})
            QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
        // Cut and paste reach the name being changed only.
        QVERIFY(w.grid->setCurrentCell(1, 3));
        // Row 3, from the row number to the mark column: the cut takes nothing, since 保留中 is not
        // the name being renamed.
        w.grid->setGridSelection(QRect(QPoint(0, 3), QPoint(3, 3)));
        w.Cut1->trigger();
        // A whole row with its tab-separated cells, which outside rename mode would be pasted in
        // as a new row.
        QGuiApplication::clipboard()->setText(QStringLiteral("9\t鶏\tBE\t\r\n"));
        w.Past1->trigger();
        QCOMPARE(w.reg.name(3), QStringLiteral("保留中"));
        // No row was inserted: row 4 stays empty.
        QCOMPARE(w.reg.name(4), QString());
        QVERIFY(w.ChangeEndBtn->isEnabled());
        // Nor do their slots run (a shortcut, a queued click).
        QVERIFY(w.grid->setCurrentCell(1, 3));
        m.messages.answers = {msg::ResultOk};
        w.DeleteBtnClick();
        w.RegistBtnClick();
        QVERIFY(m.messages.texts().isEmpty());
        // インコ's file was not touched by the refused delete and registration.
        QVERIFY(QFileInfo::exists(m.fx.root(QStringLiteral("鳥類/インコ/セキセイ.csv"))));
        QCOMPARE(w.reg.name(3), QStringLiteral("保留中"));

        m.messages.answers = {msg::ResultOk};
        w.ChangeEndBtn->click();
        // Ending the rename moves the folder and its file to the new name.
        QVERIFY(QFileInfo::exists(m.fx.root(QStringLiteral("鳥類/オウム/セキセイ.csv"))));
        for (QPushButton* b : {w.DeleteBtn, w.ChangeStartBtn})
            QVERIFY2(b->isEnabled(), qPrintable(b->text()));
        QVERIFY(w.DeleteLine->isEnabled());

        SmallWindow sw;
        auto& s = *sw.w;
        // 文鳥's master, to see that neither the blocked save nor the close renames or deletes it.
        QVERIFY(writeBytes(sw.fx.root(QStringLiteral("鳥類/フィンチ/文鳥.csv")), "x"));
        QVERIFY(s.grid->setCurrentCell(1, 2));
        s.ChangeStartBtn->click();
        s.reg.table.setCell(2, 1, QStringLiteral("桜文鳥"));
        for (QPushButton* b : {s.RegistBtn, s.DeleteBtn, s.ChangeStartBtn})
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
        // The small window's save command is off as well.
        QVERIFY(!s.FileSave->isEnabled());
        s.RegistBtnClick();
        s.FileSaveClick();
        QVERIFY(sw.messages.texts().isEmpty());
        QVERIFY(!QFileInfo::exists(sw.fx.root(QStringLiteral("鳥類/フィンチ/桜文鳥.csv"))));
        // Leaving the mode by closing drops the typed name; the class keeps its files.
        sw.messages.answers = {msg::ResultNo};
        s.CancelBtn->click();
        QVERIFY(!s.isVisible());
        QVERIFY(QFileInfo::exists(sw.fx.root(QStringLiteral("鳥類/フィンチ/文鳥.csv"))));
    }

    // After a registration window the undo steps start again: a step of the class under its old name
    // would take the edits made since then away unsaved.
    void registrationRestartsTheUndoStore()
    {
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        // Renames the open 十姉妹 to ジュウシマツ and closes the window.
        form.runRegistration = [&](QDialog& d) {
            auto& w = static_cast<TminClassForm&>(d);
            QVERIFY(w.grid->setCurrentCell(1, 1));
            w.ChangeStartBtn->click();
            w.reg.table.setCell(1, 1, QStringLiteral("ジュウシマツ"));
            messages.answers = {msg::ResultOk};
            w.ChangeEndBtn->click();
            w.ExitBtn->click();
        };
        form.MasterIndexClick();
        // The main window now has the renamed class open.
        QCOMPARE(form.sub.smallClassName, QStringLiteral("ジュウシマツ"));
        const QString before = form.master.cell(1, 4);
        form.master.setCell(1, 4, QStringLiteral("後の編集"));
        form.markChanged();
        // One undo step recorded after the registration; Undo must take back only this edit.
        form.recordUndo(QStringLiteral("E"));
        form.Undo1Click();
        QCOMPARE(form.master.cell(1, 4), before);
        // Redo restores the later edit, so the undo store holds only steps made after the window.
        form.Redo1Click();
        QCOMPARE(form.master.cell(1, 4), QStringLiteral("後の編集"));
        // Yes to the save question on close writes the master under its new name.
        messages.answers = {msg::ResultYes};
        QVERIFY(form.close());
        QCOMPARE(messages.texts().last(), QStringLiteral("個体マスターが変更されています。\r保存しますか？"));
        QVERIFY(text_file::readLines(fx.root(QStringLiteral("鳥類/フィンチ/ジュウシマツ.csv")))
                    .lines.join(u'\n')
                    .contains(QStringLiteral("後の編集")));
    }

    void refusals_data()
    {
        QTest::addColumn<int>("big");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("small");
        QTest::addColumn<QString>("message");
        // In big class 1 the finch root has no mid class, so the small-class command is refused.
        QTest::newRow("no mid class")
            << 1 << false << true
            << QStringLiteral("中分類が未登録です。先に［登録．．．繁殖分類（中分類）の登録］を行って下さい。");
        // With specific rows hidden, both commands are refused with the same message.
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
            // activated is emitted by hand, since setCurrentIndex alone does not emit it.
            emit form.ClassComboBox->activated(big);
        }
        if (hidden)
            form.hideSpecificRows(true);
        bool ran = false;
        form.runRegistration = [&](QDialog&) { ran = true; };
        // Runs the small-class command or the mid-class command, as the row says.
        small ? form.MasterIndexClick() : form.ClassInputClick();
        // The dialog never opened.
        QVERIFY(!ran);
        QCOMPARE(messages.texts().last(), message);
        if (hidden)
            form.hideSpecificRows(false);
        QVERIFY(form.close());
    }

    // The code conversion from the mid-class window: the question, the backup warning, the conversion of
    // the open small class, and the refusal once it is done; the main window reads the class again.
    void codeConversion()
    {
        FinchRoot fx;
        // Turns the finch root into one with BRDB codes before the main window loads it.
        makeOldCodes(fx);
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        // The main window has read the old codes.
        QCOMPARE(form.master.cell(1, 2), u"BRDB1-1"_s);
        const QString oldPage = fx.root(u"鳥類/フィンチ/十姉妹/BRDBP1-1.Txt"_s);
        bool ran = false;
        form.runRegistration = [&](QDialog& d) {
            auto& w = static_cast<TBrdClassForm&>(d);
            ran = true;
            QVERIFY(w.CodeBtn->isEnabled());
            QCOMPARE(w.CodeBtn->toolTip(), u"２文字コードに変更"_s);
            // The main window sets a backup reminder before it runs the dialog.
            QVERIFY(w.backupReminder); // the main window's backup warning

            // Cancel on the question, then a backup warning that stops it: nothing is converted.
            messages.answers = {msg::ResultCancel};
            w.CodeBtn->click();
            // The question is the one short_codes builds for the open small class.
            QCOMPARE(messages.texts().last(), short_codes::question(u"十姉妹"_s));
            QCOMPARE(messages.texts().last(),
                     u"「十姉妹」のコード（アルファベット部）を「BRDA→BA」のように２文字短くします。\r"
                     u"従来のコードで問題無い方は「キャンセル」して下さい。"_s);
            int warnings = 0;
            // A reminder that returns true stops the conversion: it is called once, the old page
            // stays, and tag keeps 0.
            w.backupReminder = [&] {
                ++warnings;
                return true;
            };
            messages.answers = {msg::ResultOk};
            w.CodeBtn->click();
            QCOMPARE(warnings, 1);
            QVERIFY(QFileInfo::exists(oldPage));
            QCOMPARE(w.tag(), 0);

            // A reminder that returns false lets the conversion run.
            w.backupReminder = [] { return false; };
            messages.answers = {msg::ResultOk};
            w.CodeBtn->click();
            QCOMPARE(messages.texts().last(), u"「十姉妹」単コード変更は完了しました。"_s);
            QCOMPARE(w.tag(), -1);
            // Row 2, フィンチ, now shows BB in place of BRDB.
            QCOMPARE(w.reg.table.cell(2, 2), u"BB"_s);
            QVERIFY(!w.CodeBtn->isEnabled());
            // The page file is renamed along with its code, from BRDBP1-1 to BBP1-1.
            QVERIFY(!QFileInfo::exists(oldPage));
            QVERIFY(QFileInfo::exists(fx.root(u"鳥類/フィンチ/十姉妹/BBP1-1.Txt"_s)));

            // Once more: refused, the button stays off.
            w.CodeBtn->setEnabled(true);
            w.CodeBtn->click();
            QCOMPARE(messages.texts().last(), u"単コード変更は完了しています。"_s);
            QVERIFY(!w.CodeBtn->isEnabled());
            w.ExitBtn->click();
        };
        form.ClassInputClick();
        QVERIFY(ran);
        // The main window reads the class again: the individual code and the pair code column now
        // use BB.
        QCOMPARE(form.master.cell(1, 2), u"BB1-1"_s);
        QCOMPARE(form.master.cell(1, 15), u"BBP1-1"_s);
        QCOMPARE(form.midClassComboBox->currentText(), u"フィンチ"_s);
        // The second entry of midClassList is フィンチ's code.
        QCOMPARE(form.kindData.midClassList.value(1), u"BB"_s);
        // The small class's index line carries BB1 in place of BRDB1 and keeps its date.
        QCOMPARE(text_file::readLines(fx.root(u"鳥類/フィンチ/フィンチ.idx"_s)).lines.value(1),
                 u"1,十姉妹,BB1,2024.01.01,済,1,"_s);
        QVERIFY(form.close());
    }

    void tableKeys_data()
    {
        QTest::addColumn<bool>("small");
        QTest::addColumn<bool>("full");
        QTest::addColumn<QPoint>("from"); // column, row
        QTest::addColumn<int>("key");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("added");
        QTest::addColumn<bool>("wholeRow");
        // Wraps newRow so each case reads as one line.
        const auto row = [](const char* name, bool small, bool full, QPoint from, int key, QPoint to, int added,
                            bool wholeRow) {
            QTest::newRow(name) << small << full << from << key << to << added << wholeRow;
        };
        // Mid classes: rows 1 and 2 registered, 3 pending, 4 to 8 empty.
        row("mid: Enter on a new name goes to its code", false, false, {1, 3}, Qt::Key_Return, {2, 3}, 0, false);
        row("mid: Enter on a registered name stays", false, false, {1, 1}, Qt::Key_Return, {1, 1}, 0, false);
        row("mid: Enter on a code goes to the next name", false, false, {2, 3}, Qt::Key_Return, {1, 4}, 0, false);
        row("mid: Enter on the last row adds one", false, false, {2, 8}, Qt::Key_Return, {1, 9}, 1, false);
        row("mid: Down on the last row adds one", false, false, {1, 8}, Qt::Key_Down, {1, 9}, 1, false);
        row("mid: Down on a full table adds none", false, true, {1, 299}, Qt::Key_Down, {1, 299}, 0, false);
        // In a registered row Right does not move; it selects the whole row.
        row("mid: Right in a registered row selects it", false, false, {1, 1}, Qt::Key_Right, {1, 1}, 0, true);
        row("mid: Right in a new row reaches the code", false, false, {1, 4}, Qt::Key_Right, {2, 4}, 0, false);
        // Small classes: rows 1 and 2 registered, 3 to 11 empty.
        row("small: Enter goes to the next name", true, false, {1, 3}, Qt::Key_Return, {1, 4}, 0, false);
        row("small: Enter on the last row adds one", true, false, {1, 11}, Qt::Key_Return, {1, 12}, 1, false);
        row("small: Down on the last row adds one", true, false, {2, 11}, Qt::Key_Down, {2, 12}, 1, false);
        row("small: Down on a full table adds none", true, true, {1, 998}, Qt::Key_Down, {1, 998}, 0, false);
        // Column 3 of the small table is the date; Right from the code column stops short of it.
        row("small: Right does not reach the date", true, false, {2, 3}, Qt::Key_Right, {2, 3}, 0, false);
        row("small: Right in a registered row selects it", true, false, {1, 2}, Qt::Key_Right, {1, 2}, 0, true);
    }

    void tableKeys()
    {
        QFETCH(bool, small);
        QFETCH(bool, full);
        QFETCH(QPoint, from);
        QFETCH(int, key);
        QFETCH(QPoint, to);
        QFETCH(int, added);
        QFETCH(bool, wholeRow);
        // One of the two windows is made per row; w reaches it through their shared base
        // RegistrationDialog.
        std::unique_ptr<MidWindow> mid;
        std::unique_ptr<SmallWindow> smallWindow;
        RegistrationDialog* w = nullptr;
        if (small) {
            smallWindow = std::make_unique<SmallWindow>();
            w = smallWindow->w.get();
        } else {
            mid = std::make_unique<MidWindow>();
            w = mid->w.get();
        }
        CellTable& table = *w->grid->table();
        // Full: the table is grown to the window's maximum row count, so no key may add a row.
        if (full)
            table.setRowCount(small ? class_registration::kSmallMaxRows : class_registration::kMidMaxRows);
        // Row count before the key, to measure how many rows it adds.
        const int rows = table.rows();
        QVERIFY(w->grid->setCurrentCell(from.x(), from.y()));
        QTest::keyClick(w->grid, Qt::Key(key));
        QCOMPARE(QPoint(w->grid->col(), w->grid->row()), to);
        QCOMPARE(table.rows() - rows, added);
        QCOMPARE(wholeRowSelected(w->grid, to.y()), wholeRow);
    }

    void tableClicks_data()
    {
        QTest::addColumn<bool>("small");
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<QPoint>("to");
        // Column 3 of the mid table is the mark; a click there moves to the name.
        QTest::newRow("mid: the mark selects the name") << false << QPoint(3, 3) << QPoint(1, 3);
        QTest::newRow("mid: a registered code selects the name") << false << QPoint(2, 1) << QPoint(1, 1);
        QTest::newRow("mid: a new class's code") << false << QPoint(2, 3) << QPoint(2, 3);
        QTest::newRow("small: a registered code selects the name") << true << QPoint(2, 1) << QPoint(1, 1);
        QTest::newRow("small: a registered mark selects the name") << true << QPoint(4, 2) << QPoint(1, 2);
        QTest::newRow("small: a new row's date") << true << QPoint(3, 3) << QPoint(3, 3);
        // A click right of the date column lands on the date.
        QTest::newRow("small: right of the date selects the date") << true << QPoint(5, 3) << QPoint(3, 3);
        QTest::newRow("small: a new row's code") << true << QPoint(2, 3) << QPoint(2, 3);
    }

    void tableClicks()
    {
        QFETCH(bool, small);
        QFETCH(QPoint, click);
        QFETCH(QPoint, to);
        std::unique_ptr<MidWindow> mid;
        std::unique_ptr<SmallWindow> smallWindow;
        RegistrationDialog* w = nullptr;
        if (small) {
            smallWindow = std::make_unique<SmallWindow>();
            w = smallWindow->w.get();
        } else {
            mid = std::make_unique<MidWindow>();
            w = mid->w.get();
        }
        // Starts on row 5, away from every clicked cell, so each move can be seen.
        QVERIFY(w->grid->setCurrentCell(1, 5));
        clickCell(w->grid, click.x(), click.y());
        QCOMPARE(QPoint(w->grid->col(), w->grid->row()), to);
        // Keys from the date go back to the code column.
        if (to.x() == 3) {
            QTest::keyClick(w->grid, Qt::Key_Down);
            QCOMPARE(QPoint(w->grid->col(), w->grid->row()), QPoint(2, to.y() + 1));
        }
    }

    // A press on a row number selects the row; dragging selects more rows in the mid-class window and
    // moves the row in the small-class window.
    void rowNumberPressAndDrag()
    {
        MidWindow mid;
        TExtGrid* grid = mid.w->grid;
        QWidget* numbers = grid->verticalHeader()->viewport();
        // Rows before the drag, to show that dragging in the mid window only selects.
        const QList<QStringList> before = mid.w->reg.table.allRows();
        QTest::mousePress(numbers, Qt::LeftButton, {}, cellCentre(grid, numbers, 0, 2));
        QVERIFY(wholeRowSelected(grid, 2));
        QTest::mouseMove(numbers, cellCentre(grid, numbers, 0, 4));
        QTest::mouseRelease(numbers, Qt::LeftButton, {}, cellCentre(grid, numbers, 0, 4));
        // Rows 2 to 4, columns 1 to 3: the selection stops at the mid table's last column.
        QCOMPARE(grid->gridSelection(), QRect(QPoint(1, 2), QPoint(3, 4)));
        QCOMPARE(mid.w->reg.table.allRows(), before);

        SmallWindow small;
        grid = small.w->grid;
        numbers = grid->verticalHeader()->viewport();
        QTest::mousePress(numbers, Qt::LeftButton, {}, cellCentre(grid, numbers, 0, 1));
        QVERIFY(wholeRowSelected(grid, 1));
        QTest::mouseMove(numbers, cellCentre(grid, numbers, 0, 2));
        QTest::mouseRelease(numbers, Qt::LeftButton, {}, cellCentre(grid, numbers, 0, 2));
        // Dragging row 1 onto row 2 swaps them and renumbers column 0.
        QCOMPARE(small.w->reg.name(1), u"文鳥"_s);
        QCOMPARE(small.w->reg.name(2), u"十姉妹"_s);
        QCOMPARE(small.w->reg.table.cell(2, 0), u"2"_s);
        QVERIFY(small.w->reg.changed);
        // The moved row stays selected in its new place.
        QVERIFY(wholeRowSelected(grid, 2));
        // The move is undone as one edit.
        small.w->Undo1->trigger();
        QCOMPARE(small.w->reg.name(1), u"十姉妹"_s);
    }

    void typingIntoNames_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("renamed"); // the row in rename mode, 0 for none
        QTest::addColumn<bool>("inputMethod");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<int>("key");
        // kept means the name changed and no refusal was shown.
        QTest::newRow("key into a registered name") << 1 << 0 << false << false << int(Qt::Key_X);
        QTest::newRow("input method into a registered name") << 1 << 0 << true << false << int(Qt::Key_X);
        QTest::newRow("key into the name being renamed") << 1 << 1 << false << true << int(Qt::Key_X);
        QTest::newRow("input method into the name being renamed") << 1 << 1 << true << true << int(Qt::Key_X);
        // Rename mode on row 1 does not open row 2 to typing.
        QTest::newRow("key into another registered name while renaming") << 2 << 1 << false << false << int(Qt::Key_X);
        QTest::newRow("key into a new name") << 3 << 0 << false << true << int(Qt::Key_X);
        QTest::newRow("backspace in a registered name") << 1 << 0 << false << false << int(Qt::Key_Backspace);
        QTest::newRow("delete in a registered name") << 2 << 0 << false << false << int(Qt::Key_Delete);
    }

    void typingIntoNames()
    {
        QFETCH(int, row);
        QFETCH(int, renamed);
        QFETCH(bool, inputMethod);
        QFETCH(bool, kept);
        QFETCH(int, key);
        const QString refusal = u"登録が完了しています。変更するには「変更開始」ボタンを押して下さい。"_s;
        MidWindow mid;
        TBrdClassForm& w = *mid.w;
        if (renamed > 0) {
            QVERIFY(w.grid->setCurrentCell(1, renamed));
            w.ChangeStartBtn->click();
            // renameMode is on for row renamed before the typing starts.
            QVERIFY(w.renameMode());
        }
        const QString before = w.reg.name(row);
        QVERIFY(w.grid->setCurrentCell(1, row));
        if (inputMethod) {
            commitText(w.grid, u"鳥"_s);
        } else {
            if (key == Qt::Key_Delete) // the caret before the last character
                QTest::keyClick(w.grid, Qt::Key_Left);
            QTest::keyClick(w.grid, Qt::Key(key));
        }
        // Lets any queued handling of the key finish before the checks.
        QApplication::processEvents();
        QCOMPARE(w.reg.name(row) != before, kept);
        QCOMPARE(mid.messages.texts().contains(refusal), !kept);
        // One refusal for each refused key, none when the name is kept.
        QCOMPARE(mid.messages.texts().count(refusal), kept ? 0 : 1);
    }

    // Cutting a registered row by its shortcut: the row that moves up keeps its own name.
    void cutByShortcutIsNoTyping()
    {
        MidWindow mid;
        TBrdClassForm& w = *mid.w;
        QVERIFY(w.grid->setCurrentCell(1, 1));
        w.grid->setGridSelection(QRect(QPoint(1, 1), QPoint(3, 1)));
        // Control is held while Cut runs, as with the shortcut; the later release of X must not be
        // taken as typing into row 1.
        QTest::keyPress(w.grid, Qt::Key_Control);
        w.Cut1->trigger();
        QTest::keyRelease(w.grid, Qt::Key_X, Qt::ControlModifier);
        // フィンチ moved up from row 2 with its own code BB, and nothing was refused.
        QCOMPARE(w.reg.name(1), u"フィンチ"_s);
        QCOMPARE(w.reg.table.cell(1, 2), u"BB"_s);
        QVERIFY(mid.messages.texts().isEmpty());
    }

    // Cut and paste of cells take no registered name out of the table outside rename mode: the next
    // registration would delete that class's folder. Whole rows cut or pasted move rows, names and all.
    void cutAndPasteOverNames_data()
    {
        QTest::addColumn<bool>("small");   // the small-class window, else the mid-class one
        QTest::addColumn<QRect>("cells");  // cut: the selection; paste: its top left cell
        QTest::addColumn<QString>("clip"); // pasted text; empty: a cut
        QTest::addColumn<int>("renamed");  // the row in rename mode, 0 for none
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("changed"); // the table changed
        // Just the name cell of row 1.
        const QRect name1(QPoint(1, 1), QPoint(1, 1));
        QTest::newRow("cut a registered name") << false << name1 << QString() << 0 << true << false;
        // From the registered row 2 down to the pending row 3: refused as a whole, because it
        // reaches a registered name.
        QTest::newRow("cut names and codes from a pending row up")
            << false << QRect(QPoint(1, 2), QPoint(2, 3)) << QString() << 0 << true << false;
        QTest::newRow("cut the pending name")
            << false << QRect(QPoint(1, 3), QPoint(1, 3)) << QString() << 0 << false << true;
        QTest::newRow("cut the name being renamed") << false << name1 << QString() << 1 << false << true;
        QTest::newRow("paste over a registered name") << false << name1 << u"鶏"_s << 0 << true << false;
        QTest::newRow("paste over the name being renamed") << false << name1 << u"鶏"_s << 1 << false << true;
        // A full row ending in CR LF is pasted as a new row, not over names.
        QTest::newRow("paste whole rows above registered ones")
            << false << name1 << u"9\t鶏\tBE\t\r\n"_s << 0 << false << true;
        // Pasting the name a cell already holds changes nothing and is not refused.
        QTest::newRow("paste the same name") << true << name1 << u"十姉妹"_s << 0 << false << false;
        // The second line would land on 文鳥 in row 2: refused, and the table stays as it was.
        QTest::newRow("paste two names, the second over a registered one")
            << true << name1 << u"十姉妹\r\n鶏\r\n"_s << 0 << true << false;
        QTest::newRow("cut a registered small-class name")
            << true << QRect(QPoint(1, 2), QPoint(1, 2)) << QString() << 0 << true << false;
    }

    void cutAndPasteOverNames()
    {
        QFETCH(bool, small);
        QFETCH(QRect, cells);
        QFETCH(QString, clip);
        QFETCH(int, renamed);
        QFETCH(bool, refused);
        QFETCH(bool, changed);
        const QString refusal = u"登録が完了しています。変更するには「変更開始」ボタンを押して下さい。"_s;
        std::unique_ptr<MidWindow> mid;
        std::unique_ptr<SmallWindow> smallWindow;
        RegistrationDialog* w = nullptr;
        CellTable* table = nullptr;
        msg::ScriptedMessageHandler* messages = nullptr;
        if (small) {
            smallWindow = std::make_unique<SmallWindow>();
            w = smallWindow->w.get();
            table = &smallWindow->w->reg.table;
            messages = &smallWindow->messages;
            if (renamed > 0) {
                QVERIFY(w->grid->setCurrentCell(1, renamed));
                smallWindow->w->ChangeStartBtn->click();
            }
        } else {
            mid = std::make_unique<MidWindow>();
            w = mid->w.get();
            table = &mid->w->reg.table;
            messages = &mid->messages;
            if (renamed > 0) {
                QVERIFY(w->grid->setCurrentCell(1, renamed));
                mid->w->ChangeStartBtn->click();
            }
        }
        // The whole table before the cut or paste, to tell whether it changed.
        const QList<QStringList> before = table->allRows();
        QVERIFY(w->grid->setCurrentCell(cells.left(), cells.top()));
        w->grid->setGridSelection(cells);
        if (clip.isEmpty()) {
            w->Cut1->trigger();
        } else {
            QGuiApplication::clipboard()->setText(clip);
            w->Past1->trigger();
        }
        QCOMPARE(table->allRows() != before, changed);
        QCOMPARE(messages->texts().count(refusal), refused ? 1 : 0);
        // Only a refusal in the mid window goes on to the registration check.
        if (!refused || small)
            return;
        // Registering after the refusal keeps every class folder.
        mid->w->RegistBtn->click();
        for (const QString& name : {u"インコ"_s, u"フィンチ"_s})
            QVERIFY(QFileInfo(mid->fx.root(u"鳥類/"_s + name)).isDir());
    }

    // Undo after a rename would bring the old name back and drop the new one, and the next registration
    // would delete the renamed class's folder: registering, renaming and loading drop the undo level.
    void noUndoPastARename()
    {
        MidWindow mid;
        TBrdClassForm& w = *mid.w;
        // インコ's folder, so the rename has a folder to move.
        QVERIFY(QDir().mkpath(mid.fx.root(u"鳥類/インコ"_s)));
        QVERIFY(w.grid->setCurrentCell(1, 3));
        // An inserted line leaves an undo step from before the rename and moves 保留中 to row 4.
        w.InsertLine->trigger();
        QCOMPARE(w.reg.name(4), u"保留中"_s);
        QVERIFY(w.grid->setCurrentCell(1, 1));
        w.ChangeStartBtn->click();
        w.reg.table.setCell(1, 1, u"オウム"_s);
        mid.messages.answers = {msg::ResultOk};
        w.ChangeEndBtn->click();
        QVERIFY(QFileInfo(mid.fx.root(u"鳥類/オウム"_s)).isDir());
        // Undo does not reach back past the rename: row 1 stays オウム.
        w.Undo1->trigger();
        QCOMPARE(w.reg.name(1), u"オウム"_s);
        // Registering then keeps the renamed folder.
        w.RegistBtn->click();
        QVERIFY(QFileInfo(mid.fx.root(u"鳥類/オウム"_s)).isDir());

        SmallWindow small;
        TminClassForm& s = *small.w;
        // 文鳥's master, which the rename below moves.
        QVERIFY(writeBytes(small.fx.root(u"鳥類/フィンチ/文鳥.csv"_s), ""));
        QVERIFY(s.grid->setCurrentCell(1, 2));
        // Inserting at row 2 moves 文鳥 down to row 3, which is renamed next.
        s.InsertLine->trigger();
        QVERIFY(s.grid->setCurrentCell(1, 3));
        s.ChangeStartBtn->click();
        s.reg.table.setCell(3, 1, u"錦華鳥"_s);
        small.messages.answers = {msg::ResultOk};
        s.ChangeEndBtn->click();
        QVERIFY(QFileInfo::exists(small.fx.root(u"鳥類/フィンチ/錦華鳥.csv"_s)));
        s.Undo1->trigger();
        // Undo does not reach back past the small-class rename either.
        QCOMPARE(s.reg.name(3), u"錦華鳥"_s);
        s.RegistBtn->click();
        s.ExitBtn->click();
        QVERIFY(QFileInfo::exists(small.fx.root(u"鳥類/フィンチ/錦華鳥.csv"_s)));
    }

    // The input method is on in the name column only.
    void inputMethodInNameColumnOnly()
    {
        MidWindow mid;
        SmallWindow small;
        for (TExtGrid* grid : {mid.w->grid, small.w->grid}) {
            const int columns = grid == mid.w->grid ? 3 : 2; // the small table's later columns take no keys
            for (int c = 1; c <= columns; ++c) {
                QVERIFY(grid->setCurrentCell(c, 3));
                // Both the widget attribute and the input method query follow the current column.
                QCOMPARE(grid->testAttribute(Qt::WA_InputMethodEnabled), c == 1);
                QCOMPARE(grid->inputMethodQuery(Qt::ImEnabled).toBool(), c == 1);
            }
        }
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
            // Mode 1 with runAutomatic registers フィンチ and makes its folder without showing a
            // message.
            TBrdClassForm mid(open, 1);
            mid.runAutomatic();
            QCOMPARE(mid.result(), int(QDialog::Accepted));
        }
        QCOMPARE(text_file::readLines(dir.filePath(QStringLiteral("PetKind/Bird.Text"))).lines,
                 QStringList{QStringLiteral("1,フィンチ,BB,済,")});
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("鳥類/フィンチ"))).isDir());
        QVERIFY(messages.texts().isEmpty());

        // The small window's context: 無題 is the only known name, and the date is fixed so the
        // index line can be predicted.
        class_registration::SmallClassRegistration::Context ctx;
        ctx.root = DataRoot(dir.path());
        ctx.bigName = QStringLiteral("鳥類");
        ctx.midName = QStringLiteral("フィンチ");
        ctx.midCode = QStringLiteral("BB");
        ctx.rememberedSmall = QStringLiteral("十姉妹");
        ctx.oldNames = {QStringLiteral("無題")};
        ctx.today = QDate(2024, 5, 6);
        TminClassForm small(open, ctx, 1);
        // Shown in mode 1, the window finishes and closes by itself; QTRY waits for that.
        small.show();
        QTRY_VERIFY(!small.isVisible());
        QCOMPARE(small.result(), int(QDialog::Accepted));
        // boxNames holds 無題, not the remembered 十姉妹.
        QCOMPARE(small.boxNames, QStringList{QStringLiteral("無題")});
        QCOMPARE(text_file::readLines(dir.filePath(QStringLiteral("鳥類/フィンチ/フィンチ.idx"))).lines.value(1),
                 QStringLiteral("1,無題,BB1,2024.05.06,済,1,"));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("鳥類/フィンチ/無題.csv"))));
    }
};

// QTEST_MAIN builds a full QApplication, which the widgets and the clipboard need.
QTEST_MAIN(TestRegistrationWindow)
#include "test_registration_window.moc"
