#include "model/master/master_file.h"

#include "model/core/cp932_codec.h"
#include "model/core/dates.h"
#include "model/core/file_utils.h"
#include "model/core/line_codec.h"
#include "model/core/safe_write.h"
#include "model/core/settings_io.h"
#include "model/core/text_file.h"
#include "model/grid/cell_table.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cmath>

const std::array<QString, 25>& masterKinds()
{
    static const std::array<QString, 25> kinds{
        QStringLiteral("whin"), QStringLiteral("wcod"), QStringLiteral("wsex"), QStringLiteral("wgek"),
        QStringLiteral("wymd"), QStringLiteral("wbra"), QStringLiteral("whei"), QStringLiteral("wwe1"),
        QStringLiteral("wwe2"), QStringLiteral("wcl1"), QStringLiteral("wcl2"), QStringLiteral("wrnk"),
        QStringLiteral("wimg"), QStringLiteral("wmco"), QStringLiteral("wpco"), QStringLiteral("wfco"),
        QStringLiteral("wbik"), QStringLiteral("whis"), QStringLiteral("wksk"), QStringLiteral("wkmd"),
        QStringLiteral("wkkg"), QStringLiteral("whsk"), QStringLiteral("whmd"), QStringLiteral("whkg"),
        QStringLiteral("wnrb")};
    return kinds;
}

int ColumnPositions::of(const QString& kind) const
{
    const auto& kinds = masterKinds();
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == kind)
            return pos[i];
    return -1;
}

ColumnPositions findColumnPositions(const ColumnDefs& columns)
{
    ColumnPositions p;
    const auto& kinds = masterKinds();
    for (int c = 1; c < columns.size(); ++c)
        for (size_t k = 0; k < kinds.size(); ++k)
            if (columns[c].kind == kinds[k]) {
                if (p.pos[k] < 0)
                    p.pos[k] = c;
                break;
            }
    return p;
}

int scaledWidth(int width96, double dpi)
{
    return int(std::lround(width96 * dpi / 96.0));
}

namespace {

struct DefaultColumn
{
    const char* kind;
    const char* caption; // UTF-8
    int width;
    bool fullWidth;
    bool memoryBox;
    bool numeric;
    bool comma;
    bool date;
};

// Kind, caption, width at 96 dpi, full-width input, memory box, numeric, thousands separators, date.
constexpr DefaultColumn kDefaults[] = {
    {"wnum", " No", 46, true, false, false, false, false},
    {"whin", "品種名", 160, true, true, false, false, false},
    {"wcod", "個体コード", 90, false, false, false, false, false},
    {"wsex", "性別", 46, true, true, false, false, false},
    {"wgek", "出生地", 91, true, true, false, false, false},
    {"wymd", "生年月日", 90, false, false, false, false, true},
    {"wbra", "兄弟数", 43, false, false, true, false, false},
    {"whei", "体長", 67, false, false, true, false, false},
    {"wwe1", "初期体重", 67, false, false, true, false, false},
    {"wwe2", "現在体重", 67, false, false, true, false, false},
    {"wcl1", "色１", 90, true, true, false, false, false},
    {"wcl2", "色２", 90, true, true, false, false, false},
    {"wrnk", "ランク", 46, false, true, false, false, false},
    {"wimg", "画像", 100, false, false, false, false, false},
    {"wmco", "自ﾍﾟｱｺｰﾄﾞ", 90, false, false, false, false, false},
    {"wpco", "親ﾍﾟｱｺｰﾄﾞ", 90, false, false, false, false, false},
    {"wfco", "兄弟ｺｰﾄﾞ", 90, false, false, false, false, false},
    {"wbik", "備考", 190, true, true, false, false, false},
    {"whis", "病歴", 190, true, true, false, false, false},
    {"wksk", "購入先", 190, true, true, false, false, false},
    {"wkmd", "購入年月日", 90, false, false, false, false, true},
    {"wkkg", "購入金額", 91, false, false, true, true, false},
    {"whsk", "販売先", 190, true, true, false, false, false},
    {"whmd", "販売日", 91, false, false, false, false, true},
    {"whkg", "販売金額", 90, false, false, true, true, false},
    {"wnrb", "並び順", 46, false, false, true, false, false},
};

QString columnReadError()
{
    return QStringLiteral("カラムデータ読込に失敗しました。マシンを再起動してからもう一度トライして下さい。");
}

// The first character of a text line as a digit, 0 when it is not one (old column files).
int firstDigitOf(const QString& text)
{
    return !text.isEmpty() && text[0] >= u'0' && text[0] <= u'9' ? text[0].unicode() - u'0' : 0;
}

} // namespace

