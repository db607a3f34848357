/*
 * Runs the first-run class setup as a modal dialog whose widgets only mirror a
 * first_run_setup::Choice; every pick or new name goes to that model and fillLists() then redraws
 * the big-class radios and both lists from it. "④摘要" locks all choices, calls
 * first_run_setup::apply and only then enables "OK". Until OK is pressed, Esc and the close box
 * are refused with a message. A 10 ms timer keeps the hint box in step with the control under the
 * pointer until apply. On a data root that was set up before, an event filter closes the dialog at
 * the first mouse movement over it.
 */
#include "ui/setup/install_dlg.h"

#include "model/core/message.h"
#include "model/master/class_tree.h"
#include "model/master/open_class.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Set only through setExecHook; when set, run() hands the built dialog to it instead of calling
// exec().
std::function<int(TInstallDlg&)> g_execHook;

constexpr int kHelpContext = 10132;

const QString kDefaultHint = QStringLiteral("大分類、中分類、小分類が決まったなら「摘要」ボタンを押して下さい。");

} // namespace

TInstSubDlg::TInstSubDlg(const QString& label, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InstSubDlg"));
    setWindowTitle(QStringLiteral("ダイアログ"));
    Label1 = new QLabel(label, this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAttribute(Qt::WA_InputMethodEnabled, true);
    Edit1->setMinimumWidth(240);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject); // Esc as well
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addLayout(buttons);
}

