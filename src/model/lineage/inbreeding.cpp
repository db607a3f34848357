/*
 * Decides how closely a male and a female are related from their ancestries. findCrossing builds
 * both code trees through the shared ParentLinks and finds the matching code nearest on the male
 * side. resultText and kinship turn that crossing into a message or a degree. chooseMarkedPair and
 * markRow handle the two rows marked in the master before a check.
 */
#include "model/lineage/inbreeding.h"

#include <QHash>

namespace inbreeding {

bool isMale(const QString& sex)
{
    // A cell holding both a male and a female word counts as both.
    return sex.contains(QStringLiteral("♂")) || sex.contains(QStringLiteral("オス")) || sex.contains(QStringLiteral("雄"));
}

bool isFemale(const QString& sex)
{
    return sex.contains(QStringLiteral("♀")) || sex.contains(QStringLiteral("メス")) || sex.contains(QStringLiteral("雌"));
}

namespace {

constexpr int kNoCrossing = 20;

QString compareText(const QString& code, bool candidateMode)
{
    // In candidate mode "A1" and "A1PX" both compare as "A1PX"; otherwise codes compare unchanged.
    if (!candidateMode || code.endsWith(QStringLiteral("PX")))
        return code;
    return code + QStringLiteral("PX");
}

QString cellOf(const CellTable& master, int row, int column)
{
    // Rows or columns out of range, -1 included, read as empty.
    if (row < 0 || column < 0 || row >= master.rows() || column >= master.columns())
        return {};
    return master.cell(row, column);
}

} // namespace

Crossing findCrossing(lineage::ParentLinks& links, const QString& maleCode, const QString& femaleCode,
                      bool candidateMode)
{
    Crossing c;
    c.male = kNoCrossing; // a crossing this far back is never taken
    c.maleTree = lineage::codeTree(links, maleCode);
    c.femaleTree = lineage::codeTree(links, femaleCode);
    const QList<lineage::Node>& males = c.maleTree.nodes;
    const QList<lineage::Node>& females = c.femaleTree.nodes;

    // The first female node of each compare text: the inner loop of the search, done once.
    QHash<QString, int> firstFemale;
    // Only the lowest node index per compare text is kept, so a code met several times in the
    // female tree always matches its first node.
    for (int l = 0; l < females.size(); ++l) {
        const QString text = compareText(females[l].code, candidateMode);
        if (!firstFemale.contains(text))
            firstFemale.insert(text, l);
        c.femaleDepth = qMax(c.femaleDepth, females[l].depth + 1);
    }
    for (int l = 0; l < females.size(); ++l)
        c.spList.append(QStringLiteral("dumy"));

    // Male nodes are scanned in node order, and only a strictly smaller generation replaces the
    // crossing, so among equally near matches the first male node wins. Example: a match at male
    // depth 2 and female depth 1 gives male 2, female 1.
    for (int k = 0; k < males.size(); ++k) {
        const int a = males[k].depth + 1;
        c.maleDepth = qMax(c.maleDepth, a);
        bool chose = false;
        const auto match = firstFemale.constFind(compareText(males[k].code, candidateMode));
        // Only a nearer male-side generation replaces a crossing found before.
        if (match != firstFemale.constEnd() && a - 1 < c.male) {
            // Resetting both lists clears the marks of a farther crossing found earlier; the
            // current male node is appended afterwards, so maList ends with one entry per male
            // node.
            for (QString& s : c.spList)
                s = QStringLiteral("dumy");
            for (QString& s : c.maList)
                s = QStringLiteral("dumy");
            c.male = a - 1;
            c.female = females[*match].depth;
            c.spList[*match] = females[*match].code;
            c.found = true;
            chose = true;
        }
        c.maList.append(chose ? males[k].code : QStringLiteral("dumy"));
    }
    return c;
}

QString resultText(const Crossing& crossing)
{
    if (!crossing.found)
        return QStringLiteral("オス：%1代、メス：%2代まで探索。近親交配は有りません。")
            .arg(crossing.maleDepth)
            .arg(crossing.femaleDepth);
    if (crossing.male == 0 && crossing.female == 0)
        return QStringLiteral("兄妹ペアです。");
    return QStringLiteral("オスが%1代前、メスが%2代前でクロスしました。").arg(crossing.male).arg(crossing.female);
}

QString previewLine()
{
    return QStringLiteral("系統図による詳細をプレビューします。");
}

Kinship kinship(const Crossing& crossing, const QString& allowedDegree)
{
    Kinship k;
    if (!crossing.found)
        return k;
    // Example: male 2 and female 1 give degree 3.
    k.degree = crossing.male + crossing.female;
    bool ok = false;
    int allowed = allowedDegree.trimmed().toInt(&ok);
    if (!ok)
        allowed = 0;
    // Allowed "2" with degree 3 gives not related; "5", empty text or anything not a number gives
    // related. Without a crossing the result stays degree 0, not related.
    k.related = !(allowed > 0 && allowed < k.degree);
    return k;
}

MarkedPair chooseMarkedPair(const CellTable& master, const ColumnPositions& positions, int stColLine, int enColLine)
{
    MarkedPair p;
    if (stColLine == -1 || enColLine == -1) {
        p.refusal = QStringLiteral("チェックするオス・メスが指定されておりません。先にオス・メスを指定してから「ペア近親交配度チェック」を行って下さい。\r"
                                   "【指定手段】Ctrlキーを押したまま画面左の行番号をマウスクリックします。");
        return p;
    }
    const int code = positions.wcod();
    const int sex = positions.wsex();
    // The lower row is read first, so when both rows have the same sex, the higher row's code is
    // kept.
    for (int row : {qMin(stColLine, enColLine), qMax(stColLine, enColLine)}) {
        const QString s = cellOf(master, row, sex);
        if (isMale(s))
            p.male = cellOf(master, row, code);
        if (isFemale(s))
            p.female = cellOf(master, row, code);
    }
    if (p.male.isEmpty() || p.female.isEmpty()) {
        p.warning = QStringLiteral("指定行の性別が曖昧な為、誤った結果となる場合があります。");
        const QString first = cellOf(master, stColLine, code);
        const QString second = cellOf(master, enColLine, code);
        // The first marked row, or the second when the first is already the other side.
        if (p.male.isEmpty())
            p.male = first == p.female ? second : first;
        if (p.female.isEmpty())
            p.female = first == p.male ? second : first;
    }
    return p;
}

void markRow(int& stColLine, int& enColLine, int row, bool ctrl)
{
    // A plain click replaces the first row and leaves the second unchanged.
    if (!ctrl) {
        stColLine = row;
        return;
    }
    enColLine = row;
    if (stColLine == -1)
        stColLine = row;
}

} // namespace inbreeding
