#pragma once

#include <QList>
#include <QString>

#include <functional>

// Input and display rules of one grid column, as the grid derives them from its per-column arrays.
struct GridColumnFormat
{
    int maxLength = 0; // text: CP932 bytes; number: displayed characters without the minus; 0 = no limit
    bool numeric = false;
    int decimals = 0;   // digits after the point; 0 = no point allowed
    bool minus = false; // a leading minus sign may be typed
    bool comma = false; // thousands separators
    bool showZero = false;
};

// Number texts as the grids show and type them. A number text is digits with an optional leading "-",
// an optional point and, in the integer part, optional "," separators.
namespace grid_format {

// Leading blanks and every "," removed.
QString CommaCut(const QString& text);

// Separators put into the integer part (old ones removed first). A text that is not a number stays as it is.
QString withSeparators(const QString& text);

// A typed number brought into shape: leading zeros gone (all zeros leave one "0"), "0" before a leading
// point, then separators when asked for. The minus sign stays in front.
QString normaliseNumber(const QString& text, bool separators);

// One or two missing decimals filled with zeros ("12" -> "12.00", "12.5" -> "12.50"). Other decimal
// counts, empty texts, "-" and texts that are not numbers are returned unchanged.
QString completeDecimals(const QString& text, int decimals);

// Display of a numeric cell. With separators and no "," in the text the value is formatted with the
// column's decimals (rounded half away from zero); a text that is then not a number shows empty and sets
// *error. Otherwise the text is shown as it is.
QString ShowNumGrid(const GridColumnFormat& format, const QString& text, bool separators, bool* error = nullptr);

// Integers of a comma list ("8,0,12"); an entry that is not a number counts 0.
QList<int> parseCommaList(const QString& list);

} // namespace grid_format

// Editing state of the current cell and the typing rules of the grid, without any widget: the grid feeds
// it keys and characters and writes text() back into its cell after every change.
//
// The text is held with a caret and an anchor (the other end of the selection). FCellText is the text
// left of the caret, RightStr the text right of it, mSelectStr the selected text.
class CellEditor
{
public:
    enum Result {
        Ignored,  // nothing happened (a control character, a key at the edge of the text)
        Accepted, // the text or the caret changed as asked
        Refused,  // the character was not taken: the grid beeps (the text may still have lost half a character)
    };

    // Starts editing a cell. A numeric cell is edited without its separators and with the caret at the
    // end; a text cell gets the caret at caretPos (-1 = end) and, with selectAll, its whole text selected
    // when nothing lies right of the caret.
    void begin(const QString& cellText, const GridColumnFormat& format, int caretPos = -1, bool selectAll = false);
    void setFormat(const GridColumnFormat& format) { m_format = format; }
    const GridColumnFormat& format() const { return m_format; }

    // Once the grid's font was set, a text cell with a maximum length is limited by the column width in
    // pixels instead of bytes: a character is taken while the width minus the width of the text left of
    // the caret is at least one average character width.
    void setWidthLimit(int columnWidth, int averageCharWidth, std::function<int(const QString&)> textWidth);
    void clearWidthLimit() { m_widthLimit = false; }

    QString text() const { return m_text; }
    int caret() const { return m_caret; }
    int anchor() const { return m_anchor; }
    bool hasSelection() const { return m_caret != m_anchor; }
    int selectionStart() const { return qMin(m_caret, m_anchor); }
    int selectionEnd() const { return qMax(m_caret, m_anchor); }

    QString FCellText() const { return m_text.left(m_caret); }
    QString RightStr() const { return m_text.mid(m_caret); }
    QString mSelectStr() const { return m_text.mid(selectionStart(), selectionEnd() - selectionStart()); }
    bool NumCellType() const { return m_format.numeric; }
    bool mInsertMode() const { return m_insertMode; }
    void setInsertMode(bool insert) { m_insertMode = insert; }

    // One typed character (a surrogate pair counts as one).
    Result typeChar(const QString& ch);
    Result backspace();
    Result deleteForward();
    Result deleteSelection();
    // Enter: a numeric cell with one or two decimals gets its decimals completed.
    Result enter();
    // The text replaced as a whole (paste), caret at the end.
    void setText(const QString& text);

    // Left and Right within the text; false when the caret is already at that end and nothing is
    // selected (the grid then moves to the next cell).
    bool moveLeft(bool extend);
    bool moveRight(bool extend);
    void setCaret(int pos, bool extend = false);
    void clearSelection() { m_anchor = m_caret; }
    void selectAll();

private:
    Result typeNumber(QChar c);
    bool textFits(const QString& left, const QString& ch, const QString& right) const;
    bool numberFits(const QString& number, bool typedInFraction) const;
    void removeSelection();
    void setNumber(const QString& raw, int rawCaret);
    void dropHalfCharacter();

    QString m_text;
    int m_caret = 0;
    int m_anchor = 0;
    bool m_insertMode = true;
    GridColumnFormat m_format;

    bool m_widthLimit = false;
    int m_columnWidth = 0;
    int m_averageCharWidth = 0;
    std::function<int(const QString&)> m_textWidth;
};
