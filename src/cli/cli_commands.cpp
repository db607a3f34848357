/*
 * Carries out the commands of the command-line tool on a data root, each returning a Result of
 * standard-output text, standard-error text and an exit status that the caller prints. The class
 * commands share one path: the root must exist, openClass splits the class path and opens it
 * read-only through OpenClass, filling empty header cells, and the notes of the opening come
 * before every other message on standard error. Backup and restore instead hold the
 * single-instance lock for the whole command through refuseWholeRootCommand, which finishes a
 * cut-off restore and reads the settings before anything is done. asLines turns the program's
 * messages, whose parts are separated by "\r", into printed lines.
 */
#include "cli/cli_commands.h"

#include "model/backup/backup.h"
#include "model/master/class_tree.h"
#include "model/master/codes.h"
#include "model/core/cp932_codec.h"
#include "model/master/data_check.h"
#include "model/master/master_file.h"
#include "model/master/open_class.h"
#include "model/master/view_options.h"
#include "model/pairing/pair_code.h"
#include "model/lineage/inbreeding.h"
#include "model/lineage/page_source.h"
#include "model/pairing/pair_index_lookup.h"
#include "model/pairing/pair_store.h"
#include "model/core/journal.h"
#include "model/core/safe_write.h"
#include "model/core/settings_files.h"
#include "model/core/single_instance.h"
#include "model/grid/cell_table.h"
#include "model/layout/print_pages.h"
#include "model/layout/print_targets.h"

#include <QDateTime>
#include <QFileInfo>

#include <optional>

// The read-only commands use only readers that create nothing: the non-writing settings loaders, the
// kind file without its folders, and the plain file readers. The class is opened as the main window
// opens it, so that every check sees the same table.

namespace cli {
namespace {

constexpr double kDpi = 96.0; // column widths do not matter here

// A message of the program as printed: one line per "\r" part.
QString asLines(QString message)
{
    // CR LF is replaced first, so the pair becomes one line break and not two; then lone CRs are
    // replaced and a final newline is added: "a\rb" becomes "a\nb\n".
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    message.replace(u'\r', u'\n');
    return message + u'\n';
}

} // namespace

QString finishInterruptedChange(const QString& root)
{
    // Every command points the journal at the chosen root before anything else runs.
    journal::setDataRoot(root);
    SingleInstance instance(SingleInstance::lockPath(), root);
    // Recovery runs only when this process gets the lock; otherwise an empty string comes back,
    // and printing it writes nothing.
    if (!instance.tryLock())
        return {};
    const QString message = journal::recoveryMessage(journal::recover(root));
    return message.isEmpty() ? QString() : asLines(message);
}

namespace {

// The status defaults to 1, and the message is turned into lines for standard error.
Result failure(const QString& message, int status = 1)
{
    Result r;
    r.status = status;
    r.err = asLines(message);
    return r;
}

QString missingRoot(const QString& root)
{
    return QStringLiteral("データフォルダ（") + root + QStringLiteral("）が有りません。");
}

bool rootExists(const QString& root)
{
    return QFileInfo(root).isDir();
}

// Opens the small class of classPath as the main window does, read-only. Returns the reason it cannot
// be opened, empty on success.
QString openClass(const QString& classPath, OpenClass& c, QStringList& notes)
{
    const QStringList parts = classPath.split(u'/');
    // "a/b/c" is accepted; "a/b", "a//c" and a trailing slash as in "a/b/c/" (four parts) are
    // refused.
    if (parts.size() != 3 || parts.contains(QString()))
        return QStringLiteral("分類は「大分類/中分類/小分類」の形で指定して下さい（") + classPath +
               QStringLiteral("）。");
    const OpenClass::OpenResult opened = c.open({parts[0], parts[1], parts[2]}, kDpi);
    // The notes are handed back even when opening fails, so callers can print them before the
    // error.
    notes = opened.notes;
    if (!opened.error.isEmpty())
        return opened.error;
    // Header cells keep what the file holds (the captions as last shown); missing ones get the caption.
    for (int col = 0; col < c.columns.size() && col < c.master.columns(); ++col)
        if (c.master.cell(0, col).isEmpty())
            c.master.setCell(0, col, c.columns[col].caption);
    return {};
}

// The last row of the master that holds something after its number: where the window's table ends.
int lastFilledRow(const CellTable& master)
{
    // The header row and column 0 (the row number) are skipped, so rows that hold only their
    // number do not count: rows 1 to 3 filled and 4 to 10 numbers only give 3; nothing filled
    // gives 0.
    int last = 0;
    for (int row = 1; row < master.rows(); ++row)
        for (int col = 1; col < master.columns(); ++col)
            if (!master.cell(row, col).isEmpty()) {
                last = row;
                break;
            }
    return last;
}

QString notesText(const QStringList& notes)
{
    QString text;
    for (const QString& n : notes)
        text += asLines(n);
    return text;
}

// A cell of a CSV or TSV line, in one pass (a cell may be megabytes long). Without crlf, CR LF inside
// the cell becomes LF.
QString quoted(const QString& cell, QChar separator, bool crlf)
{
    // The first pass only looks; a cell that needs no quotes is returned without a new string
    // being built.
    bool quote = false;
    for (QChar c : cell)
        if (c == separator || c == u'"' || c == u'\r' || c == u'\n') {
            quote = true;
            break;
        }
    if (!quote)
        return cell;
    QString text;
    text.reserve(cell.size() + 2);
    text += u'"';
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell[i];
        // A quote is doubled: one is added here and the character itself below, so a"b becomes
        // "a""b".
        if (c == u'"')
            text += u'"';
        else if (!crlf && c == u'\r' && i + 1 < cell.size() && cell[i + 1] == u'\n')
            continue;
        text += c;
    }
    text += u'"';
    return text;
}

// The backup folder: the one in the settings, or the folder the program uses when none is set.
QString backupFolderOf(const PetComSettings& pet, const QString& documents)
{
    // "non" or a blank setting counts as no folder set.
    if (pet.backupFolder == QStringLiteral("non") || pet.backupFolder.trimmed().isEmpty())
        return DataRoot::defaultBackupFolder(documents);
    return pet.backupFolder;
}

QString programRuns()
{
    return QStringLiteral("コルベナは起動しています。終了してから行って下さい。");
}

} // namespace

