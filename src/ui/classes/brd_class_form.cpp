/*
 * Dialog that edits the mid-class list of the open class's big class, shown as a grid over
 * reg.table where rows are typed, given codes, then registered, deleted or renamed. Button
 * handlers and grid callbacks call reg, then refresh the count and the button states. The enabled
 * state of the register button also serves as the flag for unregistered edits, which closeQuery
 * checks. With tag 1 the dialog registers the open mid class by itself once shown and closes, and
 * the code button converts the open small class's files to two-character codes.
 */
#include "ui/classes/brd_class_form.h"

#include "model/core/message.h"
#include "model/master/class_tree.h"
#include "model/master/open_class.h"
#include "model/master/short_codes.h"
#include "ui/widgets/ext_grid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

using class_registration::MidClassRegistration;

namespace {

void info(const QString& text)
{
    msg::showMessage(text, msg::Information, msg::Ok, msg::DefOk);
}

} // namespace

// reg is built in the initializer list because setTable and the combo box in the body need its
// table and big class name.
TBrdClassForm::TBrdClassForm(OpenClass& openClass, int tag, QWidget* parent)
    : RegistrationDialog(parent), reg(openClass.root, openClass.pet.bigClassName), m_open(openClass), m_tag(tag)
{
    setTable(reg.table, class_registration::kMidMaxRows);
    setObjectName(QStringLiteral("BrdClassForm"));
    setWindowTitle(QStringLiteral("繁殖分類（中分類）の登録"));

    auto* top = new QWidget(this);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->addWidget(new QLabel(QStringLiteral("大分類"), top));
    ClassComboBox = new QComboBox(top);
    ClassComboBox->setObjectName(QStringLiteral("ClassComboBox"));
    for (const BigClass& c : bigClasses())
        ClassComboBox->addItem(c.name);
    // An unknown big class name falls back to the first entry; the box is disabled because the
    // open class fixes the big class.
    ClassComboBox->setCurrentIndex(qMax(0, bigClassIndexOf(reg.bigName)));
    ClassComboBox->setEnabled(false);
    topRow->addWidget(ClassComboBox);
    topRow->addSpacing(16);
    topRow->addWidget(new QLabel(QStringLiteral("登録数"), top));
    countEdit = new QLineEdit(top);
    countEdit->setObjectName(QStringLiteral("countEdit"));
    countEdit->setReadOnly(true);
    countEdit->setMaximumWidth(60);
    topRow->addWidget(countEdit);
    topRow->addStretch(1);
    topRow->addWidget(insertPanel);

    RegistBtn = makeButton(QStringLiteral("登録"), "RegistBtn");
    DeleteBtn = makeButton(QStringLiteral("登録取消"), "DeleteBtn");
    ChangeStartBtn = makeButton(QStringLiteral("変更開始"), "ChangeStartBtn");
    ChangeEndBtn = makeButton(QStringLiteral("変更完了"), "ChangeEndBtn");
    CodeBtn = makeButton(QStringLiteral("コード"), "CodeBtn");
    CodeBtn->setToolTip(QStringLiteral("２文字コードに変更"));
    // It converts the open small class's files.
    m_codeAllowed = openClass.isOpen && !openClass.readOnly();
    CodeBtn->setEnabled(m_codeAllowed);
    ExitBtn = makeButton(QStringLiteral("終了"), "ExitBtn");
    CancelBtn = makeButton(QStringLiteral("キャンセル"), "CancelBtn");
    ChangeEndBtn->setEnabled(false);
    layOut(top, {RegistBtn, DeleteBtn, ChangeStartBtn, ChangeEndBtn, CodeBtn, ExitBtn, CancelBtn}, nullptr);
    makeHelpItem(QStringLiteral("中分類ヘルプ"), 10065);

    connect(RegistBtn, &QPushButton::clicked, this, &TBrdClassForm::RegistBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TBrdClassForm::DeleteBtnClick);
    connect(ChangeStartBtn, &QPushButton::clicked, this, &TBrdClassForm::ChangeStartBtnClick);
    connect(ChangeEndBtn, &QPushButton::clicked, this, &TBrdClassForm::ChangeEndBtnClick);
    connect(CodeBtn, &QPushButton::clicked, this, &TBrdClassForm::CodeBtnClick);
    connect(ExitBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // Columns are number, name, code and mark, and only the name column takes IME input.
    grid->setColWidth(0, 40);
    grid->setColWidth(1, 220);
    grid->setColWidth(2, 60);
    grid->setColWidth(3, 50);
    for (int c = 0; c < 4; ++c)
        grid->setImeEnabled(c, c == 1);
    // The row height follows the user's setting but is never below 20.
    grid->setDefaultRowHeight(qMax(20, openClass.pet.rowHeight));
    grid->OnKeyDown = [this](QKeyEvent* e) { return keyDown(e); };
    grid->OnKeyUp = [this](QKeyEvent* e) { keyUp(e); };
    grid->OnMouseDown = [this](QMouseEvent* e, int col, int row) { return mouseDown(e, col, row); };
    grid->OnSelectCell = [this](int col, int row, bool& canSelect) {
        // The code of a registered class stays as it is.
        if (reg.isRegistered(row) && col >= 2)
            canSelect = false;
    };
    resize(560, 420);
    // Loading last means the grid, the buttons and the count reflect the file before the dialog is
    // shown.
    loadList();
}

void TBrdClassForm::loadList()
{
    reg.load();
    listSettled();
    setWindowTitle(reg.caption());
    if (!reg.loadError.isEmpty())
        info(reg.loadError);
    // Pending lines (a name and a code, not yet registered) wait for "登録".
    bool pending = false;
    // Row 0 is the header. A row counts as pending when it has a name and a code but is not
    // registered yet.
    for (int r = 1; r < reg.table.rows(); ++r)
        pending = pending || (!reg.name(r).isEmpty() && !reg.table.cell(r, 2).isEmpty() && !reg.isRegistered(r));
    RegistBtn->setEnabled(pending);
    showCount();
}

void TBrdClassForm::showCount()
{
    countEdit->setText(QString::number(reg.registeredCount()));
}

void TBrdClassForm::edited()
{
    // Any edit counts as unregistered work, which closeQuery later asks about.
    RegistBtn->setEnabled(true);
    showCount();
}

void TBrdClassForm::showEvent(QShowEvent* event)
{
    RegistrationDialog::showEvent(event);
    // showEvent runs on every show; the flag limits this setup to the first one.
    if (m_shown)
        return;
    m_shown = true;
    if (m_tag == 1) {
        // A zero-delay timer starts the automatic run, which may accept and close the dialog,
        // after the show has finished.
        QTimer::singleShot(0, this, &TBrdClassForm::runAutomatic);
        return;
    }
    // A placeholder in row 1 that is not registered yet gets a code and the cursor on its name,
    // ready to be renamed.
    if (reg.name(1) == unregisteredMidName() && !reg.isRegistered(1)) {
        if (reg.assignCode(1))
            RegistBtn->setEnabled(true);
        grid->setCurrentCell(1, 1);
    }
}

void TBrdClassForm::runAutomatic()
{
    // Row 1 is used if its code is empty; otherwise row 1 is taken and the name goes into row 2.
    const int row = reg.table.cell(1, 2).isEmpty() ? 1 : 2;
    if (row >= reg.table.rows())
        reg.table.setRowCount(row + 1);
    reg.table.setCell(row, 1, m_open.pet.midClassName);
    reg.table.setCell(row, 2, QString());
    reg.assignCode(row);
    // For birds, the first character of row 1's code is kept and the second becomes B, leaving A
    // for the sample, as registerMidClass does with leaveFirstCode.
    if (row == 1 && reg.bigName == QStringLiteral("鳥類"))
        reg.table.setCell(1, 2, reg.table.cell(1, 2).left(1) + u'B');
    const auto r = reg.registerTable(true, true, m_open.pet.midClassName);
    if (!r.message.isEmpty())
        info(r.message);
    // On failure the dialog stays open with its message shown.
    if (r.ok) {
        RegistBtn->setEnabled(false);
        accept();
    }
}

void TBrdClassForm::RegistBtnClick()
{
    // Registering is ignored while a rename is under way; delete and code conversion follow the
    // same rule.
    if (m_renaming)
        return;
    const auto r = reg.registerTable(true, false, m_open.pet.midClassName);
    if (!r.message.isEmpty())
        info(r.message);
    showCount();
    if (!r.ok)
        return;
    // After a successful registration the table matches the file, so there is nothing left
    // pending.
    listSettled();
    RegistBtn->setEnabled(false);
    ExitBtn->setEnabled(true);
}

void TBrdClassForm::DeleteBtnClick()
{
    if (m_renaming)
        return;
    const int row = grid->row();
    const QString name = reg.name(row);
    if (name.isEmpty())
        return;
    if (const QString refusal = reg.deleteRefusal(row, m_open.pet.midClassName); !refusal.isEmpty()) {
        info(refusal);
        return;
    }
    // Cancel is the default button, because the class's data is removed.
    if (msg::showMessage(name + QStringLiteral("のデータは消えて無くなります。"), msg::Confirmation,
                         msg::Ok | msg::Cancel, msg::DefCancel) != msg::ResultOk)
        return;
    const auto r = reg.deleteRow(row, m_open.pet.midClassName);
    listSettled();
    // A message is shown on failure, or when a successful delete returns a note.
    if (!r.ok || !r.message.isEmpty())
        info(r.message);
    showCount();
}

void TBrdClassForm::ChangeStartBtnClick()
{
    beginRename(reg.name(grid->row()), ChangeStartBtn, ChangeEndBtn);
}

void TBrdClassForm::ChangeEndBtnClick()
{
    if (!confirmRename(reg.name(m_renameRow)))
        return;
    // m_oldName holds the name from before the rename began, so reg can move the folder.
    const QString error = reg.rename(m_renameRow, m_oldName, m_open.pet);
    listSettled();
    endRename(ChangeStartBtn, ChangeEndBtn);
    if (!error.isEmpty())
        info(error);
    else if (!reg.pendingNote.isEmpty())
        msg::showMessage(reg.pendingNote, msg::Warning, msg::Ok, msg::DefOk);
    setWindowTitle(reg.caption());
    showCount();
}

void TBrdClassForm::CodeBtnClick()
{
    if (m_renaming)
        return;
    const short_codes::Check check = short_codes::check(m_open);
    if (!check.refusal.isEmpty()) {
        // done means the class can no longer be converted, so the button stays off for the rest of
        // the dialog.
        if (check.done) {
            m_codeAllowed = false;
            CodeBtn->setEnabled(false);
        }
        info(check.refusal);
        return;
    }
    if (msg::showMessage(short_codes::question(m_open.sub.smallClassName), msg::Confirmation, msg::Ok | msg::Cancel,
                         msg::DefCancel) != msg::ResultOk)
        return;
    // Many files are rewritten: today's backup is the way back.
    if (backupReminder && backupReminder())
        return;
    const short_codes::Result r = short_codes::convert(m_open, reg);
    // When the conversion failed, its last message is shown as a warning and the others as
    // information.
    for (qsizetype i = 0; i < r.messages.size(); ++i)
        msg::showMessage(r.messages[i], !r.ok && i + 1 == r.messages.size() ? msg::Warning : msg::Information, msg::Ok,
                         msg::DefOk);
    if (r.ok) {
        m_tag = -1;
        m_codeAllowed = false;
        CodeBtn->setEnabled(false);
    }
    // The grid is repainted because the codes it shows may have changed.
    grid->viewport()->update();
}

bool TBrdClassForm::addRow()
{
    // The table never grows past kMidMaxRows rows.
    if (reg.table.rows() >= class_registration::kMidMaxRows)
        return false;
    reg.table.setRowCount(reg.table.rows() + 1);
    reg.table.renumber();
    return true;
}

bool TBrdClassForm::keyDown(QKeyEvent* event)
{
    const int row = grid->row();
    const int col = grid->col();
    const int key = event->key();
    // nameKeyDown sees every key before the handling below.
    nameKeyDown(event);
    // At or past the row limit the key is consumed and nothing else happens.
    if (row >= class_registration::kMidMaxRows)
        return true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (col == 1) {
            // Enter on a name without a code assigns one and enables the register button.
            if (!reg.name(row).isEmpty() && reg.table.cell(row, 2).isEmpty() && reg.assignCode(row))
                RegistBtn->setEnabled(true);
            // A registered row keeps the selection on its name.
            if (!reg.isRegistered(row))
                grid->setCurrentCell(2, row);
        } else {
            // Enter past the last row adds a row first; at the limit addRow refuses.
            if (row + 1 >= reg.table.rows())
                addRow();
            grid->setCurrentCell(1, row + 1);
        }
        return true;
    }
    // Down on the last row adds a row and returns false, so the grid itself moves into it.
    if (key == Qt::Key_Down && row == reg.table.rows() - 1) {
        addRow();
        return false;
    }
    // The row number instead of the code: a registered class's code is not reached.
    if (key == Qt::Key_Right && !(event->modifiers() & Qt::ShiftModifier) && reg.isRegistered(row) &&
        !(m_renaming && row == m_renameRow)) {
        grid->setGridSelection(QRect(QPoint(1, row), QPoint(reg.table.columns() - 1, row)));
        return true;
    }
    return false;
}

