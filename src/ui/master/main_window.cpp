#include "ui/master/main_window.h"

#include "model/core/journal.h"
#include "ui/pairing/pair_form.h"
#include "ui/pairing/pair_index_form.h"

#include "model/core/app_paths.h"
#include "model/backup/backup.h"
#include "model/core/file_utils.h"
#include "ui/widgets/help_window.h"
#include "model/master/master_editing.h"
#include "model/core/message.h"
#include "ui/widgets/message_box.h"
#include "model/core/safe_write.h"
#include "ui/widgets/ext_grid.h"
#include "model/setup/first_run_setup.h"
#include "ui/setup/install_dlg.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

TForm1::TForm1(const StartupPaths& paths, QWidget* parent) : QMainWindow(parent), m_class(DataRoot(paths.dataRoot)), m_paths(paths)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("個体マスター"));
    createWidgets();
    createDateBoxes();
    createCommands();
    createEditCommands();
    createCodeCommands();
    connectGridEvents();
    createDateCommands();
    createBackupCommands();
    createSortCommands();
    createClassCommands();
    createViewCommands();
    createLineageCommands(m_searchMenu);

    m_closeTimer = new QTimer(this);
    m_closeTimer->setInterval(300);
    connect(m_closeTimer, &QTimer::timeout, this, &TForm1::onCloseTimer);
    m_closeTimer->start();

    startUp();
}

TForm1::~TForm1()
{
    // The index window shows the index held here: it goes first.
    delete m_pairIndexForm;
}

int TForm1::rowHeightFor(const QString& fontName, int fontSize)
{
    int base = 18;
    if (fontSize >= 14)
        base = 28;
    else if (fontSize == 13)
        base = 26;
    else if (fontSize == 12)
        base = 24;
    else if (fontSize == 11)
        base = 22;
    else if (fontSize == 10)
        base = 20;
    return base + (fontName == QStringLiteral("メイリオ") ? 3 : 2);
}

void TForm1::createWidgets()
{
    ExtGrid1 = new TExtGrid(this);
    ExtGrid1->setObjectName(QStringLiteral("ExtGrid1"));
    ExtGrid1->setMouseTracking(true);
    ExtGrid1->viewport()->setMouseTracking(true);
    ExtGrid1->viewport()->installEventFilter(this);
    ExtGrid1->setTable(&master);
    connect(ExtGrid1, &TExtGrid::insertModeChanged, this, [this](bool insert) {
        m_modePanel->setText(insert ? QStringLiteral("挿入") : QStringLiteral("上書"));
    });
    setCentralWidget(ExtGrid1);

    m_classBar = new QToolBar(QStringLiteral("分類"), this);
    m_classBar->setObjectName(QStringLiteral("classBar"));
    m_classBar->setMovable(false);
    auto makeBox = [this](const char* name, const QString& hint, int width) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setToolTip(hint);
        box->setMinimumWidth(width);
        m_classBar->addWidget(box);
        return box;
    };
    ClassComboBox = makeBox("ClassComboBox", QStringLiteral("大分類"), 140);
    midClassComboBox = makeBox("midClassComboBox", QStringLiteral("繁殖分類（中分類）"), 180);
    TitleComboBox = makeBox("TitleComboBox", QStringLiteral("繁殖種類（小分類）"), 220);
    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_classBar->addWidget(spacer);
    m_maxPanel = new QLabel(QStringLiteral("Max 0"), this);
    m_maxPanel->setObjectName(QStringLiteral("maxPanel"));
    m_maxPanel->setFrameShape(QFrame::Panel);
    m_maxPanel->setFrameShadow(QFrame::Sunken);
    m_maxPanel->setMinimumWidth(90);
    m_maxPanel->setAlignment(Qt::AlignCenter);
    m_classBar->addWidget(m_maxPanel);

    m_modePanel = new QLabel(QStringLiteral("挿入"), this);
    m_modePanel->setObjectName(QStringLiteral("modePanel"));
    m_modePanel->setMinimumWidth(50);
    m_modePanel->setAlignment(Qt::AlignCenter);
    m_statusPanel = new QLabel(this);
    m_statusPanel->setObjectName(QStringLiteral("statusPanel"));
    statusBar()->addWidget(m_modePanel);
    statusBar()->addWidget(m_statusPanel, 1);
}

