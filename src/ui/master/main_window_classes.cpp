// Opening another class from the three class boxes, resetting the settings, and the commands that
// open the other windows of the program.
#include "ui/master/main_window.h"
#include "ui/pairing/pair_form.h"

#include "model/backup/backup.h"
#include "model/master/class_tree.h"
#include "model/core/file_utils.h"
#include "model/master/master_editing.h"
#include "model/core/message.h"
#include "model/master/view_options.h"
#include "model/core/settings_files.h"
#include "ui/classes/brd_class_form.h"
#include "ui/classes/min_class_form.h"
#include "ui/widgets/ext_grid.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QMenuBar>
#include <QSignalBlocker>

void TForm1::rememberClassBoxes()
{
    m_bigBoxIndex = ClassComboBox->currentIndex();
    m_midBoxIndex = midClassComboBox->currentIndex();
    m_smallBoxIndex = TitleComboBox->currentIndex();
}

void TForm1::createClassCommands()
{
    auto remember = [this] { rememberClassBoxes(); };
    connect(ClassComboBox, &QComboBox::activated, this, [this, remember](int index) {
        if (index != m_bigBoxIndex && openClass(ClassBox::Big, m_bigBoxIndex))
            remember();
    });
    connect(midClassComboBox, &QComboBox::activated, this, [this, remember](int index) {
        if (index != m_midBoxIndex && openClass(ClassBox::Mid, m_midBoxIndex))
            remember();
    });
    connect(TitleComboBox, &QComboBox::activated, this, [this, remember](int index) {
        if (index != m_smallBoxIndex && openClass(ClassBox::Small, m_smallBoxIndex))
            remember();
    });

    ReturnInit = new QAction(QStringLiteral("初期設定に戻す"), this);
    ReturnInit->setObjectName(QStringLiteral("ReturnInit"));
    connect(ReturnInit, &QAction::triggered, this, &TForm1::ReturnInitClick);
    m_fileMenu->insertAction(GridInit, ReturnInit);

    auto make = [this](QAction*& a, const char* name, const QString& caption, const QKeySequence& key = {}) {
        a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        // The window behind it comes with its own feature.
        a->setEnabled(false);
        return a;
    };
    QMenu* pairing = new QMenu(QStringLiteral("ペアリング(&P)"), this);
    pairing->addAction(make(Pairing, "Pairing", QStringLiteral("ペアリング記録"), QKeySequence(Qt::CTRL | Qt::Key_P)));
    pairing->addAction(make(PairingCage, "PairingCage", QStringLiteral("飼育舎の管理"), QKeySequence(Qt::CTRL | Qt::Key_K)));
    QMenu* registration = new QMenu(QStringLiteral("登録(&R)"), this);
    registration->addAction(make(ClassInput, "ClassInput", QStringLiteral("繁殖分類（中分類）の登録")));
    registration->addAction(make(MasterIndex, "MasterIndex", QStringLiteral("繁殖種類（小分類）の登録")));
    registration->addAction(make(PairReserve, "PairReserve", QStringLiteral("ペアリング予約"), QKeySequence(Qt::Key_F3)));
    PairReserve->setEnabled(true);
    connect(PairReserve, &QAction::triggered, this, [] {
        msg::showMessage(QStringLiteral("ペアリング予約は「ペアリング記録．．．登録」に移転しました。"), msg::Information,
                         msg::Ok, msg::DefOk);
    });
    ClassInput->setEnabled(true);
    MasterIndex->setEnabled(true);
    Pairing->setEnabled(true);
    connect(Pairing, &QAction::triggered, this, &TForm1::PairingClick);
    connect(ClassInput, &QAction::triggered, this, &TForm1::ClassInputClick);
    connect(MasterIndex, &QAction::triggered, this, &TForm1::MasterIndexClick);
    QMenu* settings = new QMenu(QStringLiteral("設定(&O)"), this);
    settings->addAction(make(pInit, "pInit", QStringLiteral("オプション")));
    settings->addAction(make(ColumInit, "ColumInit", QStringLiteral("列の設定")));
    settings->addAction(make(LineInit, "LineInit", QStringLiteral("行の設定")));
    QMenu* search = new QMenu(QStringLiteral("検索(&S)"), this);
    m_searchMenu = search;
    search->addAction(make(SerchMaster, "SerchMaster", QStringLiteral("検索ダイアログ")));
    search->addAction(make(FormInput, "FormInput", QStringLiteral("フォーム入力")));
    for (QMenu* m : {pairing, registration, settings, search})
        menuBar()->addMenu(m);
}

