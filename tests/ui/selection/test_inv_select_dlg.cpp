#include "finch_root.h"
#include "grid_columns.h"
#include "model/core/message.h"
#include "model/core/settings_files.h"
#include "model/master/view_options.h"
#include "pedigree_root.h"
#include "test_support.h"
#include "ui/master/main_window.h"
#include "ui/pairing/pair_form.h"
#include "ui/selection/inv_select_dlg.h"
#include "ui/widgets/ext_grid.h"

#include <QAction>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// A check inside the dialog runner (which returns the dialog's result), reported after the command.
#define CHECK(cond)                                                                                                    \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            failures.append(QString::fromUtf8(#cond));                                                                 \
    } while (false)

namespace {

const QString kYoungRefusal = u"自分の子供が個体マスターに登録されているので、このペアは変更できません。\r"
                              "系統管理が崩れますので、新規ペア登録で対応して下さい。"_s;

// The main window on the finch pedigree (six pages, every pair with young), its pairing window open.
struct Open
{
    FinchRoot fx;
    msg::ScriptedMessageHandler messages;
    std::unique_ptr<TForm1> form;
    TPairForm* pair = nullptr;

    explicit Open(bool pairing = true)
    {
        if (!pedigree::write(fx.paths.dataRoot))
            qFatal("fixture");
        form = std::make_unique<TForm1>(fx.paths);
        form->show();
        QTRY_VERIFY(!form->mStart);
        if (pairing) {
            form->findChild<QAction*>(u"Pairing"_s)->trigger();
            pair = form->pairForm();
        }
        messages.messages.clear();
    }
    ~Open()
    {
        if (pair)
            pair->hide();
        form->save1On = 0;
        form->close();
    }
    const ColumnPositions& pos() const { return form->positions; }
    QString box(int slot) const { return pair->eblEdit[size_t(slot - 1)]->text(); }
    // Steps the pairing window to page n.
    void page(int n)
    {
        for (int i = 1; i < n; ++i)
            pair->NextClick();
        QCOMPARE(box(pairing::SlotPairCode), pedigree::pairCode(n));
    }
};

void chooseCode(TInvSelectDlg& d, const QString& code)
{
    const int row = d.selection().rowOfCode(code);
    QVERIFY(row > 0);
    QVERIFY(d.grid()->setCurrentCell(1, row));
    d.OkClick();
}

} // namespace

class TestInvSelectDlg : public QObject
{
    Q_OBJECT

private slots:
    // A new male for a page without young: a female is refused, the chosen male goes into the boxes and
    // the own pair codes move in the master, whatever order the dialog shows.
    void changingTheMale()
    {
        Open o;
        o.form->master.setCell(15, o.pos().wpco(), QString());
        o.form->master.setCell(16, o.pos().wpco(), QString());
        o.page(6); // BB1-13 x BB1-14
        o.pair->eblEdit[pairing::SlotMaleCode - 1]->setFocus();
        int runs = 0;
        QStringList failures;
        o.pair->runSelection = [&](TInvSelectDlg& d) {
            ++runs;
            d.show();
            const selection::IndividualSelection& s = d.selection();
            CHECK(d.windowTitle() == u"ペアリング個体の変更"_s);
            CHECK(s.chooseMale && !s.chooseFemale);
            CHECK(d.grid()->row() == 13);
            d.SortClick(true);
            chooseCode(d, u"BB1-16"_s);
            CHECK(o.messages.texts() == QStringList{u"メスが指定されました。選択できません。"_s});
            CHECK(d.result() == 0);
            chooseCode(d, u"BB1-15"_s);
            CHECK(d.chosenMasterRow() == 15 && d.chosenCode() == u"BB1-15"_s);
            return d.result();
        };
        o.pair->ChangeParent->trigger();
        QCOMPARE(runs, 1);
        QCOMPARE(failures, QStringList());
        QCOMPARE(o.box(pairing::SlotMaleCode), u"BB1-15"_s);
        QCOMPARE(o.box(pairing::SlotMaleBreed), u"十姉妹"_s);
        QCOMPARE(o.box(pairing::SlotFemaleCode), u"BB1-14"_s);
        QCOMPARE(o.form->master.cell(13, o.pos().wmco()), QString());
        QCOMPARE(o.form->master.cell(15, o.pos().wmco()), pedigree::pairCode(6));
        QVERIFY(o.pair->pageModified());
        QVERIFY(o.form->save1On != 0);
        // The master itself was not sorted.
        QCOMPARE(o.form->master.cell(1, o.pos().wcod()), pedigree::code(1));
    }

    // Looking (double-click on the female's breed box) never hands an animal back.
    void lookingOnly()
    {
        Open o;
        int runs = 0;
        QStringList failures;
        o.pair->runSelection = [&](TInvSelectDlg& d) {
            ++runs;
            CHECK(d.windowTitle() == u"個体品種の確認"_s);
            CHECK(d.grid()->row() == 2); // the female BB1-2
            CHECK(!d.selection().chooseFemale);
            d.show();
            d.OkClick();
            return d.result();
        };
        QTest::mouseDClick(o.pair->eblEdit[pairing::SlotFemaleBreed - 1], Qt::LeftButton);
        QCOMPARE(runs, 1);
        QCOMPARE(failures, QStringList());
        QCOMPARE(o.messages.texts(), QStringList());
        QVERIFY(!o.pair->pageModified());
        QCOMPARE(o.form->master.cell(2, o.pos().wmco()), pedigree::pairCode(1));
    }

