#include "model/master/data_check.h"

#include "model/core/journal.h"
#include "model/setup/first_run_setup.h"
#include "model/core/data_root.h"

#include "model/core/cp932_codec.h"
#include "model/core/dates.h"
#include "model/core/file_utils.h"
#include "model/core/line_codec.h"
#include "model/core/text_file.h"
#include "model/grid/cell_table.h"
#include "model/master/class_registration.h"
#include "model/master/class_tree.h"
#include "model/master/codes.h"
#include "model/master/master_file.h"
#include "model/pairing/offspring.h"
#include "model/pairing/pair_code.h"
#include "model/pairing/pair_columns.h"
#include "model/pairing/pair_index.h"
#include "model/pairing/pair_index_lookup.h"
#include "model/pairing/pair_links.h"
#include "model/pairing/pair_page.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>

namespace data_check {
namespace {

constexpr int kMaxFindingsPerFile = 20; // a file in a wrong encoding would flag every line

QString unreadable(const QString& error)
{
    return QStringLiteral("読み込みできません（") + error + QStringLiteral("）。");
}

QString notCp932()
{
    return QStringLiteral("CP932の文字として読めないバイトがあります。");
}

bool hasPlaceholder(const QString& line)
{
    for (QChar c : line)
        if (cp932::isPlaceholder(c))
            return true;
    return false;
}

// NUL bytes are what a crash leaves in a file whose blocks were allocated but never written; the
// readers take them for blanks and read empty or default values.
void checkBytes(const QString& path, const QStringList& lines, QList<Finding>& out)
{
    bool sawNul = false;
    bool onlyNul = true;
    for (const QString& line : lines)
        for (QChar c : line) {
            sawNul = sawNul || c.unicode() == 0;
            onlyNul = onlyNul && c.unicode() == 0;
        }
    if (sawNul && onlyNul) {
        out.append(
            {path, 0, QStringLiteral("ファイルがNULバイトで埋まっています（書き込みの途中で止まったファイルです）。")});
        return;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (hasPlaceholder(lines[i]))
            out.append({path, int(i + 1), notCp932()});
        else if (sawNul && lines[i].contains(QChar(0)))
            out.append(
                {path, int(i + 1), QStringLiteral("NULバイトが有ります（書き込みの途中で止まったファイルです）。")});
    }
}

// The lines of a text file, the undecodable ones reported; nothing when it cannot be read (reported
// unless the caller reports it with the program's own message).
std::optional<QStringList> readText(const QString& path, QList<Finding>& out, bool reportFailure = true)
{
    const text_file::ReadResult read = text_file::readLines(path);
    if (!read.ok) {
        if (reportFailure)
            out.append({path, 0, unreadable(read.error)});
        return std::nullopt;
    }
    checkBytes(path, read.lines, out);
    return read.lines;
}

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

QString cellAt(const QStringList& cells, qsizetype i)
{
    return i < cells.size() ? cells[i] : QString();
}

// A name in cell 1 of a line of a list file (kind file or class index), with its 1-based line.
struct ListedName
{
    QString name;
    int line = 0;
};

// The named lines of a list file, from line `first` on.
QList<ListedName> namesIn(const QString& path, int first)
{
    QList<ListedName> names;
    const text_file::ReadResult read = text_file::readLines(path);
    if (!read.ok)
        return names;
    for (qsizetype i = first; i < read.lines.size(); ++i) {
        const QString name = cellAt(line_codec::splitCells(read.lines[i]), 1);
        if (!name.isEmpty())
            names.append({name, int(i + 1)});
    }
    return names;
}

// Hidden folders are left out.
QStringList subfolders(const QString& dir)
{
    return QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// A folder that holds a file the program keeps in a class folder: a mid class's settings, lists and
// masters, a small class's settings, index and pages. A folder of the user's own (pictures, say) holds none.
bool holdsClassFiles(const QString& path)
{
    static const QRegularExpression pagePattern(QStringLiteral("P\\d+-\\d+\\.txt$"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QStringList own{data_files::subCom(), data_files::minCom(), data_files::columnFile(),
                          data_files::pairColumnFile(), data_files::pairIndex(), data_files::pairIndexColumns(),
                          data_files::pairEditLinks()};
    const QStringList files = QDir(path).entryList(QDir::Files | QDir::Hidden);
    return std::any_of(files.cbegin(), files.cend(), [&](const QString& f) {
        return own.contains(f, Qt::CaseInsensitive) || f.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ||
               f.endsWith(QStringLiteral(".idx"), Qt::CaseInsensitive) || pagePattern.match(f).hasMatch();
    });
}

// The folders of dir that no line of its list names, other than those the program keeps there itself. A
// folder without class files loses nothing to a list and is left out (an empty one the class registrations
// remove; one of the user's own is theirs).
QList<Finding> unlistedFolders(const QString& dir, const QStringList& folders, const QList<ListedName>& listed,
                               const QStringList& own)
{
    QSet<QString> names;
    for (const ListedName& l : listed)
        names.insert(l.name.toCaseFolded());
    for (const QString& name : own)
        names.insert(name.toCaseFolded());
    QList<Finding> found;
    for (const QString& folder : folders) {
        const QString path = DataRoot::join(dir, folder);
        if (!names.contains(folder.toCaseFolded()) && holdsClassFiles(path))
            found.append({path, 0,
                          QStringLiteral("どの一覧にも載っていないフォルダーです。"
                                         "データは残っていますが、プログラムからは開けません。")});
    }
    return found;
}

// A small class without its master is read as a new, empty one; opening it (and its pairing records)
// writes minCom.ini and pEditList.ini into its folder. Any other file there was written by work on the
// class, which also wrote its master.
bool holdsClassRecords(const QString& smallClassDir)
{
    const QStringList files = QDir(smallClassDir).entryList(QDir::Files);
    return std::any_of(files.cbegin(), files.cend(), [](const QString& f) {
        return f.compare(data_files::minCom(), Qt::CaseInsensitive) != 0 &&
               f.compare(data_files::pairEditLinks(), Qt::CaseInsensitive) != 0;
    });
}

// The master rows of a breeding-house simulation ("PX" codes) that name their page by their own pair code:
// master row and pair code.
QList<std::pair<int, QString>> simulationPages(const CellTable& master, const ColumnPositions& positions)
{
    QList<std::pair<int, QString>> rows;
    const int code = positions.wcod();
    const int own = positions.wmco();
    if (code < 1 || own < 1)
        return rows;
    for (int r = 1; r < master.rows(); ++r)
        if (codes::isSimulationCopy(master.cell(r, code)) && !master.cell(r, own).isEmpty())
            rows.append({r, master.cell(r, own)});
    return rows;
}

// Names under a folder, letter case ignored as on Windows. Each folder is listed once, however many
// names are looked up in it (a mid class may hold thousands of small classes).
class Folders
{
public:
    QString child(const QString& dir, const QString& name)
    {
        const Listing& l = listing(dir);
        if (l.exact.contains(name))
            return DataRoot::join(dir, name);
        return DataRoot::join(dir, l.folded.value(name.toCaseFolded(), name));
    }

    // relative may hold several parts ("PetKind/Bird.Text").
    QString resolve(const QString& dir, const QString& relative)
    {
        QString path = dir;
        for (const QString& part : relative.split(u'/', Qt::SkipEmptyParts))
            path = child(path, part);
        return path;
    }

private:
    struct Listing
    {
        QSet<QString> exact;
        QHash<QString, QString> folded;
    };

    const Listing& listing(const QString& dir)
    {
        auto it = m_listings.find(dir);
        if (it != m_listings.end())
            return *it;
        Listing l;
        const QStringList names =
            QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QString& n : names) {
            l.exact.insert(n);
            l.folded.insert(n.toCaseFolded(), n);
        }
        return *m_listings.insert(dir, l);
    }

    QHash<QString, Listing> m_listings;
};

// A file there, or a link to something that is gone (which the program could not read).
bool present(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

class Walk
{
public:
    explicit Walk(Report& report) : m_report(report) {}

    // Checks the file when it is there and was not checked yet (path is resolved by the caller).
    bool visit(const QString& path, const std::function<void(const QString&, QList<Finding>&)>& check)
    {
        if (!present(path) || m_seen.contains(path))
            return false;
        m_seen.insert(path);
        ++m_report.filesChecked;
        QList<Finding> found;
        check(path, found);
        add(found);
        return true;
    }

    void add(const QList<Finding>& found)
    {
        // Each file's findings by line, so that the ones kept under the cap are always the same.
        QList<Finding> sorted = found;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Finding& a, const Finding& b) {
            return a.path != b.path ? a.path < b.path : a.line < b.line;
        });
        for (const Finding& f : std::as_const(sorted)) {
            if (!m_damaged.contains(f.path)) {
                m_damaged.insert(f.path);
                m_report.damagedFiles.append(f.path);
            }
            if (++m_perFile[f.path] > kMaxFindingsPerFile)
                ++m_dropped[f.path];
            else
                m_report.findings.append(f);
        }
    }

    // Sorts the findings by path, then line (the order of the folders and of the walk must not show),
    // and closes each file's findings with the number of those left out.
    void finish()
    {
        QList<Finding>& all = m_report.findings;
        std::stable_sort(all.begin(), all.end(), [](const Finding& a, const Finding& b) {
            return a.path != b.path ? a.path < b.path : a.line < b.line;
        });
        QList<Finding> closed;
        closed.reserve(all.size() + m_dropped.size());
        for (qsizetype i = 0; i < all.size(); ++i) {
            closed.append(all[i]);
            const bool last = i + 1 == all.size() || all[i + 1].path != all[i].path;
            if (last && m_dropped.contains(all[i].path))
                closed.append({all[i].path, 0, QStringLiteral("他に%1件あります。").arg(m_dropped.value(all[i].path))});
        }
        all = closed;
    }

    bool damaged(const QString& path) const { return m_damaged.contains(path); }

    void countFile() { ++m_report.filesChecked; }

private:
    Report& m_report;
    QSet<QString> m_seen;
    QSet<QString> m_damaged;
    QHash<QString, int> m_perFile;
    QHash<QString, int> m_dropped;
};

// Lines a settings file of this program's version holds; a shorter one was cut off and its missing
// values read as 0 or empty. Older versions wrote fewer lines, so only files of the current format
// are measured.
constexpr int kFullFormatVersion = 273;
constexpr int kPetComLines = 246;
constexpr int kSubComLines = 647;
constexpr int kSubComOldCageLines = 11; // subCom.ini of the older layout holds 10 cage values, not 21

void checkLength(const QString& path, const QStringList& lines, int expected, QList<Finding>& out)
{
    if (lines.isEmpty() || lines.size() >= expected)
        return;
    out.append({path, int(lines.size()),
                QStringLiteral("ファイルが途中で切れています（%1行、%2行必要です）。無い値は0か空として読まれます。")
                    .arg(lines.size())
                    .arg(expected)});
}

QString invalidDate(const QString& caption, const QString& cell, int dateMode)
{
    return QStringLiteral("「%1」の「%2」は正しい年月日では有りません（%3）。")
        .arg(caption.trimmed(), cell, dateMode == 1 ? QStringLiteral("和暦の列") : QStringLiteral("西暦の列"));
}

bool twoDigitsAt(const QString& text, qsizetype at)
{
    return text.size() >= at + 2 && text[at].isDigit() && text[at + 1].isDigit() && text[at].unicode() < 128 &&
           text[at + 1].unicode() < 128;
}

// "yyyy.mm.dd" of a day that exists.
bool validWestern(const QString& cell)
{
    if (cell.size() != 10 || cell[4] != u'.' || cell[7] != u'.' || !twoDigitsAt(cell, 0) || !twoDigitsAt(cell, 2) ||
        !twoDigitsAt(cell, 5) || !twoDigitsAt(cell, 8))
        return false;
    return QDate(cell.left(4).toInt(), cell.mid(5, 2).toInt(), cell.mid(8, 2).toInt()).isValid();
}

// An era date ("R06.05.01", "H30.12.01", or without the letter as older data has it) of a day that
// exists; a Western date before the first era the program knows stays Western in an era column.
bool validEra(const QString& cell, int eraBaseYear)
{
    if (validWestern(cell))
        return cell.left(4).toInt() < dates::kHeiseiBase + 1;
    const bool letter = cell.startsWith(u'R') || cell.startsWith(u'H');
    const QString rest = letter ? cell.mid(1) : cell;
    if (rest.size() != 8 || rest[2] != u'.' || rest[5] != u'.' || !twoDigitsAt(rest, 0) || !twoDigitsAt(rest, 3) ||
        !twoDigitsAt(rest, 6))
        return false;
    const int year = rest.left(2).toInt();
    const int base = cell.startsWith(u'H') ? dates::kHeiseiBase : eraBaseYear;
    return year >= 1 && QDate(base + year, rest.mid(3, 2).toInt(), rest.mid(6, 2).toInt()).isValid();
}

} // namespace

void checkPetCom(const QString& path, PetComSettings& pet, QList<Finding>& out)
{
    const SettingsLoad load = loadPetCom(path, pet);
    if (!load.error.isEmpty())
        out.append({path, 0, load.error});
    const qsizetype before = out.size();
    const std::optional<QStringList> lines = readText(path, out, load.error.isEmpty());
    if (!lines || !load.error.isEmpty() || out.size() > before)
        return;
    if (blank(*lines))
        out.append({path, 0, QStringLiteral("ファイルが空です。")});
    else if (pet.dataVersion >= kFullFormatVersion)
        checkLength(path, *lines, kPetComLines, out);
}

void checkSubCom(const QString& path, const PetComSettings& pet, SubComSettings& sub, QList<Finding>& out)
{
    const SettingsLoad load = loadSubCom(path, pet.dataVersion, sub);
    if (!load.error.isEmpty())
        out.append({path, 0, load.error});
    else if (load.replacedByDefaults)
        out.append({path, 1, switchesLost()});
    const qsizetype before = out.size();
    const std::optional<QStringList> lines = readText(path, out, load.error.isEmpty());
    if (lines && out.size() == before && load.error.isEmpty() && !load.replacedByDefaults &&
        pet.dataVersion >= kFullFormatVersion)
        checkLength(path, *lines, kSubComLines - (flagAt(sub.subFlags, 2) > u'1' ? 0 : kSubComOldCageLines), out);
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

void checkKindFile(const QString& path, QList<Finding>& out)
{
    PetComSettings pet;
    const KindData kind = readKindFile(path, pet, false);
    if (!kind.error.isEmpty())
        out.append({path, 0, kind.error});
    const std::optional<QStringList> lines = readText(path, out, kind.error.isEmpty());
    if (!lines || !kind.error.isEmpty())
        return;
    for (qsizetype i = 0; i < lines->size(); ++i) {
        const QStringList cells = line_codec::splitCells(lines->at(i));
        if (cellAt(cells, 3) == QStringLiteral("済") && (cellAt(cells, 1).isEmpty() || cellAt(cells, 2).isEmpty()))
            out.append({path, int(i + 1), QStringLiteral("登録済みの中分類に名前かコードが有りません。")});
    }
}

void checkClassIndex(const QString& path, QList<Finding>& out)
{
    const QString error = readClassIndex(path, 0).error;
    if (!error.isEmpty())
        out.append({path, 0, error});
    const std::optional<QStringList> lines = readText(path, out, error.isEmpty());
    if (!lines || !error.isEmpty())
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

void checkMaster(const QString& path, int columnCount, QList<Finding>& out)
{
    checkMaster(path, columnCount < 0 ? std::nullopt : std::optional<ColumnDefs>(ColumnDefs(columnCount)), 0, 0, out);
}

void checkMaster(const QString& path, const std::optional<ColumnDefs>& columns, int dateMode, int eraBaseYear,
                 QList<Finding>& out, CellTable* loaded)
{
    const qsizetype reported = out.size();
    const std::optional<QStringList> lines = readText(path, out);
    if (!lines || !columns)
        return;
    // Read as the program reads it: what it refuses, the program refuses to open (and never saves over).
    CellTable own;
    CellTable& table = loaded ? *loaded : own;
    const MasterLoad load = loadMaster(path, *columns, dateMode, table);
    if (!load.error.isEmpty()) {
        table.setRowCount(0);
        // NUL bytes are already reported above, line by line.
        const bool nulReported = out.size() > reported && lines->join(QString()).contains(QChar(0));
        if (!nulReported)
            out.append({path, load.errorLine, load.error});
        return;
    }
    const qsizetype columnCount = columns->size();
    // A master whose line ends were lost is one line: the captions followed by every row.
    if (lines->size() == 1 &&
        (lines->first().contains(u'\r') || line_codec::splitCells(lines->first()).size() > columnCount)) {
        out.append({path, 1, text_file::lineEndsLostMessage()});
        return;
    }
    // The captions are written with the column file, a cell for each column; empty cells after the last
    // column are read as nothing.
    if (!blank(*lines)) {
        const QStringList captions = line_codec::splitCells(lines->first());
        qsizetype cells = captions.size();
        while (cells > columnCount && captions[cells - 1].isEmpty())
            --cells;
        if (cells != columnCount)
            out.append({path, 1,
                        QStringLiteral("見出しのセルが%1個有り、列ファイルの列の数（%2）と違います。")
                            .arg(cells)
                            .arg(columnCount)});
    }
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
    // Dates as the program holds them after loading (a column in the other form is converted then).
    const QList<int> dateColumns = dates::dateColumns(*columns);
    for (int r = 1; r < table.rows() && r < lines->size(); ++r)
        for (int c : dateColumns) {
            const QString cell = table.cell(r, c);
            if (cell.isEmpty())
                continue;
            if (!(dateMode == 1 ? validEra(cell, eraBaseYear) : validWestern(cell)))
                out.append({path, r + 1, invalidDate(columns->at(c).caption, cell, dateMode)});
        }
}

void checkPairIndex(const QString& smallClassDir, QList<Finding>& out)
{
    const QString columnsPath = file_utils::resolvePath(DataRoot::join(smallClassDir, data_files::pairIndexColumns()));
    const QString indexPath = file_utils::resolvePath(DataRoot::join(smallClassDir, data_files::pairIndex()));

    // Both files are read with the program's readers: what they refuse, every command refuses.
    const pairing::IndexColumnsRead columns = pairing::readIndexColumns(columnsPath);
    if (columns.found) {
        if (columns.noPairCodeColumn)
            out.append({columnsPath, 0,
                        QStringLiteral("ペアコードの列（wcod）が有りません。ペアリングが見つからなくなります。")});
        else if (!columns.error.isEmpty())
            out.append({columnsPath, 0, columns.error});
        const std::optional<QStringList> lines = readText(columnsPath, out, false);
        if (lines && columns.cutOff)
            out.append({columnsPath, int(lines->size()), QStringLiteral("最後の列の定義が途中で切れています。")});
    }
    if (!file_utils::present(indexPath))
        return;
    if ((!columns.error.isEmpty() && !columns.noPairCodeColumn) || columns.columns.isEmpty()) {
        readText(indexPath, out, false);
        return;
    }
    const int columnCount = int(columns.columns.size());
    const pairing::IndexRowsRead rows = pairing::readIndexRows(indexPath, columnCount);
    if (!rows.error.isEmpty()) {
        out.append({indexPath, rows.errorLine, rows.error});
        return;
    }
    readText(indexPath, out);
    for (qsizetype i = 1; i < rows.rows.size(); ++i) {
        const QStringList& cells = rows.rows[i];
        if (cells.isEmpty() || (cells.size() == 1 && cells[0].trimmed().isEmpty()))
            continue;
        if (cells.size() != columnCount)
            out.append({indexPath, int(i + 1),
                        QStringLiteral("セルが%1個有ります（列は%2個）。この行はペアリングの検索で読み飛ばされます。")
                            .arg(cells.size())
                            .arg(columnCount)});
    }
}

void checkPairColumnFile(const QString& path, const SubComSettings& sub, QList<Finding>& out, int* resultColumns)
{
    pairing::PairColumnFile file;
    const pairing::PairColumnRead read = pairing::readPairColumnFile(path, pairing::pairColumnFormat(sub), file);
    if (!read.error.isEmpty())
        out.append({path, 0, read.error});
    if (resultColumns)
        *resultColumns = read.error.isEmpty() ? int(file.columns.size()) : -1;
    readText(path, out, read.error.isEmpty());
}

void checkEditLinks(const QString& path, QList<Finding>& out)
{
    const std::optional<QStringList> lines = readText(path, out);
    if (!lines)
        return;
    for (qsizetype i = 0; i < lines->size(); ++i)
        if (!lines->at(i).isEmpty() && lines->at(i).count(u'&') != 2)
            out.append({path, int(i + 1),
                        QStringLiteral("リンクは「コードの入力ボックス&項目名&入力ボックス」の形ではありません。")});
}

QHash<QString, QList<std::pair<int, QString>>> youngByPairCode(const CellTable& master,
                                                               const ColumnPositions& positions)
{
    QHash<QString, QList<std::pair<int, QString>>> young;
    const int parents = positions.wpco();
    const int sibling = positions.wfco();
    if (parents < 1 || sibling < 1)
        return young;
    for (int r = 1; r < master.rows(); ++r) {
        const QString code = master.cell(r, parents);
        const QString brood = master.cell(r, sibling);
        if (!code.isEmpty() && !brood.isEmpty())
            young[code.toCaseFolded()].append({r, brood});
    }
    return young;
}

namespace {

// A row of the results table that holds something after its number.
bool isBrood(const pairing::PairPage& page, int row)
{
    if (row < 1 || row >= page.results.size())
        return false;
    const QStringList& cells = page.results[row];
    return std::any_of(cells.cbegin() + qMin(qsizetype(1), cells.size()), cells.cend(),
                       [](const QString& c) { return !c.isEmpty(); });
}

// What the lines of a page that the reader took say beyond it: the shape of its level, the width of its
// brood rows, the broods its young name.
void checkPageLines(const QString& path, const QString& pairCode, const QStringList& lines,
                    const pairing::PairPage& page, QChar level, const PageContext& context, QList<Finding>& out)
{
    if (level >= u'3' && !pairing::hasPageShape(lines, u'3')) {
        const int rows = lines.value(0).trimmed().toInt();
        const int memo = lines.value(1).trimmed().toInt();
        const qsizetype expected = 2 + qsizetype(rows) + 2 * pairing::kSlotCount + 2 + memo + 1;
        out.append(
            {path, 0,
             QStringLiteral("ページの行数（%1行）がページの形（%2行）に合いません。").arg(lines.size()).arg(expected) +
                 (lines.size() > expected
                      ? QStringLiteral("枠の文字が2行に分かれ、後の枠、リストとメモの値がずれています。")
                      : QStringLiteral("行が欠けています。"))});
    } else if (level < u'3' && !pairing::hasPageShape(lines, level) && pairing::hasPageShape(lines, u'3')) {
        out.append({path, 0,
                    QStringLiteral("変換済みのページですが、小分類のデータレベルは%1のままです。"
                                   "ペアリング記録を開くと変換が終わります。")
                        .arg(level)});
    }
    if (context.resultColumns > 0)
        for (qsizetype r = 0; r < page.results.size(); ++r)
            if (page.results[r].size() != context.resultColumns)
                out.append({path, int(r + 3),
                            QStringLiteral("セルが%1個有ります（繁殖成績表の列は%2個）。セルが別の列の下に読まれます。")
                                .arg(page.results[r].size())
                                .arg(context.resultColumns)});
    const auto young = context.young.constFind(pairCode.toCaseFolded());
    if (young == context.young.cend())
        return;
    for (const auto& [row, sibling] : *young)
        if (!isBrood(page, offspring::siblingRow(sibling)))
            out.append({context.masterPath, row + 1,
                        QStringLiteral("兄弟コード「%1」の行は %2 の繁殖成績表に有りません。").arg(sibling, pairCode)});
}

} // namespace

int checkPages(const QString& smallClassDir, QChar pageLevel, QList<Finding>& out, const PageContext& context)
{
    // Page files by their name, letter case ignored as on Windows; read in name order.
    QMap<QString, QString> pages;
    const QStringList files = QDir(smallClassDir).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString& name : files) {
        if (!name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
            continue;
        const QString code = name.chopped(4);
        if (code.contains(u'P') && pair_code::pageNumber(code) > 0)
            pages.insert(code.toCaseFolded(), name);
    }
    pairing::PairIndex index;
    const QString indexPath = file_utils::resolvePath(DataRoot::join(smallClassDir, data_files::pairIndex()));
    const pairing::IndexLoad load =
        pairing::loadPairIndex(DataRoot::join(smallClassDir, data_files::pairIndexColumns()), indexPath, index);
    const bool indexKnown = load.error.isEmpty();
    QSet<QString> named;
    for (int row = 1; indexKnown && row < index.table.rows(); ++row) {
        const QString code = index.pairCode(row);
        if (code.isEmpty())
            continue;
        named.insert(code.toCaseFolded());
        if (!pages.contains(code.toCaseFolded()))
            out.append({indexPath, row + 1,
                        QStringLiteral("ペアコード %1 のページファイル（%2）が有りません。")
                            .arg(code, data_files::page(code))});
    }
    const int highestPage = indexKnown ? index.getPairCodeMax() : 0;
    QSet<QString> prefixes;
    for (const QString& code : std::as_const(named))
        prefixes.insert(code.left(code.lastIndexOf(u'-') + 1));
    pairing::PageReadOptions options;
    options.level = pageLevel;
    int read = 0;
    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        const QString path = DataRoot::join(smallClassDir, it.value());
        ++read;
        // Read once: the program's reader on the lines, then what the lines say beyond it.
        const text_file::ReadResult file = text_file::readLines(path);
        pairing::PairPage page;
        pairing::PageRead r;
        r.error = pairing::pageReadFailedMessage();
        if (file.ok)
            r = pairing::readPageLines(file.lines, page, options);
        if (!r.ok) {
            out.append({path, 0, r.error});
        } else {
            checkBytes(path, file.lines, out);
            checkPageLines(path, it.value().chopped(4), file.lines, page, pageLevel, context, out);
        }
        if (indexKnown && !named.contains(it.key())) {
            // The consistency check removes only the files of its own pair codes up to the highest page.
            const QString code = it.key();
            const bool removed = pair_code::pageNumber(code) <= highestPage &&
                                 prefixes.contains(code.left(code.lastIndexOf(u'-') + 1));
            out.append({path, 0,
                        QStringLiteral("どのインデックス行にも属さないページファイル（所属無しファイル）です。") +
                            (removed ? QStringLiteral("ペアリング記録の整合性チェックで削除されます。") : QString())});
        }
    }
    return read;
}

Report checkDataRoot(const QString& root)
{
    Report report;
    Walk walk(report);
    Folders folders;
    PetComSettings pet;
    const QString petCom = folders.child(root, data_files::petCom());
    walk.visit(petCom, [&pet](const QString& p, QList<Finding>& out) { checkPetCom(p, pet, out); });
    // The other files are read by the version and eras of a healthy PetCom.ini: a damaged one must not
    // make them look damaged too.
    if (walk.damaged(petCom)) {
        pet = PetComSettings();
        pet.dataVersion = kRunningVersion;
    }

    for (const BigClass& big : bigClasses()) {
        const QString kindPath = folders.resolve(root, big.kindFile);
        walk.visit(kindPath, checkKindFile);

        // Folders that no list names are looked for only in a list that was read whole: one that could not
        // be read is reported itself.
        const bool kindKnown = present(kindPath) && !walk.damaged(kindPath);
        const QString bigDir = folders.child(root, big.name);
        const QList<ListedName> listedMids = namesIn(kindPath, 0);
        const QStringList midFolders = subfolders(bigDir);
        QStringList mids;
        for (const ListedName& l : listedMids)
            mids.append(l.name);
        mids += midFolders;
        QSet<QString> midDone;
        for (const QString& mid : std::as_const(mids)) {
            const QString midDir = folders.child(bigDir, mid);
            if (midDone.contains(midDir) || !QFileInfo(midDir).isDir())
                continue;
            midDone.insert(midDir);
            SubComSettings sub;
            walk.visit(folders.child(midDir, data_files::subCom()),
                       [&](const QString& p, QList<Finding>& out) { checkSubCom(p, pet, sub, out); });
            const QString indexPath = folders.child(midDir, data_files::classIndex(QFileInfo(midDir).fileName()));
            walk.visit(indexPath, checkClassIndex);
            const bool indexKnown = present(indexPath) && !walk.damaged(indexPath);
            // The results table the pages of every small class of the mid class follow.
            const QString pairColumns = folders.child(midDir, data_files::pairColumnFile());
            int resultColumns =
                int(pairing::defaultResultColumns(bigClassIndexOf(big.name), pet.liveBearing != 0).size());
            walk.visit(pairColumns, [&](const QString& p, QList<Finding>& out) {
                checkPairColumnFile(p, sub, out, &resultColumns);
            });
            QString midColumns = folders.child(midDir, data_files::columnFile());
            walk.visit(midColumns, checkColumnFile);
            if (!present(midColumns))
                midColumns.clear(); // looked up once here, not again for every small class

            const QList<ListedName> listedSmalls = namesIn(indexPath, 1);
            QStringList smallFolders;
            for (const QString& folder : subfolders(midDir))
                if (folder.compare(QStringLiteral("MemoryBox"), Qt::CaseInsensitive) != 0)
                    smallFolders.append(folder);
            QStringList smalls;
            for (const ListedName& l : listedSmalls)
                smalls.append(l.name);
            smalls += smallFolders;
            QSet<QString> smallDone;
            for (const QString& small : std::as_const(smalls)) {
                const QString smallDir = folders.child(midDir, small);
                if (smallDone.contains(smallDir))
                    continue;
                smallDone.insert(smallDir);
                const bool isDir = QFileInfo(smallDir).isDir();
                const QString smallColumns =
                    isDir ? folders.child(smallDir, data_files::columnFile()) : QString();
                const QString minCom = isDir ? folders.child(smallDir, data_files::minCom()) : QString();
                PageContext context;
                context.resultColumns = resultColumns;
                context.masterPath = folders.child(midDir, data_files::master(small));
                walk.visit(context.masterPath, [&](const QString& p, QList<Finding>& out) {
                    std::optional<ColumnDefs> columns;
                    const ColumnFileResult col = readColumnFile(smallColumns, midColumns, 96.0);
                    if (col.rc == 0)
                        columns = col.columns;
                    MinComSettings min;
                    const int dateMode =
                        !minCom.isEmpty() && loadMinCom(minCom, pet, sub, min).error.isEmpty() ? min.dateMode : 0;
                    CellTable master;
                    checkMaster(p, columns, dateMode, pet.eraBaseYear, out, &master);
                    if (!columns)
                        return;
                    const ColumnPositions positions = findColumnPositions(*columns);
                    context.young = youngByPairCode(master, positions);
                    for (const auto& [row, pairCode] : simulationPages(master, positions))
                        if (!present(folders.child(smallDir, data_files::page(pairCode))))
                            out.append({p, row + 1,
                                        QStringLiteral("シミュレーションの行がページ（%1）を指していますが、"
                                                       "そのページが有りません。")
                                            .arg(data_files::page(pairCode))});
                });
                if (!isDir)
                    continue;
                walk.visit(minCom, [&](const QString& p, QList<Finding>& out) { checkMinCom(p, pet, sub, out); });
                walk.visit(smallColumns, checkColumnFile);
                walk.visit(folders.child(smallDir, data_files::pairEditLinks()), checkEditLinks);
                const bool columns = present(folders.child(smallDir, data_files::pairIndexColumns()));
                const bool index = present(folders.child(smallDir, data_files::pairIndex()));
                QList<Finding> found;
                if (columns || index) {
                    for (int i = 0; i < int(columns) + int(index); ++i)
                        walk.countFile();
                    checkPairIndex(smallDir, found);
                }
                MinComSettings min;
                if (present(minCom))
                    loadMinCom(minCom, pet, sub, min);
                const int pages = checkPages(smallDir, flagAt(min.minFlags, flag_pos::pairDataLevel), found, context);
                for (int i = 0; i < pages; ++i)
                    walk.countFile();
                walk.add(found);
            }
            // A listed small class without a master whose folder holds its records lost its master (a
            // renaming cut off between the master and the list, say).
            QList<Finding> lost;
            for (const ListedName& l : listedSmalls) {
                const QString master = folders.child(midDir, data_files::master(l.name));
                if (!present(master) && holdsClassRecords(folders.child(midDir, l.name)))
                    lost.append({indexPath, l.line,
                                 QStringLiteral("小分類「%1」の個体マスター（%2）が有りません。")
                                     .arg(l.name, QFileInfo(master).fileName())});
            }
            walk.add(lost);
            // A folder where a file should be is reported as that file.
            if (indexKnown) {
                QStringList unreported;
                for (const QString& f : std::as_const(smallFolders))
                    if (!walk.damaged(DataRoot::join(midDir, f)))
                        unreported.append(f);
                walk.add(unlistedFolders(midDir, unreported, listedSmalls, {untitledSmallName()}));
            }
        }
        if (kindKnown)
            walk.add(unlistedFolders(bigDir, midFolders, listedMids, {unregisteredMidName()}));
    }
    // A change or a setup cut off that could not be finished yet.
    QList<Finding> cutOff;
    if (QFileInfo::exists(journal::path(root)))
        cutOff.append({journal::path(root), 0,
                       QStringLiteral("中断された保存の記録です。保存が完了していないファイルがあります。")});
    if (const QString setup = first_run_setup::setupMarkerPath(DataRoot(root)); QFileInfo::exists(setup))
        cutOff.append({setup, 0,
                       QStringLiteral("中断された初期設定の記録です。次回の起動で取り消されます。")});
    walk.add(cutOff);
    walk.finish();
    return report;
}

} // namespace data_check
