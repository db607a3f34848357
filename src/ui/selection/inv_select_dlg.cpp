/*
 * Implements the individual selection window: a read-only grid over a
 * selection::IndividualSelection copy of the master, opened from the main window. The constructor
 * builds a tool bar and a disabled class box that mirrors the main window's title combo. It also
 * builds the grid with the master's columns, coloured through the model. The caller runs prepare
 * before exec. prepare gathers the main window's hidden rows and loads the copy, and showCopy then
 * pushes the model's hidden rows, current and top rows and toggle states into the widgets. Sort,
 * restore and hide-row actions save the grid position into the model, let the model change, and
 * call showCopy again. OkClick asks the model to judge the current row and accepts with that row's
 * master row. done writes the geometry and position back.
 */
#include "ui/selection/inv_select_dlg.h"

#include "model/core/message.h"
#include "model/master/open_class.h"
#include "ui/master/main_window.h"
#include "ui/widgets/ext_grid.h"
#include "ui/widgets/master_columns.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

using selection::Decision;
using selection::IndividualSelection;

namespace {

// The first columns the window is wide enough for, and the margin beside them.
constexpr int kShownColumns = 7;
constexpr int kWidthMargin = 40;

// The tooltip names what the next click will do, so it flips with the state; reserveHint follows
// the same pattern.
QString hideRowsHint(bool hidden)
{
    return hidden ? QStringLiteral("特定行を表示する") : QStringLiteral("特定行を表示しない");
}

QString reserveHint(bool marked)
{
    return marked ? QStringLiteral("予約済みの色を消す") : QStringLiteral("予約済みに色を付ける");
}

} // namespace

TInvSelectDlg::TInvSelectDlg(TForm1& main, QWidget* parent)
    : QDialog(parent), m_main(main), m_selection(main.openedClass(), &main.pairIndex())
{
    setObjectName(QStringLiteral("InvSelectDlg"));
    setWindowTitle(selection::defaultCaption());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    // Creates a button, names it and adds it to the bar, so the bar keeps the order of the calls
    // below.
    auto button = [this, bar](QToolButton*& b, const char* name, const QString& text, const QString& hint) {
        b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        bar->addWidget(b);
    };
    button(OkButton, "OkButton", QStringLiteral("決定"), QStringLiteral("選択した個体を決定"));
    button(CancelButton, "CancelButton", QStringLiteral("キャンセル"), QStringLiteral("キャンセル"));
    button(UpSortButton, "UpSortButton", QStringLiteral("昇順"), QStringLiteral("昇順ソート"));
    button(DownSortButton, "DownSortButton", QStringLiteral("降順"), QStringLiteral("降順ソート"));
    button(RestoreButton, "RestoreButton", QStringLiteral("元に戻す"), QStringLiteral("元に戻す"));
    button(SearchButton, "SearchButton", QStringLiteral("検索"), QStringLiteral("検索ダイアログ"));
    button(FindButton, "FindButton", QStringLiteral("文字検索"), QStringLiteral("文字検索"));
    button(PictureButton, "PictureButton", QStringLiteral("画像"), QStringLiteral("画像を表示"));
    button(HideRowsButton, "HideRowsButton", QStringLiteral("特定行"), hideRowsHint(false));
    button(ReserveButton, "ReserveButton", QStringLiteral("予約"), reserveHint(false));
    // Checkable, so updateButtons can show the model's hiding and reservation states.
    HideRowsButton->setCheckable(true);
    ReserveButton->setCheckable(true);
    ClassBox = new QComboBox(this);
    ClassBox->setObjectName(QStringLiteral("ClassBox"));
    // Copies the main window's class titles and current index when that combo exists. The box is
    // for display only, since it is disabled below.
    if (main.TitleComboBox) {
        for (int i = 0; i < main.TitleComboBox->count(); ++i)
            ClassBox->addItem(main.TitleComboBox->itemText(i));
        ClassBox->setCurrentIndex(main.TitleComboBox->currentIndex());
    }
    ClassBox->setEnabled(false);
    bar->addWidget(ClassBox);
    bar->addStretch();
    layout->addLayout(bar);

    connect(OkButton, &QToolButton::clicked, this, &TInvSelectDlg::OkClick);
    connect(CancelButton, &QToolButton::clicked, this, &QDialog::reject);
    connect(UpSortButton, &QToolButton::clicked, this, [this] { SortClick(false); });
    connect(DownSortButton, &QToolButton::clicked, this, [this] { SortClick(true); });
    connect(RestoreButton, &QToolButton::clicked, this, &TInvSelectDlg::RestoreClick);
    connect(HideRowsButton, &QToolButton::clicked, this, &TInvSelectDlg::HideRowsClick);
    connect(ReserveButton, &QToolButton::clicked, this, &TInvSelectDlg::ReserveClick);
    // The search dialog, find and replace and the picture viewer are windows still to come.
    for (QToolButton* b : {SearchButton, FindButton, PictureButton})
        b->setEnabled(false);

    ExtGrid1 = new TExtGrid(this);
    ExtGrid1->setObjectName(QStringLiteral("ExtGrid1"));
    // The grid shows the model's table directly. Sorting and hiding change the model, and showCopy
    // then refreshes the grid.
    ExtGrid1->setTable(&m_selection.table);
    ExtGrid1->setReadOnly(true);
    // Font, column widths and number formats as the master shows them.
    showMasterColumns(*ExtGrid1, *main.ExtGrid1);
    const OpenClass& cls = main.openedClass();
    // The class's row height is scaled from 96 dpi and rounded to the nearest pixel, never below
    // 8. For example, height 18 at 144 dpi gives 18 × 1.5 + 0.5 = 27.5, which becomes 27.
    ExtGrid1->setDefaultRowHeight(qMax(8, int(cls.pet.rowHeight * main.screenDpi() / 96.0 + 0.5)));
    ExtGrid1->OnDrawCell = [this](int col, int row, QColor& background, QColor& text) {
        m_selection.cellColours(col, row, background, text);
    };
    // Row 0 returns false, so the grid handles the double-click itself. Any data-row double-click
    // is reported as handled, including one on the picture column, which chooses nothing.
    ExtGrid1->OnDblClick = [this](QMouseEvent*, int col, int row) {
        if (row < 1)
            return false;
        // A double-click on a picture cell is for the picture viewer, not a choice.
        if (col < 1 || col != m_main.openedClass().positions.wimg())
            OkClick();
        return true;
    };
    // Return and Enter choose the current row and Escape cancels. Other keys return false, so the
    // grid keeps its normal handling.
    ExtGrid1->OnKeyDown = [this](QKeyEvent* event) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            OkClick();
            return true;
        }
        if (event->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        return false;
    };
    // Mouse tracking lets MouseMove reach eventFilter without a pressed button; eventFilter uses
    // this to close the window once closeAtOnce is set.
    ExtGrid1->viewport()->setMouseTracking(true);
    ExtGrid1->viewport()->installEventFilter(this);
    layout->addWidget(ExtGrid1, 1);

    GridPopup = new QMenu(this);
    GridPopup->setObjectName(QStringLiteral("GridPopup"));
    // Both popup entries are created disabled and kept in laterCommands.
    for (const QString& caption : {QStringLiteral("検索ダイアログ"), QStringLiteral("画像を表示")}) {
        QAction* a = GridPopup->addAction(caption);
        a->setEnabled(false);
        laterCommands.append(a);
    }
    ExtGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ExtGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { GridPopup->popup(ExtGrid1->mapToGlobal(at)); });

    // The window as wide as the first columns.
    int width = kWidthMargin;
    // The width is the margin plus the widths of at most the first seven columns. Seven columns of
    // 50 give 40 + 350 = 390; a class with fewer columns sums only those it has. The height is
    // always 480.
    for (int c = 0; c < kShownColumns && c < cls.columns.size(); ++c)
        width += cls.columns[c].width;
    resize(width, 480);
}

