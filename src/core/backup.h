#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

struct PetComSettings;

// Backups of the whole data root, five generations in the backup folder B: B/Korvening (newest),
// B/Korvening1 ... B/Korvening4 (oldest).
//
// Nothing here ever leaves a half-made state behind as if it were whole:
// - a backup copies into B/Korvening.new, syncs and checks it, and only then moves the generations up
//   and renames it into place; any failure undoes the renames, so the old generations stay as they were;
// - a restore copies the generation into a folder beside the data root, syncs it, and swaps the two
//   folders by rename; the old data root is deleted only after the swap, and put back on any failure.
// Copies keep the files' modification times, so a generation's PetCom.ini carries the date of the data
// it holds (the restore captions and the restore question show it).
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
// The captions after a change of the generations: a generation holding a PetCom.ini gets its date,
// the others keep their caption.
std::array<QString, kGenerations> captionsFor(const QString& backupFolder,
                                              const std::array<QString, kGenerations>& current);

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
    QString refusal;  // not empty: show it (information icon) and stop
    QString source;   // the generation's folder
    QString question; // OK and Cancel, information icon, Cancel default
};
RestorePlan planRestore(const QString& backupFolder, int generation);

// Replaces the data root by generation g. fast copies the whole generation; otherwise only its
// sub-folders, PetCom.ini and the files with ".txt" in their name, the data root's other files staying.
// On failure the data root is exactly as it was.
Outcome restore(const QString& dataRoot, const QString& backupFolder, int generation, bool fast,
                const Progress& progress = {});
QString restoreDoneText();

// The restore marker in the documents folder: written after a restore, taken at the next start.
QString restoreMarkerPath(const QString& documentsDir);
bool writeRestoreMarker(const QString& documentsDir);

enum class StartupBackup {
    None,         // nothing to do
    AfterRestore, // the marker was found and deleted; lastBackupTime is now
    Due,          // back up now
};
StartupBackup startupBackupCheck(const QString& documentsDir, PetComSettings& pet, const QDateTime& now);

// Test seam: the next n file copies and folder renames succeed and the one after fails; -1 turns it off.
void setFailAfter(int n);

// A restore swaps the data root by two renames. When the program ended between them, the data root
// is missing and the data of before the restore lies beside it: put it back. Returns the message to
// show, empty when there was nothing to recover.
QString recoverInterruptedRestore(const QString& dataRoot);

} // namespace backup