void appendExtraColumns(ColumnDefs& columns, int count)
{
    if (count <= 0)
        return;
    // Numbered as the insert-column command numbers a new column (the first number no kind contains),
    // the numbers in use looked up once for all new columns. Never a sibling-code column: these cells
    // are not sibling codes.
    QSet<QString> kinds;
    for (const ColumnDef& c : std::as_const(columns))
        kinds.insert(c.kind);
    auto used = [&kinds](int n) {
        const QString number = QString::number(n);
        for (const QString& k : std::as_const(kinds))
            if (k.contains(number))
                return true;
        return false;
    };
    int n = 0;
    for (int i = 0; i < count; ++i) {
        while (used(n))
            ++n;
        ColumnDef def;
        def.width = 60;
        def.kind = QStringLiteral("tempK") + QString::number(n);
        def.caption = QStringLiteral("項目") + QString::number(n);
        kinds.insert(def.kind);
        columns.append(def);
    }
}

ColumnDefs buildDefaultColumns(double dpi)
{
    ColumnDefs columns;
    int c = 0;
    for (const DefaultColumn& d : kDefaults) {
        ColumnDef def;
        def.width = scaledWidth(d.width, dpi);
        def.kind = QString::fromLatin1(d.kind);
        def.caption = QString::fromUtf8(d.caption);
        def.inputWidth = d.fullWidth ? 1 : 0;
        def.memoryBox = d.memoryBox ? 1 : 0;
        def.numeric = d.numeric ? c : 0;
        def.comma = d.comma ? c : 0;
        def.dateCell = d.date ? 1 : 0;
        columns.append(def);
        ++c;
    }
    return columns;
}

bool ensureOrderColumn(ColumnDefs& columns, double dpi)
{
    if (findColumnPositions(columns).wnrb() >= 1)
        return false;
    ColumnDef def;
    def.width = scaledWidth(56, dpi);
    def.kind = QStringLiteral("wnrb");
    def.caption = QStringLiteral("並び順");
    def.print = QStringLiteral("0");
    def.numeric = int(columns.size());
    columns.append(def);
    return true;
}

ColumnFileResult readColumnFile(const QString& smallFile, const QString& midFile, double dpi)
{
    ColumnFileResult result;
    const QString small = file_utils::resolvePath(smallFile);
    const QString mid = file_utils::resolvePath(midFile);
    const bool haveSmall = QFileInfo(small).isFile();
    if (!haveSmall && !QFileInfo(mid).isFile()) {
        result.columns = buildDefaultColumns(dpi);
        result.defaults = true;
        return result;
    }
    result.fromMidClass = !haveSmall;
    const auto read = text_file::readLines(haveSmall ? small : mid);
    if (!read.ok) {
        result.rc = 1;
        result.message = columnReadError();
        return result;
    }
    const QStringList& lines = read.lines;
    // A crash can leave the file full of NUL bytes: read as blanks it would give one junk column.
    for (const QString& line : lines) {
        if (line.contains(QChar(0))) {
            result.rc = 1;
            result.message = columnReadError();
            return result;
        }
    }
    const bool newFormat = !lines.isEmpty() && lines.first().contains(QStringLiteral("Ver"));
    // Block by block, each field at its line: an empty line is an empty value (a caption left blank),
    // never skipped, so later fields cannot shift.
    const qsizetype first = newFormat ? 1 : 0;
    const qsizetype block = newFormat ? 15 : 14;
    qsizetype used = lines.size();
    while (used > first && lines[used - 1].trimmed().isEmpty()) // blank lines after the last block
        --used;
    bool ok = true;
    for (qsizetype at = first; at < used && ok; at += block) {
        // A block cut short keeps its missing fields empty or 0, as a shorter older file did.
        auto text = [&](int field) { return at + field < used ? lines[at + field] : QString(); };
        auto number = [&](int field) {
            const QString t = text(field).trimmed().section(u' ', 0, 0);
            if (t.isEmpty())
                return 0;
            bool isNumber = false;
            const int v = t.toInt(&isNumber, 10);
            ok = ok && isNumber;
            return v;
        };
        ColumnDef d;
        d.width = text(0).trimmed().toInt();
        d.kind = text(1);
        d.caption = text(2);
        d.print = text(3);
        d.colour = text(4);
        d.colour2 = text(5);
        if (newFormat) {
            d.dateCell = number(6);
            d.inputWidth = number(7);
        } else {
            d.dateCell = firstDigitOf(text(6));
            d.inputWidth = firstDigitOf(text(7));
        }
        d.comma = number(8);
        d.decimals = number(9);
        d.minus = number(10);
        d.numeric = number(11);
        d.showZero = number(12);
        d.memoryBox = number(13);
        if (newFormat)
            d.saleDate = number(14);
        result.columns.append(d);
    }
    if (!ok) {
        result.rc = 1;
        result.message = columnReadError();
        result.columns.clear();
        return result;
    }
    if (result.columns.isEmpty()) { // an empty file describes no table: use the defaults
        result.columns = buildDefaultColumns(dpi);
        result.defaults = true;
    }
    return result;
}

