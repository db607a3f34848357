#include "model/master/short_codes.h"

#include "model/core/file_utils.h"
#include "model/core/line_codec.h"
#include "model/core/safe_write.h"
#include "model/core/text_file.h"
#include "model/master/class_registration.h"
#include "model/master/master_file.h"
#include "model/master/open_class.h"
#include "model/pairing/pair_code.h"
#include "model/pairing/pair_store.h"

#include <QFileInfo>

#include <functional>

namespace short_codes {
namespace {

// A pair code made under a four-letter mid-class code: its first four characters are letters and the
// "-" stands beyond position 6.
bool isLongPairCode(const QString& code)
{
    return pair_code::shortenedPairCode(code) != code;
}

QString unreadable(const QString& what, const QString& path, const QString& error)
{
    return what + QStringLiteral("（") + path + QStringLiteral("）が読み込めません。\r") + error;
}

// The lines of a list file, empty when there is none; false with the message when it is there but
// cannot be read.
bool readList(const QString& path, const QString& what, QStringList& lines, QString& error)
{
    lines.clear();
    if (!file_utils::exists(path))
        return true;
    const text_file::ReadResult read = text_file::readLines(path);
    if (!read.ok) {
        error = unreadable(what, file_utils::resolvePath(path), read.error);
        return false;
    }
    lines = read.lines;
    return true;
}

// Replaces cell `column` of every line by convert(cell); lines that do not change keep their text.
bool convertListColumn(QStringList& lines, int column, const std::function<QString(const QString&)>& convert,
                       const std::function<bool(const QStringList&)>& applies = {})
{
    bool changed = false;
    for (QString& line : lines) {
        QStringList cells = line_codec::splitCells(line);
        if (cells.size() <= column || (applies && !applies(cells)))
            continue;
        const QString after = convert(cells[column]);
        if (after == cells[column])
            continue;
        cells[column] = after;
        line = line_codec::joinCells(cells);
        changed = true;
    }
    return changed;
}

} // namespace

QString shortenedClassCode(const QString& code)
{
    qsizetype digit = -1;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code[i] >= u'0' && code[i] <= u'9') {
            digit = i;
            break;
        }
    }
    if (digit != 4)
        return code;
    return code.left(1) + code.mid(3, 10);
}

QString shortenedMidCode(const QString& code)
{
    if (code.size() <= 2)
        return code;
    return code.left(1) + code.right(1);
}

bool shortenMasterCodes(CellTable& master, const ColumnPositions& positions)
{
    bool changed = false;
    auto shorten = [&](int row, int col, QString (*rule)(const QString&)) {
        if (col < 1 || col >= master.columns())
            return;
        const QString before = master.cell(row, col);
        const QString after = rule(before);
        if (after != before) {
            master.setCell(row, col, after);
            changed = true;
        }
    };
    for (int r = 1; r < master.rows(); ++r) {
        shorten(r, positions.wcod(), &pair_code::shortenedIndividualCode);
        shorten(r, positions.wpco(), &pair_code::shortenedPairCode);
        shorten(r, positions.wmco(), &pair_code::shortenedPairCode);
    }
    return changed;
}

QString question(const QString& smallName)
{
    return QStringLiteral("「") + smallName +
           QStringLiteral("」のコード（アルファベット部）を「BRDA→BA」のように２文字短くします。\r"
                          "従来のコードで問題無い方は「キャンセル」して下さい。");
}

QString doneMessage(const QString& smallName)
{
    return QStringLiteral("「") + smallName + QStringLiteral("」単コード変更は完了しました。");
}

Check check(const OpenClass& c)
{
    Check out;
    if (!c.isOpen) {
        out.refusal =
            QStringLiteral("小分類ファイルが有りません。［登録．．．繁殖種類（小分類）の登録］を行って下さい。");
        return out;
    }
    // Pages of an older level are read in another layout: they are brought up to date first.
    if (flagAt(c.min.minFlags, flag_pos::pairDataLevel) < u'3') {
        out.refusal = QStringLiteral("先にペアリング記録にてデータ変換を実行して下さい。");
        return out;
    }
    pairing::PairIndex index;
    const pairing::IndexLoad load = pairing::loadPairIndex(c, index);
    if (!load.error.isEmpty()) {
        out.refusal = load.error;
        return out;
    }
    // A pair code the conversion leaves as it is tells a converted class: one whose "-" stands before
    // position 7, and also one with a file number of three digits ("BBP100-3").
    for (int row = 1; row < index.table.rows(); ++row) {
        const QString code = index.pairCode(row);
        if (code.contains(u'-') && !isLongPairCode(code)) {
            out.refusal = QStringLiteral("単コード変更は完了しています。");
            out.done = true;
            return out;
        }
    }
    return out;
}

