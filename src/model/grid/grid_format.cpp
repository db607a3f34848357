/*
 * Implements number texts for grid columns and CellEditor, the widget-free editing state of one
 * cell. The grid_format functions strip, group, normalise, complete and round number texts.
 * CellEditor calls them so that each digit, point or delete edit on a numeric cell passes through
 * setNumber, which normalises the text and puts the caret back in front of the same digits. Text
 * cells are checked instead against a CP932 byte count or a pixel width in textFits. Caret and
 * anchor are offsets into m_text, and begin must run first to install the text and the column
 * format.
 */
#include "model/grid/grid_format.h"

#include "model/core/cp932_codec.h"

#include <QLocale>
#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (!isDigit(c))
            return false;
    return true;
}

int countNonComma(QStringView s)
{
    int n = 0;
    for (QChar c : s)
        if (c != u',')
            ++n;
    return n;
}

// Inserts a comma before each digit whose count of remaining digits is a multiple of three. For
// "1234567" (n = 7), commas go before index 1 (6 left) and index 4 (3 left), giving "1,234,567".
// At most n / 3 commas are added, hence the reserve.
QString groupDigits(const QString& digits)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out.append(u',');
        out.append(digits[i]);
    }
    return out;
}

// Fixed-point text of a plain decimal ("-12.345"), rounded half away from zero on the digits themselves
// so that no binary fraction creeps in. nullopt when the text is not such a decimal.
std::optional<QString> roundDecimal(const QString& text, int decimals)
{
    QStringView s(text);
    bool negative = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    const qsizetype point = s.indexOf(u'.');
    QStringView intPart = point < 0 ? s : s.left(point);
    QStringView fracPart = point < 0 ? QStringView() : s.mid(point + 1);
    // An empty integer part is allowed when a fraction exists (".5"), but a text with neither ("",
    // "-", ".") is not a decimal.
    if ((intPart.isEmpty() && fracPart.isEmpty()) || !allDigits(intPart) || !allDigits(fracPart))
        return std::nullopt;

    // digits holds the integer digits followed by exactly decimals fraction digits, padded with
    // zeros: for "-12.345" with 2 decimals it is "1234", and the third fraction digit decides the
    // rounding.
    QString digits = intPart.toString() + fracPart.left(decimals).toString();
    while (digits.size() < intPart.size() + decimals)
        digits.append(u'0');
    // A dropped digit of 5 or more adds one to the kept digits, carrying through nines. "1234"
    // becomes "1235", giving "-12.35"; "9.99" with 1 decimal turns "99" into "00" and, as the
    // carry runs off the front, into "100", giving "10.0".
    if (fracPart.size() > decimals && fracPart[decimals] >= u'5') {
        qsizetype i = digits.size() - 1;
        for (; i >= 0; --i) {
            if (digits[i] == u'9') {
                digits[i] = u'0';
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            digits.prepend(u'1');
    }
    QString whole = digits.left(digits.size() - decimals);
    const QString frac = digits.right(decimals);
    qsizetype z = 0;
    while (z < whole.size() - 1 && whole[z] == u'0')
        ++z;
    whole = whole.mid(z);
    if (whole.isEmpty())
        whole = u"0"_s;
    // A value that rounds to zero loses its sign: "-0.001" with 2 decimals gives "0.00", not
    // "-0.00".
    const bool zero = whole == u"0"_s && frac.count(u'0') == frac.size();
    QString out = groupDigits(whole);
    if (decimals > 0)
        out += u'.' + frac;
    return negative && !zero ? u'-' + out : out;
}

std::optional<QString> formatNumber(const QString& text, int decimals)
{
    if (auto exact = roundDecimal(text, decimals))
        return exact;
    // Exponent forms and the like: go through a double.
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    // QLocale::c() reads the point and exponent the same way on every locale. The double is
    // printed with three digits beyond the wanted ones (at most 17) so that roundDecimal does the
    // final rounding: "1.5e2" with 0 decimals becomes "150.000" and then "150".
    return roundDecimal(QString::number(v, 'f', qMin(decimals + 3, 17)), decimals);
}

bool isLeadBytePlaceholder(QChar c)
{
    if (!cp932::isPlaceholder(c))
        return false;
    // A placeholder holds a raw byte as 0xDC00 plus the byte. The two ranges are the CP932
    // lead-byte ranges, so true means the first half of a two-byte character standing alone.
    const int b = c.unicode() - 0xDC00;
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

qsizetype previousCharStart(const QString& s, qsizetype pos)
{
    if (pos <= 0)
        return 0;
    if (pos >= 2 && s[pos - 1].isLowSurrogate() && s[pos - 2].isHighSurrogate())
        return pos - 2;
    return pos - 1;
}

qsizetype nextCharEnd(const QString& s, qsizetype pos)
{
    if (pos >= s.size())
        return s.size();
    if (pos + 1 < s.size() && s[pos].isHighSurrogate() && s[pos + 1].isLowSurrogate())
        return pos + 2;
    return pos + 1;
}

// Full-width digits, minus and point typed with the input method on count as their ASCII forms.
QChar foldNumberChar(QChar c)
{
    if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
        return QChar(c.unicode() - 0xFEE0);
    if (c.unicode() == 0xFF0D || c.unicode() == 0x2212)
        return u'-';
    if (c.unicode() == 0xFF0E)
        return u'.';
    return c;
}

} // namespace

namespace grid_format {

QString CommaCut(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].unicode() <= 0x20)
        ++i;
    QString t = text.mid(i);
    t.remove(u',');
    return t;
}

QString withSeparators(const QString& text)
{
    QString t = text;
    t.remove(u',');
    const bool negative = t.startsWith(u'-');
    const QString body = negative ? t.mid(1) : t;
    const qsizetype point = body.indexOf(u'.');
    const QString intPart = point < 0 ? body : body.left(point);
    // An empty integer part passes the digit check, so ".5" comes back unchanged. Any non-digit
    // returns the original text, old commas included.
    if (!allDigits(intPart) || (point >= 0 && !allDigits(QStringView(body).mid(point + 1))))
        return text;
    return (negative ? u"-"_s : QString()) + groupDigits(intPart) + (point < 0 ? QString() : body.mid(point));
}

// Examples: "-007.50" gives "-7.50", "000" gives "0" and "-.5" gives "-0.5". A lone "-" has an
// empty body and comes back as "-", so a minus that was just typed survives.
QString normaliseNumber(const QString& text, bool separators)
{
    QString t = text;
    t.remove(u',');
    const bool negative = t.startsWith(u'-');
    const QString body = negative ? t.mid(1) : t;
    const qsizetype point = body.indexOf(u'.');
    QString intPart = point < 0 ? body : body.left(point);
    const QString rest = point < 0 ? QString() : body.mid(point);
    qsizetype z = 0;
    while (z < intPart.size() && intPart[z] == u'0')
        ++z;
    if (z > 0) {
        intPart = intPart.mid(z);
        if (intPart.isEmpty())
            intPart = u"0"_s;
    }
    if (intPart.isEmpty() && point >= 0)
        intPart = u"0"_s;
    QString out = intPart + rest;
    if (separators)
        out = withSeparators(out);
    return negative ? u'-' + out : out;
}

QString completeDecimals(const QString& text, int decimals)
{
    if (decimals < 1 || decimals > 2)
        return text;
    QString t = text;
    t.remove(u',');
    if (t.startsWith(u'-'))
        t.remove(0, 1);
    const qsizetype point = t.indexOf(u'.');
    const QStringView intPart = point < 0 ? QStringView(t) : QStringView(t).left(point);
    const QStringView fracPart = point < 0 ? QStringView() : QStringView(t).mid(point + 1);
    if ((intPart.isEmpty() && fracPart.isEmpty()) || !allDigits(intPart) || !allDigits(fracPart))
        return text;
    // Zeros are appended to the text as given, so its minus and separators stay: "-1,234" with 2
    // decimals gives "-1,234.00".
    if (point < 0)
        return text + u'.' + QString(decimals, u'0');
    if (fracPart.size() < decimals)
        return text + QString(decimals - fracPart.size(), u'0');
    return text;
}

QString ShowNumGrid(const GridColumnFormat& format, const QString& text, bool separators, bool* error)
{
    if (error)
        *error = false;
    if (text.trimmed().isEmpty())
        return {};
    if (text == u"-"_s)
        return text;
    // Only the exact text "0" is hidden; "0.00" or "00" still go on to formatting.
    if (text == u"0"_s && !format.showZero)
        return {};
    // A text that already contains a separator, or any text when separators is false, is shown
    // without being checked or rounded.
    if (separators && !text.contains(u',')) {
        const std::optional<QString> formatted = formatNumber(text.trimmed(), qMax(0, format.decimals));
        if (!formatted) {
            if (error)
                *error = true;
            return {};
        }
        return *formatted;
    }
    return text;
}

QList<int> parseCommaList(const QString& list)
{
    QList<int> values;
    if (list.trimmed().isEmpty())
        return values;
    const QStringList parts = list.split(u',');
    for (const QString& p : parts)
        values.append(p.trimmed().toInt());
    return values;
}

} // namespace grid_format

