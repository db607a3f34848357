/*
 * Makes and checks the individual codes held in a master CellTable. MakeMasterCode gathers the
 * serials already in use and lets SerialPicker hand out the lowest free one. makeRowCode works out
 * a row's code and pair codes without touching the table, and applyRowCode then writes that
 * result. validateMaster and checkPairCodes scan the whole table and return only the first problem
 * found, from the top. Both use nextRowWithSameKey to find duplicates in one hashed pass, and that
 * pass holds views into the table's cells.
 */
#include "model/master/codes.h"

#include "model/core/settings_files.h"
#include "model/core/text_utils.h"
#include "model/grid/cell_table.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <utility>

namespace codes {

namespace {

// Character position in optionFlags, read with flagAt.
constexpr int kOrderFlag = 22; // optionFlags: "0" = the display order is kept on every save

QString captionOf(const ColumnDefs& columns, int column)
{
    // An out-of-range column gives an empty caption in messages.
    return column >= 0 && column < columns.size() ? columns[column].caption : QString();
}

// For example, "+5" and "-12" pass, while "0", "-0" and "x" fail.
bool nonZeroNumber(QStringView text)
{
    int value = 0;
    return wholeNumber(text, &value) && value != 0;
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The aggregate's field order is error, row, laterRow, column, message. laterRow is the row that
// repeats this one, and 0 otherwise.
MasterError rowError(int error, int row, int column, const QString& message, int laterRow = 0)
{
    return MasterError{error, row, laterRow, column, message};
}

// An individual code as a hash key that ignores letter case as QString::compare does, without making
// a folded copy of every code.
struct CaseBlindCode
{
    QStringView text;
    // Equality is case-insensitive, so qHash below must give equal hashes to codes that differ
    // only in case.
    bool operator==(const CaseBlindCode& other) const { return text.compare(other.text, Qt::CaseInsensitive) == 0; }
};

// ASCII letters are lowered and other basic-plane characters case-folded, so "Ab1" and "aB1" hash
// alike.
size_t qHash(const CaseBlindCode& key, size_t seed = 0)
{
    // Characters outside the basic plane fold among themselves: they are left out of the hash.
    size_t h = 0;
    for (QChar c : key.text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            h = h * 31 + ((u >= u'A' && u <= u'Z') ? u + 0x20 : u);
        else if (!c.isSurrogate())
            h = h * 31 + QChar::toCaseFolded(u);
    }
    return ::qHash(quint64(h), seed);
}

using TwoCells = std::pair<QStringView, QStringView>;

// The code with the first occurrence of prefix taken out begins with "0".
bool zeroAfterPrefix(const QString& code, const QString& prefix)
{
    // When prefix starts the code, the character right after it is tested; otherwise the first
    // character is. For example, with prefix "X1", "X10-2" is true and "X12-2" is false. An empty
    // code gives false.
    const qsizetype at = code.indexOf(prefix);
    const qsizetype first = at == 0 ? prefix.size() : 0;
    return first < code.size() && code[first] == u'0';
}

// For each row, the next row below it with the same key (0 when none, or when the row has no key:
// keyOf returns false). One pass from the bottom with a hash keeps the checks linear in the rows. The
// keys may be views into the table: it must not change while this runs.
template <typename Key, typename KeyOf> QList<int> nextRowWithSameKey(int rows, KeyOf keyOf)
{
    // Row 0 is the header and never gets a key. For example, with rows 2, 5 and 7 sharing a key,
    // next[2] is 5, next[5] is 7 and next[7] is 0.
    QList<int> next(qMax(rows, 0), 0);
    QHash<Key, int> below;
    below.reserve(rows);
    Key key;
    for (int r = rows - 1; r >= 1; --r) {
        if (!keyOf(r, key))
            continue;
        // operator[] inserts 0 for a new key, which reads as no row below; then this row becomes
        // the nearest for the rows above it.
        int& nearest = below[key]; // 0 for a key not seen yet
        next[r] = nearest;
        nearest = r;
    }
    return next;
}

// A cell as a view; empty outside the table.
QStringView cellView(const CellTable& table, int row, int column)
{
    const QList<QStringList>& rows = table.allRows();
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
        return {};
    // The view points into the stored row strings, so it is valid only while the table is
    // unchanged.
    return rows[row][column];
}

} // namespace

// Accepts an optional sign and at least one ASCII digit, nothing else. toInt then rejects values
// beyond int: "-" and "1 2" fail, and so does a twelve-digit number.
bool wholeNumber(QStringView text, int* value)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    bool ok = false;
    const int v = text.toInt(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

int serialOf(const QString& code)
{
    int value = 0;
    // For example, "X1-12" gives 12. A non-numeric tail gives 0, which SerialPicker then treats as
    // a clash.
    return wholeNumber(text_utils::afterLast(code, u'-'), &value) ? value : 0;
}

bool isSimulationCopy(const QString& code)
{
    // Codes ending in "PX" are left out of the serials counted for a new code.
    return code.endsWith(QStringLiteral("PX"));
}

// After sorting, advance measures the run 1, 2, 3... at the front. For example, 1, 2, 4 gives a
// run of 2, so next offers 3.
SerialPicker::SerialPicker(QList<int> serials) : m_sorted(std::move(serials))
{
    std::sort(m_sorted.begin(), m_sorted.end());
    advance();
}

void SerialPicker::advance()
{
    while (m_prefix < m_sorted.size() && m_sorted[m_prefix] == m_prefix + 1)
        ++m_prefix;
}

int SerialPicker::next()
{
    // For example, with 1, 2, 2, 3 the run stops at 2 and 3 is already in use, so 0 is returned. A
    // serial of 0 likewise stops the run at once.
    const int p = m_prefix + 1;
    // A gap at a number that is in use means two codes share a smaller serial (or one is not a number).
    if (std::binary_search(m_sorted.cbegin(), m_sorted.cend(), p))
        return 0;
    // The chosen number is inserted in order and the run extended, so a second call offers the
    // following free number.
    m_sorted.insert(std::lower_bound(m_sorted.begin(), m_sorted.end(), p), p);
    advance();
    return p;
}

// reserved adds serials that are taken but not yet in the table. A clash yields a message and
// found false instead of a serial.
MasterCode MakeMasterCode(const CellTable& master, int codeColumn, const QList<int>& reserved)
{
    QList<int> numbers = reserved;
    for (int r = 1; r < master.rows(); ++r) {
        const QString code = master.cell(r, codeColumn);
        if (!code.isEmpty() && !isSimulationCopy(code))
            numbers.append(serialOf(code));
    }
    SerialPicker picker(std::move(numbers));
    MasterCode result;
    const int p = picker.next();
    if (p == 0) {
        result.message =
            QStringLiteral("個体コード ") + QString::number(picker.candidate()) +
            QStringLiteral(" が重複しました。［個体マスター．．．ファイル．．．システム復元］を行って下さい。");
        return result;
    }
    result.found = true;
    result.serial = QString::number(p);
    return result;
}

// Reads the table only; applyRowCode writes the result. Nothing is produced unless the row is a
// data row under kMaxMasterRows, the code column is past 0 and the breed cell is filled.
RowCode makeRowCode(const CellTable& master, const ColumnPositions& positions, int row, const CodeClass& cls,
                    const QString& breedCaption, const QList<int>& reserved)
{
    RowCode result;
    const int cod = positions.wcod();
    if (row < 1 || row >= master.rows() || row >= kMaxMasterRows || cod < 1 ||
        master.cell(row, positions.whin()).isEmpty())
        return result;

    const QString current = master.cell(row, cod);
    result.ownPair = master.cell(row, positions.wmco());
    result.parentPair = master.cell(row, positions.wpco());

    // An empty code gets the class prefix plus the next free serial. addRow asks for a new row
    // when this was the last row and the table can still grow.
    if (current.isEmpty()) {
        const MasterCode serial = MakeMasterCode(master, cod, reserved);
        if (!serial.found) {
            result.message = serial.message;
            return result;
        }
        result.code = cls.prefix() + serial.serial;
        result.addRow = row == master.rows() - 1 && master.rows() - 1 < kMaxMasterRows;
        result.done = true;
        return result;
    }

    const QString code = text_utils::normaliseBlank(current);
    const qsizetype dash = code.indexOf(u'-');
    // The number is read with its "-": "-12" is fine, "-0" and "-x" are malformed.
    const QString number = dash < 0 ? code.left(10) : code.mid(dash, 10);
    if (!nonZeroNumber(number)) {
        result.message = QStringLiteral("個体コードが異常です。\rコードを消してから「") + breedCaption +
                         QStringLiteral("」でEnterキーを押して下さい。");
        return result;
    }
    result.code = code;
    // Codes made before the mid class codes were shortened to two letters have a letter in third place.
    if (code.size() > 2 && isAsciiLetter(code[2]) && dash >= 0) {
        result.code = cls.midCode + cls.fNo + code.mid(dash);
        const QString pairHead = cls.midCode + u'P' + cls.fNo;
        if (!result.parentPair.isEmpty())
            result.parentPair = pairHead + result.parentPair.mid(dash + 1);
        if (!result.ownPair.isEmpty())
            result.ownPair = pairHead + result.ownPair.mid(dash + 1);
    }
    result.done = true;
    return result;
}

// The code and both pair cells are written even when unchanged. The added row's index equals the
// old row count, and its column 0 is set to that number.
void applyRowCode(CellTable& master, const ColumnPositions& positions, int row, const RowCode& result)
{
    if (!result.done)
        return;
    master.setCell(row, positions.wcod(), result.code);
    master.setCell(row, positions.wmco(), result.ownPair);
    master.setCell(row, positions.wpco(), result.parentPair);
    if (result.addRow) {
        const int added = master.rows();
        master.setRowCount(added + 1);
        master.setCell(added, 0, QString::number(added));
    }
}

bool awaitsCode(const CellTable& master, const ColumnPositions& positions, int row)
{
    // True exactly when makeRowCode would make a new code for the row.
    return row > 0 && positions.wcod() > 0 && !master.cell(row, positions.whin()).isEmpty() &&
           master.cell(row, positions.wcod()).isEmpty();
}

QString awaitsCodeHint()
{
    return QStringLiteral("品種名のセルでEnterキーを押して下さい。");
}

namespace {

// The first error of the master, from the top; nothing is changed.
std::optional<MasterError> firstError(const CellTable& master, const ColumnDefs& columns,
                                      const ColumnPositions& positions, const CodeClass& cls, bool strict)
{
    // Rows are checked top-down and the first failure is returned; errors 1 to 11 follow the order
    // of the checks within a row. Rows with an empty breed cell are skipped, and every row is
    // skipped when the code column is below 1.
    const int cod = positions.wcod();
    const int breed = positions.whin();
    const int parentCol = positions.wpco();
    const int siblingCol = positions.wfco();

    const QString codeCap = captionOf(columns, cod);
    const QString breedCap = captionOf(columns, breed);
    const QString parentCap = captionOf(columns, parentCol);
    const QString siblingCap = captionOf(columns, siblingCol);
    const QString prefix = cls.prefix();
    const QString pairMark = cls.midCode + u'P';
    const QString rowOf = QStringLiteral("行目の");

    // The first later row with the same parent pair and sibling code, and with the same code.
    const int rows = master.rows();
    // Rows with an empty parent pair have no sibling key, and rows with an empty code have no code
    // key, so blanks never count as doubles.
    const QList<int> nextSibling = nextRowWithSameKey<TwoCells>(rows, [&](int r, TwoCells& key) {
        key = {cellView(master, r, parentCol), cellView(master, r, siblingCol)};
        return !key.first.isEmpty();
    });
    const QList<int> nextCode = nextRowWithSameKey<CaseBlindCode>(rows, [&](int r, CaseBlindCode& key) {
        key.text = cellView(master, r, cod);
        return !key.text.isEmpty();
    });

    for (int r = 1; r < rows; ++r) {
        if (cod < 1 || master.cell(r, breed).isEmpty())
            continue;
        const auto n = [r] { return QString::number(r); }; // only for a message
        const QString code = master.cell(r, cod);

        // The zero test comes before the empty test; an empty code never fails it.
        if (zeroAfterPrefix(code, prefix))
            return rowError(1, r, cod,
                            n() + rowOf + u'「' + codeCap + QStringLiteral("」数字部先頭がゼロとなっております。") +
                                u'\r' + QStringLiteral("先頭にゼロは使わないで下さい。"));
        if (code.isEmpty())
            return rowError(2, r, cod,
                            n() + rowOf + u'「' + codeCap + QStringLiteral("」が空白です。") + u'\r' + u'「' +
                                breedCap + QStringLiteral("」セルでEnterキーを押して下さい。"));
        if (!code.startsWith(prefix))
            return rowError(
                3, r, cod,
                n() + rowOf + u'「' + codeCap + QStringLiteral("」に「") + prefix +
                    QStringLiteral("」が含まれておりません。小分類をクリックして下さい。") + u'\r' +
                    QStringLiteral("小分類が正しい場合はファイル異常が考えられますので「ファイル．．．システム"
                                   "復元」を行ってください。"));

        const QString parent = master.cell(r, parentCol);
        const QString sibling = master.cell(r, siblingCol);
        // The nearer of the two doubles is named; in the same row the sibling code goes first.
        const int sameSibling = nextSibling[r];
        const int sameCode = nextCode[r];
        // For example, if the sibling code repeats at row 6 and the code at row 4, the code is
        // named; if both repeat first at row 6, the sibling code is named.
        if (sameSibling > 0 && (sameCode == 0 || sameSibling <= sameCode))
            return rowError(4, r, siblingCol,
                            n() + QStringLiteral("行と") + QString::number(sameSibling) + QStringLiteral("行の") +
                                siblingCap + QStringLiteral("が重複しています。"),
                            sameSibling);
        if (sameCode > 0)
            return rowError(5, r, cod,
                            n() + u'と' + QString::number(sameCode) + rowOf + codeCap +
                                QStringLiteral("が重複しております。"),
                            sameCode);

        if (strict) {
            // Only the part after the last "-" is tested, and a code without "-" passes.
            const qsizetype dash = code.lastIndexOf(u'-');
            const QStringView tail = dash < 0 ? QStringView() : QStringView(code).mid(dash + 1);
            if (!tail.isEmpty() && !nonZeroNumber(tail))
                return rowError(6, r, cod,
                                n() + rowOf + u'「' + codeCap +
                                    QStringLiteral("」後半部に数字以外の文字が含まれております。") + u'\r' + u'「' +
                                    breedCap + QStringLiteral("」セルでEnterキーを押してみて下さい。"));
        }

        // Sibling codes are checked only on rows that have a parent pair.
        if (parent.isEmpty())
            continue;
        if (!parent.contains(pairMark))
            return rowError(7, r, parentCol, n() + rowOf + u'「' + parentCap + QStringLiteral("」が異常です。"));
        if (sibling.isEmpty())
            return rowError(8, r, siblingCol,
                            n() + rowOf + u'「' + siblingCap + QStringLiteral("」が空白です。") +
                                QStringLiteral("コードを書いて下さい（例：1R-1）"));
        if (!sibling.contains(QStringLiteral("R-")))
            return rowError(9, r, siblingCol,
                            n() + rowOf + u'「' + siblingCap + QStringLiteral("」に「R-」が見つかりません。") +
                                QStringLiteral("コードを書き直して下さい（例：1R-1）"));
        if (strict) {
            // The part before the first "R" and the part after the last "R" must each be a
            // non-zero number. "1R-1" passes because its tail reads as -1; "1R-0" fails check 11
            // and "xR-1" fails check 10.
            if (!nonZeroNumber(QStringView(sibling).left(sibling.indexOf(u'R'))))
                return rowError(10, r, siblingCol,
                                n() + rowOf + u'「' + siblingCap +
                                    QStringLiteral("」前半部に数字以外の文字が含まれております。"));
            if (!nonZeroNumber(QStringView(sibling).mid(sibling.lastIndexOf(u'R') + 1)))
                return rowError(11, r, siblingCol,
                                n() + rowOf + u'「' + siblingCap +
                                    QStringLiteral("」後半部に数字以外の文字が含まれております。"));
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<MasterError> validateMaster(CellTable& master, const ColumnDefs& columns,
                                          const ColumnPositions& positions, const CodeClass& cls,
                                          const QString& optionFlags, bool strict)
{
    const std::optional<MasterError> error = firstError(master, columns, positions, cls, strict);
    // The display order goes into every row the check went through: up to the row of an error.
    const int order = positions.wnrb();
    // Renumbering happens only with an order column and flag "0". It stops at the error row, so
    // rows past a failure keep their numbers.
    if (order > 0 && flagAt(optionFlags, kOrderFlag) == u'0')
        master.writeRowNumbers(order, error ? error->row : master.rows() - 1);
    return error;
}

std::optional<PairCodeError> checkPairCodes(const CellTable& master, const ColumnDefs& columns,
                                            const ColumnPositions& positions, const QSet<QString>& pairCodes)
{
    const int own = positions.wmco();
    // Without an own pair column nothing is checked.
    if (own < 1)
        return std::nullopt;
    const int parentCol = positions.wpco();
    const int sex = positions.wsex();
    const QString unknown = QStringLiteral("」はペアリングに登録されておりません。");
    // The first later row with the same own pair code and the same sex.
    const QList<int> nextSameSex = nextRowWithSameKey<TwoCells>(master.rows(), [&](int r, TwoCells& key) {
        key = {cellView(master, r, own), cellView(master, r, sex)};
        return !key.first.isEmpty();
    });

    for (int r = 1; r < master.rows(); ++r) {
        const QString ownCode = master.cell(r, own);
        if (ownCode.isEmpty())
            continue;
        const auto n = [r] { return QString::number(r); }; // only for a message
        // Each filled own code and each non-empty parent code must appear in pairCodes, with the
        // own code tested first.
        if (!pairCodes.contains(ownCode))
            return PairCodeError{r, own, n() + QStringLiteral("行目の「") + captionOf(columns, own) + unknown};
        const QString parent = master.cell(r, parentCol);
        if (!parent.isEmpty() && !pairCodes.contains(parent))
            return PairCodeError{r, parentCol,
                                 n() + QStringLiteral("行目の「") + captionOf(columns, parentCol) + unknown};
        // For example, rows 3 and 8 with the same own code and sex are reported at row 3, naming
        // row 8.
        if (const int later = nextSameSex[r]; later > 0)
            return PairCodeError{r, own,
                                 n() + QStringLiteral("行目と") + QString::number(later) + QStringLiteral("行目の「") +
                                     captionOf(columns, own) + QStringLiteral("」が重複しています。") + u'\r' +
                                     QStringLiteral("同時に性別が正しいかも確認下さい。")};
    }
    return std::nullopt;
}

QString codeCheckPassedMessage(const CellTable& master, const ColumnDefs& columns, const ColumnPositions& positions)
{
    Q_UNUSED(master);
    // By the captions: the header cells carry blanks that centre them.
    return u'「' + captionOf(columns, positions.wmco()) + QStringLiteral("」と「") +
           captionOf(columns, positions.wpco()) + QStringLiteral("」は正常でした。");
}

QString nothingToCheckMessage()
{
    return QStringLiteral("チェックするデータが有りません。");
}

} // namespace codes
