/*
 * Reads and writes the three-level class tree kept on disk. There is a fixed table of big classes,
 * a kind file per big class that lists its mid classes, and a class index per mid class that lists
 * its small classes. ReadKindData resolves the big class from the settings and hands its kind file
 * to readKindFile. readKindFile finds or marks the open mid class and writes its position back
 * into the PetComSettings. writeKindFile later rewrites the kept lines with the "#" mark moved.
 * Every list read goes through readListFile, so a file whose line ends were lost yields an error
 * instead of a short list, and an unreadable kind file is never written over.
 */
#include "model/master/class_tree.h"

#include <algorithm>

#include "model/core/data_root.h"

#include "model/core/file_utils.h"
#include "model/core/line_codec.h"
#include "model/core/text_file.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

// Built once on first call; the order is the index stored in pet.bigClassIndex, and entry 0 is the
// fallback for an unknown name.
const std::array<BigClass, 9>& bigClasses()
{
    static const std::array<BigClass, 9> classes{{
        {QStringLiteral("魚類"), QStringLiteral("PetKind/Fish.Text"), u'F', 0},
        {QStringLiteral("犬"), QStringLiteral("PetKind/Dog.Text"), u'D', 1},
        {QStringLiteral("猫"), QStringLiteral("PetKind/Cat.Text"), u'C', 1},
        {QStringLiteral("昆虫類"), QStringLiteral("PetKind/Insect.Text"), u'I', 0},
        {QStringLiteral("爬虫類・両生類"), QStringLiteral("PetKind/Reptiles.Text"), u'R', 0},
        {QStringLiteral("小動物"), QStringLiteral("PetKind/sAnimal.Text"), u'S', 1},
        {QStringLiteral("鳥類"), QStringLiteral("PetKind/Bird.Text"), u'B', 0},
        {QStringLiteral("大型哺乳類"), QStringLiteral("PetKind/lAnimal.Text"), u'L', 1},
        {QStringLiteral("その他"), QStringLiteral("PetKind/Other.Text"), u'O', 1},
    }};
    return classes;
}

// Linear search with exact, case-sensitive comparison of the names.
int bigClassIndexOf(const QString& name)
{
    const auto& classes = bigClasses();
    for (int i = 0; i < int(classes.size()); ++i)
        if (classes[size_t(i)].name == name)
            return i;
    return -1;
}

namespace {

// Cells per row of a kind file and of a class index; readListFile compares a lone line against
// these to detect a collapsed file.
constexpr int kKindCells = 4;
constexpr int kClassIndexCells = 6;

// Missing cells read as empty, so short lines need no size checks at the callers.
QString cellAt(const QStringList& cells, int i)
{
    return i < cells.size() ? cells[i] : QString();
}

// The four cells of a kind file line, each followed by ",".
QString kindLine(QStringList cells)
{
    // Pads to four cells and drops any beyond them. For example, cells "#3","Name" are padded with
    // two empty cells before joining.
    while (cells.size() < kKindCells)
        cells.append(QString());
    return line_codec::joinCells(cells.mid(0, kKindCells));
}

// Cells up to the last one holding anything.
qsizetype filledCells(const QString& line)
{
    // Trailing empty cells do not count, so a single row that ends in empty cells is not taken for
    // several rows run together.
    const QStringList cells = line_codec::splitCells(line);
    qsizetype n = cells.size();
    while (n > 0 && cells[n - 1].isEmpty())
        --n;
    return n;
}

// The lines of a list file (kind file or class index), whose lines hold cellsPerLine cells. A file that
// became one line (its line ends lost) cannot be read: it would offer one class, or none, and hide the
// others.
text_file::ReadResult readListFile(const QString& path, int cellsPerLine)
{
    text_file::ReadResult read = text_file::readLines(path);
    // A carriage return left inside a line is a line end whose line feed was lost, anywhere in the file.
    const bool strayReturn =
        std::any_of(read.lines.cbegin(), read.lines.cend(), [](const QString& l) { return l.contains(u'\r'); });
    // Fails a successful read when any line holds a carriage return, or when the only line has
    // more filled cells than one row. For example, three kind rows merged into one line fill up to
    // 12 cells, which is more than 4.
    if (read.ok &&
        (strayReturn || (read.lines.size() == 1 && filledCells(read.lines[0]) > cellsPerLine))) {
        read.ok = false;
        read.lines.clear();
        read.error = text_file::lineEndsLostMessage();
    }
    return read;
}

// A list file that is there (a dangling link too) but cannot be read.
QString unreadableList(const QString& what, const QString& path, const text_file::ReadResult& read)
{
    // An absent file gives no message: the caller then treats it as an empty list rather than an
    // unreadable one.
    if (read.ok || !file_utils::present(path))
        return {};
    return what + QStringLiteral("（") + path + QStringLiteral("）が読み込めません。\r") + read.error;
}

void makeUnregistered(const QString& root, const QString& big)
{
    // mkpath also creates the big class folder when it is missing.
    QDir().mkpath(DataRoot::join(file_utils::resolvePath(DataRoot(root).bigFolder(big)), unregisteredMidName()));
}

} // namespace

