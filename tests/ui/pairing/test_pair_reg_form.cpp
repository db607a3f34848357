#include "finch_root.h"
#include "model/core/message.h"
#include "model/core/settings_files.h"
#include "model/pairing/pair_registration.h"
#include "model/pairing/pair_store.h"
#include "pedigree_root.h"
#include "test_support.h"
#include "ui/master/main_window.h"
#include "ui/pairing/pair_form.h"
#include "ui/pairing/pair_reg_form.h"
#include "ui/selection/inv_select_dlg.h"
#include "ui/widgets/ext_grid.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

using namespace Qt::StringLiterals;
using pairing::Side;

namespace {

const QString kCrossed = u"オスが2代前、メスが2代前でクロスしました。\r系統図による詳細をプレビューします。"_s;

// The main window on the finch pedigree (pairs 1 to 6, animals BB1-1 to BB1-16 in master rows 1 to 16),
// today's backup made.
struct Open
{
    FinchRoot fx;
    msg::ScriptedMessageHandler messages;
    std::unique_ptr<TForm1> form;
    QList<int> chosen; // the rows the chooser gives, in turn

    Open()
    {
        if (!pedigree::write(fx.paths.dataRoot))
            qFatal("fixture");
        form = std::make_unique<TForm1>(fx.paths);
        form->show();
        QTRY_VERIFY(!form->mStart);
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        form->pet.dailyBackupTime = u"00:00"_s;
        form->pet.lastBackupTime =
            QDate(1899, 12, 30).daysTo(before.date()) + before.time().msecsSinceStartOfDay() / 86400000.0;
        messages.messages.clear();
    }
    ~Open()
    {
        if (TPairForm* pair = form->pairForm())
            pair->hide();
        form->save1On = 0;
        form->close();
    }
    std::function<std::optional<int>(Side)> chooser()
    {
        return [this](Side) -> std::optional<int> {
            if (chosen.isEmpty())
                return std::nullopt;
            return chosen.takeFirst();
        };
    }
};

} // namespace

