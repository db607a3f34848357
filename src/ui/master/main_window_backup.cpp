/*
 * Adds the backup and restore commands to the main window's file menu and runs them through the
 * backup model, with a modal progress dialog during each copy and message boxes for its warnings
 * and result. The fast-copy choice is stored as one character of pet.optionFlags: fastCopy reads
 * it, HighSpeedClick flips it, and runBackup and sysRestoreClick each read it once before copying.
 * After a backup the restore captions are shown again. After a successful restore, the pending
 * save of this run is dropped and the window closes.
 */
#include "ui/master/main_window.h"

#include "model/backup/backup.h"
#include "model/core/message.h"
#include "model/pairing/pair_index_lookup.h"
#include "model/core/safe_write.h"

#include <QAction>
#include <QDateTime>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>
#include <QTimer>

#include <memory>

namespace {

// The progress window of a backup or restore: "お待ち下さい" with a text for the fast copy, a titled
// progress bar for the normal one. It cannot be cancelled: a copy stopped halfway is of no use.
class CopyProgress
{
public:
    // The dialog is owned here and destroyed with this object; it is application-modal, has no
    // cancel button, and shows at once because the minimum duration is zero.
    CopyProgress(QWidget* parent, bool fast, bool restoring) : m_dialog(std::make_unique<QProgressDialog>(parent))
    {
        if (fast) {
            m_dialog->setWindowTitle(QStringLiteral("お待ち下さい"));
            m_dialog->setLabelText(restoring ? QStringLiteral("全システムを高速復元しています。")
                                             : QStringLiteral("全システムを高速バックアップしています。"));
        } else {
            m_dialog->setWindowTitle(restoring ? QStringLiteral("システム復元中")
                                               : QStringLiteral("システムバックアップ"));
        }
        m_dialog->setObjectName(QStringLiteral("copyProgress"));
        m_dialog->setCancelButton(nullptr);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        // With auto close and auto reset off, reaching the maximum neither hides nor rewinds the
        // dialog; only finish closes it.
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(0);
        m_dialog->setRange(0, kSteps);
        m_dialog->setValue(0);
        m_dialog->show();
    }

    // The callback captures this, so it must not outlive the CopyProgress. Done is scaled in
    // qint64 before dividing: 3 of 4 gives 750 of 1000 steps, and a total of zero or less shows
    // the full bar.
    backup::Progress callback()
    {
        return
            [this](qint64 done, qint64 total) { m_dialog->setValue(total > 0 ? int(done * kSteps / total) : kSteps); };
    }