text_file::ReadResult readKindFileLines(const QString& path)
{
    return readListFile(path, kKindCells);
}

text_file::ReadResult readClassIndexLines(const QString& path)
{
    return readListFile(path, kClassIndexCells);
}


KindData readKindFile(const QString& path, PetComSettings& pet, bool markOpen)
{
    KindData kind;
    // On failure the error stays empty if the file is simply absent; either way only the
    // placeholder is offered and midClassList stays empty.
    const auto read = readListFile(path, kKindCells);
    if (!read.ok) {
        kind.error = unreadableList(QStringLiteral("中分類ファイル"), file_utils::resolvePath(path), read);
        kind.midNames = {unregisteredMidName()};
        return kind;
    }
    // Every line is kept in kindList for writing back, but only lines whose fourth cell is "済" are
    // offered. offered is the position the line takes in the box, not its line number.
    for (const QString& line : read.lines) {
        ++kind.lineCount;
        kind.kindList.append(line);
        QStringList cells = line_codec::splitCells(line);
        if (cellAt(cells, 3) != QStringLiteral("済"))
            continue;
        const int offered = int(kind.midNames.size());
        kind.midNames.append(cellAt(cells, 1));
        kind.midClassList.append(cellAt(cells, 2));
        // A "サンプル" mid class is selected by name in both modes.
        if (pet.midClassName == QStringLiteral("サンプル") && cellAt(cells, 1) == QStringLiteral("サンプル")) {
            pet.midClassIndex = offered;
            kind.selected = offered;
            kind.markedOrFound = true;
        }
        if (markOpen) {
            if (cellAt(cells, 1) == pet.midClassName) {
                // The mark is "#" plus the 1-based line number in the file, counting unregistered
                // lines too; cells has at least four entries here because cell 3 matched.
                cells[0] = u'#' + QString::number(kind.lineCount);
                kind.kindList.last() = kindLine(cells);
                kind.markedOrFound = true;
                // The name decides: a stored position may be stale (a reset of the settings puts it to 0).
                pet.midClassIndex = offered;
            }
        } else if (cellAt(cells, 0).contains(u'#')) {
            pet.midClassIndex = offered;
            kind.selected = offered;
            kind.markedOrFound = true;
        }
    }
    // Three outcomes: nothing registered gives the placeholder; no match falls back to position 0;
    // a match under markOpen clamps the stored index into the box's range.
    if (kind.midNames.isEmpty()) {
        kind.midNames = {unregisteredMidName()};
    } else if (!kind.markedOrFound) {
        pet.midClassIndex = 0;
        kind.selected = 0;
        // A name the file no longer lists: the first mid class is shown, and it is the one opened.
        if (markOpen && !kind.midClassList.isEmpty())
            pet.midClassName = kind.midNames.first();
    } else if (markOpen) {
        // Under markOpen the loop sets only pet.midClassIndex, so the selection is taken from it
        // here.
        kind.selected = qBound(0, pet.midClassIndex, int(kind.midNames.size()) - 1);
    }
    return kind;
}

KindData ReadKindData(const QString& root, PetComSettings& pet, bool markOpen, bool createFolders)
{
    // Writes the resolved name and index back into pet so later calls agree with what was read.
    int big = bigClassIndexOf(pet.bigClassName);
    if (big < 0) { // a damaged settings file: fall back to the first big class
        big = 0;
        pet.bigClassName = bigClasses()[0].name;
    }
    pet.bigClassIndex = big;
    KindData kind = readKindFile(DataRoot(root).kindFile(bigClasses()[size_t(big)].kindFile), pet, markOpen);
    // A present but unreadable kind file still gets its big class folder; an empty mid class list
    // gets the "未登録" folder.
    if (createFolders && !kind.error.isEmpty())
        QDir().mkpath(file_utils::resolvePath(DataRoot(root).bigFolder(pet.bigClassName)));
    if (createFolders && kind.midClassList.isEmpty())
        makeUnregistered(root, pet.bigClassName);
    return kind;
}

