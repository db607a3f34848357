/*
 * Converts pairing pages between PairPage and the lines of their file. readPageLines walks the
 * lines in order with a Lines cursor: the two counts, the results rows with an optional column
 * shift, then captions, texts and drop-down boxes in the layout of the page's level, then the
 * memo. pageLines always writes the current layout. Slot texts pass through slotLine and
 * slotTextOfLine, so a line break is "&" on disk and CR LF in memory. hasPageShape and
 * slotTextLine find line positions from the same per-level counts without reading a page.
 */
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
    // captions and texts always hold kSlotCount entries, so readers index them by slot - 1; unused
    // captions keep their control names.
    for (int s = 1; s <= kSlotCount; ++s) {
        captions.append(captionName(s));
        texts.append(QString());
    }
}

void PairPage::setText(int slot, const QString& text)
{
    // Slots outside 1 to 25 are ignored.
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

// Both in one pass: a slot line may be megabytes long.
QString slotLine(const QString& text)
{
    // "a\r\nb" and "a\nb" both become "a&b"; a lone "\r" is kept as it is.
    if (!text.contains(u'\n'))
        return text;
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue; // the "\r\n" pair becomes one "&" at its "\n"
        line += c == u'\n' ? QChar(u'&') : c;
    }
    return line;
}

QString slotTextOfLine(const QString& line)
{
    // Each "&" becomes CR LF: "a&b" reads as "a\r\nb", which slotLine writes back as "a&b".
    if (!line.contains(u'&'))
        return line;
    QString text;
    text.reserve(line.size() + line.count(u'&'));
    for (const QChar c : line) {
        if (c == u'&')
            text += QStringLiteral("\r\n");
        else
            text += c;
    }
    return text;
}

QString slotText(const QString& cell)
{
    // Going through both directions normalizes breaks: "a\nb" becomes "a&b", then "a\r\nb".
    return slotTextOfLine(slotLine(cell));
}

MemoText memoFromText(const QString& text)
{
    QString t = text;
    // Folding CR LF first keeps a "\r" from staying at the end of each split line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    MemoText memo;
    memo.lines = t.split(u'\n');
    auto dropEmptyEnd = [&memo] {
        while (!memo.lines.isEmpty() && memo.lines.last().isEmpty())
            memo.lines.removeLast();
    };
    dropEmptyEnd();
    // Trailing empty lines go before the limit check, so cut is set only when more than ten lines
    // remain; after the cut, empties at the new end go too.
    if (memo.lines.size() > kMaxMemoLines) {
        memo.cut = true;
        memo.lines.resize(kMaxMemoLines);
        dropEmptyEnd();
    }
    return memo;
}

QString memoCutMessage()
{
    return QStringLiteral("メモは%1行までです。%2行目から後は保存されません。")
        .arg(kMaxMemoLines)
        .arg(kMaxMemoLines + 1);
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
    // Only the first five characters are checked: four digits and a "." or "/".
    return text.size() >= 10 && isAsciiDigit(text[0]) && isAsciiDigit(text[1]) && isAsciiDigit(text[2]) &&
           isAsciiDigit(text[3]) && (text[4] == u'.' || text[4] == u'/');
}

// Letter, two-digit year, ".", month, ".", day.
bool isEraDate(const QString& text)
{
    // Callers pass texts of at least seven characters (pageDateInMode checks this), so indexes 0
    // to 3 exist.
    return (text[0] == u'R' || text[0] == u'H') && isAsciiDigit(text[1]) && isAsciiDigit(text[2]) && text[3] == u'.';
}

// Lines of a file read one after the other; running past the end is a damaged file.
class Lines
{
public:
    explicit Lines(const QStringList& lines) : m_lines(lines) {}
    // The cursor keeps a reference, so the list must outlive it, as readPageLines' argument does.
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
        // A negative or non-numeric count fails like running past the end.
        return ok && n >= 0;
    }

