/*
 * Runs the pairing-record window for one pair page: a panel of captioned boxes, two drop-down
 * boxes and a memo, a results table of broods (ExtGrid1 over m_results) and a child-master table
 * of young (ChildGrid over m_session.child.table), all kept in one PairSession. Most commands
 * follow one path: takeInput copies the widgets into m_session.page, the session acts and returns
 * an Outcome, showPage or showTables refills the widgets, and showOutcome shows the messages,
 * moves the main window's cursor or closes. m_showing is set while widgets are refilled, so
 * markModified and the memo warning ignore the changes the code makes itself. Commands that leave
 * the page first run blankPageStops and askChildRegistration. The constructor only builds widgets
 * and menus; openPage opens the session, places the controls and shows the first page, or returns
 * false when the window should not open.
 */
#include "ui/pairing/pair_form.h"

#include "model/core/message.h"
#include "model/master/master_editing.h"
#include "model/master/master_file.h"
#include "model/pairing/pair_code.h"
#include "model/pairing/pair_pictures.h"
#include "model/pairing/pair_store.h"
#include "ui/master/main_window.h"
#include "ui/pairing/pair_index_form.h"
#include "ui/pairing/pair_reg_form.h"
#include "ui/widgets/ext_grid.h"
#include "ui/widgets/master_columns.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

using pairing::Outcome;

// The session is built on the main window's opened class and pair index, so both windows work on
// the same class.
TPairForm::TPairForm(TForm1& main, QWidget* parent)
    : QMainWindow(parent), m_main(main), m_session(main.openedClass(), main.pairIndex())
{
    setObjectName(QStringLiteral("TPairForm"));
    setWindowTitle(QStringLiteral("ペアリング記録"));
    // Closing only hides the window; the object is deleted by the main window, as the note at the
    // end of SmallClassChosen says.
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildPanel();
    buildCommands();
    buildPictures();
}

TPairForm::~TPairForm() = default;

// Builds the navigation bar, the page panel of kSlotCount caption and box pairs with the drop-down
// boxes, memo and pictures, and a vertical splitter with the panel, the child master and the
// results table, top to bottom, plus the status bar.
void TPairForm::buildPanel()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(2, 2, 2, 2);

    auto* bar = new QHBoxLayout;
    // Creates a tool button on the bar and stores it through the reference, so the member named by
    // the caller points at the new button.
    auto tool = [&](QToolButton*& b, const QString& text, const QString& name) {
        b = new QToolButton(central);
        b->setText(text);
        b->setObjectName(name);
        bar->addWidget(b);
    };
    tool(PriorButton, QStringLiteral("◀"), QStringLiteral("PriorButton"));
    PageBox = new QLineEdit(central);
    PageBox->setObjectName(QStringLiteral("PageBox"));
    PageBox->setFixedWidth(60);
    bar->addWidget(PageBox);
    tool(NextButton, QStringLiteral("▶"), QStringLiteral("NextButton"));
    tool(HistoryBack, QStringLiteral("←"), QStringLiteral("HistoryBack"));
    tool(HistoryForward, QStringLiteral("→"), QStringLiteral("HistoryForward"));
    HistoryBack->setToolTip(QStringLiteral("前回ページを表示する"));
    HistoryForward->setToolTip(QStringLiteral("前回ページを表示する"));
    // Parented to the window, not the central widget, because it lives in the status bar as a
    // permanent widget on its right.
    PageCountLabel = new QLabel(this);
    PageCountLabel->setToolTip(QStringLiteral("ページ数"));
    statusBar()->addPermanentWidget(PageCountLabel);
    tool(HideDissolvedButton, QStringLiteral("インデックスで解散ペアを表示しない"),
         QStringLiteral("HideDissolvedButton"));
    HideDissolvedButton->setCheckable(true);
    // The check state set here by the click is overwritten from the session in updateNavigation,
    // so the session stays the one source of the hiding.
    connect(HideDissolvedButton, &QToolButton::clicked, this, &TPairForm::HideDissolvedClick);
    SmallClassBox = new QComboBox(central);
    SmallClassBox->setObjectName(QStringLiteral("SmallClassBox"));
    SmallClassBox->setToolTip(QStringLiteral("繁殖種類（小分類）"));
    bar->addWidget(SmallClassBox);
    // activated is emitted only on a user choice, so filling the box in openPage never switches
    // the class.
    connect(SmallClassBox, &QComboBox::activated, this, &TPairForm::SmallClassChosen);
    bar->addStretch();
    column->addLayout(bar);
    connect(PriorButton, &QToolButton::clicked, this, &TPairForm::PriorClick);
    connect(NextButton, &QToolButton::clicked, this, &TPairForm::NextClick);
    connect(PageBox, &QLineEdit::returnPressed, this, &TPairForm::PageBoxEnter);
    // Back and forward in the session's history are one method with a step of -1 or +1.
    connect(HistoryBack, &QToolButton::clicked, this, [this] { HistoryClick(-1); });
    connect(HistoryForward, &QToolButton::clicked, this, [this] { HistoryClick(+1); });

    m_panel = new QWidget(central);
    m_panel->setObjectName(QStringLiteral("PagePanel"));
    // Slots count from 1 while pLabel and eblEdit count from 0, hence the s - 1 index used all
    // through this file.
    for (int s = 1; s <= pairing::kSlotCount; ++s) {
        QLabel* caption = new QLabel(m_panel);
        caption->setObjectName(pairing::captionName(s));
        QLineEdit* box = new QLineEdit(m_panel);
        box->setObjectName(pairing::boxName(s));
        // The filter gives every box the Esc and Enter handling of eventFilter; textEdited fires
        // on user edits only, so setText in showPage does not mark the page.
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, &TPairForm::markModified);
        pLabel[size_t(s - 1)] = caption;
        eblEdit[size_t(s - 1)] = box;
    }
    // The pair code box is unlocked only by PairCodeChangeClick and locked again by showPage once
    // another page has been read.
    eblEdit[pairing::SlotPairCode - 1]->setReadOnly(true);
    // Builds an editable drop-down box with the same filter and modification tracking as the
    // boxes, and a context menu of its own.
    auto combo = [&](QComboBox*& c, const QString& name) {
        c = new QComboBox(m_panel);
        c->setObjectName(name);
        c->setEditable(true);
        c->installEventFilter(this);
        connect(c, &QComboBox::editTextChanged, this, &TPairForm::markModified);
        // The line edit's default menu is replaced by one holding only the removal command.
        c->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(c->lineEdit(), &QWidget::customContextMenuRequested, this, [this, c](const QPoint& at) {
            QMenu menu(this);
            const QAction* remove = menu.addAction(QStringLiteral("リストから削除"));
            // exec returns the chosen action, or null when the menu is dismissed, so only the
            // removal item calls RemoveListEntry.
            if (menu.exec(c->lineEdit()->mapToGlobal(at)) == remove)
                RemoveListEntry(c);
        });
    };
    combo(EblComboBox1, QStringLiteral("EblComboBox1"));
    combo(EblComboBox2, QStringLiteral("EblComboBox2"));
    EblMemo1 = new QPlainTextEdit(m_panel);
    EblMemo1->setObjectName(QStringLiteral("EblMemo1"));
    EblMemo1->installEventFilter(this); // Esc closes as in the other boxes
    connect(EblMemo1, &QPlainTextEdit::textChanged, this, &TPairForm::markModified);
    // Lines past the memo's limit are not saved: said once each time the memo grows past it.
    connect(EblMemo1, &QPlainTextEdit::textChanged, this, [this, over = false]() mutable {
        const bool cut = pairing::memoFromText(EblMemo1->toPlainText()).cut;
        if (cut && !over && !m_showing)
            warn(pairing::memoCutMessage());
        over = cut;
    });
    Image1 = new QLabel(m_panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image2 = new QLabel(m_panel);
    Image2->setObjectName(QStringLiteral("Image2"));
    Bevel1 = new QFrame(m_panel);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::VLine);

    // The splitter holds the page panel, the child master box and the results table, in that order
    // from top to bottom.
    auto* split = new QSplitter(Qt::Vertical, central);
    split->addWidget(m_panel);
    auto* childBox = new QWidget(split);
    auto* childColumn = new QVBoxLayout(childBox);
    childColumn->setContentsMargins(0, 0, 0, 0);
    auto* childBar = new QHBoxLayout;
    // Each button pairs its caption with the command it runs; the same commands sit in the
    // registration menu.
    const std::array<std::pair<QString, std::function<void()>>, 4> buttons{{
        {QStringLiteral("表示１"), [this] { ChildShowClick(false); }},
        {QStringLiteral("表示2"), [this] { ChildShowClick(true); }},
        {QStringLiteral("クリア"), [this] { ChildClearClick(); }},
        {QStringLiteral("登録"), [this] { ChildRegisterClick(); }},
    }};
    for (const auto& [text, run] : buttons) {
        auto* b = new QPushButton(text, childBox);
        connect(b, &QPushButton::clicked, this, run);
        childBar->addWidget(b);
        // The registration button is found by its caption so that showChildState can enable it
        // only while the child master is modified.
        if (text == QStringLiteral("登録"))
            ChildRegisterButton = b;
    }
    childBar->addStretch();
    childColumn->addLayout(childBar);
    ChildGrid = new TExtGrid(childBox);
    ChildGrid->setObjectName(QStringLiteral("ChildGrid"));
    // The grid shows the session's table through a pointer; whenever the child table is rebuilt,
    // setTable is called again in this file.
    ChildGrid->setTable(&m_session.child.table);
    showMasterColumns(*ChildGrid, *m_main.ExtGrid1);
    ChildGrid->installEventFilter(this);
    // Returning false from childKeyDown lets the grid go on with the key, as for the arrow keys.
    ChildGrid->OnKeyDown = [this](QKeyEvent* e) { return childKeyDown(e); };
    showChildState();
    childColumn->addWidget(ChildGrid);
    split->addWidget(childBox);
    ExtGrid1 = new TExtGrid(split);
    ExtGrid1->setObjectName(QStringLiteral("ExtGrid1"));
    // m_results is the grid's copy of page.results; takeInput writes it back before the session
    // acts.
    ExtGrid1->setTable(&m_results);
    ExtGrid1->installEventFilter(this);
    ExtGrid1->OnKeyDown = [this](QKeyEvent* e) { return resultKeyDown(e); };
    split->addWidget(ExtGrid1);
    column->addWidget(split, 1);
    // Cell edits mark the page modified; the resets in showPage and showTables run with m_showing
    // set and leave it alone.
    connect(&m_results, &CellTable::dataChanged, this, &TPairForm::markModified);
    // Header sections count from 0 and the results columns from 1, hence the + 1.
    connect(ExtGrid1->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int section) { EditResultTitle(section + 1); });
    // A child of the viewport, so the geometry showMemoryList gives it is in viewport coordinates.
    MemoryList = new QComboBox(ExtGrid1->viewport());
    MemoryList->setObjectName(QStringLiteral("MemoryList"));
    MemoryList->hide();
    // A chosen entry goes into the current row of the column the list was filled for; m_memoryCol
    // below 1 means the list is bound to no column.
    connect(MemoryList, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || m_memoryCol < 1)
            return;
        m_results.setCell(ExtGrid1->row(), m_memoryCol, MemoryList->itemText(index));
        ExtGrid1->setFocus();
    });
    connect(ExtGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, &TPairForm::showMemoryList);
    // Stops itself on its first tick and closes the window: Esc in a page box closes after the box
    // has handled the key.
    Timer1 = new QTimer(this);
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        close();
    });
    setCentralWidget(central);
    // The insert or overwrite state, one for both tables (as the Insert key of the keyboard is one).
    ModePanel = new QLabel(ExtGrid1->mInsertMode() ? QStringLiteral("挿入") : QStringLiteral("上書"), this);
    statusBar()->addWidget(ModePanel);
    StatusPanel = new QLabel(this);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    statusBar()->addWidget(StatusPanel, 1);
    // The child grid starts in the results grid's insert mode; from then on each grid passes its
    // changes to the other.
    ChildGrid->setInsertMode(ExtGrid1->mInsertMode());
    // For each grid, a change of its insert mode updates the status label and sets the same mode
    // on the other grid.
    for (auto [grid, other] : {std::pair{ExtGrid1, ChildGrid}, std::pair{ChildGrid, ExtGrid1}})
        connect(grid, &TExtGrid::insertModeChanged, this, [this, other](bool insert) {
            ModePanel->setText(insert ? QStringLiteral("挿入") : QStringLiteral("上書"));
            other->setInsertMode(insert);
        });
}

