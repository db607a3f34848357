/*
 * Turns the master table and its settings into what the grid shows, plus the messages the window
 * displays; the only cell changes it makes are reservation marks and row numbers. Colours travel
 * as numbers packed blue, green, red. Remembered column values live in small per-kind text files
 * that are read and written whole. Option-flag positions pick the hide rules, the pop-up items and
 * the grid style. planHiddenRows yields the ascending row list that renumberVisible walks, and
 * masterCellColours is asked once per cell with paint state the caller keeps. Sale dates are
 * compared as dot-free strings built by compactDate in the same date mode as the cells.
 */
#include "model/master/view_options.h"

#include "model/core/data_root.h"

#include "model/core/dates.h"
#include "model/core/file_utils.h"
#include "model/core/settings_files.h"
#include "model/core/text_file.h"
#include "model/grid/cell_table.h"

#include <QDir>
#include <QHash>
#include <QSet>

namespace view_options {

// --- colour numbers ---

QColor colorFromNumber(int number)
{
    // A negative number gives an invalid colour. Otherwise the low byte is red, the next is green
    // and the next is blue, and the masks drop any higher bits. Example: 255 gives pure red, and
    // 16711680 (255 * 65536) gives pure blue.
    if (number < 0)
        return {};
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

int numberFromColor(const QColor& color)
{
    // This is the inverse of colorFromNumber: pure red gives 0 * 65536 + 0 * 256 + 255 = 255, so
    // any number from 0 to 16777215 survives a round trip through both functions.
    if (!color.isValid())
        return -1;
    return color.blue() * 65536 + color.green() * 256 + color.red();
}

QColor columnColor(const QString& stored)
{
    bool ok = false;
    // toInt fails on any name, so every named colour reads as no colour, not only clWhite; " 255 "
    // still reads as red after trimming.
    const int number = stored.trimmed().toInt(&ok);
    // Names other than clWhite and negative (system) colours are not ours to draw.
    return ok ? colorFromNumber(number) : QColor();
}

// --- memory box ---

QString memoryBoxFolder(const QString& root, const QString& big, const QString& mid)
{
    return DataRoot(root).memoryBoxFolder(big, mid);
}

QString memoryBoxPath(const QString& root, const QString& big, const QString& mid, const QString& kind)
{
    // The kind names the file: kind "x" is stored as x.ini inside the memory-box folder of the big
    // and mid names.
    return DataRoot(root).memoryBoxFile(big, mid, kind + QStringLiteral(".ini"));
}

MemoryBoxRead readMemoryBox(const QString& path)
{
    MemoryBoxRead result;
    // A missing file is not an error: the result has no values and no error, so a first
    // registration starts from an empty list.
    if (!file_utils::exists(path))
        return result;
    const text_file::ReadResult read = text_file::readLines(path);
    if (!read.ok) {
        result.error = path + QStringLiteral(": ") + read.error;
        return result;
    }
    // Blank lines are dropped, so gaps or a trailing newline add nothing; other lines are kept as
    // read, untrimmed.
    for (const QString& line : read.lines)
        if (!line.isEmpty())
            result.values.append(line);
    return result;
}

QString writeMemoryBox(const QString& path, const QStringList& values)
{
    // The folder is everything before the last '/', so the path must use forward slashes for the
    // folder to be created before the write.
    const QString folder = path.left(path.lastIndexOf(u'/'));
    if (!file_utils::exists(folder) && !QDir().mkpath(folder))
        return folder + QStringLiteral(": ホルダが作成できません。");
    // writeLines writes the whole list in one go; the Result converts to false on failure and then
    // carries the message.
    const safe_write::Result r = text_file::writeLines(path, values);
    return r ? QString() : path + QStringLiteral(": ") + r.error;
}

QString emptyValueMessage()
{
    return QStringLiteral("空白文字は登録できません。文字のあるセルを指定して下さい。");
}

QString alreadyListedMessage(const QString& value)
{
    return value + QStringLiteral("は過去に登録されています。");
}

QString registerQuestion(const QString& value, const QString& columnCaption)
{
    return value + QStringLiteral("を「") + columnCaption + QStringLiteral("」へ登録します。");
}

RegistrationCheck checkRegistration(const QString& path, const QString& value)
{
    RegistrationCheck check;
    // An empty value is refused before the file is touched, with the default refusal kind.
    if (value.isEmpty()) {
        check.refusal = emptyValueMessage();
        return check;
    }
    const MemoryBoxRead read = readMemoryBox(path);
    // A file that exists but cannot be read refuses with the file's own error and kind 0 instead
    // of the default 2, and values stay empty.
    if (!read.error.isEmpty()) {
        check.refusal = read.error;
        check.refusalKind = 0;
        return check;
    }
    check.values = read.values;
    // Matching is exact and case-sensitive against each stored line. The values are returned
    // either way, so after asking the caller can write them back through withValueOnTop.
    if (read.values.contains(value))
        check.refusal = alreadyListedMessage(value);
    return check;
}

QStringList withValueOnTop(const QStringList& values, const QString& value)
{
    // Every copy of the value is removed before it goes first, so the list never holds it twice.
    // Example: [a, b, c, b] with b gives [b, a, c].
    QStringList result = values;
    result.removeAll(value);
    result.prepend(value);
    return result;
}

// --- row status ---

bool isSold(const CellTable& master, const ColumnPositions& pos, int row)
{
    // Column position 0 holds the row numbers, so a position of 0 or less means there is no such
    // column and the row is never sold; otherwise any non-empty cell counts.
    return pos.whsk() > 0 && !master.cell(row, pos.whsk()).isEmpty();
}

bool isDead(const CellTable& master, const ColumnPositions& pos, int row)
{
    // Dead means the whis cell contains the character 死 anywhere in its text; as with isSold, a
    // missing column gives false.
    return pos.whis() > 0 && master.cell(row, pos.whis()).contains(u'死');
}

// --- hiding ---

bool anyHideCondition(const QString& optionFlags)
{
    // Positions 14 to 17 are the four hide rules, and any one set to '1' is enough.
    for (int p = 14; p <= 17; ++p)
        if (flagAt(optionFlags, p) == u'1')
            return true;
    return false;
}

bool needsPairIndex(const QString& optionFlags)
{
    // Only the two pairing rules need the pair index, so callers can skip loading it when only
    // sold or dead rows are hidden.
    return flagAt(optionFlags, 16) == u'1' || flagAt(optionFlags, 17) == u'1';
}

QString noHideConditionMessage()
{
    return QStringLiteral("「設定．．．オプション．．．その他」で非表示行の設定を行って下さい。");
}

QString hiddenRowsRefusal()
{
    return QStringLiteral("「特定行を表示しない」では利用できません。");
}

HidePlan planHiddenRows(const CellTable& master, const ColumnPositions& pos, const QString& optionFlags,
                        const QList<pair_index::PairDates>& pairs, int dateMode)
{
    HidePlan plan;
    const bool hideSold = flagAt(optionFlags, 14) == u'1';
    const bool hideDead = flagAt(optionFlags, 15) == u'1';
    const bool hideCurrent = flagAt(optionFlags, 16) == u'1';
    const bool hidePast = flagAt(optionFlags, 17) == u'1';
    // The pairing rules also need the wmco column; without it only the sold and dead rules apply.
    const bool checkPairs = (hideCurrent || hidePast) && pos.wmco() > 0;

    // Each code maps to its first entry in pairs, and later entries with the same code are
    // ignored. The pointers point into pairs, which stays alive for the whole call.
    QHash<QString, const pair_index::PairDates*> byCode;
    if (checkPairs)
        for (const pair_index::PairDates& p : pairs)
            if (!byCode.contains(p.code))
                byCode.insert(p.code, &p);

    // Row 0 is the caption row and is never hidden. Rows are visited in order, so hiddenRows comes
    // out ascending.
    for (int r = 1; r < master.rows(); ++r) {
        bool hide = (hideSold && isSold(master, pos, r)) || (hideDead && isDead(master, pos, r));
        if (checkPairs) {
            const QString own = master.cell(r, pos.wmco());
            // A row with an empty wmco cell, or with a code that has no entry in pairs, is judged
            // by the sold and dead rules only.
            if (const pair_index::PairDates* p = own.isEmpty() ? nullptr : byCode.value(own)) {
                // A pair with no dissolution date counts as current. Example: with only
                // hideCurrent set, a row whose pair is not dissolved is hidden, while the same row
                // with a dissolution date stays.
                const bool current = p->dissolved.isEmpty();
                hide = hide || (hideCurrent && current) || (hidePast && !current);
                // Only the first pair met that has a formation date is checked, so the warning is
                // set at most once. In mode 1 a date of exactly 10 characters warns; in any other
                // mode a date shorter than 10 warns.
                if (plan.dateFormWarning.isEmpty() && !p->formed.isEmpty()) {
                    if (dateMode == 1 && p->formed.size() == 10)
                        plan.dateFormWarning = QStringLiteral("ペアリングページの年月日が西暦になっています。\r"
                                                              "全てのペアリングページを表示してみてください。");
                    else if (dateMode != 1 && p->formed.size() < 10)
                        plan.dateFormWarning = QStringLiteral("ペアリングページの年月日が和暦になっています。\r"
                                                              "全てのペアリングページを表示してみてください。");
                }
            }
        }
        if (hide)
            plan.hiddenRows.append(r);
    }
    return plan;
}

void renumberVisible(CellTable& master, const QList<int>& hiddenRows)
{
    // number counts the visible rows, and next walks hiddenRows in step with r, which relies on
    // the list being ascending. Example: rows 1 to 5 with 2 and 4 hidden give rows 1, 3 and 5 the
    // numbers 1, 2 and 3, while rows 2 and 4 keep their old column-0 text.
    int number = 1;
    qsizetype next = 0;
    for (int r = 1; r < master.rows(); ++r) {
        while (next < hiddenRows.size() && hiddenRows[next] < r)
            ++next;
        if (next < hiddenRows.size() && hiddenRows[next] == r)
            continue;
        master.setCell(r, 0, QString::number(number++));
    }
}

// --- cell colours ---

void masterCellColours(const CellTable& master, const ColumnDefs& columns, const ColumnPositions& pos,
                       const CellPaint& paint, int col, int row, QColor& bg, QColor& fg)
{
    // Row 0 holds captions and keeps the colours passed in.
    if (row < 1)
        return;
    // A marked row ends up with the navy colours below, so the row colour is skipped for it.
    const bool marked = row == paint.markedRow1 || row == paint.markedRow2;
    if (col >= 1) {
        // Flag 7 turns row colours on. Dead is tested before sold, so a row that is both takes
        // rowColors[1]; a negative entry leaves bg as it was.
        if (flagAt(paint.optionFlags, 7) == u'1' && !marked) {
            int number = -1;
            if (isDead(master, pos, row))
                number = paint.rowColors[1];
            else if (isSold(master, pos, row))
                number = paint.rowColors[0];
            if (number >= 0)
                bg = colorFromNumber(number);
        }
        // A valid column colour overrides the row colour. Column 0 and columns beyond the
        // definitions get none.
        if (col < columns.size()) {
            const QColor c = columnColor(columns[col].colour);
            if (c.isValid())
                bg = c;
        }
    }
    // Marking applies to column 0 too and overrides both row and column colours.
    if (marked) {
        bg = QColor(0, 0, 128);
        fg = Qt::white;
    }
    // Reservation colouring is checked last, so a '*' in the wbik cell wins even on a marked row,
    // where fg stays white.
    if (col >= 1 && paint.reservationColouring && pos.wbik() > 0 && master.cell(row, pos.wbik()).contains(u'*'))
        bg = colorFromNumber(kReservedColor);
}

// --- reservation colouring ---

QString noRemarksColumnMessage()
{
    return QStringLiteral("備考セルが無いため利用できません。");
}

QString noReservationsMessage()
{
    return QStringLiteral("先に「登録．．．ペアリング予約」をご利用ください。");
}

int addReservationMarks(CellTable& master, const ColumnPositions& pos, const QStringList& reservedCodes)
{
    // Both the wbik and wcod columns are needed; without either, nothing is marked and 0 is
    // returned.
    if (pos.wbik() < 1 || pos.wcod() < 1)
        return 0;
    const QSet<QString> reserved(reservedCodes.cbegin(), reservedCodes.cend());
    int marked = 0;
    for (int r = 1; r < master.rows(); ++r) {
        const QString code = master.cell(r, pos.wcod());
        if (!code.isEmpty() && reserved.contains(code)) {
            // A '*' is appended on each call, so marking twice gives '**'; removeReservationMarks
            // takes them all off.
            master.setCell(r, pos.wbik(), master.cell(r, pos.wbik()) + u'*');
            ++marked;
        }
    }
    return marked;
}

void removeReservationMarks(CellTable& master, const ColumnPositions& pos)
{
    if (pos.wbik() < 1 || pos.wcod() < 1)
        return;
    // Rows without a code are skipped, as addReservationMarks never marks them. Every '*' in the
    // remarks is removed, not one per mark.
    for (int r = 1; r < master.rows(); ++r) {
        if (master.cell(r, pos.wcod()).isEmpty())
            continue;
        QString remarks = master.cell(r, pos.wbik());
        if (remarks.contains(u'*')) {
            remarks.remove(u'*');
            master.setCell(r, pos.wbik(), remarks);
        }
    }
}

// --- pop-up menu ---

const std::array<QString, kPopupItemCount>& popupCaptions()
{
    // The array is built on the first call. Its order is the menu index used by popupFlagPosition
    // and visiblePopupItems.
    static const std::array<QString, kPopupItemCount> captions{QStringLiteral("個体系統管理表"),
                                                               QStringLiteral("個体系統図"),
                                                               QStringLiteral("血縁系統図"),
                                                               QStringLiteral("ペア近親交配度チェック"),
                                                               QStringLiteral("検索ダイアログ"),
                                                               QStringLiteral("孵化予定のペア"),
                                                               QStringLiteral("販売発送予定"),
                                                               QStringLiteral("ペアリング候補を捜す"),
                                                               QStringLiteral("両親の個体マスター"),
                                                               QStringLiteral("両親のペアリングページ"),
                                                               QStringLiteral("自己ペアリングページ"),
                                                               QStringLiteral("全ての子孫を捜す"),
                                                               QStringLiteral("文字の検索・置換"),
                                                               QStringLiteral("昇順ソート"),
                                                               QStringLiteral("降順ソート"),
                                                               QStringLiteral("特定行を表示しない"),
                                                               QStringLiteral("画像を表示")};
    return captions;
}

int popupFlagPosition(int menuIndex)
{
    // The switches follow the options dialog, which lists the descendants last.
    static constexpr std::array<int, kPopupItemCount> positions{1,  2,  3,  4,  5,  6,  7,  8, 9,
                                                                10, 11, 17, 12, 13, 14, 15, 16};
    // Indices 0 to 10 map to positions 1 to 11, index 11 maps to 17, and indices 12 to 16 map to
    // 12 to 16. Example: the twelfth item is hidden by flag 17. An index out of range gives 0.
    return menuIndex >= 0 && menuIndex < kPopupItemCount ? positions[size_t(menuIndex)] : 0;
}

QList<int> visiblePopupItems(const QString& popupHiddenFlags)
{
    QList<int> items;
    // Any character other than '1' at an item's position shows the item, and the result keeps menu
    // order.
    for (int i = 0; i < kPopupItemCount; ++i)
        if (flagAt(popupHiddenFlags, popupFlagPosition(i)) != u'1')
            items.append(i);
    return items;
}

// --- table style ---

QStringList gridStyleItems()
{
    return {QStringLiteral("標準タイプ"), QStringLiteral("OS依存タイプ"), QStringLiteral("グラデーション")};
}

GridStyle gridStyleOf(const QString& optionFlags)
{
    // '1' gives Native and '2' gives Gradient; any other character at position 21 gives Standard.
    // The enum values follow the order of gridStyleItems.
    const QChar c = flagAt(optionFlags, 21);
    if (c == u'1')
        return GridStyle::Native;
    if (c == u'2')
        return GridStyle::Gradient;
    return GridStyle::Standard;
}

// --- sales and shipping ---

QString noSaleDateColumnMessage()
{
    return QStringLiteral(
        "使用前にいくつかの設定が必要です。\r「販売・発送予定」のヘルプをご覧になって設定して下さい。");
}

bool hasSaleDateColumn(const ColumnDefs& columns)
{
    // Column 0 is the number column and is not checked; any non-zero saleDate marks a sale-date
    // column.
    for (int c = 1; c < columns.size(); ++c)
        if (columns[c].saleDate != 0)
            return true;
    return false;
}

namespace {

QString dottedDate(const QDate& date, int dateMode, int eraBaseYear, int eraStartDate)
{
    // The date is first written dotted in Western form. Mode 1 converts it with the era settings;
    // any other mode uses it as is.
    const QString western = date.toString(QStringLiteral("yyyy.MM.dd"));
    return dateMode == 1 ? dates::westernToEra(western, eraBaseYear, eraStartDate) : western;
}

QString withoutDots(QString text)
{
    text.remove(u'.');
    return text;
}

} // namespace

QString compactDate(const QDate& date, int dateMode, int eraBaseYear, int eraStartDate)
{
    return withoutDots(dottedDate(date, dateMode, eraBaseYear, eraStartDate));
}

SaleSchedule saleSchedule(const CellTable& master, const ColumnDefs& columns, int dateMode, int eraBaseYear,
                          int eraStartDate, const QDate& today)
{
    SaleSchedule result;
    // Both the bounds and the cells are compared without dots. Example: today 2024-05-01 in
    // Western mode gives first 20240501 and last 20240508, and a cell 2024.05.03 becomes 20240503
    // and falls inside.
    const QString first = compactDate(today, dateMode, eraBaseYear, eraStartDate);
    const QString lastDotted = dottedDate(today.addDays(7), dateMode, eraBaseYear, eraStartDate);
    const QString last = withoutDots(lastDotted);
    for (int r = 1; r < master.rows(); ++r)
        for (int c = 1; c < columns.size() && c < master.columns(); ++c) {
            if (columns[c].saleDate == 0)
                continue;
            const QString cell = master.cell(r, c);
            if (cell.isEmpty())
                continue;
            const QString text = withoutDots(cell);
            if (text >= first && text <= last)
                result.rows.append(r);
        }
    // The message shows the last day with its first two dots replaced by 年 and 月. Example:
    // 2024.05.08 becomes 2024年05月08, followed by the message text that starts with 日.
    if (result.rows.isEmpty()) {
        QString shown = lastDotted;
        const qsizetype dot1 = shown.indexOf(u'.');
        if (dot1 >= 0) {
            shown[dot1] = u'年';
            const qsizetype dot2 = shown.indexOf(u'.', dot1 + 1);
            if (dot2 >= 0)
                shown[dot2] = u'月';
        }
        result.noneMessage = shown + QStringLiteral("日までに販売する個体はありません。");
    }
    return result;
}

QString reminderCaption()
{
    return QStringLiteral("販売・発送の確認");
}

QString reminderCheckBoxText()
{
    return QStringLiteral("本日に限りこれ以降表示しない");
}

QString saleReminder(const CellTable& master, const ColumnDefs& columns, int dateMode, int eraBaseYear,
                     int eraStartDate, const QDate& today)
{
    const QString todayText = compactDate(today, dateMode, eraBaseYear, eraStartDate);
    const QString tomorrowText = compactDate(today.addDays(1), dateMode, eraBaseYear, eraStartDate);
    // The scan stops at the first cell that is today or tomorrow, so a tomorrow date in a higher
    // row is reported even when a lower row sells today.
    for (int r = 1; r < master.rows(); ++r)
        for (int c = 1; c < columns.size() && c < master.columns(); ++c) {
            if (columns[c].saleDate == 0 || master.cell(r, c).isEmpty())
                continue;
            const QString text = withoutDots(master.cell(r, c));
            if (text == todayText)
                return QStringLiteral("本日販売（発送）の個体があります。忘れないようご注意下さい。");
            if (text == tomorrowText)
                return QStringLiteral("明日販売（発送）の個体があります。忘れないようご注意下さい。");
        }
    return {};
}

QString dayPairingCaption(int liveBearing)
{
    // liveBearing 1 gives the birth caption; any other value gives the hatching one.
    return liveBearing == 1 ? QStringLiteral("出産予定のペア") : QStringLiteral("孵化予定のペア");
}

QString dayPairingMessage()
{
    return QStringLiteral("飼育舎の管理で同じ機能が利用できます。");
}

// --- help ---

QString helpPageForContext(int context)
{
    switch (context) {
    case 10001:
        return QStringLiteral("support.html");
    case 10004:
        return QStringLiteral("uninstall.html");
    case 10111:
        return QStringLiteral("individual_link.html");
    case 10132:
        return QStringLiteral("setup.html");
    case 10170:
        return QStringLiteral("pairing_import.html");
    case 10186:
        return QStringLiteral("master_import.html");
    case 10204:
        return QStringLiteral("lineage_figure.html");
    case 10206:
        return QStringLiteral("colours.html");
    default:
        return {};
    }
}

QString downloadQuestion()
{
    return QStringLiteral("保存無し終了します。よろしいですか？");
}

} // namespace view_options