void TForm1::createCommands()
{
    m_fileMenu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    m_fileMenu->setObjectName(QStringLiteral("File1"));

    FileSave = new QAction(QStringLiteral("ファイル保存(&S)"), this);
    FileSave->setObjectName(QStringLiteral("FileSave"));
    FileSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    FileSave->setToolTip(QStringLiteral("ファイル保存"));
    connect(FileSave, &QAction::triggered, this, &TForm1::FileSaveClick);

    m_restoreMenu = new QMenu(QStringLiteral("システム復元"), this);
    m_restoreMenu->setObjectName(QStringLiteral("SystemRestore"));
    for (int i = 0; i < 5; ++i) {
        auto* a = m_restoreMenu->addAction(QString());
        a->setObjectName(QStringLiteral("Restore%1").arg(i + 1));
        restoreActions.append(a);
    }

    GridInit = new QAction(QStringLiteral("表を初期値に戻す"), this);
    GridInit->setObjectName(QStringLiteral("GridInit"));
    connect(GridInit, &QAction::triggered, this, &TForm1::GridInitClick);

    notSaveClose = new QAction(QStringLiteral("強制終了"), this);
    notSaveClose->setObjectName(QStringLiteral("notSaveClose"));
    connect(notSaveClose, &QAction::triggered, this, &TForm1::notSaveCloseClick);

    Exit1 = new QAction(QStringLiteral("終了(&X)"), this);
    Exit1->setObjectName(QStringLiteral("Exit1"));
    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);

    m_fileMenu->addAction(FileSave);
    m_fileMenu->addSeparator();
    m_fileMenu->addMenu(m_restoreMenu);
    m_fileMenu->addAction(GridInit);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(notSaveClose);
    m_fileMenu->addAction(Exit1);

    m_toolBar = new QToolBar(QStringLiteral("ツールバー"), this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->addAction(FileSave);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_classBar);
}

void TForm1::showInfoMessages(const QStringList& messages)
{
    for (const QString& m : messages)
        msg::showMessage(m, msg::Information, msg::Ok, msg::DefOk);
}

void TForm1::startUp()
{
    // Step order matters: later steps read what earlier ones set.
    instKind = 0;
    mStart = true;
    save1On = 0;
    instError = false;
    systemEror = false;
    markedRow = -1;
    markedColumn = -1;
    undoIndex = 0;

    const QString root = this->root().path();
    if (recoverInterruptedRestore())
        QDir().mkpath(root);
    // A change of several files cut off by a crash is finished before anything is read.
    journal::setDataRoot(root);
    if (const QString finished = journal::recoveryMessage(journal::recover(root)); !finished.isEmpty())
        msg::showMessage(finished, msg::Information, msg::Ok, msg::DefOk);
    // A first-run setup cut off is taken back whole, so that it is offered again.
    if (const QString undone = first_run_setup::undoInterruptedSetup(this->root()); !undone.isEmpty())
        msg::showMessage(undone, msg::Information, msg::Ok, msg::DefOk);

    // A new user's data root is made by the setup that the installation marker asks for; a data root
    // that holds classes but lost its kind files is refused all the same.
    if (!file_utils::exists(this->root().petKindFolder()) &&
        (!app_paths::installMarkerPending(m_paths.systemDir, root) || first_run_setup::holdsClasses(this->root()))) {
        msg::showMessage(this->root().petKindFolder() + QStringLiteral(" が見つかりません。インストールが間違っています。"), msg::Warning,
                         msg::Ok, msg::DefOk);
        instError = true;
        return;
    }

    QDir().mkpath(root);
    m_helpFile = DataRoot::join(m_paths.systemDir, QStringLiteral("help/index.html"));
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    memoryBoxOn = false;

    QDir().mkpath(this->root().tempBox());

    showInfoMessages(readPetCom(root, pet, font().family(), font().pointSize()));
    m_class.anchorStoredPaths();

    if (pet.backupFolder == QStringLiteral("non")) {
        pet.backupFolder = DataRoot::defaultBackupFolder(m_paths.documentsDir);
        QDir().mkpath(pet.backupFolder);
    }
    recoverInterruptedBackup();

    for (int i = 0; i < restoreActions.size() && i < int(pet.restoreCaptions.size()); ++i)
        restoreActions[i]->setText(pet.restoreCaptions[size_t(i)]);
    QFont f = font();
    if (!pet.fontName.isEmpty())
        f.setFamily(pet.fontName);
    if (pet.fontSize > 0)
        f.setPointSize(pet.fontSize);
    setFont(f);

    updateCheck();

    fillClassBoxes();

    pet.rowHeight = rowHeightFor(pet.fontName, pet.fontSize);
    ExtGrid1->setDefaultRowHeight(pet.rowHeight);

    m_modePanel->setText(ExtGrid1->mInsertMode() ? QStringLiteral("挿入") : QStringLiteral("上書"));

    // After the first-run setup its classes are on disk and open as at any start.
    showInfoMessages(readSubCom(root, pet, sub));
    chooseStartSmallClass();

    placeOnScreen();
    if (flagAt(pet.stateFlags, 4) == u'1')
        setWindowState(windowState() | Qt::WindowMaximized);

    showInfoMessages(readMinCom(root, pet, sub, min));
}