// CSV joins with commas, ends with CR LF and keeps CR LF inside cells; TSV joins with tabs, ends
// with LF and turns CR LF in cells into LF. The cells {"a", "b,c"} as CSV give a,"b,c" followed by
// CR LF.
QString tableLine(const QStringList& cells, TableFormat format)
{
    const bool csv = format == TableFormat::Csv;
    const QChar separator = csv ? u',' : u'\t';
    QString text;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            text += separator;
        text += quoted(cells[i], separator, csv);
    }
    return text + (csv ? QStringLiteral("\r\n") : QStringLiteral("\n"));
}

Result listClasses(const QString& root)
{
    if (!rootExists(root))
        return failure(missingRoot(root));
    Result r;
    // Each class becomes one tab-separated line: the big class with its letter, then each mid
    // class as a "big/mid" path with its code, then each small class as a full path with its code
    // and file number.
    for (const BigClass& big : bigClasses()) {
        r.out += big.name + u'\t' + big.codeLetter + u'\n';
        PetComSettings pet;
        pet.bigClassName = big.name;
        const KindData kind = ReadKindData(root, pet, false, false);
        // A list that cannot be read hides classes: said, and the command fails.
        if (!kind.error.isEmpty()) {
            r.err += asLines(kind.error);
            r.status = 1;
        }
        for (qsizetype m = 0; m < kind.midClassList.size(); ++m) {
            pet.midClassName = kind.midNames.value(m);
            const QString midPath = DataRoot::join(big.name, pet.midClassName);
            r.out += midPath + u'\t' + kind.midClassList[m] + u'\n';
            // The index's count drives the loop; codes and file numbers are read with value(), so
            // a shorter list gives an empty field.
            const ClassIndex index = readClassIndex(DataRoot(root).classIndex(pet.bigClassName, pet.midClassName), 0);
            if (!index.error.isEmpty()) {
                r.err += asLines(index.error);
                r.status = 1;
            }
            for (int s = 0; s < index.count; ++s)
                r.out += DataRoot::join(midPath, index.names[s]) + u'\t' + index.codes.value(s) + u'\t' + index.fNos.value(s) +
                         u'\n';
        }
    }
    return r;
}