void TForm1::clearToEmptyTable(bool defaultColumns)
{
    if (defaultColumns) {
        columns = buildDefaultColumns(screenDpi());
        positions = findColumnPositions(columns);
        familyflg = positions.wfco() > 0;
    }
    master.reset({}, int(columns.size()));
    master.setRowCount(7); // the captions and six empty rows
    master.clearData();
    maxMline = 0;
    showMasterInGrid();
    setMaxPanel();
    ExtGrid1->setCurrentCell(1, 1);
}

bool TForm1::openClass(ClassBox box, int previousIndex)
{
    QComboBox* changed = box == ClassBox::Big ? ClassComboBox : box == ClassBox::Mid ? midClassComboBox : TitleComboBox;
    auto putBack = [&] {
        const QSignalBlocker block(changed);
        changed->setCurrentIndex(previousIndex);
    };
    // The pairing window belongs to the class left: it closes first (saving its page), or the class stays.
    if (m_pairForm && m_pairForm->isVisible() && !m_pairForm->close()) {
        putBack();
        return false;
    }
    // The mid class box offers nothing to open while the big class has no registered mid class.
    if (box == ClassBox::Mid && kindData.midClassList.isEmpty()) {
        putBack();
        return false;
    }
    if (gridModified())
        save1On = qMax(save1On, 1);
    if (save1On > 0 && (m_class.masterUnreadable || m_class.columnsUnreadable)) {
        // Files that could not be read are never written over: the edits of this class are left.
        m_lastSaveError = m_class.columnsUnreadable ? m_class.columnReadError : QString();
        showMasterSaveFailure();
    } else if (save1On > 0) {
        if (validateMaster(false)) {
            putBack();
            return false;
        }
        // The column file goes with the master, whatever box changed.
        if (SavePetMaster(true) != 0) {
            if (m_lastSaveFailed)
                showMasterSaveFailure();
            putBack();
            return false;
        }
    }
    static const char* const reasons[] = {"LClassCombo", "midClassCombo", "TitleCombo"};
    const QString reason = QString::fromLatin1(reasons[int(box)]);
    {
        // The step before the change shows the class being left.
        const QSignalBlocker block(changed);
        const int chosen = changed->currentIndex();
        changed->setCurrentIndex(previousIndex);
        recordUndo(reason);
        changed->setCurrentIndex(chosen);
    }

    // Settings of the class being left.
    const QString root = this->root().path();
    if (ExtGrid1->row() > 0) {
        min.currentRow = ExtGrid1->row();
        min.topRow = ExtGrid1->topRow();
    }
    QStringList messages = writeMinCom(root, pet, sub, min);
    messages += writeSubCom(root, pet, sub);
    showInfoMessages(messages);
    save1On = 0;

    reopenClass(box);
    recordUndo(reason + QStringLiteral("End"));
    return true;
}

