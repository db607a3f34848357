/*
 * Builds pedigree trees from the master table. ParentLinks indexes rows by code and by parent pair
 * code, and resolves a pair code into father and mother rows through a page source whose answers
 * it caches; its first error stops all later lookups. Walk grows a flat Tree from a root by
 * pushing tasks on a stack. figureTree, codeTree and lineageFigure wrap it for labelled figures
 * and for bare code trees.
 */
#include "model/lineage/lineage.h"

#include <QSet>

#include <utility>

namespace lineage {

QString badIndexWarning()
{
    return QStringLiteral("ペアリングIndexが異常です。インデックスを保存して下さい。");
}

ParentLinks::ParentLinks(const CellTable& master, const ColumnPositions& positions, PageSource pages)
    : m_master(master), m_positions(positions), m_pages(std::move(pages))
{
    // Hidden rows count too: the walk looks at every row of the table.
    for (int row = 1; row < master.rows(); ++row) {
        const QString code = codeOf(row);
        // When a code appears on several rows, the first row keeps it.
        if (!code.isEmpty() && !m_rowOfCode.contains(code))
            m_rowOfCode.insert(code, row);
        const QString parents = parentPairCodeOf(row);
        // Children are listed in row order under their parent pair code.
        if (!parents.isEmpty())
            m_childrenOf[parents].append(row);
    }
}

QString ParentLinks::cell(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_master.rows() || column >= m_master.columns())
        return {};
    return m_master.cell(row, column);
}

int ParentLinks::rowOf(const QString& code) const
{
    // Empty or unknown codes give -1.
    return code.isEmpty() ? -1 : m_rowOfCode.value(code, -1);
}

QList<int> ParentLinks::childrenOf(const QString& pairCode) const
{
    return pairCode.isEmpty() ? QList<int>() : m_childrenOf.value(pairCode);
}

ParentLinks::Parents ParentLinks::parentsOf(const QString& pairCode)
{
    Parents p;
    // Once an error is recorded, every later call returns no parents.
    if (pairCode.isEmpty() || !m_error.isEmpty())
        return p;
    auto cached = m_pageCache.constFind(pairCode);
    if (cached == m_pageCache.constEnd())
        cached = m_pageCache.insert(pairCode, m_pages ? m_pages(pairCode) : PageParents());
    const PageParents& page = *cached;
    if (!page.error.isEmpty()) {
        m_error = page.error;
        return p;
    }
    // The count rises on each lookup of such a page, cached ones included.
    if (page.indexLineBad)
        ++m_badIndexWarnings;
    // A parent code with no row gives -1 for that parent.
    p.father = rowOf(page.male);
    p.mother = rowOf(page.female);
    return p;
}

int Tree::add(int parent, const Node& node)
{
    Node n = node;
    n.parent = parent;
    // The root has depth 0; a parent index must already be in nodes.
    n.depth = parent >= 0 ? nodes[parent].depth + 1 : 0;
    nodes.append(n);
    return int(nodes.size()) - 1;
}

QList<int> Tree::childrenOf(int node) const
{
    QList<int> children;
    // Children are always added after their parent, so the scan begins after node.
    for (int i = node + 1; i < nodes.size(); ++i)
        if (nodes[i].parent == node)
            children.append(i);
    return children;
}

QString figureSubCode(const CellTable& master, const ColumnPositions& positions, int row, const LabelSettings& settings)
{
    QString text = QStringLiteral("(");
    for (int item = 0; item < int(settings.subItems.size()); ++item) {
        const QString& word = settings.subItems[size_t(item)];
        if (word.isEmpty())
            continue;
        // Column 0 is skipped, and every other column whose header contains the word adds a piece,
        // so one word can add several.
        for (int col = 1; col < master.columns(); ++col) {
            if (!master.cell(0, col).contains(word))
                continue;
            QString piece = row >= 0 && row < master.rows() ? master.cell(row, col) : QString();
            // Full-width spaces become two plain spaces so the trim removes them too.
            piece.replace(QStringLiteral("　"), QStringLiteral("  "));
            piece = piece.trimmed();
            if (col == positions.wymd())
                piece += QStringLiteral("生");
            else if (col == positions.whei())
                piece += settings.lengthUnit;
            else if (col == positions.wwe1() || col == positions.wwe2())
                piece += settings.weightUnit;
            // The separator goes before the pieces of every item except item 0.
            if (item != 0)
                text += QStringLiteral("、");
            text += piece;
        }
    }
    return text + u')';
}

QString nodeLabel(const CellTable& master, const ColumnPositions& positions, int row, const LabelSettings& settings)
{
    const int breed = positions.whin();
    // Without a valid breed column or row, the label is only the bracketed sub code.
    const QString name =
        breed >= 0 && breed < master.columns() && row >= 0 && row < master.rows() ? master.cell(row, breed) : QString();
    return name + figureSubCode(master, positions, row, settings);
}