bool TBrdClassForm::mouseDown(QMouseEvent* event, int col, int row)
{
    // A press on the row number selects the row, and dragging selects more rows: the grid does both.
    if (event->button() != Qt::LeftButton || col < 1 || row < 1 || row >= reg.table.rows())
        return false;
    // The mark, and the code of a registered class, are not edited: the click selects the name.
    if (col == 3 || (col == 2 && reg.isRegistered(row))) {
        // The cursor moves to the name of the clicked row, and returning true keeps the grid from
        // handling the click.
        grid->setCurrentCell(1, row);
        grid->setFocus();
        return true;
    }
    return false;
}

void TBrdClassForm::keyUp(QKeyEvent*)
{
    // A name typed outside rename mode waits for "登録".
    if (nameKeyUp() && !m_renaming)
        RegistBtn->setEnabled(true);
}

void TBrdClassForm::renameModeChanged(bool on)
{
    RegistrationDialog::renameModeChanged(on);
    if (on)
        m_registWaiting = RegistBtn->isEnabled();
    RegistBtn->setEnabled(!on && m_registWaiting);
    DeleteBtn->setEnabled(!on);
    CodeBtn->setEnabled(!on && m_codeAllowed);
}

bool TBrdClassForm::nameLocked(int row) const
{
    // Outside the row being renamed a registered name changes only by a rename: its folder goes with it.
    return reg.isRegistered(row) && !(m_renaming && row == m_renameRow);
}