void TForm1::reopenClass(ClassBox box)
{
    MovingStop = true;
    if (box == ClassBox::Big) {
        const QString kindError = m_class.selectBig(ClassComboBox->currentIndex());
        dayPairing->setText(view_options::dayPairingCaption(pet.liveBearing));
        const QSignalBlocker block(midClassComboBox);
        midClassComboBox->clear();
        midClassComboBox->addItems(kindData.midNames);
        midClassComboBox->setCurrentIndex(kindData.selected);
        if (kindData.midClassList.isEmpty()) {
            if (!kindError.isEmpty())
                msg::showMessage(kindError, msg::Information, msg::Ok, msg::DefOk);
            const QSignalBlocker b2(TitleComboBox);
            TitleComboBox->clear();
            TitleComboBox->addItem(untitledSmallName());
            setWindowTitle(QStringLiteral("個体マスター"));
            clearToEmptyTable(true);
            MovingStop = false;
            return;
        }
    }

    showInfoMessages(m_class.selectMid(midClassComboBox->currentIndex(), midClassComboBox->currentText()));
    if (box == ClassBox::Small) {
        sub.smallClassIndex = TitleComboBox->currentIndex();
        sub.smallClassName = TitleComboBox->currentText();
    }
    const ClassIndex index = m_class.selectSmall(sub.smallClassName, sub.smallClassIndex);
    showInfoMessages(m_class.readSmallSettings());

    {
        const QSignalBlocker block(TitleComboBox);
        TitleComboBox->clear();
        TitleComboBox->addItems(index.names);
    }
    if (index.count == 0) {
        sub.smallClassIndex = 0;
        TitleComboBox->setCurrentIndex(0);
        clearToEmptyTable(box == ClassBox::Big);
        m_class.masterUnreadable = m_class.columnsUnreadable = false;
        m_class.isOpen = false;
        pet.masterPath.clear(); // the master of the class left is no longer the open one
        MovingStop = false;
        msg::showMessage(
            !index.error.isEmpty()
                ? index.error
                : QStringLiteral("小分類ファイルが有りません。［登録．．．繁殖種類（小分類）の登録］を行って下さい。"),
            msg::Information, msg::Ok, msg::DefOk);
        return;
    }
    {
        const QSignalBlocker block(TitleComboBox);
        TitleComboBox->setCurrentIndex(sub.smallClassIndex);
    }
    pet.smallClassName = sub.smallClassName;
    loadOpenSmallClass();
    MovingStop = false;
}

void TForm1::loadOpenSmallClass()
{
    const QString columnError = m_class.readColumns(screenDpi());
    if (!columnError.isEmpty()) {
        // Without its columns the master cannot be read rightly: the class stays empty and nothing of it
        // is written, as with a master that cannot be read.
        pet.masterPath = root().masterFile(m_class.names());
        msg::showMessage(columnError, msg::Information, msg::Ok, msg::DefOk);
        setWindowTitle(QStringLiteral("個体マスター"));
        clearToEmptyTable(true);
        m_class.isOpen = true;
        return;
    }
    familyflg = positions.wfco() > 0;

    QDir().mkpath(root().memoryBoxFolder(pet.bigClassName, pet.midClassName));
    // Where the class was left; the start-up order below moves the grid's own position.
    const int leftRow = min.currentRow;
    const int leftTop = min.topRow;
    const OpenClass::MasterStep step = m_class.loadMaster();
    showMasterLoad(step);
    setWindowTitle(step.load.found ? QStringLiteral("個体マスター(") + pet.masterPath + u')'
                                   : QStringLiteral("個体マスター"));
    showMasterInGrid();
    showInfoMessages(step.load.messages);
    sortByDisplayOrderAtStart();
    // A mid class column file and dates converted to the class's form come again with every load: the
    // class is saved with them at its next save, but opening it is no change.
    pet.pairPagePath.clear();
    ReadPairIndex();
    maxMline = countMaxMline(master, positions.wcod());
    setMaxPanel();

    min.currentRow = leftRow;
    min.topRow = leftTop;
    int row = min.currentRow;
    if (row < 1 || row > maxMline) {
        if (master.rows() - 1 < maxMline + 5)
            master.setRowCount(maxMline + 6);
        master.renumber();
        row = 1;
        ExtGrid1->setTopRow(1);
    } else {
        if (row >= master.rows())
            master.setRowCount(row + 1);
        ExtGrid1->setTopRow(qMin(qMax(1, min.topRow), row));
    }
    ExtGrid1->setCurrentCell(1, row);

    // A table of an older version gets its sibling-code column.
    if (positions.wfco() < 0 && positions.wpco() > 0 && columns.size() < kMaxColumns) {
        const int at = positions.wpco() + 1;
        master_editing::insertColumn(columns, at, master_editing::newColumn(columns));
        master.insertColumnAt(at);
        afterColumnChange();
        if (save1On == 1 && maxMline == 0)
            save1On = 0; // a table without codes is not saved: the column stays in memory until its first save
    }
    if (flagAt(min.minFlags, 6) == u'1')
        hideSpecificRows(true);
    else if (specificRowsHidden())
        hideSpecificRows(false);
}

