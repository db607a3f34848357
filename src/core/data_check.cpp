/*
 * Checks a data root's files and collects the findings into a Report. checkDataRoot first checks
 * PetCom.ini, then goes through each big class's kind file and folder. Middle classes come from
 * the kind file's names and from sub-folders; small classes come from the class index and from
 * sub-folders other than MemoryBox. A Walk resolves each path, checks each file once, counts the
 * files checked and caps the findings per file. The per-file checks report the program's own
 * loader message, then re-read the lines for undecodable bytes and structural faults; the
 * PetComSettings and each middle class's SubComSettings feed the later checks, so the order of
 * visits matters.
 */
#include "core/data_check.h"

#include "core/class_tree.h"
#include "core/cp932_codec.h"
#include "core/file_utils.h"
#include "core/line_codec.h"
#include "core/master_file.h"
#include "core/pair_index_lookup.h"
#include "core/text_file.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <functional>
#include <optional>

namespace data_check {
namespace {

// Past this many, Walk::add drops a file's further findings and appends one line-0 note with their
// count.
constexpr int kMaxFindingsPerFile = 20; // a file in a wrong encoding would flag every line

QString unreadable(const QString& error)
{
    return QStringLiteral("読み込みできません（") + error + QStringLiteral("）。");
}

QString notCp932()
{
    return QStringLiteral("CP932の文字として読めないバイトがあります。");
}

// A line is flagged when any of its characters is one that cp932::isPlaceholder accepts.
bool hasPlaceholder(const QString& line)
{
    for (QChar c : line)
        if (cp932::isPlaceholder(c))
            return true;
    return false;
}

void checkBytes(const QString& path, const QStringList& lines, QList<Finding>& out)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (hasPlaceholder(lines[i]))
            out.append({path, int(i + 1), notCp932()});
}

// The lines of a text file, the undecodable ones reported; nothing when it cannot be read (reported
// unless the caller reports it with the program's own message).
std::optional<QStringList> readText(const QString& path, QList<Finding>& out, bool reportFailure = true)
{
    // With reportFailure false the caller has already reported the loader's error, so the same
    // file does not get a second message.
    const text_file::ReadResult read = text_file::readLines(path);
    if (!read.ok) {
        if (reportFailure)
            out.append({path, 0, unreadable(read.error)});
        return std::nullopt;
    }
    checkBytes(path, read.lines, out);
    return read.lines;
}

// An empty list counts as blank too.
bool blank(const QStringList& lines)
{
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty())
            return false;
    return true;
}

QString switchesLost()
{
    return QStringLiteral("1行目のスイッチが空です。このファイルは初期値で作り直されます。");
}

// Missing cells read as empty, so callers can test short lines without checking their size.
QString cellAt(const QStringList& cells, qsizetype i)
{
    return i < cells.size() ? cells[i] : QString();
}

