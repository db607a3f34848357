#pragma once

#include "model/pairing/pair_columns.h"
#include "model/pairing/pair_index.h"
#include "model/pairing/pair_page.h"

#include <QString>
#include <QStringList>

#include <functional>

class OpenClass;

// The pairing files of the open small class taken together: where they lie, saving a page with its
// index row, bringing older data up to the current level, the short-code conversion and the removal
// of page files that no index row names. Nothing here shows a message: each step returns the messages
// to show, in order.
namespace pairing {

// Paths of the pairing files of the open class.
QString pageFilePath(const OpenClass& c, const QString& pairCode);
// The page a reader opens: built from the class's mid-class code, file number and page number.
QString pageFilePath(const OpenClass& c, int pageNumber);
QString pairIndexPath(const OpenClass& c);
QString pairIndexColumnsPath(const OpenClass& c);
QString pairColumnFilePath(const OpenClass& c);
QString editLinksPath(const OpenClass& c);

// Reads the index of the open class (xColumList.ini and Pair.idx).
IndexLoad loadPairIndex(const OpenClass& c, PairIndex& index);
// Reads pColumList.ini of the open mid class at its level; the defaults of its big class when missing.
PairColumnRead loadPairColumns(const OpenClass& c, PairColumnFile& file, int boxHeight = 21);
// Writes pColumList.ini of the open mid class. It is always written at the current level, so the
// level in subCom.ini is set to '3' (and written) when it was lower. Returns the message to show.
QString savePairColumns(OpenClass& c, const PairColumnFile& file);
// The options to read a page of the open class at its level and in its date mode.
PageReadOptions pageReadOptions(const OpenClass& c);

QString searchRunningMessage();

// MakeNewCode for a new page of the open class: besides the index's numbers, a number whose page file
// exists, or that a master row still names as parent or own pair code (a deleted pair's young), is
// never given again.
NewPageNumber newPageNumber(const OpenClass& c, const PairIndex& index);

struct PageSaveOptions
{
    int position = 1;            // the page's row in the index (index order)
    QStringList resultTitles;    // titles of the results-table columns, from pColumList.ini
    bool searchRunning = false;  // the search over all pairings is running
    bool columnChanging = false; // a results-table column is being inserted or deleted
};

// Saves a page: its index row is written (except while a column changes or at data level '0') and the
// index and the page are written together, all or nothing, the page under the pair code of slot 2.
// Returns the message to show, empty on success. committed: the new files are in place, or will be when
// the data root is next opened (a failure after the point of no return): nothing is to be undone then.
QString savePage(const OpenClass& c, PairIndex& index, const PairPage& page, const PageSaveOptions& options,
                 bool* committed = nullptr);
// The same with the master and its column file when the master holds changes (save1On), all as one change.
// The master is no longer marked changed once written; one that cannot be made into a file does not keep
// the page from being saved (its message comes after).
struct PageSave
{
    QStringList messages; // to show, none on success
    bool saved = false;     // the page and its index row were written
    bool committed = false; // written, or decided: put in place when the data root is next opened
};
PageSave savePageWithMaster(OpenClass& c, PairIndex& index, const PairPage& page, const PageSaveOptions& options);
// The files of saving a page (its index row is written into index first), to be written as one change.
// Returns the message of a refusal, empty when the files were added.
QString pageSaveFiles(const OpenClass& c, PairIndex& index, const PairPage& page, const PageSaveOptions& options,
                      QList<std::pair<QString, QByteArray>>& files);
QString masterWriteFailedMessage();

// A results-table column inserted or deleted at column for all pages, in the page file at path (of any
// level): rows of another width than titles gives take the change, row 0 gets the titles, and every
// other line stays as it is, so a page of an older level stays one until its class is converted. A
// missing file is left alone. Returns the message to show, empty when done.
QString changePageColumn(const QString& path, int column, const QStringList& titles);
// The same, the changed page added to files (none for a missing file) to be written as one change.
QString changedPageColumn(const QString& path, int column, const QStringList& titles,
                          QList<std::pair<QString, QByteArray>>& files);

// --- older data ---

struct Conversion
{
    QStringList messages;   // to show, in order
    bool converted = false; // something was converted: the window reopens its page, then closes
    bool failed = false;    // a step failed: the levels stay as they were so that it runs again
};

// Brings the pairing data of the open class up to the current level when the pairing window opens:
// pages of level '0'/'1' and '2' are rewritten at level '3', pColumList.ini at its current level, the
// links of pEditList.ini renamed, and the levels in subCom.ini and minCom.ini set to '3'. Before the
// pages of a level below '3' are rewritten the backup folder is set aside ("<backup folder>263").
// progress(page) is called for each page. The records of c are changed and written.
Conversion convertOldData(OpenClass& c, PairIndex& index, const QString& backupFolder,
                          const std::function<void(int page)>& progress = {});

// The short-code conversion, after the mid class's codes were shortened and Pair.idx rewritten: every
// page named by the index is read under oldMidCode, its pair code and parent codes shortened, and the
// page moved to its new name when any of them changed.
Conversion convertShortCodes(const OpenClass& c, const PairIndex& index, const QString& oldMidCode);

// Deletes every page file from 1 to the highest page number that no index row names. Returns one
// message per file deleted (or not deleted).
QStringList removeOrphanPages(const OpenClass& c, const PairIndex& index);

} // namespace pairing
