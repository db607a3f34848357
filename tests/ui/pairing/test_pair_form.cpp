#include "grid_columns.h"
#include "model/core/settings_files.h"
#include "model/pairing/offspring.h"
#include "open_pair_form.h"
#include "test_support.h"
#include "ui/classes/min_class_form.h"
#include "ui/widgets/ext_grid.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

using Open = OpenPairForm;

// The pairing record window over the main window's open class.
class TestPairForm : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheStoredPage()
    {
        Open o;
        QVERIFY(o.pair && o.pair->isVisible());
        QCOMPARE(o.pair->windowTitle(), u"ペアリング記録"_s);
        QCOMPARE(o.box(pairing::SlotPairName), u"ペア1"_s);
        QCOMPARE(o.box(pairing::SlotPairCode), pedigree::pairCode(1));
        QVERIFY(o.pair->eblEdit[pairing::SlotPairCode - 1]->isReadOnly());
        QCOMPARE(o.box(pairing::SlotMaleCode), pedigree::code(1));
        // The breed boxes show the linked master cells.
        QCOMPARE(o.box(pairing::SlotMaleBreed), u"十姉妹"_s);
        QCOMPARE(o.pair->PageCountLabel->text(), u"6"_s);
        QVERIFY(!o.pair->PriorButton->isEnabled());
        QVERIFY(o.pair->NextButton->isEnabled());
        QCOMPARE(o.pair->ExtGrid1->cellText(1, 0), u"抱卵開始日"_s);
        // The insert or overwrite state of either table shows in the status bar.
        QCOMPARE(o.pair->ModePanel->text(), u"挿入"_s);
        o.pair->ChildGrid->setInsertMode(false);
        QCOMPARE(o.pair->ModePanel->text(), u"上書"_s);
        QVERIFY(!o.pair->ExtGrid1->mInsertMode());
        o.pair->ExtGrid1->setInsertMode(true);
        QVERIFY(o.pair->ChildGrid->mInsertMode());
        QCOMPARE(o.pair->ModePanel->text(), u"挿入"_s);
        QVERIFY(!o.pair->laterCommands.isEmpty());
        for (QAction* a : o.pair->laterCommands)
            QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
        QVERIFY(!o.pair->pageModified());
        QCOMPARE(o.messages.texts(), QStringList());

        // The save button of the button bar saves the typed page.
        QAction* save = nullptr;
        for (QAction* a : o.pair->ButtonBar->actions())
            if (a->toolTip() == u"記録ファイルを保存する"_s)
                save = a;
        QVERIFY(save && save->isEnabled());
        QLineEdit* name = o.pair->eblEdit[pairing::SlotPairName - 1];
        name->setFocus();
        QTest::keyClicks(name, u"Z"_s);
        save->trigger();
        QVERIFY(!o.pair->pageModified());
        pairing::PairPage saved;
        QVERIFY(pairing::readPage(o.page(1), saved).ok);
        QVERIFY(saved.text(pairing::SlotPairName).endsWith(u'Z'));
        QVERIFY(o.pair->statusBar()->isAncestorOf(o.pair->PageCountLabel));
    }

    // Stepping to the last page and back; an edited page is saved on the way and the history walks back.
    void steppingSavesTheEditedPage()
    {
        Open o;
        for (int i = 0; i < 6; ++i)
            o.pair->NextClick();
        QCOMPARE(o.box(pairing::SlotPairCode), pedigree::pairCode(6));
        QVERIFY(!o.pair->NextButton->isEnabled());
        QCOMPARE(o.pair->PageBox->text(), u"6"_s);

        QLineEdit* name = o.pair->eblEdit[pairing::SlotPairName - 1];
        name->setFocus();
        QTest::keyClicks(name, u"X"_s);
        QVERIFY(o.pair->pageModified());
        o.pair->PriorClick();
        QCOMPARE(o.box(pairing::SlotPairCode), pedigree::pairCode(5));
        pairing::PairPage saved;
        QVERIFY(pairing::readPage(o.page(6), saved).ok);
        QCOMPARE(saved.text(pairing::SlotPairName), u"ペア6X"_s);
        QCOMPARE(o.form->pairIndex().table.cell(6, 1), u"ペア6X"_s);

        o.pair->HistoryClick(-1);
        QCOMPARE(o.box(pairing::SlotPairCode), pedigree::pairCode(6));
        o.pair->PageBox->setText(u"2"_s);
        o.pair->PageBoxEnter();
        QCOMPARE(o.box(pairing::SlotPairCode), pedigree::pairCode(2));
    }

    // "ペアコード変更" opens box 2 for the page shown, after the notice; the next page read closes it again.
    void pairCodeChangeForThePageShown()
    {
        Open o;
        QLineEdit* code = o.pair->eblEdit[pairing::SlotPairCode - 1];
        QVERIFY(code->isReadOnly());
        o.messages.messages.clear();
        o.pair->PairCodeChangeClick();
        QCOMPARE(o.messages.texts(), QStringList{pairing::PairSession::pairCodeChangeNotice()});
        QVERIFY(!code->isReadOnly());
        o.pair->NextClick();
        QVERIFY(code->isReadOnly());
    }

    // The inbreeding check of the page's pair: both codes needed, a question, the edited page saved first,
    // then the main window's result.
    void inbreedingCheckOfThePage()
    {
        Open o;
        for (int i = 0; i < 4; ++i)
            o.pair->NextClick();
        QCOMPARE(o.box(pairing::SlotPairCode), pedigree::pairCode(5)); // cousins
        QVERIFY(o.pair->NearCheck->isEnabled());

        o.messages.messages.clear();
        o.messages.answers = {msg::ResultCancel};
        o.pair->NearCheckClick();
        QCOMPARE(o.messages.texts(), QStringList{u"画面のペアが近親交配かどうかをチェックします。"_s});

        QLineEdit* name = o.pair->eblEdit[pairing::SlotPairName - 1];
        name->setFocus();
        QTest::keyClicks(name, u"Y"_s);
        o.messages.messages.clear();
        o.pair->NearCheckClick();
        QCOMPARE(o.messages.texts(),
                 (QStringList{u"画面のペアが近親交配かどうかをチェックします。"_s,
                              u"オスが2代前、メスが2代前でクロスしました。\r系統図による詳細をプレビューします。"_s}));
        QVERIFY(!o.pair->pageModified());
        pairing::PairPage saved;
        QVERIFY(pairing::readPage(o.page(5), saved).ok);
        QCOMPARE(saved.text(pairing::SlotPairName), u"ペア5Y"_s);

        QLineEdit* female = o.pair->eblEdit[pairing::SlotFemaleCode - 1];
        female->clear();
        o.messages.messages.clear();
        o.pair->NearCheckClick();
        // The message names the page's caption of the box (the fixture's pages keep the control names).
        QCOMPARE(o.messages.texts(), QStringList{u"pLabel6が空白です。チェックできません。"_s});
    }

    // Enter in the results table moves as the Enter mode says, adding a row below the last when needed.
    void resultsTableEnter()
    {
        Open o;
        TExtGrid* grid = o.pair->ExtGrid1;
        const int columns = grid->table()->columns();
        const int rows = grid->table()->rows();
        grid->setFocus();
        grid->setCurrentCell(1, rows - 1);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(grid->col(), 2);
        grid->setCurrentCell(columns - 1, rows - 1);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(grid->table()->rows(), rows + 1);
        QCOMPARE(grid->row(), rows);
        QCOMPARE(grid->col(), 1);
        o.pair->session().enterMode = pairing::EnterMode::Down;
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(grid->row(), rows + 1);
        QCOMPARE(grid->col(), 1);
        o.pair->session().enterMode = pairing::EnterMode::Stay;
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(grid->row(), rows + 1);
    }

    // A title of the results table is edited in a box over it; the page takes it, the layout is saved with it.
    void resultTitleEdit()
    {
        Open o;
        o.pair->EditResultTitle(2);
        auto* edit = o.pair->ExtGrid1->horizontalHeader()->findChild<QLineEdit*>(u"captionEdit"_s);
        QVERIFY(edit);
        edit->setText(u"  産卵数(個)  "_s);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(o.pair->ExtGrid1->cellText(2, 0), u"産卵数(個)"_s);
        QVERIFY(o.pair->pageModified());
        o.pair->FileSaveClick();
        pairing::PairPage saved;
        QVERIFY(pairing::readPage(o.page(1), saved).ok);
        QCOMPARE(saved.results.value(0).value(2), u"産卵数(個)"_s);
        pairing::PairColumnFile layout;
        pairing::loadPairColumns(o.form->openedClass(), layout);
        QCOMPARE(layout.columns.value(2).title, u"産卵数(個)"_s);
    }

    // Enter in a drop-down box puts its text at the top of the list; "リストから削除" takes it out again and
    // leaves the page's text alone.
    void dropDownLists()
    {
        Open o;
        QComboBox* kind = o.pair->EblComboBox1;
        for (const QString& text : {u"竹カゴ"_s, u"金網"_s, u"竹カゴ"_s}) {
            kind->setEditText(text);
            QTest::keyClick(kind, Qt::Key_Return);
        }
        QCOMPARE(o.pair->session().cageKinds, (QStringList{u"竹カゴ"_s, u"金網"_s}));
        o.pair->RemoveListEntry(kind);
        QCOMPARE(o.pair->session().cageKinds, QStringList{u"金網"_s});
        QCOMPARE(kind->currentText(), u"竹カゴ"_s);
        QCOMPARE(kind->count(), 1);
        o.pair->RemoveListEntry(kind); // not listed: nothing happens
        QCOMPARE(o.pair->session().cageKinds, QStringList{u"金網"_s});

        // The list as left is what the next opening offers, down to an emptied one.
        QVERIFY(o.pair->close());
        o.openWindow();
        QCOMPARE(o.pair->session().cageKinds, QStringList{u"金網"_s});
        kind = o.pair->EblComboBox1;
        kind->setEditText(u"金網"_s);
        o.pair->RemoveListEntry(kind);
        QVERIFY(o.pair->close());
        o.openWindow();
        QCOMPARE(o.pair->session().cageKinds, QStringList());
    }

    // The window's switch hides the main window's specific rows, and the child master leaves them out.
    void hidingSpecificRows()
    {
        Open o;
        for (int i = 0; i < 4; ++i)
            o.pair->NextClick(); // page 5: its young BB1-13 and BB1-14 are the pair of page 6
        o.pair->ChildShowClick(true);
        const int shown = o.pair->session().child.table.rows();
        QVERIFY(!o.form->specificRowsHidden());

        setFlag(o.form->pet.optionFlags, 16, u'1'); // individuals of a current pairing
        o.pair->HideRows->trigger();
        QVERIFY(o.form->specificRowsHidden());
        QVERIFY(o.pair->HideRows->isChecked());
        QCOMPARE(o.pair->HideRows->toolTip(), u"個体マスターの特定行を表示する"_s);
        o.pair->ChildShowClick(true);
        QCOMPARE(o.pair->session().child.table.rows(), shown - 2);

        o.pair->HideRows->trigger();
        QVERIFY(!o.form->specificRowsHidden());
        QCOMPARE(o.pair->HideRows->toolTip(), u"個体マスターの特定行を表示しない"_s);
    }

    // The same code for male and female keeps the window open; a sound page closes and stores its place.
    void closingValidatesAndStores()
    {
        Open o;
        o.pair->NextClick();
        QLineEdit* female = o.pair->eblEdit[pairing::SlotFemaleCode - 1];
        female->clear();
        female->setFocus();
        QTest::keyClicks(female, pedigree::code(3));
        const QByteArray before = test_support::readBytes(o.page(2));
        o.messages.messages.clear();
        QVERIFY(!o.pair->close());
        QCOMPARE(o.messages.texts(), QStringList{u"雄雌のコードが同じです。保存を中止します。"_s});
        QVERIFY(o.pair->isVisible());
        QCOMPARE(test_support::readBytes(o.page(2)), before);

        female->clear();
        QTest::keyClicks(female, pedigree::code(4));
        QVERIFY(o.pair->close());
        QCOMPARE(o.form->openedClass().min.lastPairPage, 2);
        MinComSettings min;
        loadMinCom(o.form->openedClass().root.minCom(pedigree::finches()), o.form->pet, o.form->sub, min);
        QCOMPARE(min.lastPairPage, 2);
    }

    // Keys of the page boxes and the results table, and the dissolved-pairs button.
    void keysOfThePage()
    {
        Open o;
        QLineEdit* formed = o.pair->eblEdit[pairing::SlotFormed - 1];
        formed->setFocus();
        formed->clear();
        QTest::keyClicks(formed, u"2024.6.3"_s);
        QTest::keyClick(formed, Qt::Key_Return);
        QCOMPARE(formed->text(), u"2024.06.03"_s);
        QVERIFY(o.pair->pageModified());

        TExtGrid* grid = o.pair->ExtGrid1;
        grid->setFocus();
        grid->setCurrentCell(1, 1);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->cellText(0, 2), u"2"_s);

        o.pair->eblEdit[pairing::SlotPairName - 1]->clear();
        o.messages.messages.clear();
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(o.messages.texts(), QStringList{u"pLabel1が空白です。最初に登録して下さい。"_s});

        QVERIFY(!o.pair->HideDissolvedButton->isChecked());
        o.pair->HideDissolvedButton->click();
        QCOMPARE(flagAt(o.form->pet.optionFlags, flag_pos::hideDissolvedPairs), u'1');
        QCOMPARE(o.pair->HideDissolvedButton->toolTip(), u"インデックスの解散ペアを表示する"_s);
    }

    // Closing the main window closes the pairing window first, saving its page.
    void mainWindowClosesItFirst()
    {
        Open o;
        QLineEdit* name = o.pair->eblEdit[pairing::SlotPairName - 1];
        name->setFocus();
        QTest::keyClicks(name, u"Y"_s);
        QVERIFY(o.form->close());
        QVERIFY(!o.pair->isVisible());
        pairing::PairPage saved;
        QVERIFY(pairing::readPage(o.page(1), saved).ok);
        QCOMPARE(saved.text(pairing::SlotPairName), u"ペア1Y"_s);
    }

    // Another small class in the main window: the pairing window closes first, or the class stays when
    // its page cannot be saved.
    void classSwitchClosesItFirst()
    {
        Open o;
        QLineEdit* female = o.pair->eblEdit[pairing::SlotFemaleCode - 1];
        female->setFocus();
        female->clear();
        QTest::keyClicks(female, pedigree::code(1));
        QComboBox* small = o.form->TitleComboBox;
        const int before = small->currentIndex();
        const int other = before == 0 ? 1 : 0;
        small->setCurrentIndex(other);
        emit small->activated(other);
        QCOMPARE(small->currentIndex(), before);
        QVERIFY(o.pair->isVisible());

        female->clear();
        QTest::keyClicks(female, pedigree::code(2));
        small->setCurrentIndex(other);
        emit small->activated(other);
        QCOMPARE(small->currentIndex(), other);
        QVERIFY(!o.pair->isVisible());
        pairing::PairPage saved;
        QVERIFY(pairing::readPage(o.form->openedClass().root.pageFile(pedigree::finches(), pedigree::pairCode(1)), saved)
                    .ok);
        QCOMPARE(saved.text(pairing::SlotFemaleCode), pedigree::code(2));
    }

    // Registering the classes from the main window may open another class: the pairing window of the
    // class left closes first (saving its page), and a page that cannot be saved stops the registration.
    void classRegistrationClosesItFirst()
    {
        Open o;
        bool ran = false;
        o.form->runRegistration = [&ran](QDialog& d) {
            ran = true;
            if (auto* small = qobject_cast<TminClassForm*>(&d))
                small->boxIndex = 1;
        };
        QLineEdit* female = o.pair->eblEdit[pairing::SlotFemaleCode - 1];
        female->setFocus();
        female->clear();
        QTest::keyClicks(female, pedigree::code(1));
        o.form->MasterIndexClick();
        QVERIFY(!ran);
        QVERIFY(o.pair->isVisible());
        QCOMPARE(o.form->sub.smallClassName, u"十姉妹"_s);

        female->clear();
        QTest::keyClicks(female, pedigree::code(2));
        o.form->MasterIndexClick();
        QVERIFY(ran);
        QVERIFY(!o.pair->isVisible());
        QCOMPARE(o.form->sub.smallClassName, u"文鳥"_s);
        pairing::PairPage saved;
        QVERIFY(pairing::readPage(o.form->openedClass().root.pageFile(pedigree::finches(), pedigree::pairCode(1)), saved)
                    .ok);
        QCOMPARE(saved.text(pairing::SlotFemaleCode), pedigree::code(2));
    }

    // A step back in the main window into another class: the pairing window closes first; a page that
    // cannot be saved keeps the class and the step where they are.
    void undoIntoAnotherClassClosesItFirst()
    {
        Open o;
        QComboBox* small = o.form->TitleComboBox;
        small->setCurrentIndex(1);
        emit small->activated(1);
        QCOMPARE(o.form->sub.smallClassName, u"文鳥"_s);
        o.openWindow();
        QVERIFY(o.pair->isVisible());
        for (const int slot : {int(pairing::SlotMaleCode), int(pairing::SlotFemaleCode)}) {
            QLineEdit* box = o.pair->eblEdit[size_t(slot - 1)];
            box->setFocus();
            QTest::keyClicks(box, u"Z1"_s);
        }
        const int step = o.form->undo.counter();
        o.form->Undo1Click();
        QVERIFY(o.pair->isVisible());
        QCOMPARE(o.form->sub.smallClassName, u"文鳥"_s);
        QCOMPARE(o.form->undo.counter(), step);

        // 文鳥 has no pages: what was typed is thrown away only when the user says so.
        QVERIFY(o.messages.texts().contains(pairing::PairSession::blankPageQuestion()));
        o.pair->eblEdit[pairing::SlotFemaleCode - 1]->clear();
        o.pair->eblEdit[pairing::SlotFemaleBreed - 1]->clear();
        o.messages.answers = {msg::ResultYes};
        o.form->Undo1Click();
        QVERIFY(!o.pair->isVisible());
        QCOMPARE(o.form->sub.smallClassName, u"十姉妹"_s);
    }

    // The child master shows the master's columns as the main window does (in the main window's own
    // font), before and after its young are shown.
    void childMasterColumnsAsTheMaster()
    {
        Open o({}, [](TForm1& main) {
            QFont larger = main.font();
            larger.setPointSize(larger.pointSize() + 2);
            main.setFont(larger);
        });
        QCOMPARE(columnsUnlikeTheMaster(*o.pair->ChildGrid, *o.form->ExtGrid1).join(u';'), QString());
        o.pair->ChildShowClick(true);
        QVERIFY(o.pair->ChildGrid->rowCount() > 2);
        QCOMPARE(columnsUnlikeTheMaster(*o.pair->ChildGrid, *o.form->ExtGrid1).join(u';'), QString());
    }

    // The child master's keys: a young added by hand in 表示１ and registered, the refusals, and its
    // deletion through the window's row delete.
    void childMasterKeys()
    {
        Open o;
        TPairForm* w = o.pair;
        const ColumnPositions& pos = o.form->openedClass().positions;
        const int hatch = offspring::resultColumn(w->session().pageRef().columns, u"wfuk"_s);
        QVERIFY(hatch > 0);
        TExtGrid* child = w->ChildGrid;
        QPushButton* registerButton = nullptr;
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == u"登録"_s)
                registerButton = b;
        QVERIFY(registerButton);

        // Without the brood's hatch date no key does anything.
        w->ExtGrid1->setCurrentCell(hatch, 1);
        child->setCurrentCell(pos.whin(), 1);
        child->setCellText(pos.whin(), 1, u"十姉妹"_s);
        o.messages.messages.clear();
        QTest::keyClick(child, Qt::Key_Return);
        QCOMPARE(o.messages.texts(),
                 QStringList{u"繁殖成績表1行目の孵化年月日が空白です。登録したい行でカーソル点滅させて下さい。"_s});
        QCOMPARE(child->cellText(pos.wcod(), 1), QString());

        // A new young: code, sibling code, birth date, parents' pair code; Enter then moves right.
        w->ExtGrid1->setCellText(hatch, 1, u"2025.05.01"_s);
        w->ChildShowClick(false);
        child->setCurrentCell(pos.whin(), 1);
        child->setCellText(pos.whin(), 1, u"十姉妹"_s);
        o.messages.messages.clear();
        QTest::keyClick(child, Qt::Key_Return);
        QCOMPARE(o.messages.texts(), QStringList{});
        QCOMPARE(child->cellText(pos.wcod(), 1), u"BB1-17"_s);
        QCOMPARE(child->cellText(pos.wfco(), 1), u"1R-1"_s);
        QCOMPARE(child->cellText(pos.wymd(), 1), u"2025.05.01"_s);
        QCOMPARE(child->cellText(pos.wpco(), 1), pedigree::pairCode(1));
        QCOMPARE(child->col(), pos.whin() + 1);
        QVERIFY(registerButton->isEnabled());

        // A date typed short is completed when the cell is left; Down on the last row adds a row.
        child->setCurrentCell(pos.wymd(), 1);
        child->setCellText(pos.wymd(), 1, u"2025.5.2"_s);
        const int rows = child->rowCount();
        QTest::keyClick(child, Qt::Key_Down);
        QCOMPARE(child->cellText(pos.wymd(), 1), u"2025.05.02"_s);
        QCOMPARE(child->rowCount(), rows + 1);
        // Enter moving down past the last row adds one too.
        w->session().enterMode = pairing::EnterMode::Down;
        child->setCurrentCell(pos.wymd(), rows);
        QTest::keyClick(child, Qt::Key_Return);
        QCOMPARE(child->rowCount(), rows + 2);
        QCOMPARE(child->row(), rows + 1);
        w->session().enterMode = pairing::EnterMode::Right;

        // A code whose serial is not a positive number is refused.
        child->setCurrentCell(pos.whin(), 2);
        child->setCellText(pos.whin(), 2, u"十姉妹"_s);
        child->setCellText(pos.wcod(), 2, u"BB1-0"_s);
        o.messages.messages.clear();
        QTest::keyClick(child, Qt::Key_Return);
        QCOMPARE(o.messages.texts(),
                 QStringList{u"個体コードが異常です。\rコードを消してから「品種名」でEnterキーを押して下さい。"_s});
        QCOMPARE(child->col(), pos.whin());
        child->setCellText(pos.wcod(), 2, QString());
        child->setCellText(pos.whin(), 2, QString());

        registerButton->click();
        QCOMPARE(o.messages.texts().last(), u"登録は完了しました。"_s);
        QVERIFY(!registerButton->isEnabled());
        const CellTable& master = o.form->openedClass().master;
        int young = 0;
        for (int r = 1; r < master.rows(); ++r)
            if (master.cell(r, pos.wcod()) == u"BB1-17"_s)
                young = r;
        QVERIFY(young > 0);
        QCOMPARE(master.cell(young, pos.wfco()), u"1R-1"_s);
        QCOMPARE(master.cell(young, pos.wymd()), u"2025.05.02"_s);
        QCOMPARE(master.cell(young, pos.wpco()), pedigree::pairCode(1));

        // 表示2 takes no new young.
        w->ChildShowClick(true);
        const int last = child->rowCount() - 1;
        child->setCurrentCell(pos.whin(), last);
        child->setCellText(pos.whin(), last, u"十姉妹"_s);
        o.messages.messages.clear();
        QTest::keyClick(child, Qt::Key_Return);
        QCOMPARE(o.messages.texts(), QStringList{u"表示２ボタンでは新規登録できません。表示１ボタンをご利用下さい。"_s});
        QCOMPARE(child->cellText(pos.wcod(), last), QString());

        // Deleting the young's child row deletes its master row.
        w->ChildShowClick(false);
        child->setFocus();
        QTRY_VERIFY(child->hasFocus());
        child->setCurrentCell(pos.wcod(), 1);
        QCOMPARE(child->cellText(pos.wcod(), 1), u"BB1-17"_s);
        const int before = master.rows();
        o.messages.messages.clear();
        w->DeleteRowClick();
        QCOMPARE(o.messages.texts(), QStringList{u"個体マスターからも削除しました。"_s});
        QCOMPARE(master.rows(), before - 1);
        for (int r = 1; r < master.rows(); ++r)
            QVERIFY(master.cell(r, pos.wcod()) != u"BB1-17"_s);
    }

    // A serial used twice in the master closes the window instead of making a young.
    void doubledSerialClosesTheWindow()
    {
        Open o;
        const ColumnPositions& pos = o.form->openedClass().positions;
        o.form->openedClass().master.setCell(16, pos.wcod(), pedigree::code(3));
        const int hatch = offspring::resultColumn(o.pair->session().pageRef().columns, u"wfuk"_s);
        o.pair->ExtGrid1->setCurrentCell(hatch, 1);
        o.pair->ExtGrid1->setCellText(hatch, 1, u"2025.05.01"_s);
        o.pair->ChildShowClick(false);
        TExtGrid* child = o.pair->ChildGrid;
        child->setCurrentCell(pos.whin(), 1);
        child->setCellText(pos.whin(), 1, u"十姉妹"_s);
        o.messages.messages.clear();
        QTest::keyClick(child, Qt::Key_Return);
        QCOMPARE(o.messages.texts().first(),
                 u"コード 4 が重複しました。［個体マスター．．．ファイル．．．システム復元］を行って下さい。"_s);
        QVERIFY(!o.pair->isVisible());
        QCOMPARE(child->cellText(pos.wcod(), 1), QString());
    }

    void escapeCloses()
    {
        Open o;
        QLineEdit* name = o.pair->eblEdit[pairing::SlotPairName - 1];
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Escape);
        QTRY_VERIFY(!o.pair->isVisible()); // on the window's timer
    }
};

QTEST_MAIN(TestPairForm)
#include "test_pair_form.moc"
