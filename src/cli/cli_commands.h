#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// The commands of korvena-cli on a data root. Each gives what to print and the exit status; the
// program's own messages keep their exact text, with their "\r" line breaks turned into line ends.
// The read-only commands (classes, master, check, verify) write nothing at all.
namespace cli {

struct Result
{
    int status = 0; // 0 done, 1 something is wrong or failed, 2 wrong use
    QString out;    // standard output
    QString err;    // standard error
};

// A change of several files that a crash cut off is finished first (unless the program runs on the data
// root: its own change may be under way). Returns what to print on standard error.
QString finishInterruptedChange(const QString& root);

// Every big class, registered mid class and small class, one per line: the class path (big/mid/small),
// a tab, its code, and for a small class a tab and its file number.
Result listClasses(const QString& root);

enum class TableFormat { Csv, Tsv };

// One line of a table for a spreadsheet: CSV quotes a cell holding a comma, a quote or a line break
// (quotes doubled) and ends the line with CR LF; TSV does the same for a tab instead of a comma, turns
// CR LF inside a cell into LF and ends the line with LF.
QString tableLine(const QStringList& cells, TableFormat format);

// The master of classPath ("big/mid/small"): the captions, then every row up to the last one holding
// anything. CSV quotes a cell holding a comma, a quote or a line break (quotes doubled) and ends lines
// with CR LF; TSV does the same for a tab instead of a comma and ends lines with LF.
Result exportMaster(const QString& root, const QString& classPath, TableFormat format);

// The pairing index of classPath for a spreadsheet: the titles ("ページ番号", "ペアコード", then the
// index's own titles), then one line per page (page number, pair code, the index row's cells from
// column 1), in index order; rows without a pair code are left out. Formats as exportMaster.
Result exportPages(const QString& root, const QString& classPath, TableFormat format);

// The code check of the master, as the main window's command runs it.
Result checkCodes(const QString& root, const QString& classPath);

// One line of a printed lineage figure: the label indented by two spaces a generation; from generation
// kIndentedDepths on, the generation number in brackets instead, so that a long line of descent does not
// print ever longer runs of spaces.
constexpr int kIndentedDepths = 40;
QString figureLine(int depth, const QString& label);

// The lineage figure of the individual with this code: one figureLine per node, in node order. blood
// gives the blood-relation figure; ownSiblings (with blood) puts the individual's full siblings before it.
// With write, the lines are handed to it one by one (once the whole walk succeeded) instead of being
// gathered in out.
Result lineage(const QString& root, const QString& classPath, const QString& code, bool blood, bool ownSiblings,
               const std::function<void(const QString&)>& write = {});

// The inbreeding check of a male and a female as the menu runs it: the result message, then
// "degree: N" (the degree of kinship) when a crossing was found.
Result inbreeding(const QString& root, const QString& classPath, const QString& male, const QString& female);

// Every damaged file of the data root ("path:line: what" or "path: what"), then a summary line.
Result verify(const QString& root);

// documents: the user's documents folder (the default backup folder and the restore marker lie there).
// now: the time recorded as the last backup.
Result backUp(const QString& root, const QString& documents, const QDateTime& now = QDateTime::currentDateTime());
enum class PrintedTable { Master, Index };
// Writes the table pages of the master or the pairing index of a small class to a PDF file, every
// horizontal part of pages firstPage to lastPage (0: to the end), as the print window prints them.
Result printTable(const QString& root, PrintedTable what, const QString& classPath, const QString& pdf,
                  int firstPage = 1, int lastPage = 0);

Result restore(const QString& root, const QString& documents, int generation, bool otherRoot = false);

// UTF-8 for printing; bytes that were not CP932 text come out as U+FFFD.
QByteArray toUtf8Output(const QString& text);

} // namespace cli
