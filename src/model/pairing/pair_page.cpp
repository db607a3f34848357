#include "model/pairing/pair_page.h"

#include "model/core/dates.h"
#include "model/core/file_utils.h"
#include "model/core/line_codec.h"
#include "model/core/text_file.h"

namespace pairing {

QString captionName(int slot)
{
    return QStringLiteral("pLabel") + QString::number(slot);
}

QString boxName(int slot)
{
    return QStringLiteral("eblEdit") + QString::number(slot);
}

PairPage::PairPage()
{
    for (int s = 1; s <= kSlotCount; ++s) {
        captions.append(captionName(s));
        texts.append(QString());
    }
}

void PairPage::setText(int slot, const QString& text)
{
    if (slot >= 1 && slot <= kSlotCount)
        texts[slot - 1] = text;
}

QString PairPage::slotValue(int slot) const
{
    switch (slot) {
    case SlotCageKind:
        return cageKind;
    case SlotCageSize:
        return cageSize;
    case SlotMemo:
        return memoText();
    default:
        return text(slot);
    }
}

QString pageReadFailedMessage()
{
    return QStringLiteral("ペアリングファイルの読込に失敗しました。終了して下さい。");
}

QString noPageNumberMessage()
{
    return QStringLiteral("ファイル番号が確保されておりません。保存を中止します。");
}

QString eraLetterWarning()
{
    return QStringLiteral("和暦の先頭に記号が付いていません。\r【変更．．．和暦の先頭文字を変更】を行って下さい。");
}

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// "yyyy.mm.dd" (or with slashes).
bool isWesternDate(const QString& text)
{
    return text.size() >= 10 && isAsciiDigit(text[0]) && isAsciiDigit(text[1]) && isAsciiDigit(text[2]) &&
           isAsciiDigit(text[3]) && (text[4] == u'.' || text[4] == u'/');
}

// Letter, two-digit year, ".", month, ".", day.
bool isEraDate(const QString& text)
{
    return (text[0] == u'R' || text[0] == u'H') && isAsciiDigit(text[1]) && isAsciiDigit(text[2]) && text[3] == u'.';
}

// Lines of a file read one after the other; running past the end is a damaged file.
class Lines
{
public:
    explicit Lines(const QStringList& lines) : m_lines(lines) {}
    bool next(QString& line)
    {
        if (m_at >= m_lines.size())
            return false;
        line = m_lines[m_at++];
        return true;
    }
    bool count(int& n)
    {
        QString line;
        if (!next(line))
            return false;
        bool ok = false;
        n = line.trimmed().toInt(&ok);
        return ok && n >= 0;
    }

private:
    const QStringList& m_lines;
    qsizetype m_at = 0;
};

QString oldCaption(const QString& caption)
{
    return caption.startsWith(QStringLiteral("Label")) ? u'p' + caption : caption;
}

} // namespace

QString pageDateInMode(const QString& text, int dateMode)
{
    if (text.size() < 7)
        return text;
    if (dateMode == 0 && isEraDate(text))
        return dates::eraToWestern(text, dates::kReiwaBase);
    if (dateMode == 1 && isWesternDate(text))
        return dates::westernToEra(text, dates::kReiwaBase);
    return text;
}