namespace {

QStringList columnFileLines(const ColumnDefs& columns, int dataVersion)
{
    settings_io::Writer out;
    out.writeText(QStringLiteral("Ver") + QString::number(dataVersion));
    for (const ColumnDef& d : columns) {
        out.writeText(QString::number(d.width));
        out.writeText(d.kind);
        out.writeText(d.caption);
        out.writeText(d.print);
        out.writeText(d.colour);
        out.writeText(d.colour2);
        for (int v : {d.dateCell, d.inputWidth, d.comma, d.decimals, d.minus, d.numeric, d.showZero, d.memoryBox,
                      d.saleDate})
            out.writeInt(v);
    }
    return out.lines();
}

} // namespace

QString writeColumnFile(const QString& path, const ColumnDefs& columns, int dataVersion)
{
    if (!text_file::writeLines(path, columnFileLines(columns, dataVersion)))
        return QStringLiteral("カラムデータ保存に失敗しました。マシンを再起動してからもう一度トライして下さい。");
    return {};
}

int countMaxMline(const CellTable& table, int codeColumn)
{
    if (codeColumn < 1)
        return 0;
    for (int r = table.rows() - 1; r >= 1; --r)
        if (!table.cell(r, codeColumn).isEmpty())
            return r;
    return 0;
}

QString masterUnreadable(const QString& path, const QString& reason)
{
    return QStringLiteral("個体マスターファイル（") + path + QStringLiteral("）が読み込めません。") +
           QStringLiteral("\r") + reason;
}

QString tooManyCells(int line, qsizetype cells, int limit)
{
    return QStringLiteral("%1行目にセルが%2個有り、表の列の上限（%3列）を超えています。")
        .arg(line)
        .arg(cells)
        .arg(limit);
}

int filledWidth(const QStringList& cells)
{
    for (qsizetype c = cells.size() - 1; c >= 0; --c)
        if (!cells[c].isEmpty())
            return int(c) + 1;
    return 0;
}

MasterLoad loadMaster(const QString& path, const ColumnDefs& columns, int dateMode, CellTable& table)
{
    MasterLoad result;
    const int columnCount = int(columns.size());
    const ColumnPositions pos = findColumnPositions(columns);
    const QString resolved = file_utils::resolvePath(path);
    const QFileInfo info(resolved);
    // A link whose target is gone is still a master that cannot be read, not a new one.
    const bool exists = info.exists() || info.isSymLink();
    QByteArray bytes;
    QString reason;
    const bool readable = exists && text_file::readBytes(resolved, bytes, reason);
    auto unreadable = [&](const QString& why) {
        if (table.columns() != columnCount)
            table.setColumnCount(columnCount);
        if (table.rows() < 2)
            table.setRowCount(7);
        table.clearData();
        // A master that is there but cannot be read must not be taken for a new, empty one.
        if (exists) {
            result.found = true;
            result.error = masterUnreadable(path, why);
        }
        result.maxMline = 0;
        result.simulationMark = false;
        result.extraColumns = 0;
        return result;
    };
    if (!readable)
        return unreadable(reason);
    // NUL bytes are what a crash leaves where blocks were allocated but never written: not a master to
    // read as blanks and save over.
    if (bytes.contains('\0'))
        return unreadable(QStringLiteral("NULバイトが有ります（書き込みの途中で止まったファイルです）。"));
    result.found = true;

    // Cells beyond the column definitions (a column file of another table) are kept in extra columns
    // rather than cut off, up to the table's limit; a row wider than that (a file whose line ends were
    // lost, or not a master at all) makes the file unreadable.
    const int widthLimit = qMax(kMaxColumns, columnCount);
    QList<QStringList> rows;
    const int code = pos.wcod();
    int width = columnCount;
    int i = 0;
    bool firstLineJoined = false; // the first line holds a line end whose LF was lost, or more than captions
    text_file::forEachLine(bytes, [&](QByteArrayView raw) {
        QStringList cells = line_codec::splitCells(cp932::decode(raw));
        const int filled = filledWidth(cells);
        if (i == 0)
            firstLineJoined = raw.contains('\r') || filled > columnCount;
        if (filled > widthLimit) {
            reason = tooManyCells(i + 1, cells.size(), widthLimit);
            result.errorLine = i + 1;
            return false;
        }
        if (i > kMaxMasterRows) {
            // Empty rows past the last one a master may hold are dropped; a filled one is not a master.
            if (filled > 1) {
                reason = QStringLiteral("%1行目：個体マスターの行数の上限（%2行）を超えています。")
                             .arg(i + 1)
                             .arg(kMaxMasterRows);
                result.errorLine = i + 1;
                return false;
            }
            ++i;
            return true;
        }
        width = qMax(width, filled);
        if (i > 0) {
            if (cells.isEmpty())
                cells.append(QString());
            cells[0] = QString::number(i);
            if (code > 0 && code < cells.size()) {
                const QString& c = cells[code];
                if (!c.isEmpty()) {
                    result.maxMline = i;
                    if (c.contains(QStringLiteral("PX")))
                        result.simulationMark = true;
                }
            }
        }
        if (cells.size() > width)
            cells.resize(width);
        rows.append(std::move(cells));
        ++i;
        return true;
    });
    // A master whose line ends were lost is one line, its rows strung after the captions: narrow enough
    // for a table when it held few rows, but showing it would put those rows under the captions.
    if (reason.isEmpty() && i == 1 && firstLineJoined) {
        reason = text_file::lineEndsLostMessage();
        result.errorLine = 1;
    }
    if (!reason.isEmpty())
        return unreadable(reason);
    result.extraColumns = width - columnCount;
    table.reset(rows, width);

    // A date column written in the other form (a class switched outside this program) is converted.
    for (int c = 1; c < columnCount; ++c) {
        if (columns[c].dateCell != 1)
            continue;
        QString first;
        for (int r = 1; r < table.rows() && first.isEmpty(); ++r)
            first = table.cell(r, c);
        if (first.isEmpty())
            continue;
        const int year = dates::leadingYear(first);
        if (dateMode == 0 && year >= 1 && year <= 1900) {
            dates::columnToWestern(table, c);
            result.converted = true;
        } else if (dateMode == 1 && year > 1900) {
            dates::columnToEra(table, c);
            result.converted = true;
        }
    }

    if (table.rows() < 2) {
        table.setRowCount(7);
        table.clearData();
    }
    // Counted after the conversion above, which adds the letters; without any birth date there is
    // nothing that lacks its letter.
    int eraRows = 0;
    bool birthDates = false;
    const int birth = pos.wymd();
    if (dateMode == 1 && birth > 0) {
        for (int r = 1; r < table.rows(); ++r) {
            const QString b = table.cell(r, birth);
            birthDates = birthDates || !b.isEmpty();
            if (b.startsWith(u'R') || b.startsWith(u'H'))
                ++eraRows;
        }
    }
    if (dateMode == 1 && birthDates && eraRows == 0)
        result.messages.append(
            QStringLiteral("和暦の先頭に記号が付いていません。\r【変更．．．和暦の先頭文字を変更】を行って下さい。"));
    return result;
}