namespace {

struct Walk
{
    ParentLinks& links;
    const LabelSettings* settings; // null: a code tree (bare codes)
    bool blood;
    Tree tree;
    QSet<QString> fatherSide; // pair codes expanded below a father
    QSet<QString> motherSide; // pair codes expanded below a mother

    Node nodeFor(int row, bool sibling) const
    {
        Node n;
        n.row = row;
        n.code = links.codeOf(row);
        n.label = settings ? nodeLabel(links.master(), links.positions(), row, *settings) : n.code;
        n.sibling = sibling;
        return n;
    }

    // Grows the tree below node from its parent pair code. Iterative, so that a long line of descent
    // cannot exhaust the stack: the father's whole line is grown before the mother is added.
    void grow(int node, const QString& pairCode)
    {
        struct Task
        {
            int node;
            QString pairCode; // expand: find the parents
            int row = -1;     // add: this parent of node
            bool father = false;
        };
        // A task with row -1 expands a pair code; any other adds that parent row under its node.
        QList<Task> stack{{node, pairCode}};
        // An error from the page source ends the walk, keeping the nodes added so far.
        while (!stack.isEmpty() && links.error().isEmpty()) {
            const Task task = stack.takeLast();
            if (task.row < 0) {
                const ParentLinks::Parents p = links.parentsOf(task.pairCode);
                // The stack is last-in-first-out, so pushing the mother first makes the father
                // come off it first.
                if (p.mother >= 0)
                    stack.append({task.node, QString(), p.mother, false});
                if (p.father >= 0)
                    stack.append({task.node, QString(), p.father, true});
                continue;
            }
            const QString own = links.parentPairCodeOf(task.row);
            // In blood-relation figures the parent's siblings, found through its own pair code,
            // are added under the same node before the parent, skipping empty codes and the
            // parent's own code.
            if (blood && settings && !own.isEmpty()) {
                const QString code = links.codeOf(task.row);
                for (int sib : links.childrenOf(own)) {
                    const QString sibCode = links.codeOf(sib);
                    if (!sibCode.isEmpty() && sibCode != code)
                        tree.add(task.node, nodeFor(sib, true));
                }
            }
            const int added = tree.add(task.node, nodeFor(task.row, false));
            // Each pair code is grown once per side, so an ancestor met again is shown but not
            // expanded, which also ends a loop in the data.
            QSet<QString>& visited = task.father ? fatherSide : motherSide;
            if (own.isEmpty() || visited.contains(own))
                continue;
            visited.insert(own);
            stack.append({added, own});
        }
    }
};

} // namespace

Tree figureTree(ParentLinks& links, const Node& root, const QString& parentPairCode, const LabelSettings& settings,
                bool bloodRelation)
{
    Walk walk{links, &settings, bloodRelation, {}, {}, {}};
    const int top = walk.tree.add(-1, root);
    if (!parentPairCode.isEmpty())
        walk.grow(top, parentPairCode);
    return std::move(walk.tree);
}

Tree figureTree(ParentLinks& links, int rootRow, const LabelSettings& settings, bool bloodRelation)
{
    Node root;
    root.row = rootRow;
    root.code = links.codeOf(rootRow);
    root.label = nodeLabel(links.master(), links.positions(), rootRow, settings);
    return figureTree(links, root, links.parentPairCodeOf(rootRow), settings, bloodRelation);
}

Tree codeTree(ParentLinks& links, const QString& code)
{
    Walk walk{links, nullptr, false, {}, {}, {}};
    Node root;
    root.code = code;
    root.label = code;
    // An unknown code gives the root row -1.
    root.row = links.rowOf(code);
    const int top = walk.tree.add(-1, root);
    const QString pairCode = links.parentPairCodeOf(root.row);
    if (!pairCode.isEmpty())
        walk.grow(top, pairCode);
    return std::move(walk.tree);
}

Figure lineageFigure(ParentLinks& links, int row, const LabelSettings& settings, bool bloodRelation,
                     bool ownSiblings)
{
    Figure figure;
    const QString pairCode = links.parentPairCodeOf(row);
    // Every other child of the same pair code becomes a one-node tree placed before the main tree.
    if (bloodRelation && ownSiblings) {
        for (int sib : links.childrenOf(pairCode)) {
            if (sib == row)
                continue;
            Tree leaf;
            leaf.add(-1, Node{links.codeOf(sib), nodeLabel(links.master(), links.positions(), sib, settings), sib, -1, 0,
                              true});
            figure.trees.append(leaf);
        }
    }
    figure.trees.append(figureTree(links, row, settings, bloodRelation));
    // The main tree comes last; parents count as found when it holds more than its root.
    figure.parentsFound = figure.trees.last().nodes.size() > 1;
    return figure;
}

QString noParentPairCodeMessage(const QString& rowText, const QString& header)
{
    return rowText + QStringLiteral("行目には「") + header + QStringLiteral("」が登録されていません。中止します。");
}

QString parentsNotFoundMessage(const QString& header)
{
    return QStringLiteral("見つかりませんでした。\r「") + header + QStringLiteral("」が正しいかどうか確認下さい。");
}

} // namespace lineage