TInvSelectDlg::~TInvSelectDlg() = default;

void TInvSelectDlg::prepare(int row, int top)
{
    // The caption is read from the model here rather than at construction.
    setWindowTitle(m_selection.caption);
    // Cleared so that a cancelled run reports no choice, leaving nothing from an earlier one.
    m_chosenRow = 0;
    m_chosenMasterRow = 0;
    const bool hiding = m_main.specificRowsHidden();
    QList<int> hidden;
    // The loop collects the master rows the main grid hides. Table row r is grid row r - 1, so the
    // loop starts at 1.
    if (hiding)
        for (int r = 1; r < m_main.master.rows(); ++r)
            if (m_main.ExtGrid1->isRowHidden(r - 1))
                hidden.append(r);
    // For a new reservation, the row and top passed in are replaced by the main grid's current
    // ones.
    if (m_selection.tag == selection::kNewReservationTag) {
        row = m_main.ExtGrid1->row();
        top = m_main.ExtGrid1->topRow();
    }
    // The load's messages are shown only after the copy is on screen.
    const QStringList messages = m_selection.load(hidden, hiding, row, top);
    showCopy();
    for (const QString& m : messages)
        msg::showMessage(m, msg::Information, msg::Ok, msg::DefOk);
}

void TInvSelectDlg::showCopy()
{
    for (int r = 1; r < m_selection.table.rows(); ++r)
        ExtGrid1->setRowHidden(r - 1, m_selection.isHidden(r));
    // The current column is kept, but never below 1, and the row comes from the model.
    ExtGrid1->setCurrentCell(qMax(1, ExtGrid1->col()), m_selection.currentRow);
    ExtGrid1->setTopRow(m_selection.topRow);
    updateButtons();
    ExtGrid1->viewport()->update();
}

void TInvSelectDlg::updateButtons()
{
    HideRowsButton->setChecked(m_selection.hidingRows);
    HideRowsButton->setToolTip(hideRowsHint(m_selection.hidingRows));
    ReserveButton->setChecked(m_selection.reservationColouring);
    ReserveButton->setToolTip(reserveHint(m_selection.reservationColouring));
}