// Fills the menus and the button bar; commands of windows not built yet are added disabled and
// collected in laterCommands.
void TPairForm::buildCommands()
{
    // Adds the action to the menu, stores it through the reference into the member, and sets a
    // shortcut only for a non-empty key sequence.
    auto make = [this](QMenu* menu, QAction*& a, const QString& caption, const QKeySequence& key,
                       const std::function<void()>& run) {
        a = menu->addAction(caption);
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    // Commands of windows still to come: present and disabled.
    auto later = [this](QMenu* menu, const QStringList& captions) {
        for (const QString& c : captions) {
            QAction* a = menu->addAction(c);
            a->setEnabled(false);
            laterCommands.append(a);
        }
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    make(file, IndexView, QStringLiteral("ペアIndexを見る"), {}, [this] { IndexViewClick(); });
    // Ctrl+S belongs to continuous copy in this window.
    make(file, FileSave, QStringLiteral("ファイル保存(&S)"), {}, [this] { FileSaveClick(); });
    later(file, {QStringLiteral("整合性チェック"), QStringLiteral("印刷プレビュー(&V)"), QStringLiteral("印刷(&P)"),
                 QStringLiteral("印刷用紙の設定(&I)")});
    make(file, ResetTable, QStringLiteral("表を初期値に戻す"), {}, [this] { ResetTableClick(); });
    make(file, Exit, QStringLiteral("終了(&X)"), {}, [this] { close(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    make(edit, Undo, QStringLiteral("元に戻す(&U)"), QKeySequence(Qt::CTRL | Qt::Key_U), [this] { UndoClick(); });
    make(edit, Cut, QStringLiteral("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X), [this] { CutClick(); });
    make(edit, Copy, QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C), [this] { CopyClick(); });
    make(edit, Paste, QStringLiteral("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V), [this] { PasteClick(); });
    make(edit, InsertRow, QStringLiteral("行の挿入(&I)"), QKeySequence(Qt::CTRL | Qt::Key_I),
         [this] { InsertRowClick(); });
    make(edit, DeleteRow, QStringLiteral("行の削除(&D)"), QKeySequence(Qt::CTRL | Qt::Key_D),
         [this] { DeleteRowClick(); });
    make(edit, InsertCol, QStringLiteral("列の挿入"), {}, [this] { InsertColClick(); });
    make(edit, DeleteCol, QStringLiteral("列の削除"), {}, [this] { DeleteColClick(); });
    // F12 ends continuous copy; ContCopy on Ctrl+S toggles it too.
    make(edit, CancelCopy, QStringLiteral("中止"), QKeySequence(Qt::Key_F12), [this] { CancelCopyClick(); });
    make(edit, ContCopy, QStringLiteral("列の連続複写"), QKeySequence(Qt::CTRL | Qt::Key_S),
         [this] { ContCopyClick(); });
    make(edit, PairCodeChange, QStringLiteral("ペアコード変更"), {}, [this] { PairCodeChangeClick(); });
    buildParentChoice(edit);
    later(edit, {QStringLiteral("個体マスターの修正変更")});
    make(edit, EraLetter, QStringLiteral("和暦の先頭文字を変更"), {}, [this] { EraLetterClick(); });
    make(edit, MemoryBoxAdd, QStringLiteral("記憶ボックスへ登録"), {}, [this] { MemoryBoxAddClick(); });
    // triggered comes after a checkable action has toggled, so isChecked is already the new state.
    make(edit, MemoryBoxUse, QStringLiteral("記憶ボックスを使う"), {},
         [this] { setMemoryBoxUse(MemoryBoxUse->isChecked()); });
    MemoryBoxUse->setCheckable(true);

    QMenu* reg = menuBar()->addMenu(QStringLiteral("登録(&R)"));
    make(reg, NewPairEntry, QStringLiteral("ペアの新規登録"), {}, [this] { NewPairClick(); });
    later(reg, {QStringLiteral("ペアリング予約")});
    make(reg, DirectRegister, QStringLiteral("個体マスターへ登録"), QKeySequence(Qt::Key_F2),
         [this] { DirectRegisterClick(); });
    make(reg, ChildShow, QStringLiteral("子マスターを表示"), {}, [this] { ChildShowClick(false); });
    make(reg, ChildShowAll, QStringLiteral("子マスターを全表示"), {}, [this] { ChildShowClick(true); });
    make(reg, ChildClear, QStringLiteral("子マスターをクリア"), {}, [this] { ChildClearClick(); });
    make(reg, ChildRegister, QStringLiteral("子マスターを登録"), QKeySequence(Qt::Key_F3),
         [this] { ChildRegisterClick(); });
    later(reg, {QStringLiteral("飼育ケージへ登録"), QStringLiteral("基本コードの変更を登録")});

    QMenu* tools = menuBar()->addMenu(QStringLiteral("ツール(&T)"));
    // The female's parents are shown only while the focus is in the female breed box; from
    // anywhere else the male's.
    make(tools, ParentsPage, QStringLiteral("両親のペアリングページ"), {},
         [this] { ParentsPageClick(focusWidget() != eblEdit[pairing::SlotFemaleBreed - 1]); });
    later(tools, {QStringLiteral("飼育舎の管理")});
    make(tools, HideRows, QStringLiteral("特定行を表示しない"), {}, [this] { HideRowsClick(); });
    HideRows->setCheckable(true);
    // The check and hint mirror the main window's state at build time; HideRowsClick keeps them in
    // step afterwards.
    HideRows->setChecked(m_main.specificRowsHidden());
    HideRows->setToolTip(m_main.specificRowsHidden() ? QStringLiteral("個体マスターの特定行を表示する")
                                                     : QStringLiteral("個体マスターの特定行を表示しない"));
    make(tools, NearCheck, QStringLiteral("ペア近親交配度チェック"), {}, [this] { NearCheckClick(); });
    later(tools, {QStringLiteral("個体系統管理表")});

    QMenu* settings = menuBar()->addMenu(QStringLiteral("設定(&O)"));
    later(settings, {QStringLiteral("ペア・レイアウト"), QStringLiteral("繁殖成績表の列設定"),
                     QStringLiteral("枠の削除"), QStringLiteral("ラベル追加"), QStringLiteral("入力ボックス追加")});
    make(settings, FitFontHeight, QStringLiteral("フォントの高さに合わせる"), {}, [this] { FitFontHeightClick(); });
    // The setting is stored as 1 or 0 in the class, and the controls are placed again so the
    // pictures show or hide at once.
    make(settings, UseImages, QStringLiteral("画像を使う"), {}, [this] {
        m_main.openedClass().sub.pairUseImages = UseImages->isChecked() ? 1 : 0;
        placeControls();
    });
    UseImages->setCheckable(true);
    // An action group is exclusive by default, so exactly one of the two orders is checked; '0' is
    // index order and '1' cage order.
    auto* order = new QActionGroup(this);
    make(settings, IndexOrder, QStringLiteral("インデックス並び順（小規模飼育）"), {},
         [this] { setPageSelectMode(u'0'); });
    make(settings, CageOrder, QStringLiteral("飼育ケージ並び順（大規模飼育）"), {},
         [this] { setPageSelectMode(u'1'); });
    for (QAction* a : {IndexOrder, CageOrder}) {
        a->setCheckable(true);
        order->addAction(a);
    }
    // The three Enter modes on F7 to F9 form one exclusive group; the check starts on moving
    // right.
    auto* enter = new QActionGroup(this);
    make(settings, EnterRight, QStringLiteral("Enterで右移動"), QKeySequence(Qt::Key_F7),
         [this] { m_session.enterMode = pairing::EnterMode::Right; });
    make(settings, EnterDown, QStringLiteral("Enterで下移動"), QKeySequence(Qt::Key_F8),
         [this] { m_session.enterMode = pairing::EnterMode::Down; });
    make(settings, EnterStay, QStringLiteral("Enterで移動しない"), QKeySequence(Qt::Key_F9),
         [this] { m_session.enterMode = pairing::EnterMode::Stay; });
    for (QAction* a : {EnterRight, EnterDown, EnterStay}) {
        a->setCheckable(true);
        enter->addAction(a);
    }
    EnterRight->setChecked(true);

    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    // Each help entry opens its page through the main window.
    for (auto [caption, page] : {std::pair{QStringLiteral("ペアリング記録とは"), QStringLiteral("pairing.html")},
                                 std::pair{QStringLiteral("機能別ヘルプ"), QStringLiteral("pairing_commands.html")},
                                 std::pair{QStringLiteral("新規登録の仕方"), QStringLiteral("new_pair.html")}})
        connect(help->addAction(caption), &QAction::triggered, this, [this, page] { m_main.openHelpPage(page); });

    // The button bar: the commands used most, named by their hints.
    ButtonBar = addToolBar(QStringLiteral("ボタン"));
    ButtonBar->setObjectName(QStringLiteral("ButtonBar"));
    ButtonBar->setMovable(false);
    // A button with no command is added disabled and listed with the other later commands.
    auto button = [this](const QString& text, const QString& hint, const std::function<void()>& run) {
        QAction* a = ButtonBar->addAction(text);
        a->setToolTip(hint);
        if (run)
            connect(a, &QAction::triggered, this, run);
        else {
            a->setEnabled(false);
            laterCommands.append(a);
        }
        return a;
    };
    button(QStringLiteral("保存"), QStringLiteral("記録ファイルを保存する"), [this] { FileSaveClick(); });
    button(QStringLiteral("戻る"), QStringLiteral("個体マスターへ戻る"), [this] { close(); });
    ButtonBar->addSeparator();
    button(QStringLiteral("整合性"), QStringLiteral("枠の整合性チェック"), {});
    button(QStringLiteral("飼育舎"), QStringLiteral("飼育舎の管理を表示"), {});
    button(QStringLiteral("ケージ登録"), QStringLiteral("このペアを飼育ケージに登録"), {});
    button(QStringLiteral("修正変更"), QStringLiteral("個体の修正変更"), {});
    button(QStringLiteral("レイアウト"), QStringLiteral("ペア・レイアウト開始"), {});
}

// Opens the session with the current box height and returns false at once if that fails. activate
// may set the page box through the callback; its messages join the opening ones. When activation
// fails or asks to close, the collected messages are shown and false is returned, so nothing of
// this window opens. Otherwise the settings, the class list, the order and the geometry are taken
// from the class before the page is shown.
bool TPairForm::openPage()
{
    Outcome o = m_session.open(boxHeight());
    if (!o.ok())
        return false;
    const Outcome activated = m_session.activate([this](int page) { PageBox->setText(QString::number(page)); });
    o.messages += activated.messages;
    if (activated.closeWindow || !activated.ok()) {
        // The converted data is shown again from the master window; nothing of this window opens.
        for (const QString& m : o.messages)
            msg::showMessage(m, msg::Information, msg::Ok, msg::DefOk);
        return false;
    }
    OpenClass& c = m_main.openedClass();
    UseImages->setChecked(c.sub.pairUseImages != 0);
    setMemoryBoxUse(m_session.useMemoryBoxes);
    {
        // The blocker keeps the copy of the main window's class list from sending selection
        // signals.
        const QSignalBlocker block(SmallClassBox);
        SmallClassBox->clear();
        for (int i = 0; i < m_main.TitleComboBox->count(); ++i)
            SmallClassBox->addItem(m_main.TitleComboBox->itemText(i));
        SmallClassBox->setCurrentIndex(m_main.TitleComboBox->currentIndex());
    }
    (m_session.byPairCode() ? CageOrder : IndexOrder)->setChecked(true);
    const Rect r = c.sub.pairWindow;
    // A stored size is used only when both sides are positive; otherwise the window fills the
    // screen's available area less 40 pixels in height, for example 1920 by 1040 gives 1920 by
    // 1000.
    if (r.width > 0 && r.height > 0)
        setGeometry(r.left, r.top, r.width, r.height);
    else if (QScreen* s = screen())
        resize(s->availableGeometry().width(), s->availableGeometry().height() - 40);
    placeControls();
    showPage();
    showOutcome(o);
    return true;
}

// Places each named control of the panel from the session's layout, hides the boxes whose values
// live elsewhere, moves the pictures off the captions and boxes, and sizes the panel to the
// visible controls.
void TPairForm::placeControls()
{
    const pairing::PairColumnFile& f = m_session.layout;
    const bool pictures = m_main.openedClass().sub.pairUseImages != 0;
    for (int i = 0; i < pairing::kControlCount; ++i) {
        // Controls are looked up by name, and a name not found on the panel is skipped.
        QWidget* w = m_panel->findChild<QWidget*>(pairing::controlName(i));
        if (!w)
            continue;
        const pairing::ControlPlacement& p = f.controls[size_t(i)];
        // Sides under 8 pixels are raised to 8, for example a stored width of 0 gives 8.
        w->setGeometry(p.geometry.left, p.geometry.top, qMax(p.geometry.width, 8), qMax(p.geometry.height, 8));
        // A control with a negative top stays hidden even when marked visible, and the pictures
        // also need the class's picture setting.
        bool visible = p.visible && p.geometry.top >= 0;
        if (w == Image1 || w == Image2)
            visible = visible && pictures;
        w->setVisible(visible);
    }
    // Slots 9, 10 and 12 keep their values in the drop-down boxes and the memo.
    for (int s : {pairing::SlotCageKind, pairing::SlotCageSize, pairing::SlotMemo})
        eblEdit[size_t(s - 1)]->hide();
    // The pictures never cover a caption or a box.
    QList<QRect> occupied;
    // Only visible direct children other than the pictures and the bevel count as space the
    // pictures must avoid.
    for (QWidget* w : m_panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != Image1 && w != Image2 && w != Bevel1 && w->isVisibleTo(m_panel))
            occupied.append(w->geometry());
    // placed[0] and placed[1] are read next, so the result must hold the two rectangles in the
    // order they are given.
    const QList<QRect> placed = pairing::placePictures(occupied, {Image1->geometry(), Image2->geometry()});
    Image1->setGeometry(placed[0]);
    Image2->setGeometry(placed[1]);
    int right = 0;
    // The panel's minimum width is the rightmost visible edge plus 10: a control at left 100 and
    // width 50 has right() 149, giving 159.
    for (QWidget* w : m_panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(m_panel))
            right = qMax(right, w->geometry().right() + 10);
    m_panel->setMinimumSize(right, f.panelHeight);
}

// Fills every widget from the session's page with m_showing set, so no change made here marks the
// page or warns about the memo; then the navigation, the memory list and the pictures follow.
void TPairForm::showPage()
{
    m_showing = true;
    const pairing::PairPage& p = m_session.page;
    for (int s = 1; s <= pairing::kSlotCount; ++s) {
        pLabel[size_t(s - 1)]->setText(p.caption(s));
        eblEdit[size_t(s - 1)]->setText(p.text(s));
    }
    // Each drop-down box is refilled with its session list, then shows the page's text even when
    // that text is not in the list.
    for (auto [box, entries, text] : {std::tuple{EblComboBox1, &m_session.cageKinds, p.cageKind},
                                      std::tuple{EblComboBox2, &m_session.cageSizes, p.cageSize}}) {
        box->clear();
        box->addItems(*entries);
        box->setEditText(text);
    }
    EblMemo1->setPlainText(p.memoText());
    // The table gets as many columns as the layout has, and each grid column takes its width from
    // the layout.
    m_results.reset(p.results, int(m_session.layout.columns.size()));
    for (qsizetype c = 0; c < m_session.layout.columns.size(); ++c)
        ExtGrid1->setColWidth(int(c), m_session.layout.columns[c].width);
    // The cursor stays where the user had it, except after a page was read (placed by the session then).
    const int cursor = qBound(1, m_session.cursorRow, qMax(1, m_results.rows() - 1));
    // The current column is kept from before, between 1 and the last column.
    ExtGrid1->setCurrentCell(qMax(1, qMin(ExtGrid1->col(), m_results.columns() - 1)), cursor);
    // The top row is between 1 and the cursor row, so the cursor row is never above the top of the
    // view.
    ExtGrid1->setTopRow(qBound(1, m_session.topRow, cursor));
    m_showing = false;
    updateNavigation();
    showMemoryList();
    // A pair code opened for change belongs to the page it was opened on.
    if (m_session.pagesRead != m_picturesRead)
        eblEdit[pairing::SlotPairCode - 1]->setReadOnly(true);
    picturesAfterRead();
}

// Copies every widget back into the session's page: every box but those of slots 9, 10 and 12,
// whose values come from the drop-down boxes and the memo. The memo keeps only the lines
// memoFromText accepts. The cursor and top row are saved so showPage can restore them. Commands
// call it before asking the session to act, so the session sees what was typed.
void TPairForm::takeInput()
{
    pairing::PairPage& p = m_session.page;
    for (int s = 1; s <= pairing::kSlotCount; ++s)
        if (s != pairing::SlotCageKind && s != pairing::SlotCageSize && s != pairing::SlotMemo)
            p.setText(s, eblEdit[size_t(s - 1)]->text());
    p.cageKind = EblComboBox1->currentText();
    p.cageSize = EblComboBox2->currentText();
    p.memo = pairing::memoFromText(EblMemo1->toPlainText()).lines;
    p.results = m_results.allRows();
    m_session.cursorRow = currentResultRow();
    m_session.topRow = qMax(1, ExtGrid1->topRow());
}

// Changes made while a page is being shown do not count as edits.
void TPairForm::markModified()
{
    if (!m_showing)
        m_session.pageModified = true;
}

// Messages are warnings when the outcome stopped and information otherwise; a focus row above 0
// moves the main window's cursor, and closeWindow closes this window last.
void TPairForm::showOutcome(const Outcome& o)
{
    for (const QString& m : o.messages)
        msg::showMessage(m, o.stopped ? msg::Warning : msg::Information, msg::Ok, msg::DefOk);
    if (o.focus.row > 0)
        m_main.ExtGrid1->setCurrentCell(o.focus.column, o.focus.row);
    if (o.closeWindow)
        close();
}

// Enables the four navigation buttons from the session and shows the page in the page box: the
// pair code's page string in cage order, the index position otherwise.
void TPairForm::updateNavigation()
{
    PriorButton->setEnabled(m_session.canStepBack());
    NextButton->setEnabled(m_session.canStepForward());
    HistoryBack->setEnabled(m_session.canGoBack());
    HistoryForward->setEnabled(m_session.canGoForward());
    PageBox->setText(m_session.byPairCode() ? m_session.pageNumber : QString::number(m_session.position));
    PageCountLabel->setText(QString::number(m_session.pageCount()));
    HideDissolvedButton->setChecked(m_session.hidesDissolved());
    HideDissolvedButton->setToolTip(m_session.hidesDissolved() ? QStringLiteral("インデックスの解散ペアを表示する")
                                                               : QStringLiteral("インデックスの解散ペアを表示しない"));
    const bool cage = m_session.byPairCode();
    PriorButton->setToolTip(cage ? QStringLiteral("ケージ作成順（前のケージ）")
                                 : QStringLiteral("ペアインデックス並び順（前のページ）"));
    NextButton->setToolTip(cage ? QStringLiteral("ケージ作成順（次のケージ）")
                                : QStringLiteral("ペアインデックス並び順（次のページ）"));
    PageBox->setToolTip(cage ? QStringLiteral("ページボックス（ペアコード右側数字を手入力）")
                             : QStringLiteral("ページボックス（ページ番号を手入力）"));
}

// Returns true only when a message was shown, so callers write "if (warn(...)) return" and an
// empty text means no refusal.
bool TPairForm::warn(const QString& text)
{
    if (text.isEmpty())
        return false;
    msg::showMessage(text, msg::Warning, msg::Ok, msg::DefOk);
    return true;
}

// An empty question counts as agreed, so callers pass the session's question unchecked.
bool TPairForm::confirm(const QString& question, int kind)
{
    return question.isEmpty() || msg::showMessage(question, kind, msg::Ok | msg::Cancel, msg::DefOk) == msg::ResultOk;
}

// Offers to register young typed into the child master before the page is left; the answer never
// stops the caller, since this always returns true.
bool TPairForm::askChildRegistration()
{
    if (!m_session.child.needsRegistration(m_main.openedClass()))
        return true;
    if (msg::showMessage(offspring::unregisteredLeaveQuestion(), msg::Confirmation, msg::Yes | msg::No, msg::DefYes) ==
        msg::ResultYes)
        ChildRegisterClick(false);
    return true;
}

// Returns true when the user chose to stay on a page typed into a blank one; false when nothing
// was typed or the user let the typing go, which discards it.
bool TPairForm::blankPageStops()
{
    if (!m_session.typedIntoBlankPage())
        return false;
    if (msg::showMessage(pairing::PairSession::blankPageQuestion(), msg::Confirmation, msg::Yes | msg::No,
                         msg::DefNo) != msg::ResultYes)
        return true;
    m_session.discardTyped();
    return false;
}

bool TPairForm::backupStops()
{
    return m_main.backupReminder();
}

int TPairForm::currentResultRow() const
{
    // Row 0 is the title row, so the result is at least 1.
    return qMax(1, ExtGrid1->row());
}

// --- navigation ---

void TPairForm::PriorClick()
{
    // Every page change below follows this order: take the input, let a blank page stop it, offer
    // the child registration, move, show, then report.
    takeInput();
    if (blankPageStops())
        return;
    askChildRegistration();
    const Outcome o = m_session.step(-1);
    showPage();
    showOutcome(o);
}

void TPairForm::NextClick()
{
    takeInput();
    if (blankPageStops())
        return;
    askChildRegistration();
    const Outcome o = m_session.step(+1);
    showPage();
    showOutcome(o);
}

void TPairForm::PageBoxEnter()
{
    takeInput();
    if (blankPageStops())
        return;
    askChildRegistration();
    // Text that is not a number gives 0, which goes to the session as the page asked for.
    const Outcome o = m_session.goToPage(PageBox->text().trimmed().toInt());
    showPage();
    showOutcome(o);
}

void TPairForm::HistoryClick(int delta)
{
    // Returns before touching the page when the history has no step that way.
    if (!(delta < 0 ? m_session.canGoBack() : m_session.canGoForward()))
        return;
    takeInput();
    if (blankPageStops())
        return;
    askChildRegistration();
    const Outcome o = m_session.moveInHistory(delta);
    showPage();
    showOutcome(o);
}

void TPairForm::IndexViewClick()
{
    // The page is saved before the index opens; a refused save leaves the window on its page.
    takeInput();
    if (blankPageStops())
        return;
    const Outcome saved = m_session.saveIfModified(false);
    showOutcome(saved);
    if (!saved.ok())
        return;
    TPairIndexForm* w = m_main.pairIndexForm();
    w->setCurrentPage(m_session.currentPairCode(), m_session.position);
    const bool chosen = w->exec() == QDialog::Accepted;
    if (chosen)
        askChildRegistration();
    // A chosen row opens that pair; a cancelled dialog still lets the session follow the index.
    const Outcome o = chosen ? m_session.chooseIndexRow(w->selectedRow()) : m_session.followIndex();
    showPage();
    showOutcome(o);
}

void TPairForm::ParentsPageClick(bool male)
{
    takeInput();
    // The session's refusal is checked before the blank-page question, so a refused command asks
    // nothing.
    if (warn(m_session.parentsPageRefusal(male)) || blankPageStops())
        return;
    askChildRegistration();
    const Outcome o = m_session.showParentsPage(male);
    showPage();
    showOutcome(o);
}

// The inbreeding check of the main window for the male and the female of this page; the page is saved
// first, since the check reads the pages from their files.
void TPairForm::NearCheckClick()
{
    takeInput();
    const pairing::PairPage& p = m_session.page;
    // Both codes must be filled; the first empty one is named by its caption and stops the check.
    for (const int slot : {pairing::SlotMaleCode, pairing::SlotFemaleCode}) {
        if (p.text(slot).isEmpty()) {
            msg::showMessage(p.caption(slot) + QStringLiteral("が空白です。チェックできません。"), msg::Warning,
                             msg::Ok, msg::DefOk);
            return;
        }
    }
    if (msg::showMessage(QStringLiteral("画面のペアが近親交配かどうかをチェックします。"), msg::Confirmation,
                         msg::Ok | msg::Cancel, msg::DefOk) != msg::ResultOk)
        return;
    const Outcome saved = m_session.saveIfModified(false);
    showOutcome(saved);
    if (!saved.ok())
        return;
    m_main.runInbreedingCheck(p.text(pairing::SlotMaleCode), p.text(pairing::SlotFemaleCode));
}

// Saves the page, sets the page order flag of the class, and moves the position so the same page
// stays shown in the new order.
void TPairForm::setPageSelectMode(QChar mode)
{
    takeInput();
    if (blankPageStops())
        return;
    const Outcome saved = m_session.saveIfModified(false);
    showOutcome(saved);
    if (!saved.ok())
        return;
    OpenClass& c = m_main.openedClass();
    // The page box keeps showing the same page in the new order.
    const QString code = m_session.currentPairCode();
    setFlag(c.min.minFlags, flag_pos::pageSelectMode, mode);
    // In cage order the position is the page number inside the pair code; in index order it is the
    // code's index row, at least 1. With no pair code the position is left as it was.
    if (!code.isEmpty())
        m_session.position =
            mode == u'1' ? pair_code::pageNumber(code) : qMax(1, m_main.pairIndex().rowOfPairCode(code));
    updateNavigation();
}

void TPairForm::HideDissolvedClick()
{
    m_session.setHideDissolved(!m_session.hidesDissolved());
    updateNavigation();
}

void TPairForm::PairCodeChangeClick()
{
    // The backup reminder can stop the change before the notice and before the box is unlocked.
    if (backupStops())
        return;
    msg::showMessage(pairing::PairSession::pairCodeChangeNotice(), msg::Warning, msg::Ok, msg::DefOk);
    QLineEdit* box = eblEdit[pairing::SlotPairCode - 1];
    box->setReadOnly(false);
    box->setFocus();
}

// A new pair through the registration form: the page it makes is shown.
void TPairForm::NewPairClick()
{
    takeInput();
    askChildRegistration();
    // Whatever the form does, afterNewPairForm and updateNavigation run at the end once the
    // session has been asked.
    const Outcome before = m_session.beforeNewPair();
    showOutcome(before);
    if (before.ok()) {
        TPairRegForm form(m_main, pairing::RegistrationMode::NewPairing, m_session.page.captions,
                          m_session.resultTitles(), this);
        // Text typed into a blank page goes to the form as its starting page.
        if (m_session.typedIntoBlankPage())
            form.registration().setTypedPage(m_session.page);
        if (pairChooser)
            form.setChooser(pairChooser);
        // When set, runPairRegistration runs the form instead of exec, and pairChooser is handed
        // to the form.
        if (runPairRegistration)
            runPairRegistration(form);
        else
            form.exec();
        // Only a created pair saves the master (when save1On is set), refreshes the main grid and
        // shows the new page.
        if (form.result().created) {
            if (m_main.save1On != 0)
                m_main.saveMasterAndColumns();
            m_main.showMasterInGrid();
            const Outcome shown = m_session.showNewPair(form.result());
            showPage();
            showOutcome(shown);
        }
    }
    m_session.afterNewPairForm();
    updateNavigation();
}

// --- saving and closing ---

void TPairForm::FileSaveClick()
{
    takeInput();
    // save(true) writes the page whether or not it was modified, unlike saveIfModified(false) used
    // before other commands.
    const Outcome o = m_session.save(true);
    showOutcome(o);
    updateNavigation();
}

// Any step can keep the window open by ignoring the event: a blank page kept, a No to the close
// question (No is the default), or a failed save. Only then is the master saved, when save1On is
// set, and the window's rectangle stored with the session's closing settings.
void TPairForm::closeEvent(QCloseEvent* event)
{
    takeInput();
    if (blankPageStops()) {
        event->ignore();
        return;
    }
    if (const QString q = m_session.closeQuestion();
        !q.isEmpty() && msg::showMessage(q, msg::Confirmation, msg::Yes | msg::No, msg::DefNo) != msg::ResultYes) {
        event->ignore();
        return;
    }
    const Outcome o = m_session.closeSave();
    for (const QString& m : o.messages)
        msg::showMessage(m, msg::Warning, msg::Ok, msg::DefOk);
    if (!o.ok()) {
        event->ignore();
        return;
    }
    if (m_main.save1On != 0)
        m_main.saveMasterAndColumns();
    const QRect g = geometry();
    // A maximized window is stored at 0, 0 with its size less 10 and 20, for example 1920 by 1000
    // becomes 1910 by 980.
    const Rect window =
        isMaximized() ? Rect{0, 0, g.width() - 10, g.height() - 20} : Rect{g.left(), g.top(), g.width(), g.height()};
    for (const QString& e : m_session.storeClosingSettings(window))
        msg::showMessage(e, msg::Warning, msg::Ok, msg::DefOk);
    event->accept();
}

// --- the results table ---

void TPairForm::InsertRowClick()
{
    // Rows of the child master are not inserted from here; the refusal is shown instead.
    if (m_childActive && warn(pairing::PairSession::childMasterRefusal()))
        return;
    if (backupStops())
        return;
    takeInput();
    const Outcome o = m_session.insertResultRow(currentResultRow());
    showPage();
    showOutcome(o);
}

void TPairForm::DeleteRowClick()
{
    if (backupStops())
        return;
    // In the child master the row is copied to the clipboard, then deleted from the session and
    // the master; the main window's row count is recomputed.
    if (m_childActive) {
        // The young goes from the master too.
        OpenClass& cls = m_main.openedClass();
        const int row = ChildGrid->row();
        if (row >= 1 && row < m_session.child.table.rows())
            QApplication::clipboard()->setText(
                master_editing::copyText(m_session.child.table, QRect(1, row, m_session.child.table.columns() - 1, 1)));
        const QString done = m_session.deleteChildRow(row);
        m_main.maxMline = countMaxMline(cls.master, cls.positions.wcod());
        // At least one row below the title stays, so the grid always has a row to type in.
        if (m_session.child.table.rows() < 2)
            m_session.child.appendRow();
        ChildGrid->setTable(&m_session.child.table);
        m_main.showMasterInGrid();
        showChildState();
        if (!done.isEmpty())
            msg::showMessage(done, msg::Information, msg::Ok, msg::DefOk);
        return;
    }
    takeInput();
    const int row = currentResultRow();
    // The row is copied only when the table has more than one row besides the title and the cursor
    // is on a row.
    if (m_results.rows() > 2 && row < m_results.rows())
        QApplication::clipboard()->setText(
            master_editing::copyText(m_results, QRect(1, row, m_results.columns() - 1, 1)));
    const Outcome o = m_session.deleteResultRow(row);
    showPage();
    showOutcome(o);
}

// Column insertion and deletion: not while the memory list follows the columns, not in the child master,
// and after the backup reminder.
bool TPairForm::columnCommandStops()
{
    // No message here: the menu commands are disabled while the memory boxes are on.
    if (m_session.useMemoryBoxes)
        return true;
    if (m_childActive && warn(pairing::PairSession::childMasterRefusal()))
        return true;
    return backupStops();
}

void TPairForm::InsertColClick()
{
    takeInput();
    if (columnCommandStops() || blankPageStops())
        return;
    if (warn(m_session.askInsertColumn().refusal))
        return;
    takeInput();
    const Outcome o = m_session.insertColumn(ExtGrid1->col());
    showPage();
    showOutcome(o);
}

void TPairForm::DeleteColClick()
{
    takeInput();
    if (columnCommandStops() || blankPageStops())
        return;
    // The session either refuses or asks; an empty question goes through confirm as agreed.
    const pairing::Ask a = m_session.askDeleteColumn(ExtGrid1->col(), true);
    if (warn(a.refusal))
        return;
    if (!confirm(a.question, msg::Confirmation))
        return;
    takeInput();
    const Outcome o = m_session.deleteColumn(ExtGrid1->col());
    showPage();
    showOutcome(o);
}

void TPairForm::ResetTableClick()
{
    takeInput();
    const pairing::Ask a = m_session.askResetTable();
    if (warn(a.refusal))
        return;
    // The reset asks with a warning, not a confirmation, after the backup reminder.
    if (backupStops() || !confirm(a.question, msg::Warning))
        return;
    const Outcome o = m_session.resetTable();
    showPage();
    showOutcome(o);
}

void TPairForm::EraLetterClick()
{
    const pairing::Ask a = m_session.askEraLetter();
    // No question from the session means there is nothing to add, and the command ends silently.
    if (a.question.isEmpty() || !confirm(a.question, msg::Confirmation) || backupStops())
        return;
    takeInput();
    const Outcome o = m_session.addEraLetter();
    showPage();
    showOutcome(o);
}

void TPairForm::MemoryBoxAddClick()
{
    const int column = ExtGrid1->col();
    const QString value = m_results.cell(ExtGrid1->row(), column);
    const pairing::Ask a = m_session.askMemoryBox(column, value);
    if (warn(a.refusal))
        return;
    if (a.question.isEmpty() || !confirm(a.question, msg::Confirmation))
        return;
    if (const QString e = m_session.registerMemoryBox(column, value); !e.isEmpty())
        msg::showMessage(e, msg::Warning, msg::Ok, msg::DefOk);
    // Setting -1 makes showMemoryList fill the list again, so the new entry appears.
    m_memoryCol = -1; // the list reads its file again
    showMemoryList();
}

// --- the young of a brood ---

void TPairForm::DirectRegisterClick()
{
    // Registers the young of the current brood straight into the master: the plan's prompts are
    // shown in order, a prompt that is no question stops with a warning, and each question must be
    // confirmed.
    takeInput();
    m_session.forgetUndo(true);
    offspring::PageRef ref = m_session.pageRef();
    const offspring::BroodPlan plan =
        offspring::planBroodRegistration(ref, currentResultRow(), {m_session.sameClass(), false});
    for (const offspring::Prompt& p : plan.prompts) {
        if (!p.question) {
            msg::showMessage(p.text, msg::Warning, msg::Ok, msg::DefOk);
            return;
        }
        if (!confirm(p.text, msg::Confirmation))
            return;
    }
    // The child master's young not registered yet hold their codes: no new young takes one.
    const offspring::Registration r =
        offspring::registerBrood(ref, plan, offspring::pendingSerials(m_session.child, ref.cls));
    // The master's row count comes from the registration, and a page change made by it marks the
    // page modified.
    m_main.maxMline = r.maxMline;
    if (r.pageModified)
        m_session.pageModified = true;
    m_main.showMasterInGrid();
    showPage();
    if (!r.message.isEmpty())
        msg::showMessage(r.message, msg::Information, msg::Ok, msg::DefOk);
}

void TPairForm::showChildState()
{
    // The registration button exists only after buildPanel; the call in buildPanel runs after the
    // buttons are made.
    if (ChildRegisterButton)
        ChildRegisterButton->setEnabled(m_session.child.modified);
}

bool TPairForm::childKeyDown(QKeyEvent* event)
{
    const int key = event->key();
    // Esc, bare modifier keys and Ctrl or Alt combinations go back to the grid and to eventFilter,
    // which closes on Esc.
    if (key == Qt::Key_Escape || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
        key == Qt::Key_Meta || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    offspring::ChildMaster& child = m_session.child;
    const int row = ChildGrid->row();
    const int col = ChildGrid->col();
    // Row 0 is the title row, and rows from kMaxMasterRows on are left to the grid.
    if (row < 1 || row >= kMaxMasterRows)
        return false;
    takeInput();
    offspring::PageRef ref = m_session.pageRef();
    const int brood = currentResultRow();
    // Without a birth date for the brood, every remaining key is swallowed after the warning, so
    // nothing can be typed into the child master.
    if (warn(offspring::missingBirthDateForEdit(ref, brood)))
        return true;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    // Only Enter and the arrow keys go on; any other key reaches the grid unchanged.
    if (!enter && !arrow)
        return false;

    OpenClass& cls = ref.cls;
    // The sibling code and the date completion run before the cursor moves, so the cell left holds
    // the completed values.
    offspring::fillSiblingCode(child, cls, brood, row);
    dates::DateEntry entry = m_session.dateEntry();
    entry.key = enter                 ? dates::DateKey::Enter
                : key == Qt::Key_Up   ? dates::DateKey::Up
                : key == Qt::Key_Down ? dates::DateKey::Down
                : key == Qt::Key_Left ? dates::DateKey::Left
                                      : dates::DateKey::Right;
    const dates::DateCompletion done = offspring::completeDate(child, cls, row, col, entry);
    if (!done.message.isEmpty())
        msg::showMessage(done.message, msg::Information, msg::Ok, msg::DefOk);

    // Adds a row when the cursor is on the last row; false when the child table takes no more
    // rows. After appending, the grid is given the table again and the cursor is put back on its
    // cell.
    const auto addRowBelow = [&] {
        if (row < child.table.rows() - 1)
            return true;
        if (!child.appendRow())
            return false;
        ChildGrid->setTable(&child.table);
        ChildGrid->setCurrentCell(col, row);
        return true;
    };
    if (arrow) {
        // With continuous copy, Down copies the cell into the row below, adding that row when
        // needed, before the grid moves onto it.
        if (key == Qt::Key_Down && addRowBelow() && m_session.continuousCopy) {
            child.table.setCell(row + 1, col, child.table.cell(row, col));
            child.modified = true;
        }
        ChildGrid->viewport()->update();
        showChildState();
        return false; // the grid moves the current cell
    }

    // Enter in a filled breed cell enters the breed; a message from it keeps the cursor in place,
    // and a request to close closes the window.
    if (col == cls.positions.whin() && !child.table.cell(row, col).isEmpty()) {
        const offspring::BreedEnter made = offspring::enterBreed(child, ref, brood, row);
        ChildGrid->viewport()->update();
        showChildState();
        if (!made.message.isEmpty())
            msg::showMessage(made.message, msg::Warning, msg::Ok, msg::DefOk);
        if (made.closeWindow) {
            close();
            return true;
        }
        if (!made.message.isEmpty())
            return true;
    }
    // Right past the last column goes to column 1 of the next row; Down adds a row below the last
    // when needed.
    switch (m_session.enterMode) {
    case pairing::EnterMode::Right:
        if (col < child.table.columns() - 1)
            ChildGrid->setCurrentCell(col + 1, row);
        else if (addRowBelow())
            ChildGrid->setCurrentCell(1, row + 1);
        break;
    case pairing::EnterMode::Down:
        if (addRowBelow())
            ChildGrid->setCurrentCell(col, row + 1);
        break;
    case pairing::EnterMode::Stay:
        break;
    }
    ChildGrid->viewport()->update();
    showChildState();
    return true;
}

// Enter in the results table (after the pair-name check of the event filter) moves as the Enter mode says:
// right past the last column goes to column 1 of the next row, and a row is added below the last when needed.
bool TPairForm::resultKeyDown(QKeyEvent* event)
{
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const int row = ExtGrid1->row();
    const int col = ExtGrid1->col();
    // A new row is appended in the session's page, then the grid's copy is rebuilt from it; the
    // input is taken first so the copy loses nothing typed.
    auto addRowBelow = [this, row] {
        if (row < m_results.rows() - 1)
            return true;
        takeInput();
        if (!m_session.appendResultRow())
            return false;
        m_results.reset(m_session.page.results, m_results.columns());
        markModified();
        return true;
    };
    switch (m_session.enterMode) {
    case pairing::EnterMode::Right:
        if (col < m_results.columns() - 1)
            ExtGrid1->setCurrentCell(col + 1, row);
        else if (addRowBelow())
            ExtGrid1->setCurrentCell(1, row + 1);
        break;
    case pairing::EnterMode::Down:
        if (addRowBelow())
            ExtGrid1->setCurrentCell(col, row + 1);
        break;
    case pairing::EnterMode::Stay:
        break;
    }
    return true;
}

void TPairForm::ChildShowClick(bool all)
{
    takeInput();
    m_session.forgetUndo(false);
    offspring::PageRef ref = m_session.pageRef();
    // all shows the young of the whole pair, otherwise those of the current brood; rows hidden in
    // the main window stay hidden here.
    const offspring::ShowResult r =
        offspring::showChildMaster(m_session.child, ref, currentResultRow(),
                                   all ? offspring::View::Pair : offspring::View::Brood, hiddenMasterRows());
    ChildGrid->setTable(&m_session.child.table);
    showChildState();
    // A refusal and a note are both shown, each only when non-empty.
    for (const QString& m : {r.refusal, r.note})
        if (!m.isEmpty())
            msg::showMessage(m, msg::Warning, msg::Ok, msg::DefOk);
}

// The master rows the main window hides ("特定行を表示しない"), ascending.
QList<int> TPairForm::hiddenMasterRows() const
{
    QList<int> rows;
    if (!m_main.specificRowsHidden())
        return rows;
    // Master row r sits at grid row r - 1 of the main window, so master row 3 is hidden when grid
    // row 2 is.
    for (int r = 1; r < m_main.master.rows(); ++r)
        if (m_main.ExtGrid1->isRowHidden(r - 1))
            rows.append(r);
    return rows;
}

// The hiding of the master's specific rows, shared with the main window.
void TPairForm::HideRowsClick()
{
    m_main.ShowLineExClick();
    const bool hidden = m_main.specificRowsHidden();
    HideRows->setChecked(hidden);
    HideRows->setToolTip(hidden ? QStringLiteral("個体マスターの特定行を表示する")
                                : QStringLiteral("個体マスターの特定行を表示しない"));
}

// A double-click on a title of the results table: the column's new title goes to the page and, when the
// page is saved with its layout, to every page of the mid class.
void TPairForm::EditResultTitle(int column)
{
    // Column 0 has no editable title.
    if (column < 1 || column >= m_session.layout.columns.size())
        return;
    ExtGrid1->editTitle(column, m_session.layout.columns[column].title, [this, column](const QString& typed) {
        const QString text = typed.trimmed();
        // The bound is checked again when the edit ends, and an empty or unchanged title changes
        // nothing.
        if (text.isEmpty() || column >= m_session.layout.columns.size() ||
            text == m_session.layout.columns[column].title)
            return;
        m_session.layout.columns[column].title = text;
        // Row 0 of the results table holds the titles.
        m_results.setCell(0, column, text);
        markModified();
    });
}

// "リストから削除": the entry the drop-down box shows leaves its list; the page keeps its text.
void TPairForm::RemoveListEntry(QComboBox* box)
{
    QStringList& entries = box == EblComboBox1 ? m_session.cageKinds : m_session.cageSizes;
    const QString text = box->currentText();
    // Text not in the list leaves the list as it is.
    if (!entries.contains(text))
        return;
    entries.removeAll(text);
    // Signals are blocked so that rebuilding the box does not mark the page modified.
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(entries);
    box->setEditText(text);
}

void TPairForm::ChildClearClick()
{
    // Clearing drops the child master's undo, then rebuilds the table for the opened class.
    m_session.forgetUndo(false);
    m_session.child.clear(m_main.openedClass());
    ChildGrid->setTable(&m_session.child.table);
    showChildState();
}

void TPairForm::ChildRegisterClick(bool fromCommand)
{
    takeInput();
    m_session.forgetUndo(true);
    offspring::PageRef ref = m_session.pageRef();
    // Registration needs the brood's birth date; without it the warning stops the command.
    if (warn(offspring::missingBirthDateForEdit(ref, currentResultRow())))
        return;
    const offspring::Registration r =
        offspring::registerChildMaster(m_session.child, ref, currentResultRow(), fromCommand);
    m_main.maxMline = r.maxMline;
    if (r.pageModified)
        m_session.pageModified = true;
    m_main.showMasterInGrid();
    showPage();
    showChildState();
    if (!r.message.isEmpty())
        msg::showMessage(r.message, msg::Information, msg::Ok, msg::DefOk);
}

bool TPairForm::eventFilter(QObject* watched, QEvent* event)
{
    // m_childActive is true only after ChildGrid took the focus; focus into any other watched
    // widget clears it, and the clipboard, undo and row commands act on the table it names.
    if (event->type() == QEvent::FocusIn)
        m_childActive = watched == ChildGrid;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            // Esc in a table closes at once; in a page box on the timer's next tick, after the box is done
            // with the key.
            if (watched == ExtGrid1 || watched == ChildGrid)
                close();
            else
                Timer1->start();
            return true;
        }
        if (watched == ExtGrid1 && !(key->modifiers() & Qt::ControlModifier)) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                takeInput();
                // The session can refuse Enter in the results table; otherwise the key goes on to
                // the grid and resultKeyDown.
                if (warn(m_session.resultEnterRefusal()))
                    return true;
            } else if (key->key() == Qt::Key_Down && ExtGrid1->row() == m_results.rows() - 1) {
                const int row = ExtGrid1->row();
                takeInput();
                if (m_session.appendResultRow()) {
                    m_results.reset(m_session.page.results, m_results.columns());
                    if (m_session.continuousCopy)
                        m_results.setCell(row + 1, ExtGrid1->col(), m_results.cell(row, ExtGrid1->col()));
                    ExtGrid1->setCurrentCell(ExtGrid1->col(), m_results.rows() - 1);
                    markModified();
                }
                return true;
            } else if (key->key() == Qt::Key_Down && m_session.continuousCopy && ExtGrid1->row() >= 1) {
                const int row = ExtGrid1->row();
                m_results.setCell(row + 1, ExtGrid1->col(), m_results.cell(row, ExtGrid1->col()));
            }
        }
        // Ctrl+Down runs PriorClick and Ctrl+Up runs NextClick in the results table.
        if (watched == ExtGrid1 && (key->modifiers() & Qt::ControlModifier)) {
            if (key->key() == Qt::Key_Down) {
                PriorClick();
                return true;
            }
            if (key->key() == Qt::Key_Up) {
                NextClick();
                return true;
            }
        }
        if (auto* box = qobject_cast<QLineEdit*>(watched);
            box && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Enter in a date box completes the typed date; in an empty breed box it empties the code
            // box; Enter moves on.
            for (const int slot : {int(pairing::SlotFormed), int(pairing::SlotDissolved)})
                if (box == eblEdit[size_t(slot - 1)]) {
                    const dates::DateCompletion done = m_session.completeBoxDate(slot, box->text());
                    if (!done.message.isEmpty())
                        msg::showMessage(done.message, msg::Warning, msg::Ok, msg::DefOk);
                    if (done.outcome != dates::DateCompletion::Kept)
                        box->setText(done.text);
                }
            // Emptying a breed box and pressing Enter also empties the matching code box and marks
            // the page modified.
            for (const auto& [breed, code] : {std::pair{pairing::SlotMaleBreed, pairing::SlotMaleCode},
                                              std::pair{pairing::SlotFemaleBreed, pairing::SlotFemaleCode}})
                if (box == eblEdit[size_t(breed - 1)] && box->text().isEmpty() &&
                    !eblEdit[size_t(code - 1)]->text().isEmpty()) {
                    eblEdit[size_t(code - 1)]->clear();
                    markModified();
                }
            focusNextChild();
            return true;
        }
        if (auto* combo = qobject_cast<QComboBox*>(watched);
            combo && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Enter in a drop-down box moves its text to the front of the session's list, adding
            // it when new; duplicates are removed first, so each text appears once.
            QStringList& entries = combo == EblComboBox1 ? m_session.cageKinds : m_session.cageSizes;
            const QString text = combo->currentText();
            if (!text.isEmpty()) {
                entries.removeAll(text);
                entries.prepend(text);
                // The rebuild runs with signals blocked, so it does not mark the page modified.
                const QSignalBlocker block(combo);
                combo->clear();
                combo->addItems(entries);
                combo->setEditText(text);
            }
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- table editing: clipboard, undo, continuous copy ---

void TPairForm::showTables()
{
    // Refills both tables from the session with the cursors kept on their cells, each clamped
    // between row and column 1 and the last ones of its possibly smaller table.
    m_showing = true;
    const int col = ExtGrid1->col();
    const int row = ExtGrid1->row();
    m_results.reset(m_session.page.results, m_results.columns());
    ExtGrid1->setCurrentCell(qMax(1, qMin(col, m_results.columns() - 1)), qMax(1, qMin(row, m_results.rows() - 1)));
    const int childCol = ChildGrid->col();
    const int childRow = ChildGrid->row();
    ChildGrid->setTable(&m_session.child.table);
    ChildGrid->setCurrentCell(qMax(1, qMin(childCol, m_session.child.table.columns() - 1)),
                              qMax(1, qMin(childRow, m_session.child.table.rows() - 1)));
    m_showing = false;
    showChildState();
}

void TPairForm::CopyClick()
{
    TExtGrid* grid = m_childActive ? ChildGrid : ExtGrid1;
    const QRect sel = grid->gridSelection();
    const CellEditor& editor = grid->cellEditor();
    // A single cell with selected editor text copies just that text; any other selection copies
    // its cells.
    QApplication::clipboard()->setText(sel.width() == 1 && sel.height() == 1 && editor.hasSelection()
                                           ? editor.mSelectStr()
                                           : master_editing::copyText(*grid->table(), sel));
}

void TPairForm::CutClick()
{
    TExtGrid* grid = m_childActive ? ChildGrid : ExtGrid1;
    const QRect sel = grid->gridSelection();
    // A selection starting on the title row cuts nothing.
    if (sel.top() < 1)
        return;
    takeInput();
    CopyClick();
    // Cutting part of one cell keeps the rows for undo, then clears the selected text in the
    // editor; only the child master is marked modified here.
    if (sel.width() == 1 && sel.height() == 1 && grid->cellEditor().hasSelection()) {
        // A piece of one cell: the rows are kept as they were, then the piece goes.
        if (m_childActive)
            m_session.childUndo.keep(m_session.child.table.allRows(), sel.top());
        else
            m_session.resultUndo.keep(m_session.page.results, sel.top());
        grid->Clear();
        if (m_childActive)
            m_session.child.modified = true;
        showChildState();
        return;
    }
    // Whole cells are cut by the session; the tables are shown again afterwards.
    m_session.cutCells(m_childActive, sel);
    showTables();
}

void TPairForm::PasteClick()
{
    const QString text = QApplication::clipboard()->text();
    // An empty clipboard pastes nothing.
    if (text.isEmpty())
        return;
    TExtGrid* grid = m_childActive ? ChildGrid : ExtGrid1;
    takeInput();
    // Pasting starts at the current cell, at least row 1 and column 1; a refusal from the session
    // shows and leaves the tables as they are.
    if (warn(m_session.paste(m_childActive, qMax(1, grid->row()), qMax(1, grid->col()), text)))
        return;
    showTables();
}

void TPairForm::UndoClick()
{
    takeInput();
    // The undo acts on the table that last had the focus.
    const Outcome o = m_session.undoTable(m_childActive);
    showTables();
    showOutcome(o);
}

void TPairForm::ContCopyClick()
{
    // The command toggles: when continuous copy is on, it is cancelled.
    if (m_session.continuousCopy) {
        CancelCopyClick();
        return;
    }
    m_session.continuousCopy = true;
    StatusPanel->setText(QStringLiteral("現在のセルを下方へ連続複写します。↓キーを押して下さい。　中止：[F12]"));
}

void TPairForm::CancelCopyClick()
{
    m_session.continuousCopy = false;
    StatusPanel->clear();
}

// --- the memory box of a results column ---

void TPairForm::setMemoryBoxUse(bool on)
{
    // While the memory boxes are on, column insertion and deletion are disabled, since the list
    // stands over a column; m_memoryCol -1 makes the list fill again.
    m_session.useMemoryBoxes = on;
    MemoryBoxUse->setChecked(on);
    // The list stands over a column: the columns stay where they are meanwhile.
    InsertCol->setEnabled(!on);
    DeleteCol->setEnabled(!on);
    m_memoryCol = -1;
    showMemoryList();
}

void TPairForm::showMemoryList()
{
    const int col = ExtGrid1->col();
    const int row = ExtGrid1->row();
    // The list shows only when the boxes are on, the column has a memory box and the cursor is
    // below the title row; otherwise it hides and is unbound.
    if (!m_session.useMemoryBoxes || !m_session.hasMemoryBox(col) || row < 1) {
        MemoryList->hide();
        m_memoryCol = -1;
        return;
    }
    const QSignalBlocker block(MemoryList);
    // The entries are read only when the column changes.
    if (col != m_memoryCol) {
        MemoryList->clear();
        MemoryList->addItems(m_session.memoryBoxEntries(col));
        m_memoryCol = col;
    }
    // findText gives -1 when the cell's value is not in the list, which leaves no entry selected.
    MemoryList->setCurrentIndex(MemoryList->findText(m_results.cell(row, col), Qt::MatchExactly));
    const QRect cell = ExtGrid1->cellRect(col, row).translated(-ExtGrid1->viewport()->geometry().topLeft());
    // The list lies just below the cell, at least 120 pixels wide and 4 pixels taller than the
    // cell.
    MemoryList->setGeometry(cell.left(), cell.bottom() + 1, qMax(cell.width(), 120), cell.height() + 4);
    MemoryList->show();
}

// --- layout and class ---

int TPairForm::boxHeight() const
{
    // The font's line height plus 2 pixels for メイリオ and 5 otherwise: a height of 18 gives 20 or
    // 23.
    return fontMetrics().height() + (font().family() == QStringLiteral("メイリオ") ? 2 : 5);
}

void TPairForm::FitFontHeightClick()
{
    if (!confirm(QStringLiteral("ラベルと入力ボックスをフォント高さに合わせます。"), msg::Confirmation))
        return;
    // The session resizes the boxes of the layout, and placeControls applies the new sizes.
    m_session.fitBoxHeights(boxHeight());
    placeControls();
}

// Another small class: this window closes (saving its page and the master), the main window opens the
// class, and this window opens again on it. A refused save leaves both windows on the class they show.
void TPairForm::SmallClassChosen(int index)
{
    QComboBox* classes = m_main.TitleComboBox;
    const int previous = classes->currentIndex();
    // An invalid index or the class already open changes nothing.
    if (index < 0 || index >= classes->count() || index == previous)
        return;
    {
        // The main window's box is set with its signals blocked, and openClass is told the
        // previous index.
        const QSignalBlocker block(classes);
        classes->setCurrentIndex(index);
    }
    TForm1* main = &m_main;
    if (main->openClass(TForm1::ClassBox::Small, previous))
        main->rememberClassBoxes();
    // Still visible means this window was not closed, for example on a refused save, so the box
    // shows again whatever class the main window now has.
    if (isVisible()) {
        const QSignalBlocker block(SmallClassBox);
        SmallClassBox->setCurrentIndex(classes->currentIndex());
        return;
    }
    // The main window deletes this window when it opens the pairing window again: after this call returns.
    QTimer::singleShot(0, main, [main] { main->PairingClick(); });
}