void CellEditor::begin(const QString& cellText, const GridColumnFormat& format, int caretPos, bool selectAll)
{
    m_format = format;
    if (format.numeric) {
        m_text = grid_format::CommaCut(cellText);
        m_caret = m_anchor = int(m_text.size());
        return;
    }
    m_text = cellText;
    m_caret = (caretPos < 0 || caretPos > m_text.size()) ? int(m_text.size()) : caretPos;
    m_anchor = m_caret;
    if (selectAll && m_caret == m_text.size())
        m_anchor = 0;
}

void CellEditor::setWidthLimit(int columnWidth, int averageCharWidth, std::function<int(const QString&)> textWidth)
{
    m_widthLimit = bool(textWidth);
    m_columnWidth = columnWidth;
    m_averageCharWidth = averageCharWidth;
    m_textWidth = std::move(textWidth);
}

void CellEditor::removeSelection()
{
    if (!hasSelection())
        return;
    const int start = selectionStart();
    m_text.remove(start, selectionEnd() - start);
    m_caret = m_anchor = start;
}

// Puts a number text in shape and keeps the caret in front of the same digits it was in front of.
void CellEditor::setNumber(const QString& raw, int rawCaret)
{
    // The caret is re-placed by counting the non-comma characters right of it, a count that
    // normalising does not change. Example: "1,234" with the caret after "1,2" and '9' typed gives
    // raw "1,2934" and rawCaret 4. Two characters ("34") lie to the right, so the result "12,934"
    // is walked back past "4" and "3" to offset 4.
    const int right = countNonComma(QStringView(raw).mid(rawCaret));
    m_text = grid_format::normaliseNumber(raw, m_format.comma);
    int pos = int(m_text.size());
    for (int seen = 0; pos > 0 && seen < right;) {
        --pos;
        if (m_text[pos] != u',')
            ++seen;
    }
    m_caret = m_anchor = pos;
}