TInstallDlg::TInstallDlg(OpenClass& cls, const QString& systemDir, QWidget* parent)
    : QDialog(parent), m_class(cls), m_systemDir(systemDir)
{
    setObjectName(QStringLiteral("InstallDlg"));
    setWindowTitle(QStringLiteral("コルベナ(KV)の初期設定"));
    if (parent)
        setFont(parent->font());
    setMouseTracking(true);

    auto* bigBox = new QGroupBox(QStringLiteral("①大分類の設定"), this);
    bigBox->setObjectName(QStringLiteral("BigClassBox"));
    BigClassGroup = new QButtonGroup(this);
    auto* bigLayout = new QVBoxLayout(bigBox);
    // The button id is the big-class index, so idClicked passes the index straight to chooseBig.
    for (int i = 0; i < int(bigClasses().size()); ++i) {
        auto* b = new QRadioButton(bigClasses()[size_t(i)].name, bigBox);
        b->setObjectName(QStringLiteral("BigClass%1").arg(i));
        BigClassGroup->addButton(b, i);
        bigLayout->addWidget(b);
        bigButtons.append(b);
    }
    connect(BigClassGroup, &QButtonGroup::idClicked, this, &TInstallDlg::chooseBig);

    auto makeList = [this](const char* name) {
        auto* list = new QListWidget(this);
        list->setObjectName(QString::fromLatin1(name));
        list->setMinimumSize(180, 220);
        return list;
    };
    MidList = makeList("MidList");
    SmallList = makeList("SmallList");
    connect(MidList, &QListWidget::currentRowChanged, this, &TInstallDlg::chooseMid);
    connect(SmallList, &QListWidget::currentRowChanged, this, &TInstallDlg::chooseSmall);
    MidCreate = new QPushButton(QStringLiteral("作成"), this);
    MidCreate->setObjectName(QStringLiteral("MidCreate"));
    MidCreate->setToolTip(QStringLiteral("好みの中分類を作ります。"));
    SmallCreate = new QPushButton(QStringLiteral("作成"), this);
    SmallCreate->setObjectName(QStringLiteral("SmallCreate"));
    SmallCreate->setToolTip(QStringLiteral("好みの小分類を作ります。"));
    connect(MidCreate, &QPushButton::clicked, this, &TInstallDlg::MidCreateClick);
    connect(SmallCreate, &QPushButton::clicked, this, &TInstallDlg::SmallCreateClick);

    ApplyBtn = new QPushButton(QStringLiteral("④摘要"), this);
    ApplyBtn->setObjectName(QStringLiteral("ApplyBtn"));
    connect(ApplyBtn, &QPushButton::clicked, this, &TInstallDlg::ApplyBtnClick);

    auto* sampleBox = new QGroupBox(QStringLiteral("▼ジュウシマツのサンプル"), this);
    InstallCheck = new QCheckBox(QStringLiteral("インストールする"), sampleBox);
    InstallCheck->setObjectName(QStringLiteral("InstallCheck"));
    InstallCheck->setEnabled(false); // checked by "④摘要"
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(InstallCheck);

    HintMemo = new QPlainTextEdit(this);
    HintMemo->setObjectName(QStringLiteral("HintMemo"));
    HintMemo->setReadOnly(true);
    // Four line heights plus padding leaves room for the three-line hints without a scroll bar.
    HintMemo->setFixedHeight(HintMemo->fontMetrics().lineSpacing() * 4 + 12); // the longest hint has three lines
    HintMemo->setPlainText(kDefaultHint);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setEnabled(false);
    connect(OKBtn, &QPushButton::clicked, this, &TInstallDlg::OKBtnClick);
    HelpBtn = new QPushButton(QStringLiteral("ヘルプ(&H)"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    connect(HelpBtn, &QPushButton::clicked, this, &TInstallDlg::HelpBtnClick);

    auto* midColumn = new QVBoxLayout;
    auto* midHead = new QHBoxLayout;
    midHead->addWidget(new QLabel(QStringLiteral("②中分類"), this));
    midHead->addStretch();
    midHead->addWidget(MidCreate);
    midColumn->addLayout(midHead);
    midColumn->addWidget(MidList);
    auto* smallColumn = new QVBoxLayout;
    auto* smallHead = new QHBoxLayout;
    smallHead->addWidget(new QLabel(QStringLiteral("③小分類"), this));
    smallHead->addStretch();
    smallHead->addWidget(SmallCreate);
    smallColumn->addLayout(smallHead);
    smallColumn->addWidget(SmallList);
    auto* right = new QVBoxLayout;
    right->addWidget(ApplyBtn);
    right->addWidget(sampleBox);
    right->addStretch();
    right->addWidget(OKBtn);
    right->addWidget(HelpBtn);
    auto* top = new QHBoxLayout;
    top->addWidget(bigBox);
    top->addLayout(midColumn);
    top->addLayout(smallColumn);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(HintMemo);

    // The default asker shows the name dialog modally; Cancel or Esc gives no value, OK gives the
    // typed text, possibly empty.
    askName = [this](const QString& label) -> std::optional<QString> {
        TInstSubDlg dlg(label, this);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.Edit1->text();
    };

    // Polling rather than enter and leave events, so that a child such as a list's viewport still
    // maps to its list through hintFor.
    HintTimer = new QTimer(this);
    HintTimer->setInterval(10);
    connect(HintTimer, &QTimer::timeout, this, &TInstallDlg::showHintUnderPointer);
    HintTimer->start();

    // Opening: nothing chosen yet but the first big class.
    m_choice = first_run_setup::open(m_class.root);
    fillLists();
    // A data root set up before closes the dialog at the first movement over its background.
    if (m_choice.alreadySetUp)
        installEventFilter(this);
}

TInstallDlg::~TInstallDlg()
{
    // Undoes the filter installed for a data root set up before; harmless when none was installed.
    removeEventFilter(this);
}

int TInstallDlg::run(OpenClass& cls, const QString& systemDir, const std::function<void(int)>& openHelp,
                     QWidget* parent)
{
    // The dialog lives on the stack of this call, so the hook has to finish with it before
    // returning.
    TInstallDlg dlg(cls, systemDir, parent);
    dlg.openHelp = openHelp;
    if (g_execHook)
        return g_execHook(dlg);
    return dlg.exec();
}

void TInstallDlg::setExecHook(std::function<int(TInstallDlg&)> hook)
{
    g_execHook = std::move(hook);
}

void TInstallDlg::fillLists()
{
    // Blocks currentRowChanged while the lists are refilled; otherwise clear() and setCurrentRow()
    // would call chooseMid and chooseSmall again and loop back into fillLists.
    const QSignalBlocker b1(MidList), b2(SmallList);
    // An index with no button (the model's -1, say) leaves the radios as they are.
    if (QAbstractButton* b = BigClassGroup->button(m_choice.bigIndex))
        b->setChecked(true);
    MidList->clear();
    MidList->addItems(m_choice.midClasses);
    MidList->setCurrentRow(m_choice.midSelected);
    SmallList->clear();
    SmallList->addItems(m_choice.smallClasses);
    SmallList->setCurrentRow(m_choice.smallSelected);
}

void TInstallDlg::chooseBig(int index)
{
    // Changing the big class changes the middle and small lists, so both are rebuilt from the
    // model.
    m_choice.chooseBig(index);
    fillLists();
}

void TInstallDlg::chooseMid(int index)
{
    m_choice.chooseMid(index);
    fillLists();
}

void TInstallDlg::chooseSmall(int index)
{
    // Row -1 from an empty or cleared list, or any index outside the small classes, becomes -1;
    // only the selection changes, so no refill is needed.
    m_choice.smallSelected = index >= 0 && index < m_choice.smallClasses.size() ? index : -1;
}

void TInstallDlg::MidCreateClick()
{
    const auto name = askName(QStringLiteral("新規作成する中分類名"));
    // Cancel leaves the model and the lists untouched.
    if (!name)
        return;
    m_choice.addMid(*name);
    fillLists();
}

void TInstallDlg::SmallCreateClick()
{
    const auto name = askName(QStringLiteral("新規作成する小分類名"));
    if (!name)
        return;
    m_choice.addSmall(*name);
    fillLists();
}

void TInstallDlg::ApplyBtnClick()
{
    // On a data root set up before nothing is registered; the dialog is meant to close by itself
    // there.
    if (m_choice.alreadySetUp)
        return;
    // Every choice is locked before the model applies it; the disabled apply button also stops the
    // hint timer from replacing the text set here.
    ApplyBtn->setEnabled(false);
    for (QAbstractButton* b : BigClassGroup->buttons())
        b->setEnabled(false);
    MidList->setEnabled(false);
    SmallList->setEnabled(false);
    MidCreate->setEnabled(false);
    SmallCreate->setEnabled(false);
    HintMemo->setPlainText(QStringLiteral("サンプルがインストールされます。ＯＫボタンを押して下さい。"));
    InstallCheck->setChecked(true);
    // The model writes the classes and the sample; its messages are shown one by one before any
    // error.
    const first_run_setup::Result result = first_run_setup::apply(m_choice, m_class, m_systemDir);
    for (const QString& m : result.messages)
        msg::showMessage(m, msg::Information, msg::Ok, msg::DefOk);
    // On failure the check is cleared and the error replaces the hint, but "OK" is still enabled
    // below, so the user can always leave.
    if (!result.ok()) {
        // What was done stays done; the classes made so far open after "OK".
        msg::showMessage(result.error, msg::Warning, msg::Ok, msg::DefOk);
        InstallCheck->setChecked(false);
        HintMemo->setPlainText(result.error);
    }
    OKBtn->setEnabled(true);
}

void TInstallDlg::OKBtnClick()
{
    // Set before accept() so that the reject and close guards no longer hold the dialog open.
    m_mayClose = true;
    accept();
}

void TInstallDlg::HelpBtnClick()
{
    if (openHelp)
        openHelp(kHelpContext);
}

QString TInstallDlg::hintFor(const QWidget* control) const
{
    // Walks from the control up through its parents, so a list's viewport or a radio button inside
    // the group box gets the hint of its list or box.
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        if (w == MidCreate)
            return QStringLiteral("あなた好みの中分類を自由に作成できます。");
        if (w == SmallCreate)
            return QStringLiteral("あなた好みの小分類を自由に作成できます。");
        if (w->objectName() == QStringLiteral("BigClassBox"))
            return QStringLiteral("最初に大分類のどれかをクリックしして下さい。");
        if (w == MidList)
            return QStringLiteral("②中分類のどれかをクリックしして下さい。\r\n該当なしの場合は「作成」ボタンをクリックします。"
                                  "\r\n意味の判らない方は「摘要」ボタンを押して下さい。");
        if (w == SmallList)
            return QStringLiteral("③小分類のどれかをクリックしして下さい。\r\n該当なしの場合は「作成」ボタンをクリックします。"
                                  "\r\n意味の判らない方は「摘要」ボタンを押して下さい。");
        if (w == ApplyBtn)
            return QStringLiteral("分類を決定するボタンです。\r\nこのボタンを押すことでサンプルがインストール可能となります。"
                                  "\r\n分類はインストール後に変更できます。");
        if (w == InstallCheck)
            return QStringLiteral("チェックするとジュウシマツのサンプルがインストールされ、各種機能が即体験できます。"
                                  "\r\n「摘要」ボタンを押すと自動チェックされます。");
    }
    // The background; over any other control the text stays.
    return !control || control == this ? kDefaultHint : QString();
}

void TInstallDlg::showHintUnderPointer()
{
    // After apply the hint box keeps the apply or error text, and a hidden dialog has nothing
    // under the pointer.
    if (!ApplyBtn->isEnabled() || !isVisible())
        return;
    const QWidget* under = QApplication::widgetAt(QCursor::pos());
    // Widgets of other windows, the name dialog or a message box among them, count as nothing,
    // which shows the default hint.
    if (under && under->window() != this)
        under = nullptr;
    QString hint = hintFor(under);
    // The hints are written with CR-LF; the plain text box wants bare line feeds, and the
    // comparison below must match what it holds.
    hint.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // An empty hint keeps the current text; an equal one is not set again, so the box does not
    // flicker every 10 ms.
    if (!hint.isEmpty() && HintMemo->toPlainText() != hint)
        HintMemo->setPlainText(hint);
}

void TInstallDlg::reject()
{
    // Esc reaches here; it closes only once "OK" or the automatic close has set m_mayClose.
    if (m_mayClose) {
        QDialog::reject();
        return;
    }
    msg::showMessage(QStringLiteral("ＯＫボタンを押して下さい。"), msg::Information, msg::Ok, msg::DefOk);
}

void TInstallDlg::closeEvent(QCloseEvent* event)
{
    if (m_mayClose) {
        QDialog::closeEvent(event);
        return;
    }
    // The window's close box is refused in the same way as Esc.
    event->ignore();
    msg::showMessage(QStringLiteral("ＯＫボタンを押して下さい。"), msg::Information, msg::Ok, msg::DefOk);
}

bool TInstallDlg::eventFilter(QObject* watched, QEvent* event)
{
    // m_mayClose is set here so that the close is scheduled only once, however many movements
    // follow.
    if (m_choice.alreadySetUp && event->type() == QEvent::MouseMove && watched == this && !m_mayClose) {
        m_mayClose = true;
        // Queued rather than called inside the filter, so the dialog closes after the current
        // mouse event has been handled; done() bypasses reject().
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
    }
    return QDialog::eventFilter(watched, event);
}