bool TBrdClassForm::closeQuery()
{
    // Returning false keeps the dialog open; Yes on either question does so.
    if (m_renaming) {
        // No means: close, the rename dropped and no folder cleaned up.
        if (msg::showMessage(QStringLiteral("「変更完了」ボタンが押されておりません。やり直しますか？"),
                             msg::Confirmation, msg::Yes | msg::No, msg::DefYes) == msg::ResultYes)
            return false;
        // No reloads the table from the file, dropping the unfinished rename.
        reg.load();
        return true;
    }
    if (RegistBtn->isEnabled()) {
        if (msg::showMessage(QStringLiteral("「登録」ボタンが押されておりません。やり直しますか？"), msg::Confirmation,
                             msg::Yes | msg::No, msg::DefYes) == msg::ResultYes)
            return false;
        // No reloads the list, dropping every unregistered edit.
        loadList();
        RegistBtn->setEnabled(false);
    }
    // Stray folders are cleaned up only once the table matches the file.
    const QString error = reg.removeStrayFolders(m_open.pet.midClassName);
    if (!error.isEmpty())
        info(error);
    // The open mid class keeps its place in the main window's list.
    const int at = int(reg.registeredNames.indexOf(m_open.pet.midClassName));
    if (at >= 0)
        m_open.pet.midClassIndex = at;
    return true;
}
