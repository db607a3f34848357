/*
 * Reads and writes the layout file of the pairing page: where each of the page's controls sits and
 * whether it shows, the panel heights, and the results-table columns. Controls are numbered in one
 * range: captions first, then input boxes from kFirstBox, then two pictures, two drop-downs, the
 * separator, the memo and a spare box. Records in the file are matched to these numbers by control
 * name, so their order in the file does not matter. The reader needs the file's format from the
 * settings, because older files lack the version line, the count lines or the upper-height line.
 * The writer always writes the newest format.
 */
#include "model/pairing/pair_columns.h"

#include "model/core/file_utils.h"
#include "model/core/settings_io.h"
#include "model/core/text_file.h"
#include "model/pairing/pair_index.h"
#include "model/pairing/pair_page.h"

#include <QDir>
#include <QFileInfo>

namespace pairing {

namespace {

// The indices in the control range: caption of slot s is s - 1, its box kFirstBox + s - 1, and the
// other controls follow from kImage1.
constexpr int kFirstBox = 25;
constexpr int kImage1 = 50;
constexpr int kCombo1 = 52;
constexpr int kBevel = 54;
constexpr int kMemo = 55;
constexpr int kSpareBox = 56;

// Counts of the page panel as written: pictures, captions, boxes, drop-downs, separators, memos.
constexpr std::array<int, 6> kCounts{2, 25, 25, 2, 1, 1};
// What a file without count lines holds.
constexpr std::array<int, 6> kOldCounts{2, 12, 9, 2, 1, 1};

} // namespace

// Turns a control index into the name written in its record. The names past kImage1 are listed in
// index order, and an index past the list gives an empty name.
QString controlName(int control)
{
    if (control < kFirstBox)
        return captionName(control + 1);
    if (control < kImage1)
        return boxName(control - kFirstBox + 1);
    static const QStringList others{QStringLiteral("Image1"),       QStringLiteral("Image2"),
                                    QStringLiteral("EblComboBox1"), QStringLiteral("EblComboBox2"),
                                    QStringLiteral("Bevel1"),       QStringLiteral("EblMemo1"),
                                    QStringLiteral("tmpEdit1")};
    return others.value(control - kImage1);
}

// Reverses controlName for a record read back. A leading "notUse" mark is cut off first. Captions
// and boxes are matched on their last six or five characters, so names written under an older
// prefix still find their slot. Unknown names give -1.
int controlOfRecord(const QString& recordName)
{
    QString name = recordName.trimmed();
    if (const qsizetype notUse = name.indexOf(QStringLiteral("notUse")); notUse >= 0)
        name = name.mid(notUse + 6).trimmed();
    // This is checked before the "Edit" test, which would otherwise take the spare box for an
    // input box.
    if (name.contains(QStringLiteral("tmpEdit1")))
        return kSpareBox;
    if (name.contains(QStringLiteral("Label"))) {
        for (int s = 1; s <= kSlotCount; ++s)
            if (captionName(s).right(6) == name.right(6))
                return s - 1;
        return -1;
    }
    if (name.contains(QStringLiteral("Edit"))) {
        for (int s = 1; s <= kSlotCount; ++s)
            if (boxName(s).right(5) == name.right(5))
                return kFirstBox + s - 1;
        return -1;
    }
    const QStringList contained{QStringLiteral("Image1"),    QStringLiteral("Image2"), QStringLiteral("ComboBox1"),
                                QStringLiteral("ComboBox2"), QStringLiteral("Bevel"),  QStringLiteral("Memo1")};
    for (qsizetype i = 0; i < contained.size(); ++i)
        if (name.contains(contained[i]))
            return kImage1 + int(i);
    return -1;
}

// Big-class indices tested by the title and caption defaults below: 0, 3 and 6.
bool isFishClass(int bigClassIndex)
{
    return bigClassIndex == 0;
}

bool isInsectClass(int bigClassIndex)
{
    return bigClassIndex == 3;
}

bool isBirdClass(int bigClassIndex)
{
    return bigClassIndex == 6;
}

// Builds the eleven default results columns, with titles for egg-laying or live-bearing pairs and
// bird or insect wording where it differs. Date kinds get dateFlag "1" and the remarks get
// inputMode "1". The count columns get their own index as numeric (2, 4, 6 and 8), and the widths
// follow the same order.
QList<ResultColumn> defaultResultColumns(int bigClassIndex, bool liveBearing)
{
    const bool bird = isBirdClass(bigClassIndex);
    const bool insect = isInsectClass(bigClassIndex);
    struct Def
    {
        const char16_t* kind;
        QString egg;
        QString live;
    };
    const QList<Def> defs{
        {u"wnum", QStringLiteral(" No"), QStringLiteral(" No")},
        {u"whmd", bird ? QStringLiteral("抱卵開始日") : QStringLiteral("産卵年月日"), QStringLiteral("交配年月日")},
        {u"wegc", QStringLiteral("産卵数"), QStringLiteral("予備数")},
        {u"wfuk", QStringLiteral("孵化年月日"), QStringLiteral("出産年月日")},
        {u"wfuc", QStringLiteral("孵化数"), QStringLiteral("出産数")},
        {u"wsmd",
         bird     ? QStringLiteral("巣立年月日")
         : insect ? QStringLiteral("蛹化年月日")
                  : QStringLiteral("予備年月日"),
         QStringLiteral("予備年月日")},
        {u"wsdc",
         bird     ? QStringLiteral("巣立数")
         : insect ? QStringLiteral("蛹化数")
                  : QStringLiteral("予備数"),
         QStringLiteral("予備数")},
        {u"womd", insect ? QStringLiteral("羽化年月日") : QStringLiteral("親分年月日"), QStringLiteral("親分年月日")},
        {u"wbra", QStringLiteral("兄弟数"), QStringLiteral("兄弟数")},
        {u"wbik", QStringLiteral("備考"), QStringLiteral("備考")},
        {u"wtou", QStringLiteral("登録"), QStringLiteral("登録")},
    };
    static const int widths[] = {46, 90, 51, 90, 51, 90, 51, 90, 51, 200, 40};
    QList<ResultColumn> columns;
    for (qsizetype i = 0; i < defs.size(); ++i) {
        ResultColumn c;
        c.width = widths[i];
        c.kind = QString::fromUtf16(defs[i].kind);
        c.title = liveBearing ? defs[i].live : defs[i].egg;
        if (c.kind == u"whmd" || c.kind == u"wfuk" || c.kind == u"wsmd" || c.kind == u"womd")
            c.dateFlag = QStringLiteral("1");
        if (c.kind == u"wbik")
            c.inputMode = QStringLiteral("1");
        if (c.kind == u"wegc" || c.kind == u"wfuc" || c.kind == u"wsdc" || c.kind == u"wbra")
            c.numeric = int(i);
        columns.append(c);
    }
    return columns;
}

// Slots 1 to 12 have fixed captions, and fish and insect classes word the container slots
// differently. Any other slot keeps its control caption name.
QString defaultSlotCaption(int slot, int bigClassIndex)
{
    const bool fish = isFishClass(bigClassIndex);
    const bool insect = isInsectClass(bigClassIndex);
    switch (slot) {
    case 1:
        return QStringLiteral("ペア名称");
    case 2:
        return QStringLiteral("ペアコード");
    case 3:
        return QStringLiteral("オス品種");
    case 4:
        return QStringLiteral("オスコード");
    case 5:
        return QStringLiteral("メス品種");
    case 6:
        return QStringLiteral("メスコード");
    case 7:
        return QStringLiteral("ペア結成日");
    case 8:
        return QStringLiteral("ペア解散日");
    case 9:
        return fish ? QStringLiteral("水槽種類") : insect ? QStringLiteral("ケース種類") : QStringLiteral("ケージ種類");
    case 10:
        return fish     ? QStringLiteral("水槽サイズ")
               : insect ? QStringLiteral("ケースサイズ")
                        : QStringLiteral("ケージサイズ");
    case 11:
        return QStringLiteral("自由使用");
    case 12:
        return QStringLiteral("メモ");
    default:
        return captionName(slot);
    }
}

void setDefaultCaptions(PairPage& page, int bigClassIndex)
{
    page.captions.clear();
    for (int slot = 1; slot <= kSlotCount; ++slot)
        page.captions.append(defaultSlotCaption(slot, bigClassIndex));
}

bool isFixedResultKind(const QString& kind)
{
    return kind == u"whmd" || kind == u"wfuk" || kind == u"wbra" || kind == u"wtou";
}

// Gives a user-added column the smallest n from 0 to 32 whose "tempK<n>" occurs in no existing
// kind. For example, with tempK0 and tempK2 present it gives tempK1, titled "項目1". When all of
// them are taken, n ends at 33.
ResultColumn newResultColumn(const QList<ResultColumn>& existing)
{
    int n = 0;
    for (; n <= 32; ++n) {
        bool used = false;
        for (const ResultColumn& c : existing)
            used = used || c.kind.contains(QStringLiteral("tempK") + QString::number(n));
        if (!used)
            break;
    }
    ResultColumn c;
    c.kind = QStringLiteral("tempK") + QString::number(n);
    c.title = QStringLiteral("項目") + QString::number(n);
    return c;
}

// Default placement for a box height h. Only the first twelve slots are shown. The boxes of slots
// 9, 10 and 12 stay hidden because the two drop-downs and the memo take their places at the same
// positions.
PairColumnFile defaultPairColumnFile(int bigClassIndex, bool liveBearing, int boxHeight)
{
    PairColumnFile f;
    const int h = boxHeight;
    struct Place
    {
        int captionLeft, captionTop, boxLeft, boxTop, boxWidth;
        bool box;
    };
    const Place places[12] = {
        {19, 18, 96, 18, 277, true},      {391, 18, 474, 18, 121, true},   {19, 48, 96, 48, 277, true},
        {391, 48, 474, 48, 121, true},    {19, 84, 96, 84, 277, true},     {391, 84, 474, 84, 121, true},
        {624, 19, 727, 19, 121, true},    {624, 48, 727, 48, 121, true},   {624, 78, 727, 78, 121, false},
        {624, 108, 727, 108, 121, false}, {624, 135, 727, 138, 121, true}, {19, 120, 57, 117, 277, false},
    };
    for (int s = 1; s <= kSlotCount; ++s) {
        ControlPlacement& caption = f.controls[size_t(s - 1)];
        ControlPlacement& box = f.controls[size_t(kFirstBox + s - 1)];
        if (s <= 12) {
            const Place& p = places[s - 1];
            caption = {{p.captionLeft, p.captionTop, 75, h}, true};
            box = {{p.boxLeft, p.boxTop, p.boxWidth, h}, p.box};
        } else {
            caption = {{0, 0, 80, h}, false};
            box = {{0, 0, 277, h}, false};
        }
    }
    f.controls[kImage1] = {{42, 0, 150, 110}, true};
    f.controls[kImage1 + 1] = {{618, 0, 150, 110}, true};
    f.controls[kCombo1] = {{727, 78, 121, h}, true};
    f.controls[kCombo1 + 1] = {{727, 108, 121, h}, true};
    f.controls[kBevel] = {{614, 10, 2, 180}, true};
    f.controls[kMemo] = {{57, 117, 316, 95}, true};
    f.controls[kSpareBox] = {{0, 0, 121, h}, false};
    f.columns = defaultResultColumns(bigClassIndex, liveBearing);
    return f;
}

// The level character picks the reader's branches: '0' oldest, '1' or more has count lines, '3' or
// more has a version line. Any layout generation above '0' adds the upper-height line.
PairColumnFormat pairColumnFormat(const SubComSettings& sub)
{
    PairColumnFormat f;
    f.level = flagAt(sub.subFlags, flag_pos::pairColumnLevel);
    f.upperHeightLine = flagAt(sub.subFlags, flag_pos::layoutGeneration) > u'0';
    return f;
}

QString pairColumnReadFailedMessage()
{
    return QStringLiteral("カラムデータ読込に失敗しました。画面の配置を初期値に戻します。");
}

// file holds the defaults on entry and is replaced only on full success. A missing file leaves
// found false and no error. Every read past the end clears complete, so a short file fails instead
// of yielding zeros.
PairColumnRead readPairColumnFile(const QString& path, const PairColumnFormat& format, PairColumnFile& file)
{
    PairColumnRead r;
    if (!file_utils::exists(path))
        return r;
    r.found = true;
    const text_file::ReadResult read = text_file::readLines(path);
    if (!read.ok) {
        r.error = pairColumnReadFailedMessage();
        return r;
    }
    const PairColumnFile defaults = file;
    PairColumnFile f = file;
    f.columns.clear();
    settings_io::Reader in(read.lines);
    bool complete = true;
    auto readInt = [&in, &complete] {
        complete = complete && !in.atEnd();
        return in.readInt();
    };
    auto readText = [&in, &complete] {
        complete = complete && !in.atEnd();
        return in.readText();
    };

    // The current format also carries one record past the counted ones, the spare box, hence
    // records starting at 1.
    const bool current = format.level >= u'3';
    if (current)
        readInt(); // the version of the program that wrote it
    std::array<int, 6> counts = kOldCounts;
    if (format.level >= u'1')
        for (int& n : counts)
            n = readInt();
    // Each count is checked before it is added: a huge one must neither overflow the sum nor wrap it
    // back into range.
    int records = current ? 1 : 0;
    bool countsOk = in.ok();
    for (int n : counts) {
        countsOk = countsOk && n >= 0 && n <= 10 * kControlCount;
        records += countsOk ? n : 0;
    }
    if (!countsOk || records > 10 * kControlCount) {
        r.error = pairColumnReadFailedMessage();
        return r;
    }
    int boxesSeen = 0;
    // Records whose name is unknown are read and dropped. Hidden controls are recognised by the
    // "notUse" mark still in the record name.
    for (int i = 0; i < records && complete; ++i) {
        Rect g;
        g.left = readInt();
        g.top = readInt();
        g.width = readInt();
        g.height = readInt();
        const QString name = readText();
        const int control = controlOfRecord(name);
        if (control >= 0)
            f.controls[size_t(control)] = {g, !name.contains(QStringLiteral("notUse"))};
        // The oldest layout has four more lines after the ninth input box.
        if (format.level == u'0' && control >= kFirstBox && control < kImage1 && ++boxesSeen == 9)
            for (int k = 0; k < 4; ++k)
                readText();
    }
    f.panelHeight = readInt();
    if (format.upperHeightLine)
        f.upperHeight = readInt();
    // Columns are read until the end of the file. Reading one past kMaxResultColumns stops the
    // loop and is then refused below.
    while (complete && !in.atEnd() && f.columns.size() <= kMaxResultColumns) {
        ResultColumn c;
        c.width = readInt();
        c.kind = readText();
        c.title = readText();
        c.print = readText();
        c.colour = readText();
        c.dateFlag = readText();
        c.inputMode = readText();
        c.comma = readInt();
        c.decimals = readInt();
        c.minus = readInt();
        c.numeric = readInt();
        c.showZero = readInt();
        c.memoryBox = readInt();
        f.columns.append(c);
    }
    // file is reset to the defaults, which it already holds, so a failed read changes nothing.
    if (!complete || !in.ok() || f.columns.size() > kMaxResultColumns) {
        r.error = pairColumnReadFailedMessage();
        file = defaults;
        return r;
    }
    // A file with no columns keeps the default columns instead of leaving the results table empty.
    if (f.columns.isEmpty())
        f.columns = defaults.columns;
    file = f;
    return r;
}

// Writes the newest format: version, the six counts, then five lines per control for every index
// below kControlCount. It continues with both heights and thirteen lines per column, so the file
// reads back at level '3' or above with the upper-height line.
QStringList pairColumnLines(const PairColumnFile& file)
{
    QStringList lines{QString::number(kRunningVersion)};
    for (int n : kCounts)
        lines.append(QString::number(n));
    for (int i = 0; i < kControlCount; ++i) {
        const ControlPlacement& p = file.controls[size_t(i)];
        lines << QString::number(p.geometry.left) << QString::number(p.geometry.top)
              << QString::number(p.geometry.width) << QString::number(p.geometry.height)
              << (p.visible ? QString() : QStringLiteral("notUse ")) + controlName(i);
    }
    lines << QString::number(file.panelHeight) << QString::number(file.upperHeight);
    for (const ResultColumn& c : file.columns)
        lines << QString::number(c.width) << c.kind << c.title << c.print << c.colour << c.dateFlag << c.inputMode
              << QString::number(c.comma) << QString::number(c.decimals) << QString::number(c.minus)
              << QString::number(c.numeric) << QString::number(c.showZero) << QString::number(c.memoryBox);
    return lines;
}

// Creates the folder first. Returns an empty string on success, otherwise the message to show.
QString writePairColumnFile(const QString& path, const PairColumnFile& file)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return text_file::writeLines(path, pairColumnLines(file)) ? QString() : columnsWriteFailedMessage();
}

} // namespace pairing