Result exportMaster(const QString& root, const QString& classPath, TableFormat format)
{
    if (!rootExists(root))
        return failure(missingRoot(root));
    OpenClass c(DataRoot(root), OpenClass::Access::ReadOnly);
    QStringList notes;
    const QString error = openClass(classPath, c, notes);
    if (!error.isEmpty())
        return failure(notesText(notes) + error);

    auto line = [format](const QStringList& cells) { return tableLine(cells, format); };

    Result r;
    r.err = notesText(notes);
    QStringList captions;
    // The header line comes from the definitions' captions, not from row 0 of the table.
    for (const ColumnDef& d : std::as_const(c.columns))
        captions.append(d.caption);
    r.out += line(captions);
    // Rows after the last filled one are not written; empty rows before it are written as lines of
    // empty cells.
    const int last = lastFilledRow(c.master);
    for (int row = 1; row <= last; ++row)
        r.out += line(c.master.row(row));
    return r;
}

Result exportPages(const QString& root, const QString& classPath, TableFormat format)
{
    if (!rootExists(root))
        return failure(missingRoot(root));
    OpenClass c(DataRoot(root), OpenClass::Access::ReadOnly);
    QStringList notes;
    const QString error = openClass(classPath, c, notes);
    if (!error.isEmpty())
        return failure(notesText(notes) + error);
    pairing::PairIndex index;
    const pairing::IndexLoad load = pairing::loadPairIndex(c, index);
    if (!load.error.isEmpty())
        return failure(notesText(notes) + load.error);

    Result r;
    r.err = notesText(notes);
    // Two columns are put in front, the page text made from the pair code and the code itself; the
    // index's own columns follow from 1, titled with the header saved in row 0 or, if that is
    // empty, the column's title.
    QStringList titles{QStringLiteral("ページ番号"), QStringLiteral("ペアコード")};
    for (int col = 1; col < index.table.columns(); ++col) {
        const QString saved = index.table.cell(0, col);
        titles.append(saved.isEmpty() ? index.columns.value(col).title : saved);
    }
    r.out += tableLine(titles, format);
    for (int row = 1; row < index.table.rows(); ++row) {
        const QString code = index.pairCode(row);
        // Rows without a pair code are left out.
        if (code.isEmpty())
            continue;
        QStringList cells{pair_code::pageText(code), code};
        // Column 0 is dropped as in the titles, so titles and cells line up.
        cells += index.table.row(row).mid(1);
        r.out += tableLine(cells, format);
    }
    return r;
}

Result checkCodes(const QString& root, const QString& classPath)
{
    if (!rootExists(root))
        return failure(missingRoot(root));
    OpenClass c(DataRoot(root), OpenClass::Access::ReadOnly);
    QStringList notes;
    const QString error = openClass(classPath, c, notes);
    if (!error.isEmpty())
        return failure(notesText(notes) + error);

    Result r;
    r.err = notesText(notes);
    // A problem found goes to standard output with status 1; the Result is returned as it stands
    // at that point.
    auto found = [&r](const QString& message) {
        r.out += asLines(message);
        r.status = 1;
        return r;
    };
    // A master with no rows counted in the code column has nothing to check: a message, with
    // status 0.
    if (countMaxMline(c.master, c.positions.wcod()) == 0) {
        r.out += asLines(codes::nothingToCheckMessage());
        return r;
    }
    // The strict check, the reading of the pair index and the pair-code check run in that order;
    // the first problem ends the command, so at most one problem is reported.
    if (const auto e = c.validate(true))
        return found(e->message);
    const pair_index::PairCodes index = pair_index::readPairCodes(c.smallFolder());
    if (!index.error.isEmpty())
        return found(index.error);
    if (const auto e = codes::checkPairCodes(c.master, c.columns, c.positions, index.codes))
        return found(e->message);
    r.out += asLines(codes::codeCheckPassedMessage(c.master, c.columns, c.positions));
    return r;
}

