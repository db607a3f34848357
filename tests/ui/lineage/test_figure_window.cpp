#include "finch_root.h"
#include "model/core/message.h"
#include "pedigree_root.h"
#include "ui/lineage/figure_window.h"
#include "ui/master/main_window.h"
#include "ui/widgets/ext_grid.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

QStringList itemTexts(QTreeWidgetItem* item, int depth = 0)
{
    QStringList out{QString(depth * 2, u' ') + item->text(0)};
    for (int i = 0; i < item->childCount(); ++i)
        out += itemTexts(item->child(i), depth + 1);
    return out;
}

// Runs check on the figure window once it is shown, then closes it.
void whenFigureShows(const std::function<void(TFigureForm*)>& check)
{
    QTimer::singleShot(0, [check] {
        auto* form = qobject_cast<TFigureForm*>(QApplication::activeModalWidget());
        QVERIFY(form);
        check(form);
        form->reject();
    });
}

int rowOf(const TForm1& form, const QString& code)
{
    for (int r = 1; r < form.master.rows(); ++r)
        if (form.master.cell(r, form.positions.wcod()) == code)
            return r;
    return -1;
}

} // namespace

// The lineage figures and the inbreeding check from the main window, on five generations of finches.
class TestFigureWindow : public QObject
{
    Q_OBJECT

private slots:
    void figures()
    {
        FinchRoot fx;
        QVERIFY(pedigree::write(fx.paths.dataRoot));
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        const int row = rowOf(form, QStringLiteral("BB1-15"));
        QVERIFY(row > 0);
        form.ExtGrid1->setCurrentCell(2, row);

        QStringList shown;
        QString caption;
        whenFigureShows([&](TFigureForm* f) {
            caption = f->windowTitle();
            for (int i = 0; i < f->tree()->topLevelItemCount(); ++i)
                shown += itemTexts(f->tree()->topLevelItem(i));
            QVERIFY(f->tree()->topLevelItem(0)->child(0)->child(0)->isExpanded());
            // No picture column in use: the individual has none.
            f->tree()->setCurrentItem(f->tree()->topLevelItem(0));
            QCOMPARE(f->showPictureOfSelected(), -1);
        });
        form.SystemFigureClick(false);
        QCOMPARE(caption, QStringLiteral("個体系統図"));
        QCOMPARE(shown.size(), 19);
        QCOMPARE(shown.first(), QStringLiteral("十姉妹(BB1-15)"));
        QCOMPARE(shown.last(), QStringLiteral("    十姉妹(BB1-12)"));
        QCOMPARE(messages.texts().last(), QStringLiteral("画像は登録されておりません。"));
        QVERIFY(form.sub.treeWindow.width > 0); // kept for the next figure
        QCOMPARE(form.ExtGrid1->row(), row);

        // The blood-relation figure with the own siblings switched on.
        setFlag(form.pet.optionFlags, 4, u'1');
        shown.clear();
        whenFigureShows([&](TFigureForm* f) {
            caption = f->windowTitle();
            QCOMPARE(f->tree()->topLevelItemCount(), 2);
            QVERIFY(f->tree()->topLevelItem(1)->child(0)->isExpanded()); // the individual's tree is open too
            shown += itemTexts(f->tree()->topLevelItem(0));
            shown += itemTexts(f->tree()->topLevelItem(1)).mid(0, 3);
        });
        form.SystemFigureClick(true);
        QCOMPARE(caption, QStringLiteral("血縁系統図"));
        QCOMPARE(shown, (QStringList{QStringLiteral("十姉妹(BB1-16)"), QStringLiteral("十姉妹(BB1-15)"),
                                     QStringLiteral("  十姉妹(BB1-14)"), QStringLiteral("  十姉妹(BB1-13)")}));

        // A row without a parent pair code, and one whose pairing is unknown: nothing opens.
        form.ExtGrid1->setCurrentCell(2, rowOf(form, QStringLiteral("BB1-1")));
        form.SystemFigureClick(false);
        QCOMPARE(messages.texts().last(), QStringLiteral("1行目には「親ﾍﾟｱｺｰﾄﾞ」が登録されていません。中止します。"));
        form.master.setCell(row, form.positions.wpco(), QStringLiteral("BBP1-99"));
        form.ExtGrid1->setCurrentCell(2, row);
        form.SystemFigureClick(false);
        QCOMPARE(messages.texts().last(),
                 QStringLiteral("見つかりませんでした。\r「親ﾍﾟｱｺｰﾄﾞ」が正しいかどうか確認下さい。"));
        QCOMPARE(form.master.cell(row, form.positions.wpco()), QStringLiteral("BBP1-99")); // not read again
        form.save1On = 0;
        QVERIFY(form.close());
    }

    void labelWithoutCode()
    {
        QCOMPARE(TFigureForm::codeInLabel(QStringLiteral("十姉妹(BB1-3、オス)")), QStringLiteral("BB1-3"));
        QCOMPARE(TFigureForm::codeInLabel(QStringLiteral("十姉妹(BB1-3)")), QStringLiteral("BB1-3"));
        QCOMPARE(TFigureForm::codeInLabel(QStringLiteral("十姉妹()")), QString());
    }

    void inbreedingCheck()
    {
        FinchRoot fx;
        QVERIFY(pedigree::write(fx.paths.dataRoot));
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);

        form.stColLine = form.enColLine = -1;
        form.mNearCheckClick();
        QVERIFY(messages.texts().last().startsWith(QStringLiteral("チェックするオス・メスが指定されておりません。")));

        // The female marked first: the rows are sorted by their sex.
        form.stColLine = rowOf(form, QStringLiteral("BB1-14"));
        form.enColLine = rowOf(form, QStringLiteral("BB1-13"));
        form.mNearCheckClick();
        QCOMPARE(messages.texts().last(),
                 QStringLiteral("オスが1代前、メスが1代前でクロスしました。\r系統図による詳細をプレビューします。"));

        // Candidate mode: cousins are degree 4, allowed when only degrees up to 3 are refused.
        form.pet.candidateMinKinDegree = QStringLiteral("3");
        const qsizetype before = messages.texts().size();
        const inbreeding::Kinship k =
            form.candidateKinship(rowOf(form, QStringLiteral("BB1-9")), rowOf(form, QStringLiteral("BB1-12")));
        QCOMPARE(k.degree, 4);
        QCOMPARE(form.sweetNum, 4);
        QCOMPARE(form.sweetflg, false);
        QCOMPARE(messages.texts().size(), before); // nothing shown
        QVERIFY(form.close());
    }
};

QTEST_MAIN(TestFigureWindow)
#include "test_figure_window.moc"
