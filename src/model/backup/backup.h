#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

struct PetComSettings;

// Backups of the whole data root, five generations in the backup folder B: B/Korvening (newest),
// B/Korvening1 ... B/Korvening4 (oldest). Beside each generation a small file B/KorveningN.dataroot
// names the data root it was made from, so that no data root is ever restored from another's backup.
//
// Nothing here ever leaves a half-made state behind as if it were whole, even when the process is
// killed at any point:
// - a backup copies into B/Korvening.new, syncs and checks it; then it writes the list of renames that
//   move the generations up (B/Korvening.journal) and only then renames. A rotation cut off is finished
//   from that list by the next backup, restore or start; a failed rename puts back what was moved.
// - a restore builds the new data root beside the old one (a copy of the data root with the generation
//   copied over it: files made after the backup stay), syncs it, notes the swap beside the data root
//   (<root>.restore-journal) and swaps the two folders by rename. A swap cut off before it was synced is
//   undone, one cut off after is finished. The generation folders are only read.
// Copies keep the files' modification times, so a generation's PetCom.ini carries the date of the data
// it holds (the restore captions and the restore question show it). Temporary files of writes cut off by
// a crash are never copied.
namespace backup {

constexpr int kGenerations = 5;

// lastBackupTime is kept as days since 1899-12-30 with the time of day as the fraction (local time).
double toDayNumber(const QDateTime& time);
QDateTime fromDayNumber(double days);

// True when today's backup has not been made yet. T is today at dailyBackupTime ("hh:mm"): not due when
// the last backup is later than T and now is later than the last backup, or when T is later than both.
bool dailyBackupDue(double lastBackupTime, const QString& dailyBackupTime, const QDateTime& now);

// B/Korvening for generation 0, else B/Korvening1 ... B/Korvening4.
QString generationPath(const QString& backupFolder, int generation);

// "24.05.01 12:34:56を復元(&A)" for generation 0 ... "(&E)" for 4.
QString restoreCaption(const QDateTime& fileTime, int generation);
// The captions after a change of the generations: a generation of this data root holding a PetCom.ini
// gets its date, one of another data root "復元無し", a missing one keeps its caption.
std::array<QString, kGenerations> captionsFor(const QString& backupFolder, const QString& dataRoot,
                                              const std::array<QString, kGenerations>& current);

// The data root a generation was made from; empty when the generation does not say (made by an
// older version).
QString generationDataRoot(const QString& generationFolder);

// Question of a backup started from the menu. chosenFolder: the user picked the folder because none is set.
QString backupQuestion(const QString& dataRoot, const QString& folder, bool chosenFolder, bool fast);
QString reminderText();
QString backupFailedText();

// Called with bytes copied so far and the total, after each file.
using Progress = std::function<void(qint64 done, qint64 total)>;

struct Outcome
{
    bool ok = false;
    QStringList warnings; // shown in order, warning icon, whatever the outcome
    QString message;      // the failure message when not ok
};

// Backs the data root up into folder as its new generation 0, moving the older ones up. On success
// lastBackupTime becomes now; the restore captions follow the generations in either case.
Outcome backUp(const QString& dataRoot, const QString& folder, PetComSettings& pet, const QDateTime& now,
               const Progress& progress = {});

struct RestorePlan
{
    QString refusal;  // not empty: show it (information icon) and stop, unless otherRoot is set and agreed to
    QString source;   // the generation's folder
    QString question; // OK and Cancel, information icon, Cancel default
    // The data root another data root's generation was made from (a data root moved since, or a copy):
    // the refusal says so; otherRootQuestion names both and asks first, before question.
    QString otherRoot;
    QString otherRootQuestion;
};
// Plans the restore of a generation into dataRoot. A generation made from another data root is refused
// unless the user agrees to the question that names both (a data root reached through a link at the
// generation's path is the same one).
RestorePlan planRestore(const QString& backupFolder, int generation, const QString& dataRoot);

// fast copies the whole generation; otherwise only its sub-folders, PetCom.ini and the files with ".txt" in
// their name. otherRootAgreed: the user agreed to restore another data root's generation.
Outcome restore(const QString& dataRoot, const QString& backupFolder, int generation, bool fast,
                const Progress& progress = {}, bool otherRootAgreed = false);
QString restoreDoneText();

// The restore marker in the documents folder: written after a restore, taken at the next start.
QString restoreMarkerPath(const QString& documentsDir);
// Empty on success, else the message to show.
QString writeRestoreMarker(const QString& documentsDir);

enum class StartupBackup {
    None,         // nothing to do
    AfterRestore, // the marker was found and deleted; lastBackupTime is now
    Due,          // back up now
};
StartupBackup startupBackupCheck(const QString& documentsDir, PetComSettings& pet, const QDateTime& now);

// Finishes or undoes a restore of dataRoot that was cut off, and removes what a finished one left
// beside the data root. Returns the messages to show (warning icon), empty when all was in order.
QStringList recoverInterruptedRestore(const QString& dataRoot);

// Finishes a rotation of the generations in backupFolder that was cut off, and removes the leftovers
// of backups cut off before it. clear is false when a rotation could not be finished: no backup or
// restore may then run.
struct Recovery
{
    bool clear = true;
    QStringList messages; // to show, warning icon
};
Recovery recoverInterruptedBackup(const QString& backupFolder);

} // namespace backup
