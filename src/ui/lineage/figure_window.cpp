/*
 * Builds the lineage figure dialog: a menu and tool bar whose print actions start disabled, and a
 * one-column tree filled from each tree of the figure, every item carrying its node's code as item
 * data. The window takes its place from the referenced rectangle when that has a width, and writes
 * its place back there on every close. The first show expands every node and makes the first
 * top-level item current. Enter in the tree, or a right or middle button release over it, looks
 * the current item's code up in the master table and passes the matching row to showPicture.
 */
#include "ui/lineage/figure_window.h"

#include "model/core/message.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Items are made in node order and found by position, so a node's parent index must name an
// earlier node; a negative parent makes a top-level item.
void addTree(QTreeWidget* view, const lineage::Tree& tree)
{
    QList<QTreeWidgetItem*> items;
    for (const lineage::Node& node : tree.nodes) {
        QTreeWidgetItem* item = node.parent < 0 ? new QTreeWidgetItem(view) : new QTreeWidgetItem(items[node.parent]);
        item->setText(0, node.label);
        // The label shows what the settings choose after the breed: the picture is found by the code.
        item->setData(0, Qt::UserRole, node.code);
        items.append(item);
    }
}

void expandAll(QTreeWidgetItem* item)
{
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i)
        expandAll(item->child(i));
}

} // namespace

TFigureForm::TFigureForm(const QString& caption, const lineage::Figure& figure, const CellTable& master,
                         const ColumnPositions& positions, Rect& treeWindow, QWidget* parent)
    : QDialog(parent), m_master(master), m_positions(positions), m_treeWindow(treeWindow)
{
    setObjectName(QStringLiteral("FigureForm"));
    setWindowTitle(caption);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* menus = new QMenuBar(this);
    layout->setMenuBar(menus);
    QMenu* file = menus->addMenu(QStringLiteral("ファイル(&F)"));
    preview = file->addAction(QStringLiteral("印刷プレビュー"));
    print = file->addAction(QStringLiteral("印刷(&P)"));
    printSetup = file->addAction(QStringLiteral("印刷用紙の設定"));
    file->addSeparator();
    exitAction = file->addAction(QStringLiteral("終了(&X)"));
    // Printing comes with the print window.
    for (QAction* a : {preview, print, printSetup})
        a->setEnabled(false);
    // Exit goes through reject and so through done, which stores the window's place.
    connect(exitAction, &QAction::triggered, this, &QDialog::reject);
    auto* tools = new QToolBar(this);
    tools->addAction(preview);
    tools->addAction(print);
    layout->addWidget(tools);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    // The column is as wide as its deepest, longest label: no generation is cut short, and the view
    // scrolls sideways to the oldest.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setResizeContentsPrecision(-1); // every node, not only those near the top
    m_tree->setTextElideMode(Qt::ElideNone);
    m_tree->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Keys reach the tree itself, but mouse events arrive at its viewport, so both are watched.
    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
    layout->addWidget(m_tree);
    for (const lineage::Tree& t : figure.trees)
        addTree(m_tree, t);

    // A stored width of zero or less means no place was kept yet.
    if (treeWindow.width > 0)
        setGeometry(treeWindow.left, treeWindow.top, treeWindow.width, treeWindow.height);
    else
        resize(480, 600);
}

void TFigureForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show expands; later shows keep what the user has collapsed.
    if (m_shown)
        return;
    m_shown = true;
    // Every top-level node opens with all below it: the own siblings that come first are leaves, and the
    // individual's tree after them must not stay closed.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        expandAll(m_tree->topLevelItem(i));
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

void TFigureForm::done(int result)
{
    const QRect g = geometry();
    // The rectangle is a reference into the caller's settings, so the place survives this dialog.
    m_treeWindow = Rect{g.left(), g.top(), g.width(), g.height()};
    QDialog::done(result);
}

// For example "ア(A12、雄)": the "(" is at 1 and "、" at 5, giving mid(2, 3) = "A12"; "B(7)" gives
// "7"; no "(" or no closing mark gives an empty string.
QString TFigureForm::codeInLabel(const QString& label)
{
    const qsizetype open = label.indexOf(u'(');
    if (open < 0)
        return {};
    qsizetype end = label.indexOf(QStringLiteral("、"), open + 1);
    if (end < 0)
        end = label.indexOf(u')', open + 1);
    if (end < 0)
        return {};
    return label.mid(open + 1, end - open - 1);
}

int TFigureForm::showPictureOfSelected()
{
    const int image = m_positions.wimg();
    QTreeWidgetItem* item = m_tree->currentItem();
    // Without an image column there is nothing to look up, so no message is shown either.
    if (image < 0 || !item)
        return -1;
    const QString code = item->data(0, Qt::UserRole).toString();
    if (code.isEmpty()) {
        msg::showMessage(QStringLiteral("個体コードが未登録です。"), msg::Information, msg::Ok, msg::DefOk);
        return -1;
    }
    const int codeColumn = m_positions.wcod();
    // Data rows start at 1; a negative code column skips the search and returns -1 silently. Only
    // the first row with the code counts.
    for (int row = 1; row < m_master.rows() && codeColumn >= 0; ++row) {
        if (m_master.cell(row, codeColumn) != code)
            continue;
        if (m_master.cell(row, image).isEmpty()) {
            msg::showMessage(QStringLiteral("画像は登録されておりません。"), msg::Information, msg::Ok, msg::DefOk);
            return -1;
        }
        // The row is returned even when no showPicture is set.
        if (showPicture)
            showPicture(row);
        return row;
    }
    return -1;
}

bool TFigureForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            showPictureOfSelected();
            // Returning true keeps the key from going on to the tree or the dialog.
            return true;
        }
    }
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton || mouse->button() == Qt::MiddleButton) {
            // The item under the pointer becomes current first; a click on empty space keeps the
            // previous current item.
            if (QTreeWidgetItem* item = m_tree->itemAt(mouse->position().toPoint()))
                m_tree->setCurrentItem(item);
            showPictureOfSelected();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
