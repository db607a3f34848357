#pragma once

#include "model/core/data_root.h"
#include "model/core/settings_files.h"
#include "model/grid/cell_table.h"
#include "model/master/class_tree.h"
#include "model/master/codes.h"
#include "model/master/master_file.h"

#include <QString>
#include <QStringList>

#include <optional>

// The open small class: its settings as the class sees them (PetCom.ini, the mid class's subCom.ini,
// its own minCom.ini), the kind data of its big class, its codes, its column definitions and master,
// and whether it holds unsaved changes. It shows nothing: every step returns the messages to show, in
// the order the user sees them.
//
// Opening goes in steps, so that a window can show its boxes between them: selectBig → selectMid →
// selectSmall → readSmallSettings → readColumns → loadMaster. open() runs them all for a class named in full.
//
// A read-only class (korvena-cli, tools) uses only readers that create, repair or write nothing, and
// refuses to save.
class OpenClass
{
public:
    enum class Access { ReadWrite, ReadOnly };

    explicit OpenClass(const DataRoot& root = {}, Access access = Access::ReadWrite);

    DataRoot root;
    Access access = Access::ReadWrite;

    PetComSettings pet;
    SubComSettings sub;
    MinComSettings min;
    KindData kindData;          // the kind file of the open big class
    QString masterFnum = QStringLiteral("1"); // the small class's file number
    QStringList fNoList;        // file numbers of the mid class's small classes
    ColumnDefs columns;
    ColumnPositions positions;
    CellTable master;
    // 0 saved, 1 changed (ask before leaving), 3 changed (save without asking, then close).
    int save1On = 0;
    // A small class's files are open (not the empty table of a mid class without small classes).
    bool isOpen = false;
    // Files that exist but could not be read: they are never written over.
    bool masterUnreadable = false;
    bool columnsUnreadable = false;
    QString columnReadError; // what reading the column file said

    bool readOnly() const { return access == Access::ReadOnly; }
    ClassNames names() const { return {pet.bigClassName, pet.midClassName, sub.smallClassName}; }
    // Code of the open mid class ("BA"), empty when none is registered.
    QString midClassCode() const;
    codes::CodeClass codeClass() const { return {midClassCode(), masterFnum}; }

    // Paths of the open class.
    QString smallFolder() const { return isOpen ? root.smallFolder(names()) : QString(); }
    QString smallColumnFile() const { return root.smallColumnFile(names()); }
    QString midColumnFile() const { return root.midColumnFile(pet.bigClassName, pet.midClassName); }
    // The master as PetCom.ini names it, mapped onto this root (empty when it names no class folder).
    QString storedMasterPath() const { return root.anchoredPath(pet.masterPath); }
    // The class index as PetCom.ini names it, or where the open mid class keeps it.
    QString classIndexPath() const;
    // Paths of this system that PetCom.ini stores outside this root (a copied or moved data root) become
    // the same files in this root, so that they are written so with the settings.
    void anchorStoredPaths();

    // --- opening steps ---

    // The big class at bigIndex: its names and its kind file (folders created unless read-only). Returns
    // the kind file's error, empty when it could be read.
    QString selectBig(int bigIndex);
    // The mid class at index (a position in kindData) named name: the kind file marks it, its
    // subCom.ini is read. Returns the messages.
    QStringList selectMid(int index, const QString& name);
    // The small class: named name if the class index lists it, else the one at position, else the
    // first. Sets the names, the file number and the class index path. Returns the index as read.
    ClassIndex selectSmall(const QString& name, int position);
    // minCom.ini of the small class. Returns the messages, the pairing-data note last.
    QStringList readSmallSettings();

    // Reads the column definitions of the small class (the mid class's while it has none of its own).
    // Returns the reading error, empty when they were read; after an error the class keeps no columns
    // of its own and is never saved. dpi scales column widths.
    QString readColumns(double dpi);

    struct MasterStep
    {
        MasterLoad load;   // the master's own report; load.error: there but unreadable, never saved over
        // Cells beyond the column definitions got columns of their own (load.extraColumns of them).
        bool addedColumns = false;
    };
    // Loads the master at path (empty: the small class's own master, which PetCom.ini then names) with
    // the columns read. Cells beyond the definitions get columns of their own.
    MasterStep loadMaster(const QString& path = {});

    struct OpenResult
    {
        QString error;     // the class could not be opened (the notes before it were shown)
        QStringList notes; // the messages on the way, in order
    };
    // Opens big/mid/small as named: a mid or small class that is not registered is refused, not
    // replaced by another.
    OpenResult open(const ClassNames& names, double dpi);

    // --- checking and saving ---

    // The first fault of the master (strict adds the checks of the code check command).
    std::optional<codes::MasterError> validate(bool strict);

    struct SaveResult
    {
        enum Outcome { Saved, NothingToSave, Failed } outcome = Saved;
        QString error; // why it failed (the system's reason), may be empty
    };
    // Writes the master and its column file together, all or nothing, after creating the class index
    // when it is missing. A table in which no row has a code writes nothing. Files that could not be
    // read, a read-only class, and a class that is not open are never written.
    SaveResult saveMasterAndColumns(int dataVersion);
    // The same steps up to the writing: the two files are added to files, to be written as one with other
    // files of the same change; once written, save1On is to be cleared by the caller. Saved: added;
    // NothingToSave: none to add; Failed: the error.
    SaveResult masterSaveFiles(int dataVersion, QList<std::pair<QString, QByteArray>>& files);

};