void TForm1::updateCheck()
{
    const QString sys = m_paths.systemDir;
    if (!app_paths::installMarkerPending(sys, root().path()))
        return;
    instKind = 2;

    if (pet.masterPath.isEmpty()) {
        // A data root that was never set up gets the first-run setup here.
        const auto help = [this](int context) { openHelpContext(context); };
        if (TInstallDlg::run(m_class, sys, help, this) == QDialog::Accepted)
            instKind = 1;
    } else if (pet.dataVersion < 263) {
        replaceSample();
    }

    const QString readme = file_utils::resolvePath(DataRoot::join(sys, QStringLiteral("Readme.txt")));
    if (QFileInfo::exists(readme)) {
        const auto r = safe_write::copyFile(readme, file_utils::resolvePath(root().readme()));
        if (!r)
            msg::showMessage(readme + QStringLiteral(": ") + r.error, msg::Warning, msg::Ok, msg::DefOk);
    }
    const QStringList delivered = {
        QStringLiteral("十姉妹サンプル.csv"), QStringLiteral("columList.ini"), QStringLiteral("pColumList.ini"),
        QStringLiteral("subcom.ini"),        QStringLiteral("minCom.ini"),    QStringLiteral("Pair.idx"),
        QStringLiteral("サンプル.idx"),      QStringLiteral("CageCom.ini"),   QStringLiteral("xColumList.ini"),
        QStringLiteral("pEditList.ini"),     QStringLiteral("*.Txt"),         QStringLiteral("*.jpg")};
    // An installed program's folder is read-only: its delivered files stay where they are.
    for (const QString& name : delivered) {
        if (!app_paths::programFolderWritable(sys))
            break;
        const QString error = file_utils::deleteMatchingFiles(DataRoot::join(sys, name));
        if (!error.isEmpty()) {
            msg::showMessage(error, msg::Warning, msg::Ok, msg::DefOk);
            break;
        }
    }
    const QString markerError = app_paths::markInstallHandled(sys, root().path());
    if (!markerError.isEmpty())
        msg::showMessage(markerError, msg::Warning, msg::Ok, msg::DefOk);

    setFlag(pet.optionFlags, 7, u'1');
    setFlag(pet.optionFlags, 8, u'1');
    pet.rowColors[0] = 16768956;
    pet.rowColors[1] = 13092807;
    // The run ends right after an update: keep what the update changed, under the old version, so that
    // the settings files still read by this run and the next are upgraded as their version asks.
    // The file is written with its row colours, which only versions above 1.00 read back.
    constexpr int kFirstVersionWithRowColors = 101;
    pet.dataVersion = qMax(pet.dataVersion, kFirstVersionWithRowColors);
    showInfoMessages(writePetCom(root().path(), pet));
}

void TForm1::replaceSample()
{
    const ClassNames sample = first_run_setup::sampleClass();
    QString error = file_utils::deleteFolderTree(root().midFolder(sample.big, sample.mid));
    if (error.isEmpty())
        error = first_run_setup::copySampleFiles(m_paths.systemDir, root());
    if (!error.isEmpty())
        msg::showMessage(error, msg::Warning, msg::Ok, msg::DefOk);
    else
        msg::showMessage(QStringLiteral("サンプルが新しくなりました。"), msg::Information, msg::Ok, msg::DefOk);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (!instError)
        formShow();
    QTimer::singleShot(0, this, &TForm1::formActivate);
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_shown)
        formActivate();
}