bool TForm1::isOpenClass(const UndoSnapshot& s) const
{
    return s.bigName == pet.bigClassName && s.midName == pet.midClassName && s.smallName == sub.smallClassName;
}

void TForm1::openSnapshotClass(const UndoSnapshot& s)
{
    // What is shown of the class left is not saved: an undo never writes, and its steps stay in the store.
    auto select = [](QComboBox* box, const QString& name) {
        const int i = box->findText(name, Qt::MatchExactly);
        if (i < 0)
            return false;
        const QSignalBlocker block(box);
        box->setCurrentIndex(i);
        return true;
    };
    save1On = 0;
    clearGridModified();
    if (s.bigName != pet.bigClassName && select(ClassComboBox, s.bigName))
        reopenClass(ClassBox::Big);
    if (s.midName != pet.midClassName && select(midClassComboBox, s.midName))
        reopenClass(ClassBox::Mid);
    if (s.smallName != sub.smallClassName && select(TitleComboBox, s.smallName))
        reopenClass(ClassBox::Small);
    rememberClassBoxes();
}

void TForm1::ReturnInitClick()
{
    if (save1On > 0 || gridModified()) {
        msg::showMessage(QStringLiteral("保存後に行って下さい。"), msg::Information, msg::Ok, msg::DefOk);
        return;
    }
    if (msg::showMessage(QStringLiteral("［設定．．．オプション］内容がインストール時の設定に戻されます。\r"
                                        "元に戻したい場合は［ファイル．．．システム復元］をご利用下さい。"),
                         msg::Confirmation, msg::Ok | msg::Cancel, msg::DefCancel) != msg::ResultOk)
        return;
    if (backupReminder())
        return;
    const QString root = this->root().path();
    // Written over the old files rather than deleting them first, so a failed write leaves them whole.
    PetComSettings fresh;
    fresh.fontName = pet.fontName;
    fresh.printFontName = pet.fontName;
    fresh.fontSize = pet.fontSize;
    fresh.masterPath = pet.masterPath;
    fresh.backupFolder = pet.backupFolder;
    fresh.classIndexPath = pet.classIndexPath;
    fresh.bigClassName = pet.bigClassName;
    fresh.midClassName = pet.midClassName;
    fresh.reservedText40 = pet.reservedText40;
    fresh.lastBackupTime = backup::toDayNumber(QDateTime::currentDateTime());
    fresh.masterPath = this->root().masterFile({fresh.bigClassName, fresh.midClassName, sub.smallClassName});
    pet = fresh;
    QStringList messages = writePetCom(root, pet);
    const QString smallName = sub.smallClassName;
    sub = newMidClassSettings();
    messages += writeSubCom(root, pet, sub);
    showInfoMessages(messages);
    msg::showMessage(QStringLiteral("初期化完了しました。一旦終了します。"), msg::Information, msg::Ok, msg::DefOk);
    // The close keeps the reset settings: only the open small class and the window place go back in.
    sub.smallClassName = smallName;
    close();
}

bool TForm1::saveBeforeRegistration()
{
    // The registration may open another class: the pairing window of this one closes first (saving its
    // page), or nothing is registered.
    if (m_pairForm && m_pairForm->isVisible() && !m_pairForm->close())
        return false;
    if (gridModified())
        save1On = qMax(save1On, 1);
    if (save1On > 0 && (m_class.masterUnreadable || m_class.columnsUnreadable)) {
        m_lastSaveError = m_class.columnsUnreadable ? m_class.columnReadError : QString();
        showMasterSaveFailure();
        return false;
    }
    if (save1On > 0) {
        if (validateMaster(false))
            return false;
        if (SavePetMaster(true) != 0) {
            if (m_lastSaveFailed)
                showMasterSaveFailure();
            return false;
        }
    }
    // The settings go to disk too: the classes are read from there again afterwards.
    const QString root = this->root().path();
    if (m_class.isOpen && ExtGrid1->row() > 0) {
        min.currentRow = ExtGrid1->row();
        min.topRow = ExtGrid1->topRow();
    }
    QStringList messages;
    if (m_class.isOpen)
        messages = writeMinCom(root, pet, sub, min);
    if (!kindData.midClassList.isEmpty())
        messages += writeSubCom(root, pet, sub);
    showInfoMessages(messages);
    save1On = 0;
    clearGridModified();
    return true;
}

