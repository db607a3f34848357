#pragma once

#include "model/grid/cell_table.h"
#include "model/master/master_file.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// Parents and ancestor trees. The master has no father or mother columns: an individual's row holds the
// pair code of the pairing that produced it (its parent pair code), and that pairing's page names the
// male and the female.
namespace lineage {

// What a pairing page says about its pair.
struct PageParents
{
    QString male;
    QString female;
    QString dissolved;      // the dissolution date; empty while the pair is together
    bool indexLineBad = false; // the index line of the pair code has no valid row number (the page is still used)
    QString error;          // a file that exists but cannot be read: the command ends with this message
};

// The page of a pair code: empty codes when the pair code is unknown, its page missing or unreadable as
// a number. Implementations read Pair.idx and each page file at most once per command.
using PageSource = std::function<PageParents(const QString& pairCode)>;

// The master rows of the individuals and their parents, for one command: codes are looked up in a map
// built once (the first row of a code wins), and each pair code is asked of the page source once.
class ParentLinks
{
public:
    ParentLinks(const CellTable& master, const ColumnPositions& positions, PageSource pages);

    struct Parents
    {
        int father = -1; // master rows; -1 when not found
        int mother = -1;
    };
    // The rows of the father and the mother named by the page of pairCode.
    Parents parentsOf(const QString& pairCode);
    // The first master row with this individual code, -1 when none.
    int rowOf(const QString& code) const;
    // Rows (other than the individual's own code) whose parent pair code is pairCode, in row order.
    QList<int> childrenOf(const QString& pairCode) const;

    const CellTable& master() const { return m_master; }
    const ColumnPositions& positions() const { return m_positions; }
    QString cell(int row, int column) const;
    QString codeOf(int row) const { return cell(row, m_positions.wcod()); }
    QString parentPairCodeOf(int row) const { return cell(row, m_positions.wpco()); }

    // "ペアリングIndexが異常です。インデックスを保存して下さい。" once for every lookup that met such a line.
    int badIndexWarnings() const { return m_badIndexWarnings; }
    // The first read error met; the command stops and shows it.
    const QString& error() const { return m_error; }

private:
    const CellTable& m_master;
    ColumnPositions m_positions;
    PageSource m_pages;
    QHash<QString, int> m_rowOfCode;
    QHash<QString, QList<int>> m_childrenOf;
    QHash<QString, PageParents> m_pageCache;
    int m_badIndexWarnings = 0;
    QString m_error;
};

QString badIndexWarning();

// A tree in node order: every node is added after its parent, children in their order, so the order of
// the list is the pre-order of the tree. nodes[0] is the root.
struct Node
{
    QString code;
    QString label;
    int row = -1;    // master row, -1 when not in the master
    int parent = -1; // index of the parent node
    int depth = 0;   // generation: the root 0, its parents 1 ...
    bool sibling = false; // a full sibling of a parent (blood-relation figure)
};

struct Tree
{
    QList<Node> nodes;
    int add(int parent, const Node& node);
    QList<int> childrenOf(int node) const;
};

// What labels show after the breed name: the header words of the mid class settings and the units.
struct LabelSettings
{
    std::array<QString, 7> subItems;
    QString lengthUnit = QStringLiteral("cm");
    QString weightUnit = QStringLiteral("g");
};

// "(" the cells of the columns whose headers contain the sub-item words, ")" (the label suffix).
QString figureSubCode(const CellTable& master, const ColumnPositions& positions, int row, const LabelSettings& settings);
// The breed name and the suffix.
QString nodeLabel(const CellTable& master, const ColumnPositions& positions, int row, const LabelSettings& settings);

// Grows a labelled tree: root is the individual's row. bloodRelation adds the full siblings of each parent
// before it. Returns the tree; links.error() tells whether a file could not be read.
Tree figureTree(ParentLinks& links, int rootRow, const LabelSettings& settings, bool bloodRelation);
// The same with a root given by its label and parent pair code (a row not in the master, a row copied into
// a list).
Tree figureTree(ParentLinks& links, const Node& root, const QString& parentPairCode, const LabelSettings& settings,
                bool bloodRelation);

// Grows a code tree: nodes labelled with their bare codes, no siblings. The root is code; its parents are
// those of the first master row with that code.
Tree codeTree(ParentLinks& links, const QString& code);

// The lineage figure of a master row: its tree, and in the blood-relation figure with ownSiblings its full
// siblings (rows with the same parent pair code, in row order) as top-level nodes before it.
struct Figure
{
    QList<Tree> trees;        // the top-level nodes in order, each with what grows below it
    bool parentsFound = false; // a parent of the individual was found
};
Figure lineageFigure(ParentLinks& links, int row, const LabelSettings& settings, bool bloodRelation,
                     bool ownSiblings);

// The row has no parent pair code: rowText is its number text, header that of the parent pair code column.
QString noParentPairCodeMessage(const QString& rowText, const QString& header);
// No parent of the row was found.
QString parentsNotFoundMessage(const QString& header);

} // namespace lineage