namespace {

lineage::LabelSettings labelSettingsOf(const OpenClass& c)
{
    lineage::LabelSettings s;
    s.subItems = c.sub.figureSubItems;
    s.lengthUnit = c.pet.lengthUnit;
    s.weightUnit = c.pet.weightUnit;
    return s;
}

void addIndexWarnings(Result& r, const lineage::ParentLinks& links)
{
    // One warning line for each bad index the links counted.
    for (int i = 0; i < links.badIndexWarnings(); ++i)
        r.err += asLines(lineage::badIndexWarning());
}

QString headerOf(const OpenClass& c, int column)
{
    // A column outside the definitions gives an empty caption.
    return column >= 0 && column < c.columns.size() ? c.columns[column].caption : QString();
}

} // namespace

QString figureLine(int depth, const QString& label)
{
    // Depths below kIndentedDepths are indented two spaces per level (a depth of 3 gives six
    // spaces); deeper ones are written flush with "[depth] " in front.
    if (depth < kIndentedDepths)
        return QString(depth * 2, u' ') + label + u'\n';
    return QStringLiteral("[%1] ").arg(depth) + label + u'\n';
}

Result lineage(const QString& root, const QString& classPath, const QString& code, bool blood, bool ownSiblings,
               const std::function<void(const QString&)>& write)
{
    if (!rootExists(root))
        return failure(missingRoot(root));
    OpenClass c(DataRoot(root), OpenClass::Access::ReadOnly);
    QStringList notes;
    const QString error = openClass(classPath, c, notes);
    if (!error.isEmpty())
        return failure(notesText(notes) + error);

    lineage::ParentLinks links(c.master, c.positions, lineage::filePageSource(c));
    const int row = links.rowOf(code);
    // A negative row means the code is not in the master.
    if (row < 0)
        return failure(notesText(notes) + QStringLiteral("個体コード「") + code + QStringLiteral("」は有りません。"));
    // Without a parent pair code no figure can be drawn; the message names the header of the
    // pair-code column.
    if (links.parentPairCodeOf(row).isEmpty())
        return failure(notesText(notes) +
                       lineage::noParentPairCodeMessage(c.master.cell(row, 0), headerOf(c, c.positions.wpco())));
    // Own siblings are asked for only together with a blood figure.
    const lineage::Figure figure = lineage::lineageFigure(links, row, labelSettingsOf(c), blood, blood && ownSiblings);
    Result r;
    r.err = notesText(notes);
    addIndexWarnings(r, links);
    // An error of the parent links fails the command even though a figure was built, and nothing
    // of the figure is written.
    if (!links.error().isEmpty()) {
        r.err += asLines(links.error());
        r.status = 1;
        return r;
    }
    if (!figure.parentsFound) {
        r.err += asLines(lineage::parentsNotFoundMessage(headerOf(c, c.positions.wpco())));
        r.status = 1;
        return r;
    }
    for (const lineage::Tree& tree : figure.trees)
        for (const lineage::Node& node : tree.nodes) {
            const QString line = figureLine(node.depth, node.label);
            // With a writer each line goes out as soon as it is made; otherwise all lines are
            // gathered in the output.
            if (write)
                write(line);
            else
                r.out += line;
        }
    return r;
}