QString writeKindFile(const QString& root, const PetComSettings& pet, KindData& kind)
{
    if (!kind.error.isEmpty()) // what it holds is unknown: never written over
        return kind.error;
    QStringList lines;
    // Empty lines are dropped, so the numbers in the marks count only non-empty lines.
    for (const QString& l : std::as_const(kind.kindList))
        if (!l.isEmpty())
            lines.append(l);
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Old marks are stripped from every line, except when the file has a single line, which
        // keeps its "#".
        if (lines.size() > 1 && line.startsWith(u'#'))
            line.remove(u'#');
        QStringList cells = line_codec::splitCells(line);
        // Any line whose name cell matches gets the mark, registered or not. An empty midClassName
        // can match a line with no cells, which is then given one cell to hold it.
        if (cellAt(cells, 1) == pet.midClassName) {
            if (cells.isEmpty())
                cells.append(QString());
            cells[0] = u'#' + QString::number(i + 1);
            line = kindLine(cells);
        }
        lines[i] = line;
    }
    // kindList takes the rewritten lines even when the write below fails.
    kind.kindList = lines;
    int big = bigClassIndexOf(pet.bigClassName);
    if (big < 0)
        big = 0;
    if (!text_file::writeLines(DataRoot(root).kindFile(bigClasses()[size_t(big)].kindFile), lines))
        return QStringLiteral("中分類データ保存に失敗しました。");
    return {};
}

ClassIndex readClassIndex(const QString& path, int position)
{
    ClassIndex index;
    const auto read = readListFile(path, kClassIndexCells);
    index.error = unreadableList(QStringLiteral("小分類ファイル"), file_utils::resolvePath(path), read);
    if (read.ok) {
        for (qsizetype i = 1; i < read.lines.size(); ++i) {
            const QStringList cells = line_codec::splitCells(read.lines[i]);
            if (cellAt(cells, 1).isEmpty())
                continue;
            index.names.append(cells[1]);
            index.codes.append(cellAt(cells, 2));
            // A line of fewer than six cells gives its name and code but no file number and ends
            // the reading, so fNos can be shorter than names.
            if (cells.size() < 6)
                break;
            index.fNos.append(cells[5]);
        }
    }
    index.count = int(index.names.size());
    // With no small classes the defaults stay: selected 0 and masterFnum "1".
    if (index.names.isEmpty()) {
        index.names = {untitledSmallName()};
        return index;
    }
    // A position outside the list selects the first small class, whose file number is taken below.
    index.selected = position >= 0 && position < index.names.size() ? position : 0;
    if (position >= 0 && position < index.fNos.size())
        index.masterFnum = index.fNos[position];
    else if (!index.fNos.isEmpty())
        index.masterFnum = index.fNos.first();
    return index;
}

SmallClassChoice chooseSmallClass(const ClassIndex& index, const QString& name, int storedPosition)
{
    SmallClassChoice choice;
    choice.name = name;
    if (index.count == 0)
        return choice;
    // Two lines may carry one name: the stored position tells which of them.
    const bool storedInList = storedPosition >= 0 && storedPosition < index.names.size();
    // For example, with names A, B, A and name A, a stored position 2 gives 2, while a stored
    // position 1 gives indexOf, which is 0.
    int position =
        storedInList && index.names[storedPosition] == name ? storedPosition : int(index.names.indexOf(name));
    if (name.isEmpty() || position < 0)
        position = storedInList ? storedPosition : 0;
    choice.position = position;
    choice.name = index.names[position];
    // A position past the end of fNos takes the first file number, as readClassIndex does.
    if (position < index.fNos.size())
        choice.fNo = index.fNos[position];
    else if (!index.fNos.isEmpty())
        choice.fNo = index.fNos.first();
    return choice;
}

QString createClassIndex(const QString& path, const QString& midCode, const PetComSettings& pet, int dateMode,
                         const QDate& today)
{
    // The class index is dated the day after today.
    const QDate d = today.addDays(1);
    QString date;
    // dateMode 1 counts years from pet.eraBaseYear: a year 25 past it prints as "25", zero-padded
    // to two digits, with month and day padded the same way.
    if (dateMode == 1)
        date = QStringLiteral("%1.%2.%3")
                   .arg(d.year() - pet.eraBaseYear, 2, 10, QChar(u'0'))
                   .arg(d.month(), 2, 10, QChar(u'0'))
                   .arg(d.day(), 2, 10, QChar(u'0'));
    else
        date = d.toString(QStringLiteral("yyyy.MM.dd"));
    // The single row is small class 1, code midCode plus "0", zero rows and file number 1.
    const QStringList lines{QStringLiteral(" No,         種 別, 分類ｺｰﾄﾞ, 年月日, 行数, fNo,"),
                            QStringLiteral("  1,無題,") + midCode + QStringLiteral("0,") + date + QStringLiteral(",0,1,")};
    const auto r = text_file::writeLines(path, lines);
    return r ? QString() : r.error;
}

QString classIndexPathFor(const QString& root, const PetComSettings& pet)
{
    return DataRoot(root).classIndex(pet.bigClassName, pet.midClassName);
}

QString localDataPath(const QString& stored, const QString& root)
{
    return DataRoot(root).localPath(stored);
}
