#pragma once

#include "model/core/data_root.h"
#include "model/core/settings_files.h"
#include "model/core/text_file.h"
#include "model/grid/cell_table.h"
#include "model/master/master_file.h"

#include <QDir>
#include <QStringList>

// Five generations of Bengalese finches in 鳥類 / フィンチ / 十姉妹 of a copy of the finch root: the master,
// Pair.idx (default columns) and one page per pair.
//
//   BB1-1 x BB1-2 (BBP1-1) → BB1-5 ♂, BB1-6 ♀        BB1-3 x BB1-4 (BBP1-2) → BB1-7 ♂, BB1-8 ♀
//   BB1-5 x BB1-8 (BBP1-3) → BB1-9 ♂, BB1-10 ♀       BB1-7 x BB1-6 (BBP1-4) → BB1-11 ♂, BB1-12 ♀
//   BB1-9 x BB1-12 (BBP1-5, cousins) → BB1-13 ♂, BB1-14 ♀
//   BB1-13 x BB1-14 (BBP1-6, full siblings) → BB1-15 ♂, BB1-16 ♀
namespace pedigree {

inline const ClassNames& finches()
{
    static const ClassNames names{QStringLiteral("鳥類"), QStringLiteral("フィンチ"), QStringLiteral("十姉妹")};
    return names;
}

struct Pair
{
    int page;
    int male;
    int female;
};

inline QList<Pair> pairs()
{
    return {{1, 1, 2}, {2, 3, 4}, {3, 5, 8}, {4, 7, 6}, {5, 9, 12}, {6, 13, 14}};
}

inline QString code(int n)
{
    return QStringLiteral("BB1-%1").arg(n);
}

inline QString pairCode(int page)
{
    return QStringLiteral("BBP1-%1").arg(page);
}

// A page file of the current level with the pair's slots and no broods.
inline QStringList pageLines(const Pair& p)
{
    QStringList lines{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("No,")};
    for (int slot = 1; slot <= 25; ++slot)
        lines.append(QStringLiteral("pLabel%1").arg(slot));
    QStringList texts(25);
    texts[0] = QStringLiteral("ペア%1").arg(p.page);
    texts[1] = pairCode(p.page);
    texts[2] = QStringLiteral("十姉妹");
    texts[3] = code(p.male);
    texts[4] = QStringLiteral("十姉妹");
    texts[5] = code(p.female);
    texts[6] = QStringLiteral("2024.01.0%1").arg(p.page);
    lines += texts;
    lines << QString() << QString() << QString();
    return lines;
}

// Writes the master, one page per pair with Pair.idx, and the label sub-items; false when a file could not
// be written.
inline bool writeClass(const QString& dataRoot, const CellTable& master, const QList<Pair>& pairList,
                       const QStringList& subItems)
{
    const DataRoot root(dataRoot);
    if (!writeMasterFile(root.masterFile(finches()), master).isEmpty())
        return false;

    QDir().mkpath(root.pairingFolder(finches()));
    QStringList index{QStringLiteral(" No,   ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,")};
    for (const Pair& p : pairList) {
        index.append(QStringLiteral("%1,ペア%1,%2,2024.01.0%1,,,").arg(p.page).arg(pairCode(p.page)));
        if (!text_file::writeLines(root.pageFile(finches(), pairCode(p.page)), pageLines(p)))
            return false;
    }
    if (!text_file::writeLines(root.pairIndex(finches()), index))
        return false;

    PetComSettings pet;
    pet.bigClassName = finches().big;
    pet.midClassName = finches().mid;
    SubComSettings sub;
    if (!readSubCom(dataRoot, pet, sub).isEmpty())
        return false;
    for (int i = 0; i < subItems.size() && i < int(sub.figureSubItems.size()); ++i)
        sub.figureSubItems[size_t(i)] = subItems[i];
    return writeSubCom(dataRoot, pet, sub).isEmpty();
}

// Writes the pedigree; false when a file could not be written. subItems become the label sub-items.
inline bool write(const QString& dataRoot, const QStringList& subItems = {QStringLiteral("個体コード")})
{
    const ColumnDefs columns = buildDefaultColumns(96);
    const ColumnPositions pos = findColumnPositions(columns);
    CellTable master;
    master.reset({}, int(columns.size()));
    master.setRowCount(17);
    for (int c = 0; c < columns.size(); ++c)
        master.setCell(0, c, columns[c].caption);
    for (int n = 1; n <= 16; ++n) {
        master.setCell(n, 0, QString::number(n));
        master.setCell(n, pos.whin(), QStringLiteral("十姉妹"));
        master.setCell(n, pos.wcod(), code(n));
        const bool female = n % 2 == 0;
        master.setCell(n, pos.wsex(), female ? QStringLiteral("メス") : QStringLiteral("オス"));
        master.setCell(n, pos.of(QStringLiteral("wnar")), QString::number(n));
    }
    for (const Pair& p : pairs()) {
        master.setCell(p.male, pos.wmco(), pairCode(p.page));
        master.setCell(p.female, pos.wmco(), pairCode(p.page));
        const int firstChild = 5 + 2 * (p.page - 1);
        for (int child = firstChild; child <= firstChild + 1 && child <= 16; ++child)
            master.setCell(child, pos.wpco(), pairCode(p.page));
    }
    return writeClass(dataRoot, master, pairs(), subItems);
}

// A line of descent of the given number of generations: BB1-k (k from 2 on) is the son of BB1-(k-1) by
// the page k, whose female is not in the master.
inline bool writeChain(const QString& dataRoot, int generations)
{
    const ColumnDefs columns = buildDefaultColumns(96);
    const ColumnPositions pos = findColumnPositions(columns);
    CellTable master;
    master.reset({}, int(columns.size()));
    master.setRowCount(generations + 1);
    for (int c = 0; c < columns.size(); ++c)
        master.setCell(0, c, columns[c].caption);
    QList<Pair> line;
    for (int n = 1; n <= generations; ++n) {
        master.setCell(n, 0, QString::number(n));
        master.setCell(n, pos.whin(), QStringLiteral("十姉妹"));
        master.setCell(n, pos.wcod(), code(n));
        master.setCell(n, pos.wsex(), QStringLiteral("オス"));
        if (n > 1) {
            master.setCell(n, pos.wpco(), pairCode(n));
            line.append({n, n - 1, 0});
        }
    }
    return writeClass(dataRoot, master, line, {QStringLiteral("個体コード")});
}

} // namespace pedigree