void TForm1::ClassInputClick()
{
    if (specificRowsHidden()) {
        msg::showMessage(QStringLiteral("「特定行を表示しない」では利用できません。"), msg::Information, msg::Ok,
                         msg::DefOk);
        return;
    }
    if (!saveBeforeRegistration())
        return;
    {
        TBrdClassForm form(m_class, 0, this);
        form.setFont(font());
        form.openHelp = [this](int context) { openHelpContext(context); };
        form.backupReminder = [this] { return backupReminder(); };
        if (runRegistration)
            runRegistration(form);
        else
            form.exec();
    }
    // The kind file as registered; the open class again, or the first one when it left the list.
    fillClassBoxes();
    reopenClass(ClassBox::Big);
    rememberClassBoxes();
    restartUndo();
}

void TForm1::restartUndo()
{
    // Steps taken before a registration name classes and folders that may have been renamed or deleted
    // since: going back to one would leave the class open now without saving it.
    undo.clear();
    recordUndo(QStringLiteral("kidou"));
}

class_registration::SmallClassRegistration::Context TForm1::smallRegistrationContext() const
{
    class_registration::SmallClassRegistration::Context ctx;
    ctx.root = root();
    ctx.bigName = pet.bigClassName;
    ctx.midName = pet.midClassName;
    ctx.midCode = midClassCode();
    ctx.dateMode = min.dateMode;
    ctx.eraBaseYear = pet.eraBaseYear;
    ctx.rememberedSmall = sub.smallClassName;
    ctx.openSmall = m_class.isOpen ? sub.smallClassName : QString();
    for (int i = 0; i < TitleComboBox->count(); ++i)
        ctx.oldNames.append(TitleComboBox->itemText(i));
    ctx.oldIndex = TitleComboBox->currentIndex();
    ctx.storedIndex = sub.smallClassIndex;
    return ctx;
}

void TForm1::MasterIndexClick()
{
    if (kindData.midClassList.isEmpty()) {
        msg::showMessage(
            QStringLiteral("中分類が未登録です。先に［登録．．．繁殖分類（中分類）の登録］を行って下さい。"),
            msg::Information, msg::Ok, msg::DefOk);
        return;
    }
    if (specificRowsHidden()) {
        msg::showMessage(QStringLiteral("「特定行を表示しない」では利用できません。"), msg::Information, msg::Ok,
                         msg::DefOk);
        return;
    }
    if (!saveBeforeRegistration())
        return;
    const auto ctx = smallRegistrationContext();
    int chosen = -1;
    {
        TminClassForm form(m_class, ctx, 0, this);
        form.setFont(font());
        form.openHelp = [this](int context) { openHelpContext(context); };
        if (runRegistration)
            runRegistration(form);
        else
            form.exec();
        chosen = form.boxIndex;
    }
    // The small class the box shows after the registration is opened.
    const ClassIndex index = readClassIndex(m_class.classIndexPath(), 0);
    if (!index.error.isEmpty())
        msg::showMessage(index.error, msg::Information, msg::Ok, msg::DefOk);
    if (chosen < 0 || chosen >= index.names.size())
        chosen = qMax(0, int(index.names.indexOf(sub.smallClassName)));
    {
        const QSignalBlocker block(TitleComboBox);
        TitleComboBox->clear();
        TitleComboBox->addItems(index.names);
        TitleComboBox->setCurrentIndex(chosen);
    }
    reopenClass(ClassBox::Small);
    rememberClassBoxes();
    restartUndo();
}
