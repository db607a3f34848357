#pragma once

#include <QByteArray>
#include <QString>

// The names of a small class and the classes above it.
struct ClassNames
{
    QString big;
    QString mid;
    QString small;

    bool operator==(const ClassNames&) const = default;
};

// The names of the files a data root holds. Code that walks folders as they are on disk (the data
// check, letter-case matching) takes the names from here; every other path comes from DataRoot.
namespace data_files {
inline QString petCom() { return QStringLiteral("PetCom.ini"); }
inline QString subCom() { return QStringLiteral("subCom.ini"); }
inline QString minCom() { return QStringLiteral("minCom.ini"); }
inline QString columnFile() { return QStringLiteral("columList.ini"); }
inline QString pairColumnFile() { return QStringLiteral("pColumList.ini"); }
inline QString pairIndex() { return QStringLiteral("Pair.idx"); }
inline QString pairIndexColumns() { return QStringLiteral("xColumList.ini"); }
inline QString pairEditLinks() { return QStringLiteral("pEditList.ini"); }
inline QString classIndex(const QString& mid) { return mid + QStringLiteral(".idx"); }
inline QString master(const QString& small) { return small + QStringLiteral(".csv"); }
inline QString masterBackup(const QString& small) { return small + QStringLiteral(".old"); }
inline QString reservation(const QString& small) { return small + QStringLiteral("予約.csv"); }
inline QString page(const QString& pairCode) { return pairCode + QStringLiteral(".Txt"); }
} // namespace data_files

// The data root and every path the program builds in it. Paths are built here and nowhere else:
//
//   <root>/PetCom.ini, <root>/<kind file>, <root>/petKind, <root>/tempBox, <root>/Readme.txt
//   <root>/<big>/<mid>/<mid>.idx            the class index of the mid class
//   <root>/<big>/<mid>/subCom.ini           settings of the mid class
//   <root>/<big>/<mid>/columList.ini        columns shared by the mid class's small classes
//   <root>/<big>/<mid>/pColumList.ini       page layout and results-table columns of the mid class
//   <root>/<big>/<mid>/MemoryBox/<kind>.ini remembered values of a column (<kind>.par: of a results-table
//                                           column; ComboBox1.ini, ComboBox2.ini: cage kinds and sizes)
//   <root>/<big>/<mid>/<small>.csv          the master of a small class
//   <root>/<big>/<mid>/<small>.old          its backup; <small>予約.csv its reservations
//   <root>/<big>/<mid>/<small>/             the small class's folder: minCom.ini, columList.ini, the
//                                           pairing pages <pair code>.Txt, Pair.idx, xColumList.ini,
//                                           pEditList.ini
//
// Names are joined as given; callers that open an existing file pass the result through
// file_utils::resolvePath, which finds it whatever the letter case.
class DataRoot
{
public:
    DataRoot() = default;
    explicit DataRoot(QString root) : m_root(std::move(root)) {}

    const QString& path() const { return m_root; }
    bool isEmpty() const { return m_root.isEmpty(); }

    // A name inside a folder: the one way paths are joined in the program.
    static QString join(const QString& folder, const QString& name);
    // The same for file-system names as bytes (names that are no text of ours are copied as they are).
    static QByteArray join(const QByteArray& folder, const QByteArray& name);

    // Files of the data root itself.
    QString petCom() const { return file(data_files::petCom()); }
    QString kindFile(const QString& kindFileName) const { return file(kindFileName); }
    QString petKindFolder() const { return file(QStringLiteral("petKind")); }
    QString tempBox() const { return file(QStringLiteral("tempBox")); }
    QString readme() const { return file(QStringLiteral("Readme.txt")); }
    QString file(const QString& name) const { return join(m_root, name); }

    // Class folders.
    QString bigFolder(const QString& big) const { return join(m_root, big); }
    QString midFolder(const QString& big, const QString& mid) const { return join(bigFolder(big), mid); }
    QString smallFolder(const ClassNames& c) const { return join(midFolder(c.big, c.mid), c.small); }