// The pair registration form, alone and opened by the pairing window's "ペアの新規登録".
class TestPairRegForm : public QObject
{
    Q_OBJECT

private slots:
    // Choosing: the refusals keep the side, siblings disable OK, the check runs on demand and by itself.
    void choosingAndChecking()
    {
        Open o;
        TPairRegForm f(*o.form, pairing::RegistrationMode::NewPairing, {}, {});
        f.setChooser(o.chooser());
        QCOMPARE(f.windowTitle(), u"ペアの登録フォーム"_s);
        QVERIFY(!f.OkButton->isEnabled());
        QVERIFY(!f.CandidateButton->isEnabled());
        QVERIFY(!f.AutoCheckBox->isChecked());
        f.NearCheckClick();
        QCOMPARE(o.messages.texts(), QStringList{u"オスが空白です。チェックできません。"_s});

        o.chosen = {13, 14, 2};
        f.SelectClick(Side::Male);
        QCOMPARE(f.MaleCode->text(), u"BB1-13"_s);
        QCOMPARE(f.MaleList->item(0)->text(), u"13"_s);
        QCOMPARE(f.MaleList->count(), o.form->openedClass().columns.size());
        f.SelectClick(Side::Female); // a full sister
        QCOMPARE(f.FemaleCode->text(), u"BB1-14"_s);
        QVERIFY(!f.OkButton->isEnabled());
        f.SelectClick(Side::Male); // a female as the male
        QCOMPARE(f.MaleCode->text(), u"BB1-13"_s);
        QCOMPARE(o.messages.texts().mid(1),
                 (QStringList{u"兄弟同士が選ばれました。"_s, u"メスが選択されました。キャンセルします。"_s}));

        // Cousins: checked on demand, then by themselves once the auto check is ticked.
        o.messages.messages.clear();
        o.chosen = {9, 12};
        f.SelectClick(Side::Male);
        f.SelectClick(Side::Female);
        QVERIFY(f.OkButton->isEnabled());
        QCOMPARE(o.messages.texts(), QStringList());
        f.NearCheckClick();
        QCOMPARE(o.messages.texts(), QStringList{kCrossed});
        f.AutoCheckBox->click();
        QCOMPARE(flagAt(o.form->pet.optionFlags, pairing::kAutoCheckFlag), u'1');
        o.chosen = {12};
        f.SelectClick(Side::Female);
        QCOMPARE(o.messages.texts(), (QStringList{kCrossed, kCrossed}));

        f.show();
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result().created, false);
    }

    // Without a chooser each side is picked in the individual selection window: a sorted copy still hands
    // over the animal picked, and an animal breeding now is refused there, leaving the side empty.
    void choosingInTheSelectionWindow()
    {
        Open o;
        TPairRegForm f(*o.form, pairing::RegistrationMode::NewPairing, {}, {});
        QStringList codes{pedigree::code(12), pedigree::code(15), pedigree::code(10)};
        bool moved = true; // each animal picked stood elsewhere in the sorted copy than in the master
        const int codeColumn = o.form->openedClass().positions.wcod();
        f.runSelection = [&codes, &moved, codeColumn](TInvSelectDlg& d) {
            d.grid()->setCurrentCell(codeColumn, 1);
            d.SortClick(true); // by code, descending
            const int row = d.selection().rowOfCode(codes.takeFirst());
            moved = moved && d.selection().masterRow(row) != row;
            d.grid()->setCurrentCell(codeColumn, row);
            d.OkClick();
            return d.result();
        };
        f.SelectClick(Side::Female);
        QCOMPARE(f.FemaleCode->text(), QString());
        QCOMPARE(
            o.messages.texts(),
            QStringList{
                u"指定された個体は現在繁殖中です。指定できません。\rどうしても必要な場合はペアを解散してから指定して下さい。"_s});
        f.SelectClick(Side::Male);
        f.SelectClick(Side::Female);
        QCOMPARE(f.MaleCode->text(), pedigree::code(15));
        QCOMPARE(f.MaleList->item(0)->text(), u"15"_s);
        QCOMPARE(f.FemaleCode->text(), pedigree::code(10));
        QVERIFY(f.OkButton->isEnabled());
        QVERIFY(moved);
    }

    // "ペアの新規登録": the edited page is saved first, a cancelled form changes nothing, and a confirmed one
    // makes page 7, which the window then shows, with the master saved with the parents' own pair code.
    void newPairFromThePairingWindow()
    {
        Open o;
        o.form->findChild<QAction*>(u"Pairing"_s)->trigger();
        TPairForm* pair = o.form->pairForm();
        QVERIFY(pair && pair->NewPairEntry->isEnabled());
        pair->pairChooser = o.chooser();
        QLineEdit* name = pair->eblEdit[pairing::SlotPairName - 1];
        name->setFocus();
        QTest::keyClicks(name, u"X"_s);

        pair->runPairRegistration = [](TPairRegForm& f) { f.reject(); };
        pair->NewPairClick();
        QVERIFY(!pair->pageModified());
        pairing::PairPage saved;
        QVERIFY(pairing::readPage(pairing::pageFilePath(o.form->openedClass(), 1), saved).ok);
        QCOMPARE(saved.text(pairing::SlotPairName), u"ペア1X"_s);
        QCOMPARE(pair->eblEdit[pairing::SlotPairCode - 1]->text(), pedigree::pairCode(1));
        QCOMPARE(pair->PageCountLabel->text(), u"6"_s);

        o.chosen = {15, 12};
        pair->runPairRegistration = [](TPairRegForm& f) {
            f.SelectClick(Side::Male);
            f.SelectClick(Side::Female);
            f.OkClick();
        };
        pair->NewPairClick();
        QCOMPARE(o.messages.texts(), QStringList());
        auto box = [pair](int slot) { return pair->eblEdit[size_t(slot - 1)]->text(); };
        QCOMPARE(box(pairing::SlotPairCode), pedigree::pairCode(7));
        QCOMPARE(box(pairing::SlotPairName), u"新規ペア7"_s);
        QCOMPARE(box(pairing::SlotMaleCode), pedigree::code(15));
        QCOMPARE(box(pairing::SlotFemaleCode), pedigree::code(12));
        QCOMPARE(box(pairing::SlotFormed), QDate::currentDate().toString(u"yyyy.MM.dd"_s));
        QCOMPARE(pair->PageBox->text(), u"7"_s);
        QCOMPARE(pair->PageCountLabel->text(), u"7"_s);
        QVERIFY(!pair->NextButton->isEnabled());
        QCOMPARE(o.form->pairIndex().pairCode(7), pedigree::pairCode(7));
        QCOMPARE(flagAt(o.form->min.minFlags, flag_pos::pairDataLevel), u'3');

        const OpenClass& c = o.form->openedClass();
        QCOMPARE(c.master.cell(15, c.positions.wmco()), pedigree::pairCode(7));
        QCOMPARE(o.form->save1On, 0);
        OpenClass read(c.root);
        read.columns = c.columns;
        read.positions = c.positions;
        QVERIFY(read.loadMaster(c.root.masterFile(c.names())).load.error.isEmpty());
        QCOMPARE(read.master.cell(15, c.positions.wmco()), pedigree::pairCode(7));
    }
};

QTEST_MAIN(TestPairRegForm)
#include "test_pair_reg_form.moc"