Result inbreeding(const QString& root, const QString& classPath, const QString& male, const QString& female)
{
    if (!rootExists(root))
        return failure(missingRoot(root));
    OpenClass c(DataRoot(root), OpenClass::Access::ReadOnly);
    QStringList notes;
    const QString error = openClass(classPath, c, notes);
    if (!error.isEmpty())
        return failure(notesText(notes) + error);

    lineage::ParentLinks links(c.master, c.positions, lineage::filePageSource(c));
    // The result text comes from the search with false; the degree line comes from a second search
    // with true and appears only when that one finds a crossing.
    const inbreeding::Crossing crossing = inbreeding::findCrossing(links, male, female, false);
    Result r;
    r.err = notesText(notes);
    addIndexWarnings(r, links);
    if (!links.error().isEmpty()) {
        r.err += asLines(links.error());
        r.status = 1;
        return r;
    }
    r.out += asLines(inbreeding::resultText(crossing));
    // The degree as the candidate search counts it (a provisional "PX" individual is the same individual).
    const inbreeding::Crossing candidate = inbreeding::findCrossing(links, male, female, true);
    if (candidate.found)
        r.out += QStringLiteral("degree: %1\n").arg(inbreeding::kinship(candidate, QStringLiteral("0")).degree);
    return r;
}

Result printTable(const QString& root, PrintedTable what, const QString& classPath, const QString& pdf, int firstPage,
                  int lastPage)
{
    if (!rootExists(root))
        return failure(missingRoot(root));
    OpenClass c(DataRoot(root), OpenClass::Access::ReadOnly);
    QStringList notes;
    if (const QString error = openClass(classPath, c, notes); !error.isEmpty())
        return failure(notesText(notes) + error);
    // openClass has already checked that the path has three non-empty parts; here they make the
    // titles.
    const QStringList names = classPath.split(u'/');

    print_pages::Table table;
    pairing::PairIndex index;
    CellTable rows;
    PrintKind kind = PrintMasterTable;
    if (what == PrintedTable::Master) {
        const int last = lastFilledRow(c.master);
        // Rows 0 to the last filled row are copied, header included, so the print ends where the
        // window's table ends.
        QList<QStringList> kept = c.master.allRows().mid(0, last + 1);
        rows.reset(kept, c.master.columns());
        table.columns = c.columns;
        table.title = names.join(QStringLiteral(" ---> "));
        // The rows the window hides (the small class's switch, the options' conditions) are not printed.
        if (flagAt(c.min.minFlags, 6) == u'1' && view_options::anyHideCondition(c.pet.optionFlags)) {
            pair_index::PairDateList pairs;
            // The pair dates are read only when the options need them; otherwise the list stays
            // empty.
            if (view_options::needsPairIndex(c.pet.optionFlags))
                pairs = pair_index::readPairDates(c.root.smallFolder(c.names()));
            table.hiddenRows =
                view_options::planHiddenRows(rows, c.positions, c.pet.optionFlags, pairs.pairs, c.min.dateMode)
                    .hiddenRows;
        }
        // Positions and settings are copied into the colouring function, while the rows are taken
        // by reference; rows lives until printTable returns, past every page built below.
        const ColumnPositions positions = c.positions;
        const PetComSettings pet = c.pet;
        table.rowColour = [&rows, positions, pet](int row) {
            return print_pages::masterRowColour(rows, positions, pet, row);
        };
    } else {
        kind = PrintPairIndex;
        const pairing::IndexLoad load = pairing::loadPairIndex(c, index);
        if (!load.error.isEmpty())
            return failure(notesText(notes) + load.error);
        rows.reset(index.table.allRows(), index.table.columns());
        // Each index column becomes a column definition with only its width and title set; an
        // empty header cell gets the title.
        for (int col = 0; col < index.table.columns(); ++col) {
            ColumnDef d;
            const pairing::IndexColumn ic = index.columns.value(col);
            d.width = ic.width;
            d.caption = ic.title;
            table.columns.append(d);
            if (rows.cell(0, col).isEmpty())
                rows.setCell(0, col, ic.title);
        }
        table.title = u'「' + names.value(2) + QStringLiteral("」ペアインデックス");
        table.framedTitle = false;
        // Dissolved pairs the index hides are not printed.
        if (flagAt(c.pet.optionFlags, flag_pos::hideDissolvedPairs) == u'1')
            for (int row = 1; row < rows.rows(); ++row)
                if (!index.dissolved(row).isEmpty())
                    table.hiddenRows.append(row);
    }
    table.cells = &rows;

    // The printer setup is picked by the kind of table, master or index.
    const PrintSetup& setup = c.pet.printSetups[size_t(kind)];
    const print_pages::Geometry g = print_pages::geometry(setup);
    // A font size of 0 or less falls back to 10.
    const int fontSize = c.pet.fontSize > 0 ? c.pet.fontSize : 10;
    const print_pages::TablePlan plan =
        print_pages::planTable(table, print_pages::rowsPerPage(setup, fontSize, c.pet.printFontName), g.page.width(),
                               g.marginLeft, 1.0);
    // Every column switched off for printing: nothing to put on paper, and no empty file is written.
    if (plan.parts.isEmpty())
        return failure(notesText(notes) + QStringLiteral("印刷する列が有りません（列の設定の「印刷」が全て外れています）。"));
    // The first page is at least 1; a last page of 0 or less means the final page, and one past
    // the end is cut to it. With 12 pages, 10-20 prints 10 to 12, while 15 alone gives 15 to 12
    // and is refused below.
    const int first = qMax(1, firstPage);
    const int last = lastPage > 0 ? qMin(lastPage, plan.pages()) : plan.pages();
    if (first > last)
        return failure(QStringLiteral("印刷ページ範囲が正しくありません．") + u'\n' +
                       QStringLiteral("ページは 1 から %1 までです。").arg(plan.pages()));

    // The page object of a size set by the program: the geometry of the printer setup.
    layout::Page page;
    layout::Layer& layer = print_pages::preparePage(page, g);
    page.title = table.title;
    layout::PdfTarget target(pdf);
    if (const QString error = page.beginDoc(target); !error.isEmpty())
        return failure(notesText(notes) + error);
    const print_pages::TextStyle style = print_pages::textStyle(c.pet, fontSize);
    int sheets = 0;
    // Each page is printed once for every horizontal part, page by page: 3 pages of 2 parts give 6
    // sheets.
    for (int p = first; p <= last; ++p)
        for (int part = 1; part <= int(plan.parts.size()); ++part) {
            print_pages::buildTablePage(layer, table, plan, p, part, g, style, 1.0);
            // A new page is started only between sheets, so the document does not begin with an
            // empty page.
            if (sheets > 0)
                page.newPage();
            page.printBase();
            ++sheets;
        }
    // A non-empty answer from endDoc is the reason the file was not written.
    if (const QString written = page.endDoc(); !written.isEmpty())
        return failure(notesText(notes) + written);
    Result r;
    r.err = notesText(notes);
    r.out = QStringLiteral("%1枚を %2 に書き出しました。\n").arg(sheets).arg(pdf);
    return r;
}