Result convert(OpenClass& c, class_registration::MidClassRegistration& mid)
{
    Result out;
    auto fail = [&out](const QString& message) {
        out.ok = false;
        out.messages.append(message);
        return out;
    };
    if (const Check ch = check(c); !ch.refusal.isEmpty())
        return fail(ch.refusal);
    if (c.readOnly() || c.masterUnreadable || c.columnsUnreadable)
        return fail(QStringLiteral("個体マスターファイルの保存に失敗しました。") +
                    (c.columnsUnreadable ? u'\r' + c.columnReadError : QString()));
    if (!mid.loadError.isEmpty())
        return fail(mid.loadError);

    // Everything is read before anything is written.
    pairing::PairIndex index;
    if (const pairing::IndexLoad load = pairing::loadPairIndex(c, index); !load.error.isEmpty())
        return fail(load.error);
    QString error;
    const QString classIndexPath = c.classIndexPath();
    QStringList classIndex;
    if (!readList(classIndexPath, QStringLiteral("小分類ファイル"), classIndex, error))
        return fail(error);
    const QString kindPath = mid.kindFilePath();
    QStringList kind;
    if (!readList(kindPath, QStringLiteral("中分類ファイル"), kind, error))
        return fail(error);
    QString masterPath = c.storedMasterPath();
    if (masterPath.isEmpty() || !file_utils::exists(masterPath))
        masterPath = c.root.masterFile(c.names());
    CellTable master;
    bool masterFound = false;
    if (file_utils::exists(masterPath)) {
        const MasterLoad load = loadMaster(masterPath, c.columns, c.min.dateMode, master);
        if (!load.error.isEmpty())
            return fail(load.error);
        masterFound = load.found;
    }

    // The pages lie under the names the index gives them: the mid-class code they were made with,
    // which is no longer the kind file's when another small class of the mid class was converted first.
    QString oldMid = c.midClassCode();
    for (int row = 1; row < index.table.rows(); ++row) {
        if (isLongPairCode(index.pairCode(row))) {
            oldMid = index.pairCode(row).left(4);
            break;
        }
    }

    // 1. The pages, each written under its new name before the old file goes.
    const pairing::Conversion pages = pairing::convertShortCodes(c, index, oldMid);
    out.messages += pages.messages;
    if (pages.failed) {
        out.ok = false;
        return out;
    }

    // 2. The master file, then the rows in memory.
    if (masterFound && shortenMasterCodes(master, c.positions)) {
        if (const QString e = writeMasterFile(masterPath, master); !e.isEmpty())
            return fail(QStringLiteral("個体マスターファイルの保存に失敗しました。\r") + e);
    }
    shortenMasterCodes(c.master, c.positions);

    // 3. The class index, the kind file and Pair.idx, as one.
    QList<std::pair<QString, QByteArray>> files;
    auto add = [&](const QString& path, const QStringList& lines) {
        QByteArray bytes;
        if (!text_file::encodeLines(lines, bytes, &error))
            return false;
        files.append({file_utils::resolvePath(path), bytes});
        return true;
    };
    if (convertListColumn(classIndex, 2, &shortenedClassCode) && !add(classIndexPath, classIndex))
        return fail(error);
    QString newMid;
    const QString openMid = c.pet.midClassName;
    if (convertListColumn(
            kind, 2, &shortenedMidCode,
            [&openMid](const QStringList& cells) { return cells.value(1) == openMid && cells.value(2).size() > 2; }) &&
        !add(kindPath, kind))
        return fail(error);
    for (const QString& line : std::as_const(kind)) {
        const QStringList cells = line_codec::splitCells(line);
        if (cells.value(1) == openMid)
            newMid = cells.value(2);
    }
    const int codeColumn = index.column(QStringLiteral("wcod"));
    bool indexChanged = false;
    for (int row = 1; codeColumn >= 0 && row < index.table.rows(); ++row) {
        const QString after = pair_code::shortenedPairCode(index.pairCode(row));
        if (after != index.pairCode(row)) {
            index.table.setCell(row, codeColumn, after);
            indexChanged = true;
        }
    }
    if (indexChanged && !add(pairing::pairIndexPath(c), index.lines()))
        return fail(error);
    if (!files.isEmpty()) {
        if (const safe_write::Result w = safe_write::writeFiles(files); !w)
            return fail(
                QStringLiteral("中分類データ保存に失敗しました。マシンを再起動してからもう一度トライして下さい。\r") +
                w.error);
    }

    // The lists in memory follow their files.
    if (!newMid.isEmpty()) {
        for (int r = 1; r < mid.table.rows(); ++r)
            if (mid.name(r) == openMid)
                mid.table.setCell(r, 2, newMid);
        const int at = c.pet.midClassIndex;
        if (at >= 0 && at < c.kindData.midClassList.size())
            c.kindData.midClassList[at] = newMid;
    }

    c.min.topRow = 1;
    c.min.currentRow = 1;
    out.messages += writeMinCom(c.root.path(), c.pet, c.sub, c.min);
    out.messages.append(doneMessage(c.sub.smallClassName));
    return out;
}

} // namespace short_codes