void TForm1::formShow()
{
    if (auto* h = dynamic_cast<WindowMessageHandler*>(msg::handler()))
        h->setMoveMouseToDefault(flagAt(pet.stateFlags, 3) == u'0');
    const QString columnError = m_class.readColumns(screenDpi());
    if (!columnError.isEmpty()) {
        msg::showMessage(columnError, msg::Information, msg::Ok, msg::DefOk);
        systemEror = true; // never written over: the program closes without saving
        return;
    }
    // A mid class column file serves until the small class's own is written with its next save.

    readClassIndexIntoBox();
    rememberClassBoxes();
    familyflg = positions.wfco() > 0;

    const OpenClass::MasterStep step = m_class.loadMaster(m_class.storedMasterPath());
    showMasterLoad(step);
    if (step.load.found) // settings that name no master: the class's own was loaded, and is named
        setWindowTitle(QStringLiteral("個体マスター(") + m_class.storedMasterPath() + u')');
    maxMline = step.load.maxMline;
    // Dates shown in the class's form are converted again at every load: no change to save.
    setMaxPanel();
    showInfoMessages(step.load.messages);
    showMasterInGrid();
    setYearAndEraBoxes(true);
}

void TForm1::formActivate()
{
    // Message boxes shown here can deliver another activation before mStart is cleared.
    if (!mStart || instError || m_activating)
        return;
    if (systemEror) { // no columns to set up: the window closes, writing nothing of the class
        mStart = false;
        return;
    }
    m_activating = true;
    if (!isMaximized())
        placeOnScreen();

    restoreGridPosition();
    if (instKind != 2)
        sortByDisplayOrderAtStart();

    // A master without its display-order column gets one; the program then saves and closes. A table
    // without codes is not saved, so it keeps the column in memory until its first save.
    if (ensureOrderColumn(columns, screenDpi())) {
        master.setColumnCount(int(columns.size()));
        positions = findColumnPositions(columns);
        showMasterInGrid();
        if (countMaxMline(master, positions.wcod()) > 0) {
            save1On = 3;
            msg::showMessage(QStringLiteral("並び順を右端に追加しました。一旦終了します。"), msg::Information, msg::Ok,
                             msg::DefOk);
        }
    }

    // Sibling codes of older versions ("1-1") become "1R-1". They come again with every load, so this is
    // no edit of its own: the codes are saved with the class's next save, and undo starts from them.
    if (positions.wfco() > 0) {
        for (int r = 1; r < master.rows(); ++r) {
            QString code = master.cell(r, positions.wfco());
            if (code.contains(u'-') && !code.contains(u'R')) {
                code.replace(QStringLiteral("-"), QStringLiteral("R-"));
                master.setCell(r, positions.wfco(), code);
            }
        }
    }

    pet.dataVersion = kRunningVersion;
    undo.clear();
    undo.setLimit(pet.undoLimit);
    recordUndo(QStringLiteral("kidou"));
    maxMline = countMaxMline(master, positions.wcod());
    setMaxPanel();

    // Tables of older versions get the sibling-code column to the right of the parent pair code.
    if (positions.wfco() < 0 && positions.wpco() > 0 && columns.size() < kMaxColumns) {
        const int row = qMax(1, ExtGrid1->row());
        ExtGrid1->setCurrentCell(qMin(positions.wpco() + 1, master.columns() - 1), row);
        const int at = positions.wpco() + 1;
        master_editing::insertColumn(columns, at, master_editing::newColumn(columns));
        master.insertColumnAt(at);
        afterColumnChange();
        if (save1On == 1 && maxMline == 0)
            save1On = 0; // a table without codes is not saved: the column stays in memory until its first save
    }

    const QChar pairLevel = flagAt(min.minFlags, flag_pos::pairDataLevel);
    if (pairLevel > u'0' && pairLevel < u'2') {
        if (maxMline > 0)
            msg::showMessage(QStringLiteral("バージョンが新しくなりました。最初にペアリング記録を行って下さい。"),
                             msg::Information, msg::Ok, msg::DefOk);
        else
            setFlag(min.minFlags, flag_pos::pairDataLevel, u'2');
    }

    startViewOptions(); // table style, pop-up items, hidden rows
    m_class.isOpen = true;

    mStart = false;
    m_activating = false;
    // Only once mStart is cleared: the copy's progress window lets activation events through.
    startUpBackup();
    if (instKind == 0 && flagAt(min.minFlags, 1) < u'3')
        msg::showMessage(QStringLiteral("データ変換のためペアリング記録を行って下さい。"), msg::Information, msg::Ok,
                         msg::DefOk);
    // An update ends the run; after the first-run setup the class it made stays open.
    if (instKind == 2) {
        msg::showMessage(QStringLiteral("インストールは終わりました。\rコルベナを一旦終了します。"), msg::Information,
                         msg::Ok, msg::DefOk);
        instError = true;
    }
    m_statusPanel->setText(QStringLiteral("手入力後はEnterキーで決定して下さい。"));
}