Result verify(const QString& root)
{
    if (!rootExists(root))
        return failure(missingRoot(root));
    const data_check::Report report = data_check::checkDataRoot(root);
    Result r;
    for (const data_check::Finding& f : report.findings) {
        // The place is "path:line" when the finding has a line, otherwise the path alone.
        const QString where = f.line > 0 ? f.path + u':' + QString::number(f.line) : f.path;
        r.out += where + QStringLiteral(": ") + asLines(f.what);
    }
    // Every finding is listed, but only damaged files make the status 1.
    if (report.damagedFiles.isEmpty()) {
        r.out +=
            QStringLiteral("%1個のファイルを検査しました。破損したファイルは有りません。\n").arg(report.filesChecked);
    } else {
        r.out += QStringLiteral("%1個のファイルを検査しました。破損したファイル: %2個\n")
                     .arg(report.filesChecked)
                     .arg(report.damagedFiles.size());
        r.status = 1;
    }
    return r;
}

namespace {

// Backup and restore work on the whole data root: refused while the program runs on it. A restore cut
// off by a crash is finished or undone first (its data root may be missing until then). Returns the
// refusal, or nothing with pet read; notes gets the recovery's messages.
std::optional<Result> refuseWholeRootCommand(const QString& root, PetComSettings& pet, QString& notes,
                                            SingleInstance& instance)
{
    // Held for the whole command: the program (or a second tool) must not start in the middle of it and
    // take its work in progress for a cut-off one.
    if (!instance.tryLock())
        return failure(instance.failure().isEmpty() ? programRuns() : instance.failure());
    // The messages of the recovery are kept in notes and put before any refusal below.
    for (const QString& m : backup::recoverInterruptedRestore(root))
        notes += asLines(m);
    if (!instance.lockDataRoot())
        return failure(instance.failure().isEmpty() ? programRuns() : instance.failure());
    // Leftovers of earlier writes that cannot be removed are only noted, not refused.
    for (const QString& path : safe_write::removeLeftovers(root))
        notes += asLines(path + QStringLiteral("の削除に失敗しました。次回に削除します。"));
    // The root is checked only after the recovery, which may have put it back.
    if (!rootExists(root)) {
        Result r = failure(missingRoot(root));
        r.err.prepend(notes);
        return r;
    }
    // Settings that cannot be read refuse the command; on success pet holds them for the caller.
    const SettingsLoad load = loadPetCom(DataRoot(root).petCom(), pet);
    if (!load.error.isEmpty()) {
        Result r = failure(load.error);
        r.err.prepend(notes);
        return r;
    }
    return std::nullopt;
}

// The outcome's warnings on standard error; its failure message with status 1, or done.
Result outcomeResult(const backup::Outcome& outcome, const QString& done)
{
    Result r;
    for (const QString& w : outcome.warnings)
        r.err += asLines(w);
    // A failed outcome puts its message after its warnings, with status 1.
    if (!outcome.ok) {
        r.err += asLines(outcome.message);
        r.status = 1;
        return r;
    }
    r.out += asLines(done);
    return r;
}

} // namespace

