#pragma once

#include "model/master/master_file.h"
#include "model/core/settings_files.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

#include <optional>

// Looks through the files of a data root with the program's own readers and lists what is damaged:
// what a reader rejects, and what it would silently lose or misread (cells cut off, lines skipped,
// bytes that are not CP932 text). Nothing is created or written.
//
// Each file format has its check function; a new format adds one here and its files to checkDataRoot.
namespace data_check {

struct Finding
{
    QString path;
    int line = 0; // 1-based file line; 0 when the whole file is concerned
    QString what; // a message of the program keeps its "\r" line breaks
};

struct Report
{
    QList<Finding> findings;
    int filesChecked = 0;
    QStringList damagedFiles; // in the order found; a folder that no list names counts as one
};

// Every file of the data root the program knows: PetCom.ini, the kind files, and in each mid class
// (registered, pending or only present as a folder) subCom.ini, the class index, columList.ini, and for
// each small class its master, minCom.ini, columList.ini, Pair.idx, xColumList.ini, pEditList.ini and
// pairing pages; pColumList.ini of each mid class. Besides, what files that belong together say of each
// other: a listed small class whose folder holds records but whose master is gone, simulation rows of a
// master whose page is gone, and class folders with data that the kind file or the class index does not
// name (the program cannot open them).
Report checkDataRoot(const QString& root);

// The checks of single files; each appends its findings. The file must exist.
void checkPetCom(const QString& path, PetComSettings& pet, QList<Finding>& out);
void checkSubCom(const QString& path, const PetComSettings& pet, SubComSettings& sub, QList<Finding>& out);
void checkMinCom(const QString& path, const PetComSettings& pet, const SubComSettings& sub, QList<Finding>& out);
void checkKindFile(const QString& path, QList<Finding>& out);
void checkClassIndex(const QString& path, QList<Finding>& out);
void checkColumnFile(const QString& path, QList<Finding>& out);
// Besides what the reader refuses or loses: a caption line whose cells are not as many as the columns.
// columns: the master's column definitions (none when its column file cannot be read); dateMode and
// eraBaseYear: how its small class shows dates. loaded, when given, gets the master as the program loads it
// (left empty when it cannot be loaded).
void checkMaster(const QString& path, const std::optional<ColumnDefs>& columns, int dateMode, int eraBaseYear,
                 QList<Finding>& out, CellTable* loaded = nullptr);
// The same with columnCount plain columns (-1: the column file cannot be read).
void checkMaster(const QString& path, int columnCount, QList<Finding>& out);
// Pair.idx and xColumList.ini of a small class folder (either may be missing).
void checkPairIndex(const QString& smallClassDir, QList<Finding>& out);
// pColumList.ini of a mid class, read at the level its subCom.ini gives. resultColumns, when given, gets
// the number of its results-table columns (-1 when it cannot be read).
void checkPairColumnFile(const QString& path, const SubComSettings& sub, QList<Finding>& out,
                         int* resultColumns = nullptr);
// pEditList.ini of a small class.
void checkEditLinks(const QString& path, QList<Finding>& out);
// What the pages of a small class are held against besides their own lines.
struct PageContext
{
    int resultColumns = -1; // columns of the results table of the mid class; -1: not known
    QString masterPath;     // the master of the small class, where its young are
    // Young by their parent pair code (case folded): master row and sibling code.
    QHash<QString, QList<std::pair<int, QString>>> young;
};
// The young of a master: rows with a parent pair code and a sibling code.
QHash<QString, QList<std::pair<int, QString>>> youngByPairCode(const CellTable& master,
                                                               const ColumnPositions& positions);

// The page files of a small class folder, read at pageLevel (pairDataLevel): damaged pages, pages whose
// lines do not have the shape of their level (a slot text on two lines), pages already converted while
// the class is at an older level, brood rows whose cells are not as many as the results table's columns,
// young whose sibling code names no brood of their page, page files that no index row names, and index
// rows whose page file is missing. Returns the page files read.
int checkPages(const QString& smallClassDir, QChar pageLevel, QList<Finding>& out, const PageContext& context = {});

} // namespace data_check
