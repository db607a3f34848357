/*
 * Finds the image cells of one or two parents' master rows, turns each into a local file path and
 * checks that the file exists. A named file that is missing is reported with a message.
 * parentPictures and fullPicture both use imageCells for the lookup and pictureFile for the path.
 * placePictures works on rectangles alone and moves page pictures off the captions and boxes
 * already shown.
 */
#include "model/pairing/pair_pictures.h"

#include "model/core/file_utils.h"
#include "model/master/open_class.h"

#include <QFileInfo>

#include <algorithm>

namespace pairing {

namespace {

// Gives the caption of the master's image column for the missing-file messages. It is empty when
// the image column is negative or past the known columns.
QString imageTitle(const OpenClass& c)
{
    const int column = c.positions.wimg();
    return column >= 0 && column < c.columns.size() ? c.columns[column].caption : QString();
}

// The image cells of the rows with these codes (the first row of a code wins), in one pass.
std::pair<QString, QString> imageCells(const OpenClass& c, const QString& first, const QString& second)
{
    // With no code column the loop never runs, so both cells stay empty. Row 0 is never searched.
    const int code = c.positions.wcod();
    const int image = c.positions.wimg();
    QString a;
    QString b;
    // An empty code counts as already found. A one-code lookup (fullPicture passes an empty
    // second) therefore stops at its first match instead of scanning every row.
    bool foundA = first.isEmpty();
    bool foundB = second.isEmpty();
    for (int r = 1; r < c.master.rows() && code >= 0 && !(foundA && foundB); ++r) {
        const QString k = c.master.cell(r, code);
        if (!foundA && k == first) {
            a = c.master.cell(r, image);
            foundA = true;
        }
        if (!foundB && k == second) {
            b = c.master.cell(r, image);
            foundB = true;
        }
    }
    return {a, b};
}

bool isFile(const QString& path)
{
    // An empty path is never a file, so QFileInfo is not asked about it.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

QString pictureFile(const OpenClass& c, const QString& stored)
{
    // A cell of only blanks counts as empty and gives no path.
    const QString cell = stored.trimmed();
    if (cell.isEmpty())
        return {};
    return file_utils::resolvePath(c.root.localPath(cell));
}

ParentPictures parentPictures(const OpenClass& c, const QString& maleCode, const QString& femaleCode)
{
    ParentPictures p;
    // A pairUseImages of zero turns pictures off. A negative image column leaves nothing to read.
    if (c.sub.pairUseImages == 0 || c.positions.wimg() < 0)
        return p;
    const auto [maleCell, femaleCell] = imageCells(c, maleCode, femaleCode);
    const QString tail =
        QStringLiteral("セルを確認下さい。") + u'\r' +
        QStringLiteral(
            "また、画像が無い場合は「ペアリング記録．．．設定．．．画像を使う」のチェックをはずして下さい。");
    // The male goes first. If his file is missing the function returns at once with the message,
    // and the female's picture is not looked at even when it exists.
    for (const bool male : {true, false}) {
        const QString& cell = male ? maleCell : femaleCell;
        const QString file = pictureFile(c, cell);
        if (file.isEmpty())
            continue;
        // A side is set only to a file that exists. An empty cell leaves its side empty and adds
        // no message.
        if (!isFile(file)) {
            p.message = cell +
                        (male ? QStringLiteral("のオス画像が見つかりません。個体マスターの")
                              : QStringLiteral("のメス画像が見つかりません。個体マスターの")) +
                        imageTitle(c) + tail;
            return p;
        }
        (male ? p.male : p.female) = file;
    }
    return p;
}

FullPicture fullPicture(const OpenClass& c, const QString& code)
{
    FullPicture f;
    if (code.isEmpty() || c.positions.wimg() < 0)
        return f;
    const QString cell = imageCells(c, code, {}).first;
    f.path = pictureFile(c, cell);
    // A named but missing file clears the path, so the caller shows nothing and shows the message
    // instead.
    if (!f.path.isEmpty() && !isFile(f.path)) {
        f.path.clear();
        f.message = cell + QStringLiteral("は見つかりませんでした。「") + imageTitle(c) +
                    QStringLiteral("」セルを確認して下さい。");
    }
    return f;
}

QList<QRect> placePictures(const QList<QRect>& occupied, const QList<QRect>& pictures)
{
    QRect used;
    for (const QRect& r : occupied)
        used |= r;
    // Moved pictures start 21 units right of the union of the occupied rectangles, or at 0 when
    // nothing is occupied. For example, a union with right() 300 gives a first left edge of 321.
    int nextLeft = used.isNull() ? 0 : used.right() + 21;
    QList<QRect> placed;
    for (QRect p : pictures) {
        // A picture moves only when it meets one of the occupied rectangles themselves, not just
        // the gaps of their union. Its top and size stay.
        const bool covers = std::any_of(occupied.begin(), occupied.end(), [&p](const QRect& r) { return r.intersects(p); });
        if (covers)
            p.moveLeft(nextLeft);
        // Every picture, moved or not, pushes the next free edge to 11 past its right side, which
        // puts moved pictures side by side. A picture moved to 321 with width 100 has right() 420,
        // so the next one starts at 431.
        nextLeft = qMax(nextLeft, p.right() + 11);
        placed.append(p);
    }
    return placed;
}

} // namespace pairing