void TForm1::openHelpPage(const QString& page)
{
    THelpWindow::open()->showPage(DataRoot::join(DataRoot::join(m_paths.systemDir, QStringLiteral("help")), page));
}

QRect TForm1::placeWindow(const Rect& stored, const QRect& available, const QMargins& frame, int minWidth)
{
    QRect r(stored.left, stored.top, stored.width, stored.height);
    if (stored.width <= 0)
        r = QRect(available.left(), available.top(), available.width(), available.height() - 40);
    const QRect inside = available.marginsRemoved(frame); // where the client area may go
    const int width = qMin(qMax(r.width(), minWidth), inside.width());
    const int height = qMin(r.height(), inside.height());
    const int left = qBound(inside.left(), r.left(), inside.left() + inside.width() - width);
    const int top = qBound(inside.top(), r.top(), inside.top() + inside.height() - height);
    return QRect(left, top, width, height);
}

void TForm1::placeOnScreen()
{
    const QScreen* s = screen();
    if (!s)
        return;
    // The frame is known once the window manager has framed the window; until then a title bar is assumed.
    QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                   frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    if (frame.top() <= 0)
        frame.setTop(style()->pixelMetric(QStyle::PM_TitleBarHeight) + 6);
    // A class never placed (the place of a new settings file) opens wide enough for the whole tool bar.
    const bool neverPlaced = sub.mainWindow == SubComSettings().mainWindow;
    const int toolBarWidth = qMax(m_toolBar->sizeHint().width(), m_classBar->sizeHint().width());
    setGeometry(placeWindow(sub.mainWindow, s->availableGeometry(), frame, neverPlaced ? toolBarWidth : 0));
}

void TForm1::setMaxPanel()
{
    m_maxPanel->setText(QStringLiteral("Max ") + QString::number(maxMline));
}

void TForm1::onCloseTimer()
{
    if (instError && !m_closing)
        close();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ExtGrid1->viewport() && event->type() == QEvent::MouseMove)
        tableMouseMove();
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::tableMouseMove()
{
    if (systemEror) {
        close();
        return;
    }
    if (save1On == 3) {
        // A change that must be saved before anything else (a column added at start-up): save and end.
        close();
    }
    runFirstMoveReminders();
}

void TForm1::FileSaveClick()
{
    if (validateMaster(false))
        return;
    if (SavePetMaster(true) != 0) {
        if (m_lastSaveFailed)
            showMasterSaveFailure();
        return;
    }
    writeSettingsOnClose();
}

void TForm1::showMasterSaveFailure()
{
    QString text = QStringLiteral("個体マスターファイルの保存に失敗しました。");
    if (!m_lastSaveError.isEmpty())
        text += u'\r' + m_lastSaveError;
    msg::showMessage(text, msg::Warning, msg::Ok, msg::DefOk);
}

void TForm1::showMasterLoad(const OpenClass::MasterStep& step)
{
    if (!step.load.error.isEmpty())
        msg::showMessage(step.load.error, msg::Warning, msg::Ok, msg::DefOk);
    familyflg = positions.wfco() > 0;
    if (step.addedColumns)
        msg::showMessage(QStringLiteral("個体マスターに列の設定より多くの列があったため、列を追加しました。"),
                         msg::Information, msg::Ok, msg::DefOk);
}

