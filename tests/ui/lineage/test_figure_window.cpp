#include "finch_root.h"
#include "model/core/message.h"
#include "model/lineage/lineage.h"
#include "model/master/master_file.h"
#include "pedigree_root.h"
#include "ui/lineage/figure_window.h"
#include "ui/master/main_window.h"
#include "ui/widgets/ext_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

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

// A line of descent: row g + 1 is generation g, its father the row below it (pair code BBP1-<g + 1>), no
// mother known. The oldest has a picture.
struct Line
{
    ColumnDefs columns = buildDefaultColumns(96);
    ColumnPositions pos = findColumnPositions(columns);
    CellTable master;

    explicit Line(int generations)
    {
        master.reset({}, int(columns.size()));
        master.setRowCount(generations + 2);
        for (int c = 0; c < columns.size(); ++c)
            master.setCell(0, c, columns[c].caption);
        for (int g = 0; g <= generations; ++g) {
            const QString n = QString::number(g + 1);
            master.setCell(g + 1, pos.whin(), QStringLiteral("十姉妹"));
            master.setCell(g + 1, pos.wcod(), QStringLiteral("BB1-") + n);
            master.setCell(g + 1, pos.wsex(), QStringLiteral("オス"));
            if (g < generations)
                master.setCell(g + 1, pos.wpco(), QStringLiteral("BBP1-") + n);
        }
        master.setCell(generations + 1, pos.wimg(), QStringLiteral("BB1-1.jpg"));
    }

    lineage::Figure figure(const QStringList& subItems)
    {
        lineage::ParentLinks links(master, pos, [](const QString& pairCode) {
            return lineage::PageParents{
                QStringLiteral("BB1-") + QString::number(pairCode.mid(5).toInt() + 1), {}, {}, false, {}};
        });
        lineage::LabelSettings labels;
        for (int i = 0; i < subItems.size(); ++i)
            labels.subItems[size_t(i)] = subItems[i];
        return lineage::lineageFigure(links, 1, labels, false, false);
    }
};

QList<QTreeWidgetItem*> allItems(QTreeWidget* tree)
{
    QList<QTreeWidgetItem*> out;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        out.append(*it);
    return out;
}

// A click on the row-number cell of a row of the main window.
void clickRowNumber(TForm1& form, int row, Qt::KeyboardModifiers modifiers)
{
    QHeaderView* numbers = form.ExtGrid1->verticalHeader();
    form.ExtGrid1->setTopRow(row);
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, modifiers,
                      QPoint(5, numbers->sectionViewportPosition(row - 1) + 3));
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

    // Every generation of a long line can be scrolled to and reads whole.
    void deepGenerations()
    {
        Line line(35);
        Rect place;
        TFigureForm f(QStringLiteral("個体系統図"), line.figure({QStringLiteral("個体コード")}), line.master, line.pos,
                      place);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTreeWidget* tree = f.tree();
        const QList<QTreeWidgetItem*> items = allItems(tree);
        QCOMPARE(items.size(), 36);
        QCOMPARE(items.last()->text(0), QStringLiteral("十姉妹(BB1-36)"));
        for (QTreeWidgetItem* item : items)
            QVERIFY2(tree->visualItemRect(item).width() >= tree->fontMetrics().horizontalAdvance(item->text(0)),
                     qPrintable(item->text(0)));

        // Scrolled to the oldest: it is inside the view.
        tree->scrollToItem(items.last());
        QScrollBar* sideways = tree->horizontalScrollBar();
        QVERIFY(sideways->maximum() > 0);
        sideways->setValue(sideways->maximum());
        const QRect oldest = tree->visualItemRect(items.last());
        QVERIFY(tree->viewport()->rect().contains(oldest));
    }

    // Enter shows the picture of the individual of the node, whatever the label shows after its breed.
    void pictureOfANode_data()
    {
        QTest::addColumn<QStringList>("subItems");
        QTest::addColumn<QString>("label");
        QTest::newRow("code first") << QStringList{QStringLiteral("個体コード")} << QStringLiteral("十姉妹(BB1-4)");
        QTest::newRow("no sub-items") << QStringList() << QStringLiteral("十姉妹()");
        QTest::newRow("sex first") << QStringList{QStringLiteral("性別"), QStringLiteral("個体コード")}
                                   << QStringLiteral("十姉妹(オス、BB1-4)");
    }

    void pictureOfANode()
    {
        QFETCH(QStringList, subItems);
        QFETCH(QString, label);
        msg::ScriptedMessageHandler messages;
        Line line(3);
        Rect place;
        TFigureForm f(QStringLiteral("個体系統図"), line.figure(subItems), line.master, line.pos, place);
        int shown = -1;
        f.showPicture = [&shown](int row) { shown = row; };
        f.show();
        const QList<QTreeWidgetItem*> items = allItems(f.tree());
        QCOMPARE(items.last()->text(0), label);
        f.tree()->setCurrentItem(items.last());
        QTest::keyClick(f.tree(), Qt::Key_Return);
        QCOMPARE(shown, 4);
        QCOMPARE(messages.texts(), QStringList());

        f.tree()->setCurrentItem(items.first());
        QTest::keyClick(f.tree(), Qt::Key_Return);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("画像は登録されておりません。")});
    }

    // A root without an individual code (a row whose code was never typed) has no picture to look up.
    void nodeWithoutCode()
    {
        msg::ScriptedMessageHandler messages;
        Line line(1);
        line.master.setCell(1, line.pos.wcod(), QString());
        Rect place;
        TFigureForm f(QStringLiteral("個体系統図"), line.figure({}), line.master, line.pos, place);
        f.show();
        f.tree()->setCurrentItem(f.tree()->topLevelItem(0));
        QCOMPARE(f.showPictureOfSelected(), -1);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("個体コードが未登録です。")});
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

        // The pair marked on the row numbers: a Ctrl-click and a plain click, in either order; the female
        // marked first, as the rows are sorted by their sex. A click on a data cell clears both marks.
        const QString crossed =
            QStringLiteral("オスが1代前、メスが1代前でクロスしました。\r系統図による詳細をプレビューします。");
        const int female = rowOf(form, QStringLiteral("BB1-14"));
        const int male = rowOf(form, QStringLiteral("BB1-13"));
        for (bool ctrlFirst : {true, false}) {
            clickRowNumber(form, 2, {});
            QCOMPARE(form.enColLine, -1);
            clickRowNumber(form, female, ctrlFirst ? Qt::ControlModifier : Qt::NoModifier);
            clickRowNumber(form, male, ctrlFirst ? Qt::NoModifier : Qt::ControlModifier);
            QCOMPARE(std::minmax(form.stColLine, form.enColLine), std::minmax(female, male));
            form.mNearCheckClick();
            QCOMPARE(messages.texts().last(), crossed);
            QTest::mouseClick(form.ExtGrid1->viewport(), Qt::LeftButton, {},
                              form.ExtGrid1->visualRect(form.ExtGrid1->model()->index(female - 1, 1)).center());
            QCOMPARE(form.stColLine, -1);
            QCOMPARE(form.enColLine, -1);
        }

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