    // Before the dialog: a page without pair code is refused, a focus outside the parents' boxes does
    // nothing. A pair with young is refused on showing, and the dialog closes at the next mouse movement.
    void refusals()
    {
        Open o;
        int runs = 0;
        QStringList failures;
        o.pair->runSelection = [&](TInvSelectDlg& d) {
            ++runs;
            d.show();
            CHECK(d.isVisible());
            QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(d.grid()->viewport(), &move);
            CHECK(!d.isVisible());
            return d.result();
        };
        o.pair->ChooseParentClick(true, pairing::SlotPairName);
        QCOMPARE(runs, 0);
        o.pair->ChooseParentClick(true, pairing::SlotFemaleCode);
        QCOMPARE(runs, 1);
        QCOMPARE(failures, QStringList());
        QCOMPARE(o.messages.texts(), QStringList{kYoungRefusal});
        QCOMPARE(o.box(pairing::SlotFemaleCode), pedigree::code(2));

        // Enter before the mouse moves hands nothing back; switching the hidden rows does not keep the
        // dialog open either.
        const auto moveMouse = [](TInvSelectDlg& d) {
            QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(d.grid()->viewport(), &move);
        };
        o.pair->runSelection = [&](TInvSelectDlg& d) {
            ++runs;
            d.show();
            chooseCode(d, pedigree::code(16)); // a female who never bred
            CHECK(d.chosenMasterRow() == 0);
            return d.result();
        };
        o.pair->ChooseParentClick(true, pairing::SlotFemaleCode);
        o.pair->runSelection = [&](TInvSelectDlg& d) {
            ++runs;
            d.show();
            d.HideRowsClick();
            moveMouse(d);
            CHECK(!d.isVisible());
            return d.result();
        };
        o.pair->ChooseParentClick(true, pairing::SlotFemaleCode);
        QCOMPARE(runs, 3);
        QCOMPARE(failures, QStringList());
        QCOMPARE(o.box(pairing::SlotFemaleCode), pedigree::code(2));
        QCOMPARE(o.form->master.cell(16, o.pos().wmco()), QString());
        QVERIFY(!o.pair->pageModified());

        o.messages.messages.clear();
        o.pair->eblEdit[pairing::SlotPairCode - 1]->clear();
        o.pair->ChooseParentClick(false, pairing::SlotMaleBreed);
        QCOMPARE(runs, 3);
        QCOMPARE(o.messages.texts(), QStringList{u"先にペア名称を決定して下さい。"_s});
    }

    // The dialog on its own: the main window's hidden rows, switching them, the reservation marks, the
    // commands still to come, Enter, and the window rectangle kept in the mid-class settings.
    void dialogOnItsOwn()
    {
        Open o(false);
        setFlag(o.form->pet.optionFlags, 14, u'1'); // hide sold animals
        o.form->master.setCell(3, o.pos().whsk(), u"2024.05.01"_s);
        o.form->ShowLineExClick();
        QVERIFY(o.form->specificRowsHidden());
        o.form->ExtGrid1->setCurrentCell(1, 4);
        QFont larger = o.form->font(); // the master's own font, not the application's
        larger.setPointSize(larger.pointSize() + 2);
        o.form->setFont(larger);

        TInvSelectDlg d(*o.form);
        QCOMPARE(d.windowTitle(), u"個体品種の選択"_s);
        d.selection().tag = selection::kNewReservationTag;
        d.prepare();
        QCOMPARE(columnsUnlikeTheMaster(*d.grid(), *o.form->ExtGrid1).join(u';'), QString());
        QCOMPARE(d.grid()->row(), 4);
        QVERIFY(d.grid()->isRowHidden(2));
        QVERIFY(d.HideRowsButton->isChecked());
        QCOMPARE(d.HideRowsButton->toolTip(), u"特定行を表示する"_s);
        for (QToolButton* b : {d.SearchButton, d.FindButton, d.PictureButton})
            QVERIFY(!b->isEnabled());
        for (QAction* a : d.laterCommands)
            QVERIFY(!a->isEnabled());

        d.HideRowsClick();
        QVERIFY(!o.form->specificRowsHidden());
        QVERIFY(!d.grid()->isRowHidden(2));
        QVERIFY(!d.HideRowsButton->isChecked());
        QCOMPARE(d.grid()->row(), 4);

        d.ReserveClick();
        QCOMPARE(o.messages.texts(), QStringList{view_options::noReservationsMessage()});
        QVERIFY(!d.ReserveButton->isChecked());
        o.form->reservedCodesSource = [] { return QStringList{pedigree::code(4)}; };
        d.ReserveClick();
        QVERIFY(d.ReserveButton->isChecked());
        QCOMPARE(d.ReserveButton->toolTip(), u"予約済みの色を消す"_s);
        QCOMPARE(d.selection().table.cell(4, o.pos().wbik()), u"*"_s);
        QCOMPARE(o.form->master.cell(4, o.pos().wbik()), QString());

        // Row 4 (BB1-4) is in a current pairing: a reservation refuses it; row 15 has never bred.
        d.show();
        d.setGeometry(30, 40, 500, 300);
        o.messages.messages.clear();
        d.grid()->setFocus();
        QTest::keyClick(d.grid(), Qt::Key_Return);
        QCOMPARE(o.messages.texts(), QStringList{u"指定された個体は現在繁殖中です。指定できません。"_s});
        QVERIFY(d.isVisible());
        d.grid()->setCurrentCell(1, 15);
        QTest::keyClick(d.grid(), Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.chosenMasterRow(), 15);
        const Rect kept = o.form->openedClass().sub.selectWindow;
        QCOMPARE(kept.width, d.width());
        QVERIFY(kept.width > 0);

        TInvSelectDlg again(*o.form);
        again.prepare();
        again.show();
        QCOMPARE(again.geometry(), QRect(kept.left, kept.top, kept.width, kept.height));
    }
};

QTEST_MAIN(TestInvSelectDlg)
#include "test_inv_select_dlg.moc"