int TForm1::SavePetMaster(bool askSorted)
{
    m_lastSaveFailed = false;
    m_lastSaveError.clear();
    if (m_class.masterUnreadable || m_class.columnsUnreadable) { // never write over a file that could not be read
        m_lastSaveFailed = true;
        m_lastSaveError = m_class.columnsUnreadable ? m_class.columnReadError : QString();
        return 1;
    }
    if ((!mStart && !m_class.isOpen) || sub.smallClassName.isEmpty())
        return 0; // no small class is open: there is no file the table belongs to
    if (askSorted && sortActive &&
        msg::showMessage(QStringLiteral("ソート後の画面が保存されます。"), msg::Information, msg::Ok | msg::Cancel,
                         msg::DefCancel) != msg::ResultOk)
        return 1;
    setReservationColouring(false); // no reservation mark reaches the file
    maxMline = countMaxMline(master, positions.wcod());
    takeColumnWidthsFromGrid();
    const OpenClass::SaveResult saved = m_class.saveMasterAndColumns(kRunningVersion);
    if (saved.outcome == OpenClass::SaveResult::Failed) {
        // The reason names a character the file cannot hold, so the user can correct it.
        m_lastSaveFailed = true;
        m_lastSaveError = saved.error;
        return 1;
    }
    if (saved.outcome == OpenClass::SaveResult::NothingToSave)
        return 0;
    clearGridModified();
    clearSortMarks();
    return 0;
}

void TForm1::GridInitClick()
{
    if (save1On > 0 || gridModified()) {
        msg::showMessage(QStringLiteral("保存後に行って下さい。"), msg::Information, msg::Ok, msg::DefOk);
        return;
    }
    if (backupReminder())
        return;
    QString question = QStringLiteral("表の列数、配置、項目名、列の設定が初期値に戻されます。");
    if (countMaxMline(master, positions.wcod()) > 0)
        question += QStringLiteral("\r入力済みデータ配置が変動する場合もあります。");
    if (msg::showMessage(question, msg::Confirmation, msg::Ok | msg::Cancel, msg::DefCancel) != msg::ResultOk)
        return;
    const ColumnDefs defaults = buildDefaultColumns(screenDpi());
    QDir().mkpath(QFileInfo(m_class.smallColumnFile()).absolutePath());
    const QString error = writeColumnFile(m_class.smallColumnFile(), defaults, kRunningVersion);
    if (!error.isEmpty()) { // the old column file is still there: the table stays as it is
        msg::showMessage(error, msg::Information, msg::Ok, msg::DefOk);
        return;
    }
    columns = defaults;
    m_class.columnsUnreadable = false; // replaced at the user's request
    positions = findColumnPositions(columns);
    master.setColumnCount(int(columns.size()));
    showMasterInGrid();
    msg::showMessage(QStringLiteral("初期値に戻りました。一旦終了します。"), msg::Information, msg::Ok, msg::DefOk);
    close();
}

double TForm1::screenDpi() const
{
    const QScreen* s = screen();
    return s ? s->logicalDotsPerInchX() : 96.0;
}

void TForm1::fillClassBoxes()
{
    const QString storedMid = pet.midClassName;
    kindData = ReadKindData(root().path(), pet, true);
    if (pet.midClassName != storedMid) {
        // The stored mid class is gone from the list: the paths stored with it name its files, not those
        // of the mid class that opens instead.
        pet.classIndexPath.clear();
        if (!pet.masterPath.isEmpty())
            pet.masterPath = root().masterFile({pet.bigClassName, pet.midClassName, pet.smallClassName});
    }
    if (!kindData.error.isEmpty())
        msg::showMessage(kindData.error, msg::Information, msg::Ok, msg::DefOk);
    if (kindData.lineCount > 0) {
        const QString error = writeKindFile(root().path(), pet, kindData);
        if (!error.isEmpty())
            msg::showMessage(error, msg::Information, msg::Ok, msg::DefOk);
    } else {
        pet.midClassIndex = 0;
    }
    const QSignalBlocker b1(ClassComboBox), b2(midClassComboBox);
    ClassComboBox->clear();
    for (const BigClass& c : bigClasses())
        ClassComboBox->addItem(c.name);
    ClassComboBox->setCurrentIndex(pet.bigClassIndex);
    midClassComboBox->clear();
    midClassComboBox->addItems(kindData.midNames);
    if (pet.midClassIndex < 0 || pet.midClassIndex >= kindData.midNames.size())
        pet.midClassIndex = 0;
    midClassComboBox->setCurrentIndex(pet.midClassIndex);
}