    // Shows the full bar for a moment before closing, so a quick copy is still seen to finish.
    void finish(int waitMs)
    {
        m_dialog->setValue(kSteps);
        if (waitMs > 0) {
            // A nested event loop keeps the dialog painted during the wait instead of blocking the
            // thread.
            QEventLoop loop;
            QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        m_dialog->close();
    }

private:
    static constexpr int kSteps = 1000;
    std::unique_ptr<QProgressDialog> m_dialog;
};

// Each warning gets its own dialog, in list order; an empty list shows nothing.
void showAll(const QStringList& warnings)
{
    for (const QString& w : warnings)
        msg::showMessage(w, msg::Warning, msg::Ok, msg::DefOk);
}

} // namespace

void TForm1::createBackupCommands()
{
    AllBackup = new QAction(QStringLiteral("全バックアップ"), this);
    AllBackup->setObjectName(QStringLiteral("AllBackup"));
    connect(AllBackup, &QAction::triggered, this, &TForm1::AllBackupClick);

    HighSpeed = new QAction(QStringLiteral("高速化する"), this);
    HighSpeed->setObjectName(QStringLiteral("HighSpeed"));
    HighSpeed->setCheckable(true);
    HighSpeed->setToolTip(QStringLiteral("バックアップと復元を高速化します"));
    HighSpeed->setStatusTip(QStringLiteral("バックアップと復元を高速化します"));
    connect(HighSpeed, &QAction::triggered, this, &TForm1::HighSpeedClick);

    // Both actions go just before the restore submenu.
    m_fileMenu->insertAction(m_restoreMenu->menuAction(), AllBackup);
    m_fileMenu->insertAction(m_restoreMenu->menuAction(), HighSpeed);
    // The check mark is taken from the stored flag each time the file menu opens.
    connect(m_fileMenu, &QMenu::aboutToShow, this, [this] { HighSpeed->setChecked(fastCopy()); });

    for (int g = 0; g < restoreActions.size(); ++g) {
        restoreActions[g]->setEnabled(true);
        // g is captured by value, so each action restores its own generation index.
        connect(restoreActions[g], &QAction::triggered, this, [this, g] { sysRestoreClick(g); });
    }
}

bool TForm1::fastCopy() const
{
    // Only the character '1' at index 25 means fast copy; any other character means off.
    return flagAt(pet.optionFlags, 25) == u'1';
}

void TForm1::HighSpeedClick()
{
    const bool on = !fastCopy();
    // The new state is derived from the stored flag, not from the action's check state, and the
    // action is then set to match.
    setFlag(pet.optionFlags, 25, on ? u'1' : u'0');
    HighSpeed->setChecked(on);
}

void TForm1::showRestoreCaptions()
{
    // This stops at the shorter list; actions without a caption keep their text.
    for (int g = 0; g < restoreActions.size() && g < int(pet.restoreCaptions.size()); ++g)
        restoreActions[g]->setText(pet.restoreCaptions[size_t(g)]);
}

bool TForm1::recoverInterruptedRestore()
{
    const QStringList messages = backup::recoverInterruptedRestore(dataRoot());
    showAll(messages);
    // This is true when recovery reported nothing, or when the data root still exists after the
    // messages.
    return messages.isEmpty() || QFileInfo::exists(dataRoot());
}

void TForm1::recoverInterruptedBackup()
{
    QStringList messages;
    // Each leftover that could not be deleted gets one message, listed before the backup recovery
    // messages.
    for (const QString& path : safe_write::removeLeftovers(dataRoot()))
        messages.append(path + QStringLiteral("の削除に失敗しました。次回に削除します。"));
    messages += backup::recoverInterruptedBackup(pet.backupFolder).messages;
    showAll(messages);
    pet.restoreCaptions = backup::captionsFor(pet.backupFolder, dataRoot(), pet.restoreCaptions);
}

bool TForm1::runBackup(const QString& folder)
{
    const bool fast = fastCopy();
    CopyProgress progress(this, fast, false);
    const backup::Outcome r =
        backup::backUp(dataRoot(), folder, pet, QDateTime::currentDateTime(), progress.callback());
    // Only a successful fast copy holds the full bar for 300 ms. The captions are refreshed even
    // when the backup failed.
    progress.finish(r.ok && fast ? 300 : 0);
    showRestoreCaptions();
    showAll(r.warnings);
    if (!r.ok)
        msg::showMessage(r.message, msg::Warning, msg::Ok, msg::DefOk);
    return r.ok;
}

void TForm1::AllBackupClick()
{
    QString folder = pet.backupFolder;
    // A blank folder or "non" means the folder is asked for, and cancelling the dialog ends the
    // command. The chosen folder is used for this run only.
    const bool choose = folder.trimmed().isEmpty() || folder == QStringLiteral("non");
    if (choose) {
        folder = QFileDialog::getExistingDirectory(this, QString(), documentsDir());
        if (folder.isEmpty())
            return;
    }
    if (msg::showMessage(backup::backupQuestion(dataRoot(), folder, choose, fastCopy()), msg::Confirmation,
                         msg::Ok | msg::Cancel, msg::DefOk) != msg::ResultOk)
        return;
    if (runBackup(folder))
        msg::showMessage(QStringLiteral("完了しました。"), msg::Information, msg::Ok, msg::DefOk);
}

void TForm1::sysRestoreClick(int generation)
{
    const backup::RestorePlan plan = backup::planRestore(pet.backupFolder, generation, dataRoot());
    // Another data root's generation (this one moved, or a copy) is restored only when the user agrees.
    const bool otherRoot = !plan.otherRoot.isEmpty();
    // The other-root question is checked first, so a plan with both otherRoot and a refusal asks
    // instead of refusing; No is the default.
    if (otherRoot) {
        if (msg::showMessage(plan.otherRootQuestion, msg::Confirmation, msg::Yes | msg::No, msg::DefNo) !=
            msg::ResultYes)
            return;
    } else if (!plan.refusal.isEmpty()) {
        msg::showMessage(plan.refusal, msg::Information, msg::Ok, msg::DefOk);
        return;
    }
    if (msg::showMessage(plan.question, msg::Information, msg::Ok | msg::Cancel, msg::DefCancel) != msg::ResultOk)
        return;
    const bool fast = fastCopy();
    backup::Outcome r;
    {
        CopyProgress progress(this, fast, true);
        r = backup::restore(dataRoot(), pet.backupFolder, generation, fast, progress.callback(), otherRoot);
        progress.finish(r.ok && fast ? 200 : 0);
    }
    showAll(r.warnings);
    if (!r.ok) {
        msg::showMessage(r.message, msg::Warning, msg::Ok, msg::DefOk);
        return;
    }
    // The files on disk are now the restored ones: nothing of this run may be written over them.
    save1On = 0;
    petRestore = true;
    dropPairingWindow();
    msg::showMessage(backup::restoreDoneText(), msg::Information, msg::Ok, msg::DefOk);
    // A non-empty return from writing the marker is shown as a warning, and the window closes
    // either way.
    const QString marker = backup::writeRestoreMarker(documentsDir());
    if (!marker.isEmpty())
        msg::showMessage(marker, msg::Warning, msg::Ok, msg::DefOk);
    close();
}

bool TForm1::backupReminder()
{
    // The result is true only when the reminder was shown, so callers such as ReturnInitClick can
    // stop there.
    if (!backup::dailyBackupDue(pet.lastBackupTime, pet.dailyBackupTime, QDateTime::currentDateTime()))
        return false;
    msg::showMessage(backup::reminderText(), msg::Information, msg::Ok, msg::DefOk);
    return true;
}

void TForm1::startUpBackup()
{
    HighSpeed->setChecked(fastCopy());
    // The start-up backup is skipped for a nonzero instKind, or when reading the pair codes
    // reports an error.
    if (instKind != 0 || !pair_index::readPairCodes(dirPath()).error.isEmpty())
        return;
    if (backup::startupBackupCheck(documentsDir(), pet, QDateTime::currentDateTime()) != backup::StartupBackup::Due)
        return;
    // The window takes no input while the backup runs and is enabled again whatever the result;
    // failures are reported by runBackup itself.
    setEnabled(false);
    runBackup(pet.backupFolder);
    setEnabled(true);
}