namespace {

// The master as file bytes; the message naming a character the file cannot hold, empty when none.
QString encodeMaster(const CellTable& table, QByteArray& bytes)
{
    bytes.reserve(qsizetype(table.rows()) * table.columns() * 8);
    for (int r = 0; r < table.rows(); ++r) {
        qsizetype bad = -1;
        const QString line = line_codec::joinCells(table.row(r));
        if (!cp932::encode(line, bytes, &bad))
            return QStringLiteral("%1行目の「%2」は保存できない文字です。").arg(r).arg(line.mid(bad, 1));
        bytes.append("\r\n", 2);
    }
    return {};
}

} // namespace

QString writeMasterFile(const QString& path, const CellTable& table)
{
    QByteArray bytes;
    const QString error = encodeMaster(table, bytes);
    if (!error.isEmpty())
        return error;
    const auto res = safe_write::writeFile(file_utils::resolvePath(path), bytes);
    return res ? QString() : res.error;
}

QString encodeMasterAndColumnFiles(const QString& masterPath, const CellTable& table, const QString& columnPath,
                                   const ColumnDefs& columns, int dataVersion,
                                   QList<std::pair<QString, QByteArray>>& files)
{
    QByteArray master;
    QByteArray columnFile;
    QString error = encodeMaster(table, master);
    if (error.isEmpty())
        text_file::encodeLines(columnFileLines(columns, dataVersion), columnFile, &error);
    if (!error.isEmpty())
        return error;
    files.append({file_utils::resolvePath(columnPath), columnFile});
    files.append({file_utils::resolvePath(masterPath), master});
    return {};
}

MasterSave writeMasterAndColumnFiles(const QString& masterPath, const CellTable& table, const QString& columnPath,
                                     const ColumnDefs& columns, int dataVersion)
{
    // Both contents are made and written aside before either file is replaced: a master read under
    // another column file would show its cells under the wrong captions.
    MasterSave result;
    QList<std::pair<QString, QByteArray>> files;
    result.error = encodeMasterAndColumnFiles(masterPath, table, columnPath, columns, dataVersion, files);
    if (!result.error.isEmpty())
        return result;
    const auto written = safe_write::writeFiles(files);
    result.ok = bool(written);
    result.error = written.error;
    return result;
}