void TForm1::chooseStartSmallClass()
{
    // subCom.ini names the small class last open; without it (a missing or damaged file) PetCom.ini does.
    // The settings, the column file and the master are then read for the class the box will show.
    const QString named = sub.smallClassName.isEmpty() ? pet.smallClassName : sub.smallClassName;
    const ClassIndex index = readClassIndex(m_class.classIndexPath(), 0);
    if (index.count == 0) {
        // No list to check the name against: only a small class whose folder is there is taken.
        const QString folder = root().smallFolder({pet.bigClassName, pet.midClassName, named});
        if (sub.smallClassName.isEmpty() && !named.isEmpty() && QFileInfo(file_utils::resolvePath(folder)).isDir())
            sub.smallClassName = named;
        return;
    }
    const SmallClassChoice choice = chooseSmallClass(index, named, sub.smallClassIndex);
    sub.smallClassIndex = choice.position;
    sub.smallClassName = choice.name;
    pet.smallClassName = choice.name;
    if (!pet.masterPath.isEmpty() && QFileInfo(m_class.storedMasterPath()).completeBaseName() != choice.name)
        pet.masterPath = root().masterFile(m_class.names());
}

void TForm1::readClassIndexIntoBox()
{
    if (sub.smallClassIndex == -1)
        sub.smallClassIndex = 0;
    const ClassIndex index = readClassIndex(m_class.classIndexPath(), sub.smallClassIndex);
    if (!index.error.isEmpty())
        msg::showMessage(index.error, msg::Information, msg::Ok, msg::DefOk);
    fNoList = index.fNos;
    const QSignalBlocker block(TitleComboBox);
    TitleComboBox->clear();
    TitleComboBox->addItems(index.names);
    // A position beyond the list shows the first item, and its file number goes with it.
    TitleComboBox->setCurrentIndex(index.selected);
    masterFnum = index.masterFnum;
}

void TForm1::writeCaptions()
{
    for (int c = 0; c < columns.size() && c < master.columns(); ++c)
        master.setCell(0, c, columns[c].caption);
}

void TForm1::notSaveCloseClick()
{
    if (msg::showMessage(QStringLiteral("保存無しで終了します。"), msg::Confirmation, msg::Ok | msg::Cancel,
                         msg::DefCancel) != msg::ResultOk)
        return;
    save1On = 0;
    m_closeWithoutSaving = true;
    dropPairingWindow();
    if (!close())
        m_closeWithoutSaving = false;
}