PageRead readPage(const QString& path, PairPage& page, const PageReadOptions& options)
{
    PageRead r;
    page = PairPage();
    if (path.isEmpty() || !file_utils::exists(path)) {
        r.ok = true;
        return r;
    }
    r.found = true;
    r.error = pageReadFailedMessage();
    const text_file::ReadResult file = text_file::readLines(path);
    if (!file.ok)
        return r;
    Lines in(file.lines);

    int rowCount = 0;
    int memoCount = 0;
    if (!in.count(rowCount) || !in.count(memoCount))
        return r;
    for (int row = 0; row < rowCount; ++row) {
        QString line;
        if (!in.next(line))
            return r;
        QStringList cells = line_codec::splitCells(line);
        const int c = options.columnChangeAt;
        if (c > 0 && options.columnCount > 0) {
            if (cells.size() < options.columnCount) {
                while (cells.size() < c)
                    cells.append(QString());
                cells.insert(c, QString());
            } else if (cells.size() > options.columnCount && c < cells.size())
                cells.removeAt(c);
        }
        if (cells.isEmpty())
            cells.append(QString());
        cells[0] = row == 0 ? cells[0] : QString::number(row);
        page.results.append(cells);
    }

    const QChar level = options.level;
    const bool current = level >= u'3';
    const int lastOldSlot = level == u'1' ? 19 : level == u'2' ? 20 : 12;
    QString line;
    // Captions.
    if (current) {
        for (int s = 1; s <= kSlotCount; ++s) {
            if (!in.next(line))
                return r;
            page.captions[s - 1] = line;
        }
    } else {
        for (int s = 1; s <= 11; ++s) {
            if (!in.next(line))
                return r;
            page.captions[s - 1] = oldCaption(line);
        }
        page.captions[SlotMemo - 1] = QStringLiteral("メモ");
        for (int s = 13; s <= lastOldSlot; ++s) {
            if (!in.next(line))
                return r;
            page.captions[s - 1] = oldCaption(line);
        }
    }
    // Texts and the drop-down boxes.
    if (current) {
        for (int s = 1; s <= kSlotCount; ++s) {
            if (!in.next(line))
                return r;
            page.texts[s - 1] = line;
        }
        if (!in.next(page.cageKind) || !in.next(page.cageSize))
            return r;
    } else {
        for (int s = 1; s <= 8; ++s) {
            if (!in.next(line))
                return r;
            page.texts[s - 1] = line;
        }
        if (!in.next(page.cageKind) || !in.next(page.cageSize) || !in.next(line))
            return r;
        page.texts[SlotFree - 1] = line;
        for (int s = 13; s <= lastOldSlot; ++s) {
            if (!in.next(line))
                return r;
            page.texts[s - 1] = line;
        }
    }
    // The memo: at most ten lines, whatever the count says; a file may end early after them.
    for (int i = 0; i < qMin(memoCount, kMaxMemoLines); ++i) {
        if (!in.next(line))
            break;
        page.memo.append(line);
    }
    while (!page.memo.isEmpty() && page.memo.last().isEmpty())
        page.memo.removeLast();
    r.ok = true;
    r.error.clear();

    if (options.dateMode >= 0) {
        for (int slot : {int(SlotFormed), int(SlotDissolved)}) {
            const QString converted = pageDateInMode(page.text(slot), options.dateMode);
            if (converted != page.text(slot)) {
                page.setText(slot, converted);
                r.modified = true;
            }
        }
        const QString formed = page.text(SlotFormed);
        if (options.dateMode == 1 && !formed.isEmpty() && (isAsciiDigit(formed[0]) || formed[0] == u'.'))
            r.warnings.append(eraLetterWarning());
    }
    return r;
}

QStringList pageLines(const PairPage& page)
{
    // A memo line holding a line break (pasted text) is written as the lines it shows.
    QStringList memo;
    for (const QString& m : page.memo) {
        QString l = m;
        l.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        memo += l.split(u'\n');
    }
    QStringList lines;
    lines.reserve(page.results.size() + 2 * kSlotCount + memo.size() + 5);
    lines.append(QString::number(page.results.size()));
    lines.append(QString::number(memo.size()));
    for (const QStringList& row : page.results)
        lines.append(line_codec::joinCells(row));
    for (int s = 1; s <= kSlotCount; ++s)
        lines.append(page.caption(s));
    for (int s = 1; s <= kSlotCount; ++s)
        lines.append(page.text(s));
    lines.append(page.cageKind);
    lines.append(page.cageSize);
    lines += memo;
    lines.append(QString());
    return lines;
}

safe_write::Result writePage(const QString& path, const PairPage& page)
{
    return text_file::writeLines(path, pageLines(page));
}

int slotTextLine(int tableRows, QChar level, int slot)
{
    // The two counts, the table, then the captions: all 25 at the current level; older levels hold
    // slots 1 to 11 and the added slots up to 19 (level '1') or 20 (level '2').
    int captions = kSlotCount;
    if (level < u'3')
        captions = 11 + (level == u'1' ? 7 : level == u'2' ? 8 : 0);
    return 2 + tableRows + captions + slot - 1;
}

} // namespace pairing