Result backUp(const QString& root, const QString& documents, const QDateTime& now)
{
    PetComSettings pet;
    QString notes;
    SingleInstance instance(SingleInstance::lockPath(), root);
    if (auto refused = refuseWholeRootCommand(root, pet, notes, instance))
        return *refused;
    // The notes of the refusal check come before everything the backup reports.
    Result r =
        outcomeResult(backup::backUp(root, backupFolderOf(pet, documents), pet, now), QStringLiteral("完了しました。"));
    r.err.prepend(notes);
    if (r.status != 0)
        return r;
    // The program's restore menu and its daily backup read these from the settings.
    const QStringList failed = writePetCom(root, pet);
    if (!failed.isEmpty()) {
        for (const QString& m : failed)
            r.err += asLines(m);
        r.status = 1;
    }
    return r;
}

Result restore(const QString& root, const QString& documents, int generation, bool otherRoot)
{
    PetComSettings pet;
    QString notes;
    SingleInstance instance(SingleInstance::lockPath(), root);
    if (auto refused = refuseWholeRootCommand(root, pet, notes, instance))
        return *refused;
    const bool fast = flagAt(pet.optionFlags, 25) == u'1';
    const backup::Outcome outcome =
        backup::restore(root, backupFolderOf(pet, documents), generation, fast, {}, otherRoot);
    Result r = outcomeResult(outcome, backup::restoreDoneText());
    // When the restore failed without --other-root and the plan of that generation names another
    // data root, a hint to add the option is put after the failure.
    if (!outcome.ok && !otherRoot &&
        !backup::planRestore(backupFolderOf(pet, documents), generation, root).otherRoot.isEmpty())
        r.err += asLines(QStringLiteral("別のデータフォルダーのバックアップを復元するには --other-root を付けて下さい。"));
    r.err.prepend(notes);
    if (r.status != 0)
        return r;
    // The program's next start makes no backup right after a restore.
    const QString marker = backup::writeRestoreMarker(documents);
    if (!marker.isEmpty()) {
        r.err += asLines(marker);
        r.status = 1;
    }
    return r;
}

QByteArray toUtf8Output(const QString& text)
{
    QString clean = text;
    // Every placeholder character is replaced by U+FFFD before the text is encoded as UTF-8.
    for (QChar& ch : clean)
        if (cp932::isPlaceholder(ch))
            ch = QChar(0xFFFD);
    return clean.toUtf8();
}

} // namespace cli