void TForm1::dropPairingWindow()
{
    if (!m_pairForm)
        return;
    m_pairForm->hide();
    m_pairForm->deleteLater();
    m_pairForm = nullptr;
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::storeWindowGeometry()
{
    setFlag(pet.stateFlags, 4, u'0');
    if (isMaximized()) {
        setFlag(pet.stateFlags, 4, u'1');
        const QRect g = geometry();
        sub.mainWindow = Rect{0, 0, g.width() - 10, g.height() - 20};
    } else {
        const QRect g = geometry();
        sub.mainWindow = Rect{g.left(), g.top(), g.width(), g.height()};
    }
}

void TForm1::writeSettingsOnClose()
{
    const QString root = this->root().path();
    setFlag(pet.optionFlags, 6, memoryBoxOn ? u'1' : u'0');
    pet.dataVersion = kRunningVersion;
    // The boxes name the open classes once they are filled; an empty box keeps the stored name.
    if (!ClassComboBox->currentText().isEmpty())
        pet.bigClassName = ClassComboBox->currentText();
    if (!midClassComboBox->currentText().isEmpty())
        pet.midClassName = midClassComboBox->currentText();
    if (!TitleComboBox->currentText().isEmpty())
        pet.smallClassName = TitleComboBox->currentText();
    for (int i = 0; i < restoreActions.size() && i < int(pet.restoreCaptions.size()); ++i)
        pet.restoreCaptions[size_t(i)] = restoreActions[i]->text();
    QStringList messages = writePetCom(root, pet);
    if (!TitleComboBox->currentText().isEmpty())
        sub.smallClassName = TitleComboBox->currentText();
    messages += writeSubCom(root, pet, sub);
    if (gridRow() > 0) {
        min.currentRow = gridRow();
        min.topRow = gridTopRow();
    }
    if (YearBox->currentText() != QStringLiteral("2199"))
        min.yearText = YearBox->currentText();
    messages += writeMinCom(root, pet, sub, min);
    showInfoMessages(messages);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    if (instError) {
        m_closing = true;
        event->accept();
        return;
    }
    // The pairing window goes first: its page and the master it changed are saved on its way out. After a
    // restore or a forced exit it goes without saving anything.
    if (petRestore || m_closeWithoutSaving || systemEror)
        dropPairingWindow();
    else if (m_pairForm && m_pairForm->isVisible() && !m_pairForm->close()) {
        event->ignore();
        return;
    }
    const bool shuttingDown = qApp->isSavingSession();
    if (gridModified())
        save1On = qMax(save1On, 1);
    // Nothing of the master is saved after a restore, a forced exit, or a column file that could not be read.
    if (petRestore || m_closeWithoutSaving || systemEror)
        save1On = 0;
    if (save1On > 0) {
        int answer = msg::ResultYes;
        if (save1On == 1 && !shuttingDown)
            answer = msg::showMessage(sortActive ? QStringLiteral("ソート後の画面が保存されます。\rよろしいですか？")
                                                 : QStringLiteral("個体マスターが変更されています。\r保存しますか？"),
                                      msg::Confirmation, msg::Yes | msg::No | msg::Cancel, msg::DefYes);
        if (answer == msg::ResultCancel) {
            event->ignore();
            return;
        }
        if (answer == msg::ResultYes) {
            if (validateMaster(false)) {
                event->ignore();
                return;
            }
            if (SavePetMaster(false) != 0) {
                if (m_lastSaveFailed)
                    showMasterSaveFailure();
                event->ignore();
                return;
            }
        }
    }
    storeWindowGeometry();
    if (!petRestore)
        writeSettingsOnClose();

    const QDir temp(root().tempBox());
    for (const QFileInfo& f : temp.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(f.absoluteFilePath());
    m_closing = true;
    event->accept();
}

void TForm1::showMasterInGrid()
{
    ExtGrid1->setTable(&master);
    ExtGrid1->setDefaultRowHeight(pet.rowHeight);
    for (int c = 0; c < columns.size(); ++c) {
        const ColumnDef& d = columns[c];
        ExtGrid1->setColWidth(c, d.width);
        if (c == 0 || c >= TExtGrid::kMaxColumns)
            continue;
        ExtGrid1->mColNumList[c] = d.numeric;
        ExtGrid1->mColCommaList[c] = d.comma;
        ExtGrid1->mColDotList[c] = d.decimals;
        ExtGrid1->mColMinusList[c] = d.minus;
        ExtGrid1->mColShowZero[c] = d.showZero;
        // Only the breed name and columns marked for full-width input switch the input method on.
        ExtGrid1->setImeEnabled(c, d.inputWidth != 0 || c == positions.whin());
    }
    for (int c = 0; c < columns.size() && c < master.columns(); ++c)
        master.setCell(0, c, ExtGrid1->mSetTitleWidht(c, columns[c].caption));
}

void TForm1::restoreGridPosition()
{
    int row = min.currentRow;
    if (row > 0 && row < master.rows()) {
        int top = min.topRow;
        if (row < top)
            top = row;
        ExtGrid1->setTopRow(qMax(1, top));
        ExtGrid1->setCurrentCell(qMax(1, ExtGrid1->col()), row);
    }
}

int TForm1::gridRow() const
{
    return ExtGrid1->row();
}

int TForm1::gridTopRow() const
{
    return ExtGrid1->topRow();
}

bool TForm1::gridModified() const
{
    return ExtGrid1->FModified;
}

void TForm1::clearGridModified()
{
    ExtGrid1->FModified = false;
}

void TForm1::takeColumnWidthsFromGrid()
{
    for (int c = 0; c < columns.size(); ++c)
        columns[c].width = ExtGrid1->colWidth(c);
}
