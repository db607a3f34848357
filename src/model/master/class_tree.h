#pragma once

#include "model/core/settings_files.h"
#include "model/core/text_file.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

// The three levels of class: nine fixed big classes, the mid classes of a big class listed in its kind
// file, and the small classes of a mid class listed in its class index.
struct BigClass
{
    QString name;
    QString kindFile; // relative to the data root
    QChar codeLetter;
    int liveBearing;  // 1 gives birth, 0 lays eggs
};

const std::array<BigClass, 9>& bigClasses();
// Index of the big class of that name, -1 when there is none.
int bigClassIndexOf(const QString& name);

// The placeholder names offered when a level has nothing registered.
inline QString unregisteredMidName() { return QStringLiteral("未登録"); }
inline QString untitledSmallName() { return QStringLiteral("無題"); }

// What a kind file offers: the registered mid classes in file order, and every raw line so that the
// file can be written back unchanged apart from the mark of the open mid class.
struct KindData
{
    QStringList midNames;     // items of the mid class box ("未登録" alone when none)
    QStringList midClassList; // their codes
    QStringList kindList;     // every line of the file
    int selected = 0;         // the mid class to select
    bool markedOrFound = false;
    int lineCount = 0;        // lines read, pending ones too
    QString error;            // the file is there but cannot be read: nothing is offered and it is never written
};

// Reads the kind file of pet.bigClassName. With markOpen (the main window at start-up) the line of
// pet.midClassName is marked with "#" (a name it does not list becomes the first mid class's); otherwise the marked
// line gives the open mid class and pet.midClassIndex. Missing folders <root>/<big> and <root>/<big>/未登録 are created
// as needed, unless createFolders is false (tools that only look).
KindData ReadKindData(const QString& root, PetComSettings& pet, bool markOpen, bool createFolders = true);
// The same on the kind file at path, creating nothing.
KindData readKindFile(const QString& path, PetComSettings& pet, bool markOpen);

// Writes kind.kindList back with pet.midClassName marked. Returns the message to show, empty on success;
// a kind file that could not be read is not written (its error is returned).
QString writeKindFile(const QString& root, const PetComSettings& pet, KindData& kind);

// The small classes of a class index.
struct ClassIndex
{
    QStringList names; // items of the small class box ("無題" alone when none)
    QStringList fNos;
    QStringList codes; // small class codes ("BA1"), one per name
    int selected = 0;
    QString masterFnum = QStringLiteral("1");
    int count = 0;     // small classes read
    QString error;     // the file is there but cannot be read (its classes are not unregistered, only unknown)
};

// Reads the class index at path and selects position (the first small class when it lies outside).
ClassIndex readClassIndex(const QString& path, int position);

// The lines of a kind file or a class index as every reader takes them: a file whose line ends were lost
// (a carriage return left in a line, or one line holding more than a row) cannot be read, and is then
// never written over.
text_file::ReadResult readKindFileLines(const QString& path);
text_file::ReadResult readClassIndexLines(const QString& path);

// The small class to open in a mid class: the one of that name when the index lists it, else the stored
// position when it lies within the list, else the first. Position, name and file number always belong to
// the same line, so the box, the open files and the pairing files agree. An index without small classes
// keeps the name.
struct SmallClassChoice
{
    int position = 0;
    QString name;
    QString fNo = QStringLiteral("1");
};
SmallClassChoice chooseSmallClass(const ClassIndex& index, const QString& name, int storedPosition);

// The class index a master save creates when it is missing: the header and one "無題" line dated
// tomorrow. Returns the message of a failure, empty on success.
QString createClassIndex(const QString& path, const QString& midCode, const PetComSettings& pet, int dateMode,
                         const QDate& today);

// <root>/<big>/<mid>/<mid>.idx
QString classIndexPathFor(const QString& root, const PetComSettings& pet);

// A path stored in a data file may come from Windows (drive letter, "\" separators, another data
// root). Gives the same place under root: the part from the big class folder on, when the path
// itself does not exist here.
QString localDataPath(const QString& stored, const QString& root);