    // Files of a mid class.
    QString classIndex(const QString& big, const QString& mid) const;
    QString subCom(const QString& big, const QString& mid) const { return inMid(big, mid, data_files::subCom()); }
    QString midColumnFile(const QString& big, const QString& mid) const
    {
        return inMid(big, mid, data_files::columnFile());
    }
    QString pairColumnFile(const QString& big, const QString& mid) const
    {
        return inMid(big, mid, data_files::pairColumnFile());
    }
    QString memoryBoxFolder(const QString& big, const QString& mid) const
    {
        return inMid(big, mid, QStringLiteral("MemoryBox"));
    }
    // A file of the memory box: "<kind>.ini" for a master column, "<kind>.par" for a results-table
    // column, "ComboBox1.ini" ...; the caller gives the whole file name.
    QString memoryBoxFile(const QString& big, const QString& mid, const QString& fileName) const
    {
        return join(memoryBoxFolder(big, mid), fileName);
    }

    // The memory box of a results-table column, and the entries of the cage-kind (1) and cage-size (2)
    // boxes of the pairing pages.
    QString pairMemoryBoxFile(const QString& big, const QString& mid, const QString& kind) const
    {
        return memoryBoxFile(big, mid, kind + QStringLiteral(".par"));
    }
    QString pairComboBoxFile(const QString& big, const QString& mid, int box) const
    {
        return memoryBoxFile(big, mid, QStringLiteral("ComboBox%1.ini").arg(box));
    }

    // Files of a small class.
    QString masterFile(const ClassNames& c) const { return inMid(c.big, c.mid, data_files::master(c.small)); }
    QString masterBackup(const ClassNames& c) const { return inMid(c.big, c.mid, data_files::masterBackup(c.small)); }
    QString reservationFile(const ClassNames& c) const
    {
        return inMid(c.big, c.mid, data_files::reservation(c.small));
    }
    QString minCom(const ClassNames& c) const { return inSmall(c, data_files::minCom()); }
    QString smallColumnFile(const ClassNames& c) const { return inSmall(c, data_files::columnFile()); }
    // The pairing pages and their files lie in the small class's folder.
    QString pairingFolder(const ClassNames& c) const { return smallFolder(c); }
    QString pairIndex(const ClassNames& c) const { return inSmall(c, data_files::pairIndex()); }
    QString pairIndexColumns(const ClassNames& c) const { return inSmall(c, data_files::pairIndexColumns()); }
    QString pairEditLinks(const ClassNames& c) const { return inSmall(c, data_files::pairEditLinks()); }
    QString pageFile(const ClassNames& c, const QString& pairCode) const
    {
        return inSmall(c, data_files::page(pairCode));
    }
    QString inSmall(const ClassNames& c, const QString& name) const { return join(smallFolder(c), name); }

    // A path stored by the older Windows program ("C:\...\<big>\<mid>\x.csv") as a path of this root: the
    // stored path itself when it exists here, else its part from the big class folder on.
    QString localPath(const QString& stored) const;
    // A path the settings store (the master, the class index) as a path of this root: the stored path when
    // it lies in this root, else its part from the big class folder on, in this root; empty when it names
    // no big class folder. A copied data root never reads or writes the files of the root it came from.
    QString anchoredPath(const QString& stored) const;

    // Where the backups made before the pairing data conversion are set aside: the backup folder's
    // name followed by "263", beside it.
    static QString setAsideBackupFolder(const QString& backupFolder)
    {
        QString folder = backupFolder;
        while (folder.size() > 1 && folder.endsWith(u'/'))
            folder.chop(1);
        return folder + QStringLiteral("263");
    }

    // The default backup folder, in the user's documents.
    static QString defaultBackupFolder(const QString& documentsDir)
    {
        return join(documentsDir, QStringLiteral("PetKV7Backup"));
    }

private:
    QString inMid(const QString& big, const QString& mid, const QString& name) const
    {
        return join(midFolder(big, mid), name);
    }

    QString m_root;
};