void CellEditor::dropHalfCharacter()
{
    // After a refused character, a lone CP932 lead-byte placeholder just left of the caret is
    // removed as well.
    if (m_caret > 0 && isLeadBytePlaceholder(m_text[m_caret - 1])) {
        m_text.remove(m_caret - 1, 1);
        m_caret = m_anchor = m_caret - 1;
    }
}

bool CellEditor::textFits(const QString& left, const QString& ch, const QString& right) const
{
    if (m_format.maxLength <= 0)
        return true;
    // In pixel mode only the text left of the caret is measured. For a 100-pixel column, an
    // 8-pixel average and 95 pixels already left of the caret, 5 < 8 refuses the character.
    if (m_widthLimit)
        return m_columnWidth - m_textWidth(left) >= m_averageCharWidth;
    // In byte mode the whole resulting text counts: with maxLength 4, "あ" (two bytes) plus "b" and
    // "c" gives 4 and fits.
    return cp932::byteLength(QString(left + ch + right)) <= m_format.maxLength;
}

bool CellEditor::numberFits(const QString& number, bool typedInFraction) const
{
    const QString body = number.startsWith(u'-') ? number.mid(1) : number;
    const qsizetype point = body.indexOf(u'.');
    if (point >= 0 && body.size() - point - 1 > m_format.decimals)
        return false;
    const int limit = m_format.maxLength;
    if (limit <= 0)
        return true;
    // A digit typed right of the point is accepted while the integer digits, commas not counted,
    // plus one stay within the limit.
    if (point >= 0 && typedInFraction) {
        const QString intPart = body.left(point);
        return countNonComma(intPart) + 1 <= limit;
    }
    // Otherwise the integer part is counted as displayed, separators included: with limit 5,
    // "12,345" has 6 characters and is refused.
    return (point < 0 ? body.size() : point) <= limit;
}