private:
    const QStringList& m_lines;
    qsizetype m_at = 0;
};

QString oldCaption(const QString& caption)
{
    // "Label3" becomes "pLabel3"; other captions stay.
    return caption.startsWith(QStringLiteral("Label")) ? u'p' + caption : caption;
}

// The last added slot a page of an older level holds (12: none).
int lastOldSlot(QChar level)
{
    // Level '1' gives 19, '2' gives 20, any other level 12.
    return level == u'1' ? 19 : level == u'2' ? 20 : 12;
}

// Caption lines of a page at level: all 25 at the current level; older levels hold slots 1 to 11 and
// the added slots up to 19 (level '1') or 20 (level '2').
int captionLines(QChar level)
{
    // Level '1': 11 + 19 - 12 = 18 lines (slots 1 to 11 and 13 to 19); level '0': 11; current: 25.
    return level >= u'3' ? kSlotCount : 11 + lastOldSlot(level) - 12;
}

// Lines of the captions and texts (the drop-down boxes among them) of a page at level.
int slotLineCount(QChar level)
{
    // Older levels keep the drop-down boxes among the texts, in place of slots 9 and 10.
    return level >= u'3' ? 2 * kSlotCount + 2 : 2 * captionLines(level);
}

} // namespace

void applyColumnChange(QStringList& cells, int column, int columnCount)
{
    // A column of 0 or less, or no column count, changes nothing. E.g. cells ["1","a","b"],
    // columnCount 5, column 4: padded to four cells, then an empty cell is inserted at 4. A row of
    // exactly columnCount cells is left alone.
    if (column <= 0 || columnCount <= 0)
        return;
    if (cells.size() < columnCount) {
        while (cells.size() < column)
            cells.append(QString());
        cells.insert(column, QString());
    } else if (cells.size() > columnCount && column < cells.size()) {
        cells.removeAt(column);
    }
}

bool hasPageShape(const QStringList& lines, QChar level)
{
    if (lines.size() < 2)
        return false;
    bool rowsOk = false;
    bool memoOk = false;
    const int rows = lines[0].trimmed().toInt(&rowsOk);
    const int memo = lines[1].trimmed().toInt(&memoOk);
    if (!rowsOk || !memoOk || rows < 0 || memo < 0)
        return false;
    // What remains after the counts, the table and the slot lines must be the memo. E.g. rows 3,
    // memo 2, level '3': 2 + 3 + 52 = 57 fixed lines, so 59 or 60 lines pass and 61 fails.
    const qsizetype memoLines = lines.size() - (2 + qsizetype(rows) + slotLineCount(level));
    return memoLines >= qMin(memo, kMaxMemoLines) && memoLines <= qsizetype(memo) + 1;
}

QString pageDateInMode(const QString& text, int dateMode)
{
    // Texts this short stay as they are; this also keeps isEraDate's indexes in range.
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
    // The message is set up front and cleared only on success, so every early return carries it.
    r.error = pageReadFailedMessage();
    const text_file::ReadResult file = text_file::readLines(path);
    if (!file.ok)
        return r;
    return readPageLines(file.lines, page, options);
}