QString TInvSelectDlg::chosenCode() const
{
    // Empty when no row was chosen or when the class has no code column (wcod below 1).
    const int col = m_main.openedClass().positions.wcod();
    return m_chosenRow > 0 && col > 0 ? m_selection.table.cell(m_chosenRow, col) : QString();
}

int TInvSelectDlg::topRow() const
{
    return ExtGrid1->topRow();
}

void TInvSelectDlg::OkClick()
{
    const int row = ExtGrid1->row();
    const Decision d = m_selection.checkChoice(row);
    // Cancel rejects at once. Stay shows any refusal and then returns unless a question exists and
    // is answered Yes (the default is No). Every other kind accepts straight away.
    if (d.kind == Decision::Cancel) {
        reject();
        return;
    }
    if (d.kind == Decision::Stay) {
        if (!d.refusal.isEmpty())
            msg::showMessage(d.refusal, msg::Warning, msg::Ok, msg::DefOk);
        if (d.question.isEmpty() ||
            msg::showMessage(d.question, msg::Confirmation, msg::Yes | msg::No, msg::DefNo) != msg::ResultYes)
            return;
    }
    m_chosenRow = row;
    // The table row is turned into a master row, since sorting or hiding may have moved it.
    m_chosenMasterRow = m_selection.masterRow(row);
    accept();
}

void TInvSelectDlg::SortClick(bool descending)
{
    // The grid position goes into the model first, because showCopy sets the grid back from the
    // model's currentRow and topRow.
    m_selection.currentRow = ExtGrid1->row();
    m_selection.topRow = ExtGrid1->topRow();
    m_selection.sort(ExtGrid1->col(), descending);
    showCopy();
}

void TInvSelectDlg::RestoreClick()
{
    m_selection.currentRow = ExtGrid1->row();
    m_selection.topRow = ExtGrid1->topRow();
    m_selection.restoreOrder();
    showCopy();
}

// Switches the main window's hiding and copies the master again, the cursor staying on its animal.
void TInvSelectDlg::HideRowsClick()
{
    // Taken before the reload, which rebuilds the table; load gets master rows, so the cursor and
    // top follow the same animals.
    const int master = m_selection.masterRow(ExtGrid1->row());
    // Switches the main window's hiding first; the hidden rows below are then read from the main
    // grid as it now stands.
    m_main.ShowLineExClick();
    const bool hiding = m_main.specificRowsHidden();
    QList<int> hidden;
    if (hiding)
        for (int r = 1; r < m_main.master.rows(); ++r)
            if (m_main.ExtGrid1->isRowHidden(r - 1))
                hidden.append(r);
    // The choose flags, the parent focus and closeAtOnce are saved, and focus is set to None for
    // the load. All of them are put back afterwards.
    const bool flags[2] = {m_selection.chooseMale, m_selection.chooseFemale};
    const selection::ParentFocus focus = m_selection.pairing.focus;
    const bool closing = m_selection.closeAtOnce;
    m_selection.pairing.focus = selection::ParentFocus::None;
    m_selection.load(hidden, hiding, master, m_selection.masterRow(ExtGrid1->topRow()));
    m_selection.pairing.focus = focus;
    m_selection.chooseMale = flags[0];
    m_selection.chooseFemale = flags[1];
    m_selection.closeAtOnce = closing;
    showCopy();
}

void TInvSelectDlg::ReserveClick()
{
    if (m_selection.reservationColouring) {
        m_selection.unmarkReserved();
    } else {
        std::optional<QStringList> codes;
        // With no source set, markReserved gets an empty optional.
        if (m_main.reservedCodesSource)
            codes = m_main.reservedCodesSource();
        if (const QString refusal = m_selection.markReserved(codes); !refusal.isEmpty())
            msg::showMessage(refusal, msg::Information, msg::Ok, msg::DefOk);
    }
    updateButtons();
    ExtGrid1->viewport()->update();
}

void TInvSelectDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A saved width above 0 restores the geometry that done stored on an earlier close.
    const Rect r = m_main.openedClass().sub.selectWindow;
    if (r.width > 0)
        setGeometry(r.left, r.top, r.width, r.height);
    if (const QString refusal = m_selection.activationRefusal(); !refusal.isEmpty()) {
        msg::showMessage(refusal, msg::Warning, msg::Ok, msg::DefOk);
        // Instead of closing here, the first mouse move over the grid closes the window (see
        // eventFilter).
        m_selection.closeAtOnce = true;
    }
}

bool TInvSelectDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The flag is cleared before reject, so the close happens once, and returning true consumes
    // the move.
    if (watched == ExtGrid1->viewport() && event->type() == QEvent::MouseMove && m_selection.closeAtOnce) {
        m_selection.closeAtOnce = false;
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TInvSelectDlg::done(int result)
{
    // The geometry goes into the opened class, and showEvent reads it the next time the window is
    // shown.
    const QRect g = geometry();
    m_main.openedClass().sub.selectWindow = Rect{g.left(), g.top(), g.width(), g.height()};
    // Clamped to at least 1, so a later load starts on a data row rather than the title row.
    m_selection.currentRow = qMax(1, ExtGrid1->row());
    m_selection.topRow = qMax(1, ExtGrid1->topRow());
    QDialog::done(result);
}