CellEditor::Result CellEditor::typeChar(const QString& ch)
{
    if (ch.isEmpty() || (ch.size() == 1 && (ch[0].unicode() < 0x20 || ch[0].unicode() == 0x7F)))
        return Ignored;
    if (m_format.numeric)
        return ch.size() == 1 ? typeNumber(foldNumberChar(ch[0])) : Refused;
    if (!cp932::canEncode(ch))
        return Refused;

    removeSelection();
    const QString left = m_text.left(m_caret);
    QString right = m_text.mid(m_caret);
    // In overwrite mode the character right of the caret, a whole surrogate pair if it is one, is
    // replaced by the typed one.
    if (!m_insertMode && !right.isEmpty())
        right.remove(0, nextCharEnd(right, 0));
    if (!textFits(left, ch, right)) {
        dropHalfCharacter();
        return Refused;
    }
    m_text = left + ch + right;
    m_caret = m_anchor = int(left.size() + ch.size());
    return Accepted;
}

CellEditor::Result CellEditor::typeNumber(QChar c)
{
    // The minus toggles the sign wherever the caret stands. The caret moves with the text so it
    // stays in front of the same digit, and qMax keeps it at 0 when it was already at the start.
    if (c == u'-') {
        if (!m_format.minus)
            return Refused;
        removeSelection();
        if (m_text.startsWith(u'-')) {
            m_text.remove(0, 1);
            m_caret = m_anchor = qMax(0, m_caret - 1);
        } else {
            m_text.prepend(u'-');
            m_caret = m_anchor = m_caret + 1;
        }
        return Accepted;
    }
    if (c == u'.') {
        if (m_format.decimals <= 0 || m_text.contains(u'.'))
            return Refused;
        removeSelection();
        const QString raw = m_text.left(m_caret) + u'.' + m_text.mid(m_caret);
        if (!numberFits(grid_format::normaliseNumber(raw, m_format.comma), false))
            return Refused;
        // rawCaret one past the old caret puts the caret right after the inserted point or digit
        // once setNumber has regrouped the text.
        setNumber(raw, m_caret + 1);
        return Accepted;
    }
    if (!isDigit(c))
        return Refused;

    removeSelection();
    const qsizetype point = m_text.indexOf(u'.');
    const bool inFraction = point >= 0 && m_caret > point;
    const QString raw = m_text.left(m_caret) + c + m_text.mid(m_caret);
    if (!numberFits(grid_format::normaliseNumber(raw, m_format.comma), inFraction))
        return Refused;
    setNumber(raw, m_caret + 1);
    return Accepted;
}