PageRead readPageLines(const QStringList& lines, PairPage& page, const PageReadOptions& options)
{
    PageRead r;
    page = PairPage();
    r.found = true;
    r.error = pageReadFailedMessage();
    Lines in(lines);

    int rowCount = 0;
    int memoCount = 0;
    if (!in.count(rowCount) || !in.count(memoCount))
        return r;
    for (int row = 0; row < rowCount; ++row) {
        QString line;
        if (!in.next(line))
            return r;
        QStringList cells = line_codec::splitCells(line);
        applyColumnChange(cells, options.columnChangeAt, options.columnCount);
        // A row that splits into no cells still gets a cell 0. The title row keeps its cell 0, and
        // data rows are renumbered 1, 2, … after the column change.
        if (cells.isEmpty())
            cells.append(QString());
        cells[0] = row == 0 ? cells[0] : QString::number(row);
        page.results.append(cells);
    }

    const QChar level = options.level;
    const bool current = level >= u'3';
    const int lastOld = lastOldSlot(level);
    QString line;
    // One slot line: false past the end of the file.
    auto slot = [&in, &line](QString& into) {
        if (!in.next(line))
            return false;
        into = slotTextOfLine(line);
        return true;
    };
    // Captions.
    if (current) {
        for (int s = 1; s <= kSlotCount; ++s)
            if (!slot(page.captions[s - 1]))
                return r;
    } else {
        // Slot 12's caption is not in older files and is set to "メモ"; slots after lastOld keep
        // their control names.
        for (int s = 1; s <= 11; ++s) {
            if (!slot(page.captions[s - 1]))
                return r;
            page.captions[s - 1] = oldCaption(page.captions[s - 1]);
        }
        page.captions[SlotMemo - 1] = QStringLiteral("メモ");
        for (int s = 13; s <= lastOld; ++s) {
            if (!slot(page.captions[s - 1]))
                return r;
            page.captions[s - 1] = oldCaption(page.captions[s - 1]);
        }
    }
    // Texts and the drop-down boxes.
    if (current) {
        for (int s = 1; s <= kSlotCount; ++s)
            if (!slot(page.texts[s - 1]))
                return r;
        if (!slot(page.cageKind) || !slot(page.cageSize))
            return r;
    } else {
        // Older order: texts 1 to 8, then the two boxes in place of slots 9 and 10, then slot 11,
        // then the added slots; texts 9 and 10 stay empty.
        for (int s = 1; s <= 8; ++s)
            if (!slot(page.texts[s - 1]))
                return r;
        if (!slot(page.cageKind) || !slot(page.cageSize) || !slot(page.texts[SlotFree - 1]))
            return r;
        for (int s = 13; s <= lastOld; ++s)
            if (!slot(page.texts[s - 1]))
                return r;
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

    // Conversion runs only after a full read, and modified tells the caller to save the page.
    if (options.dateMode >= 0) {
        for (int slot : {int(SlotFormed), int(SlotDissolved)}) {
            const QString converted = pageDateInMode(page.text(slot), options.dateMode);
            if (converted != page.text(slot)) {
                page.setText(slot, converted);
                r.modified = true;
            }
        }
        const QString formed = page.text(SlotFormed);
        // In era mode, a formation date that still begins with a digit or "." has no era letter.
        if (options.dateMode == 1 && !formed.isEmpty() && (isAsciiDigit(formed[0]) || formed[0] == u'.'))
            r.warnings.append(eraLetterWarning());
    }
    return r;
}

QStringList pageLines(const PairPage& page)
{
    // A memo line holding a line break (pasted text) is written as the lines it shows, as many as a
    // reader takes.
    const QStringList memo = memoFromText(page.memo.join(u'\n')).lines;
    QStringList lines;
    lines.reserve(page.results.size() + 2 * kSlotCount + memo.size() + 5);
    lines.append(QString::number(page.results.size()));
    lines.append(QString::number(memo.size()));
    for (const QStringList& row : page.results)
        lines.append(line_codec::joinCells(row));
    for (int s = 1; s <= kSlotCount; ++s)
        lines.append(slotLine(page.caption(s)));
    for (int s = 1; s <= kSlotCount; ++s)
        lines.append(slotLine(page.text(s)));
    lines.append(slotLine(page.cageKind));
    lines.append(slotLine(page.cageSize));
    lines += memo;
    // hasPageShape allows this empty last line as memo count + 1.
    lines.append(QString());
    return lines;
}

safe_write::Result writePage(const QString& path, const PairPage& page)
{
    return text_file::writeLines(path, pageLines(page));
}

int slotTextLine(int tableRows, QChar level, int slot)
{
    // The two counts, the table, then the captions.
    return 2 + tableRows + captionLines(level) + slot - 1;
}

} // namespace pairing