// Names in cell 1 of the lines of a list file (kind file or class index), from line `first` on.
QStringList namesIn(const QString& path, int first)
{
    QStringList names;
    const text_file::ReadResult read = text_file::readLines(path);
    // No names when unreadable; checkDataRoot visits the same file before calling this, and that
    // visit reports the failure.
    if (!read.ok)
        return names;
    for (qsizetype i = first; i < read.lines.size(); ++i) {
        const QString name = cellAt(line_codec::splitCells(read.lines[i]), 1);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QStringList subfolders(const QString& dir)
{
    return QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

class Walk
{
public:
    explicit Walk(Report& report) : m_report(report) {}

    // Checks the file when it exists and was not checked yet (names may differ in letter case only).
    bool visit(const QString& path, const std::function<void(const QString&, QList<Finding>&)>& check)
    {
        const QString resolved = file_utils::resolvePath(path);
        if (!QFileInfo::exists(resolved) || m_seen.contains(resolved))
            return false;
        m_seen.insert(resolved);
        ++m_report.filesChecked;
        QList<Finding> found;
        check(resolved, found);
        add(found);
        return true;
    }

    void add(const QList<Finding>& found)
    {
        QHash<QString, int> perFile;
        QHash<QString, int> dropped;
        for (const Finding& f : found) {
            if (!m_report.damagedFiles.contains(f.path))
                m_report.damagedFiles.append(f.path);
            if (++perFile[f.path] > kMaxFindingsPerFile)
                ++dropped[f.path];
            else
                m_report.findings.append(f);
        }
        for (auto it = dropped.cbegin(); it != dropped.cend(); ++it)
            m_report.findings.append({it.key(), 0, QStringLiteral("他に%1件あります。").arg(it.value())});
    }

    // Counts files that are checked outside visit, namely the pair files that checkPairIndex reads
    // itself.
    void countFile() { ++m_report.filesChecked; }

private:
    Report& m_report;
    QSet<QString> m_seen;
};

// Returns -1 when the column file cannot be read, and checkMaster then skips its cell-count check.
int columnCountFor(const QString& smallColumns, const QString& midColumns)
{
    const ColumnFileResult col = readColumnFile(smallColumns, midColumns, 96.0);
    return col.rc == 0 ? int(col.columns.size()) : -1;
}

} // namespace

// Fills pet, which later checks use. The empty-file test runs only when both the load and the read
// succeed.
void checkPetCom(const QString& path, PetComSettings& pet, QList<Finding>& out)
{
    const SettingsLoad load = loadPetCom(path, pet);
    if (!load.error.isEmpty())
        out.append({path, 0, load.error});
    const std::optional<QStringList> lines = readText(path, out, load.error.isEmpty());
    if (lines && load.error.isEmpty() && blank(*lines))
        out.append({path, 0, QStringLiteral("ファイルが空です。")});
}

// Fills sub, which the minCom checks of this middle class's small classes then receive.
void checkSubCom(const QString& path, const PetComSettings& pet, SubComSettings& sub, QList<Finding>& out)
{
    const SettingsLoad load = loadSubCom(path, pet.dataVersion, sub);
    if (!load.error.isEmpty())
        out.append({path, 0, load.error});
    else if (load.replacedByDefaults)
        out.append({path, 1, switchesLost()});
    readText(path, out, load.error.isEmpty());
}

void checkMinCom(const QString& path, const PetComSettings& pet, const SubComSettings& sub, QList<Finding>& out)
{
    MinComSettings min;
    const SettingsLoad load = loadMinCom(path, pet, sub, min);
    if (!load.error.isEmpty())
        out.append({path, 0, load.error});
    else if (load.replacedByDefaults)
        out.append({path, 1, switchesLost()});
    readText(path, out, load.error.isEmpty());
}

// A line marked "済" in cell 3 must also have its cells 1 and 2.
void checkKindFile(const QString& path, QList<Finding>& out)
{
    const std::optional<QStringList> lines = readText(path, out);
    if (!lines)
        return;
    for (qsizetype i = 0; i < lines->size(); ++i) {
        const QStringList cells = line_codec::splitCells(lines->at(i));
        if (cellAt(cells, 3) == QStringLiteral("済") && (cellAt(cells, 1).isEmpty() || cellAt(cells, 2).isEmpty()))
            out.append({path, int(i + 1), QStringLiteral("登録済みの中分類に名前かコードが有りません。")});
    }
}

void checkClassIndex(const QString& path, QList<Finding>& out)
{
    const std::optional<QStringList> lines = readText(path, out);
    if (!lines)
        return;
    // The reader stops at a named line without its file number.
    for (qsizetype i = 1; i < lines->size(); ++i) {
        const QStringList cells = line_codec::splitCells(lines->at(i));
        if (!cellAt(cells, 1).isEmpty() && cells.size() < 6) {
            out.append(
                {path, int(i + 1),
                 QStringLiteral("セルが%1個しか有りません（6個必要です）。ファイル番号が無く、この行より後の小分類は"
                                "読み込まれません。")
                     .arg(cells.size())});
            return;
        }
    }
}

void checkColumnFile(const QString& path, QList<Finding>& out)
{
    const ColumnFileResult col = readColumnFile(path, QString(), 96.0);
    if (col.rc != 0)
        out.append({path, 0, col.message});
    const std::optional<QStringList> lines = readText(path, out, col.rc == 0);
    if (!lines || col.rc != 0)
        return;
    // A file cut off inside a column block is read with a made-up last column.
    const bool newFormat = !lines->isEmpty() && lines->first().contains(QStringLiteral("Ver"));
    qsizetype used = lines->size();
    while (used > 0 && lines->at(used - 1).trimmed().isEmpty())
        --used;
    const qsizetype body = used - (newFormat ? 1 : 0);
    const int block = newFormat ? 15 : 14;
    if (body > 0 && body % block != 0)
        out.append({path, int(used), QStringLiteral("最後の列の定義が途中で切れています。")});
}

// The first line is skipped. Only a non-empty cell past the column count is reported, so trailing
// empty cells pass. With 6 columns and a line whose 7th cell is filled, there is one finding for
// that line.
void checkMaster(const QString& path, int columnCount, QList<Finding>& out)
{
    const std::optional<QStringList> lines = readText(path, out);
    if (!lines || columnCount < 0)
        return;
    // The column file does not describe these cells: loading keeps them in extra, untitled columns.
    for (qsizetype i = 1; i < lines->size(); ++i) {
        const QStringList cells = line_codec::splitCells(lines->at(i));
        for (qsizetype c = columnCount; c < cells.size(); ++c) {
            if (cells[c].isEmpty())
                continue;
            out.append({path, int(i + 1),
                        QStringLiteral("セルが%1個有り、列の数（%2）を超えています。超えた分は「項目」列として読み込まれます。")
                            .arg(cells.size())
                            .arg(columnCount)});
            break;
        }
    }
}

// xColumList.ini is read as one first line plus 3 lines per column, and the 2nd line of each block
// must be "wcod" for some column. With 10 lines, (10-1)%3 is 0, giving 3 columns whose names are
// at list indexes 2, 5 and 8.
void checkPairIndex(const QString& smallClassDir, QList<Finding>& out)
{
    const QString columnsPath = file_utils::resolvePath(smallClassDir + QStringLiteral("/xColumList.ini"));
    const QString indexPath = file_utils::resolvePath(smallClassDir + QStringLiteral("/Pair.idx"));
    // The look-up gives the program's message for the first file it cannot read.
    const QString lookupError = pair_index::readPairCodes(smallClassDir).error;

    int columnCount = 6; // no column list: the default columns
    bool columnsKnown = true;
    if (QFileInfo::exists(columnsPath)) {
        const std::optional<QStringList> lines = readText(columnsPath, out, false);
        if (!lines) {
            // The look-up's message, when it has one, replaces the generic one. With the column
            // count unknown, the index lines are not compared below.
            out.append({columnsPath, 0, lookupError.isEmpty() ? unreadable(QString()) : lookupError});
            columnsKnown = false;
        } else {
            if (lines->isEmpty() || (lines->size() - 1) % 3 != 0)
                out.append({columnsPath, int(lines->size()), QStringLiteral("最後の列の定義が途中で切れています。")});
            columnCount = lines->isEmpty() ? 0 : int(lines->size() - 1) / 3;
            bool pairColumn = false;
            for (int c = 0; c < columnCount && !pairColumn; ++c)
                pairColumn = lines->at(1 + 3 * c + 1) == QStringLiteral("wcod");
            if (!pairColumn)
                out.append({columnsPath, 0,
                            QStringLiteral("ペアコードの列（wcod）が有りません。ペアリングが見つからなくなります。")});
        }
    }
    if (!QFileInfo::exists(indexPath))
        return;
    const text_file::ReadResult read = text_file::readLines(indexPath);
    if (!read.ok) {
        // When the column list was unreadable, the look-up error was about that list and has
        // already been reported, so the index gets its own read error.
        out.append({indexPath, 0, columnsKnown && !lookupError.isEmpty() ? lookupError : unreadable(read.error)});
        return;
    }
    checkBytes(indexPath, read.lines, out);
    if (!columnsKnown)
        return;
    // Skips the first line and blank lines; every other line must have exactly one cell per
    // column.
    for (qsizetype i = 1; i < read.lines.size(); ++i) {
        if (read.lines[i].trimmed().isEmpty())
            continue;
        const QStringList cells = line_codec::splitCells(read.lines[i]);
        if (cells.size() != columnCount)
            out.append({indexPath, int(i + 1),
                        QStringLiteral("セルが%1個有ります（列は%2個）。この行はペアリングの検索で読み飛ばされます。")
                            .arg(cells.size())
                            .arg(columnCount)});
    }
}

Report checkDataRoot(const QString& root)
{
    Report report;
    Walk walk(report);
    // PetCom.ini is checked before everything else because pet is passed to every subCom and
    // minCom check.
    PetComSettings pet;
    walk.visit(root + QStringLiteral("/PetCom.ini"),
               [&pet](const QString& p, QList<Finding>& out) { checkPetCom(p, pet, out); });

    for (const BigClass& big : bigClasses()) {
        const QString kindPath = file_utils::resolvePath(root + u'/' + big.kindFile);
        walk.visit(kindPath, checkKindFile);

        const QString bigDir = file_utils::resolvePath(root + u'/' + big.name);
        // Names from the kind file come first, then folders. midDone works on resolved paths, so
        // duplicates are dropped and names without a folder are skipped.
        QStringList mids = namesIn(kindPath, 0);
        mids += subfolders(bigDir);
        QSet<QString> midDone;
        for (const QString& mid : std::as_const(mids)) {
            const QString midDir = file_utils::resolvePath(bigDir + u'/' + mid);
            if (!QFileInfo(midDir).isDir() || midDone.contains(midDir))
                continue;
            midDone.insert(midDir);
            // A fresh sub for each middle class, filled by its subCom.ini check and shared by its
            // small classes.
            SubComSettings sub;
            walk.visit(midDir + QStringLiteral("/subCom.ini"),
                       [&](const QString& p, QList<Finding>& out) { checkSubCom(p, pet, sub, out); });
            // The index is named after the folder's name on disk, not after the name from the kind
            // file.
            const QString indexPath = midDir + u'/' + QFileInfo(midDir).fileName() + QStringLiteral(".idx");
            walk.visit(indexPath, checkClassIndex);
            const QString midColumns = midDir + QStringLiteral("/columList.ini");
            walk.visit(midColumns, checkColumnFile);

            QStringList smalls = namesIn(file_utils::resolvePath(indexPath), 1);
            for (const QString& folder : subfolders(midDir))
                if (folder.compare(QStringLiteral("MemoryBox"), Qt::CaseInsensitive) != 0)
                    smalls.append(folder);
            QSet<QString> smallDone;
            for (const QString& small : std::as_const(smalls)) {
                const QString smallDir = file_utils::resolvePath(midDir + u'/' + small);
                if (smallDone.contains(smallDir))
                    continue;
                smallDone.insert(smallDir);
                const QString smallColumns = smallDir + QStringLiteral("/columList.ini");
                // The master csv sits in the middle class folder, so it is checked even when the
                // small class has no folder. The column count is worked out only when the csv
                // exists.
                walk.visit(midDir + u'/' + small + QStringLiteral(".csv"), [&](const QString& p, QList<Finding>& out) {
                    checkMaster(p, columnCountFor(smallColumns, midColumns), out);
                });
                if (!QFileInfo(smallDir).isDir())
                    continue;
                walk.visit(smallDir + QStringLiteral("/minCom.ini"),
                           [&](const QString& p, QList<Finding>& out) { checkMinCom(p, pet, sub, out); });
                walk.visit(smallColumns, checkColumnFile);
                // The pair files bypass visit: each one that exists is counted, and they are
                // checked together without entering the seen set.
                const bool columns = file_utils::exists(smallDir + QStringLiteral("/xColumList.ini"));
                const bool index = file_utils::exists(smallDir + QStringLiteral("/Pair.idx"));
                if (!columns && !index)
                    continue;
                for (int i = 0; i < int(columns) + int(index); ++i)
                    walk.countFile();
                QList<Finding> found;
                checkPairIndex(smallDir, found);
                walk.add(found);
            }
        }
    }
    return report;
}

} // namespace data_check