CellEditor::Result CellEditor::backspace()
{
    if (hasSelection())
        return deleteSelection();
    if (m_caret == 0)
        return Ignored;
    if (!m_format.numeric) {
        const int start = int(previousCharStart(m_text, m_caret));
        m_text.remove(start, m_caret - start);
        m_caret = m_anchor = start;
        return Accepted;
    }
    // The digit left of the caret (separators skipped), and a point left dangling at the end with it.
    int i = m_caret;
    // Separators left of the caret are skipped, so Backspace after "1," removes the "1": "1,234"
    // with the caret at 2 gives "234" with the caret at 0.
    while (i > 0 && m_text[i - 1] == u',')
        --i;
    if (i == 0)
        return Ignored;
    QString left = m_text.left(i - 1);
    const QString right = m_text.mid(m_caret);
    // Deleting the last fraction digit also drops the point it would leave at the end: "12.5" with
    // the caret at the end gives "12".
    if (right.isEmpty() && left.endsWith(u'.'))
        left.chop(1);
    setNumber(left + right, int(left.size()));
    return Accepted;
}

CellEditor::Result CellEditor::deleteForward()
{
    if (hasSelection())
        return deleteSelection();
    if (m_caret >= m_text.size())
        return Ignored;
    if (!m_format.numeric) {
        m_text.remove(m_caret, nextCharEnd(m_text, m_caret) - m_caret);
        m_anchor = m_caret;
        return Accepted;
    }
    int j = m_caret;
    // Forward delete also skips separators and removes the first digit or point after them. When
    // only separators remain to the end, there is nothing to delete.
    while (j < m_text.size() && m_text[j] == u',')
        ++j;
    if (j >= m_text.size())
        return Ignored;
    setNumber(m_text.left(m_caret) + m_text.mid(j + 1), m_caret);
    return Accepted;
}

CellEditor::Result CellEditor::deleteSelection()
{
    if (!hasSelection())
        return Ignored;
    removeSelection();
    if (m_format.numeric)
        setNumber(m_text, m_caret);
    return Accepted;
}

CellEditor::Result CellEditor::enter()
{
    if (!m_format.numeric || m_format.decimals < 1 || m_format.decimals > 2)
        return Ignored;
    const QString done = grid_format::completeDecimals(m_text, m_format.decimals);
    // Ignored means no decimals were added. Otherwise normaliseNumber regroups the text and puts
    // "0" before a leading point (".5" becomes "0.50").
    if (done == m_text)
        return Ignored;
    m_text = grid_format::normaliseNumber(done, m_format.comma);
    m_caret = m_anchor = int(m_text.size());
    return Accepted;
}

void CellEditor::setText(const QString& text)
{
    m_text = text;
    m_caret = m_anchor = int(text.size());
}

bool CellEditor::moveLeft(bool extend)
{
    // Without extend, a selection collapses to its start, and this counts as a move even when the
    // caret is already at 0.
    if (!extend && hasSelection()) {
        m_caret = m_anchor = selectionStart();
        return true;
    }
    if (m_caret == 0)
        return false;
    m_caret = int(previousCharStart(m_text, m_caret));
    if (!extend)
        m_anchor = m_caret;
    return true;
}

bool CellEditor::moveRight(bool extend)
{
    if (!extend && hasSelection()) {
        m_caret = m_anchor = selectionEnd();
        return true;
    }
    if (m_caret >= m_text.size())
        return false;
    m_caret = int(nextCharEnd(m_text, m_caret));
    if (!extend)
        m_anchor = m_caret;
    return true;
}

void CellEditor::setCaret(int pos, bool extend)
{
    m_caret = qBound(0, pos, int(m_text.size()));
    if (m_caret > 0 && m_caret < m_text.size() && m_text[m_caret].isLowSurrogate() &&
        m_text[m_caret - 1].isHighSurrogate())
        --m_caret;
    if (!extend)
        m_anchor = m_caret;
}

void CellEditor::selectAll()
{
    m_anchor = 0;
    m_caret = int(m_text.size());
}
