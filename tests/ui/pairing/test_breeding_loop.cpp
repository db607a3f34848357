#include "model/master/master_file.h"
#include "model/pairing/offspring.h"
#include "model/pairing/pair_index.h"
#include "open_pair_form.h"
#include "test_support.h"
#include "ui/pairing/pair_reg_form.h"
#include "ui/selection/inv_select_dlg.h"
#include "ui/widgets/ext_grid.h"

#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using pairing::Side;

// The breeder's loop from the pairing window: a new pair of two related animals chosen in the
// individual selection window, a brood of two registered through the child master, everything read back
// from the files, and the young checked against its mother by korvena-cli.
class TestBreedingLoop : public QObject
{
    Q_OBJECT

private slots:
    void newPairToInbredYoung()
    {
        // BB1-15 (of pair 6) and BB1-10 (of pair 3) share BB1-5 and BB1-8: his great-grandparents, her
        // parents. Neither has been a parent yet.
        OpenPairForm o;
        TPairForm* w = o.pair;
        OpenClass& c = o.form->openedClass();
        const ColumnPositions& pos = c.positions;
        const QString male = pedigree::code(15);
        const QString female = pedigree::code(10);
        const QString pair = pedigree::pairCode(7);

        // "ペアの新規登録": each side through the selection window, the check running by itself.
        QStringList captions;
        w->runPairRegistration = [&](TPairRegForm& f) {
            f.runSelection = [&](TInvSelectDlg& d) {
                captions.append(d.windowTitle());
                const QString code = f.MaleCode->text().isEmpty() ? male : female;
                const int row = d.selection().rowOfCode(code);
                d.grid()->setCurrentCell(pos.wcod(), row);
                d.OkClick();
                return d.result();
            };
            f.AutoCheckBox->click();
            f.MaleSelect->click();
            f.FemaleSelect->click();
            QVERIFY(f.OkButton->isEnabled());
            f.OkButton->click();
        };
        w->NewPairClick();
        QCOMPARE(captions, (QStringList{u"個体品種の選択"_s, u"個体品種の選択"_s}));
        QCOMPARE(o.messages.texts(),
                 QStringList{u"オスが3代前、メスが1代前でクロスしました。\r系統図による詳細をプレビューします。"_s});
        QCOMPARE(o.box(pairing::SlotPairCode), pair);
        QCOMPARE(o.box(pairing::SlotPairName), u"新規ペア7"_s);
        QCOMPARE(o.box(pairing::SlotMaleCode), male);
        QCOMPARE(o.box(pairing::SlotFemaleCode), female);
        QCOMPARE(w->PageCountLabel->text(), u"7"_s);

        // A brood of two, typed into the child master as a male and a female, registered and saved.
        const QList<pairing::ResultColumn>& columns = w->session().layout.columns;
        const int hatch = offspring::resultColumn(columns, u"wfuk"_s);
        const int count = offspring::resultColumn(columns, u"wbra"_s);
        TExtGrid* grid = w->ExtGrid1;
        grid->setCellText(offspring::resultColumn(columns, u"whmd"_s), 1, u"2025.04.01"_s);
        grid->setCellText(hatch, 1, u"2025.04.15"_s);
        grid->setCellText(count, 1, u"2"_s);
        grid->setCurrentCell(hatch, 1);
        w->ChildShowClick(false);
        TExtGrid* child = w->ChildGrid;
        child->setFocus();
        for (const int r : {1, 2}) {
            child->setCurrentCell(pos.wsex(), r);
            child->setCellText(pos.wsex(), r, r == 1 ? u"オス"_s : u"メス"_s);
            child->setCurrentCell(pos.whin(), r);
            child->setCellText(pos.whin(), r, u"十姉妹"_s);
            QTest::keyClick(child, Qt::Key_Return);
            QCOMPARE(child->cellText(pos.wcod(), r), pedigree::code(16 + r));
            if (r == 1) {
                child->setCurrentCell(pos.whin(), 1);
                QTest::keyClick(child, Qt::Key_Down);
            }
        }
        o.messages.messages.clear();
        w->ChildRegisterButton->click();
        w->FileSaveClick();
        QVERIFY(w->close());
        QCOMPARE(o.messages.texts(), QStringList{u"登録は完了しました。"_s});

        // On disk: the page, its index row, the young and their parents in the master.
        pairing::PairPage page;
        QVERIFY(pairing::readPage(o.page(7), page).ok);
        QCOMPARE(page.text(pairing::SlotPairCode), pair);
        QCOMPARE(page.text(pairing::SlotMaleCode), male);
        QCOMPARE(page.text(pairing::SlotFemaleCode), female);
        QCOMPARE(page.results.value(1).value(hatch), u"2025.04.15"_s);
        QCOMPARE(page.results.value(1).value(count), u"2"_s);
        QCOMPARE(page.results.value(1).value(offspring::resultColumn(columns, u"wtou"_s)), u"済"_s);

        pairing::PairIndex index;
        QVERIFY(pairing::loadPairIndex(c, index).error.isEmpty());
        const int at = index.rowOfPairCode(pair);
        QCOMPARE(at, 7);
        QCOMPARE(index.table.cell(at, index.column(u"whin"_s)), u"新規ペア7"_s);
        QCOMPARE(index.table.cell(at, index.column(u"wyms"_s)), QDate::currentDate().toString(u"yyyy.MM.dd"_s));

        CellTable master;
        QVERIFY(loadMaster(c.root.masterFile(c.names()), c.columns, 0, master).error.isEmpty());
        QHash<QString, int> rows;
        for (int r = 1; r < master.rows(); ++r)
            rows.insert(master.cell(r, pos.wcod()), r);
        for (const int n : {17, 18}) {
            const int r = rows.value(pedigree::code(n));
            QVERIFY2(r > 0, qPrintable(pedigree::code(n)));
            QCOMPARE(master.cell(r, pos.wpco()), pair);
            QCOMPARE(master.cell(r, pos.wfco()), u"1R-%1"_s.arg(n - 16));
            QCOMPARE(master.cell(r, pos.wymd()), u"2025.04.15"_s);
            QCOMPARE(master.cell(r, pos.wsex()), n == 17 ? u"オス"_s : u"メス"_s);
        }
        QCOMPARE(master.cell(rows.value(male), pos.wmco()), pair);
        QCOMPARE(master.cell(rows.value(female), pos.wmco()), pair);

        // The command line reads the same files: the son crosses with his mother.
        QTemporaryDir home;
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, home.path());
        env.insert(u"XDG_RUNTIME_DIR"_s, home.path());
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(KORVENA_CLI), {u"--data-root"_s, o.fx.paths.dataRoot, u"inbreeding"_s,
                                                u"鳥類/フィンチ/十姉妹"_s, pedigree::code(17), female});
        QVERIFY(cli.waitForFinished(120000));
        QCOMPARE(QString::fromUtf8(cli.readAllStandardError()), QString());
        QCOMPARE(QString::fromUtf8(cli.readAllStandardOutput()),
                 u"オスが1代前、メスが0代前でクロスしました。\ndegree: 1\n"_s);
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 0);
    }
};

QTEST_MAIN(TestBreedingLoop)
#include "test_breeding_loop.moc"
