/*
 * Adds the code-check command to a Tools menu and runs the steps around breed codes: it checks
 * that the mid and small class lists exist before a cell is confirmed, makes a row's code when its
 * breed name is confirmed, validates the whole master, and runs the code check. The code rules
 * themselves sit in codes:: functions. These methods gather the window's state for them (class
 * codes, column positions, option flags, pending young from the pairing window) and show their
 * messages. validateMaster and CodeCheckClick both show any hidden specific rows while they run,
 * and an AtExit hides them again on every return. showErrorCell then scrolls the failing cell into
 * view.
 */
#include "ui/master/main_window.h"

#include "model/master/class_tree.h"
#include "model/master/codes.h"
#include "model/core/message.h"
#include "model/pairing/offspring.h"
#include "model/pairing/pair_index_lookup.h"
#include "ui/pairing/pair_form.h"
#include "ui/widgets/ext_grid.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace {

// Shows the text in an information box with only an OK button.
void inform(const QString& text)
{
    msg::showMessage(text, msg::Information, msg::Ok, msg::DefOk);
}

// Runs a step on every way out of a scope.
struct AtExit
{
    // Must hold a callable: the destructor calls it unconditionally, and an empty std::function
    // throws std::bad_function_call when called.
    std::function<void()> run;
    ~AtExit() { run(); }
};

} // namespace

// The action is kept in CodeCheck and runs CodeCheckClick.
void TForm1::createCodeCommands()
{
    QMenu* tools = menuBar()->addMenu(QStringLiteral("ツール(&T)"));
    tools->setObjectName(QStringLiteral("Tool1"));
    CodeCheck = tools->addAction(QStringLiteral("コードチェック"));
    CodeCheck->setObjectName(QStringLiteral("CodeCheck"));
    connect(CodeCheck, &QAction::triggered, this, &TForm1::CodeCheckClick);
}

// Returns true only when both the mid class list and fNoList have entries. The mid list is checked
// first. On failure it shows the list's own error text if there is one, otherwise a prompt to
// register, and then focuses the combo box where registering starts.
bool TForm1::classesRegistered()
{
    QComboBox* registerIn = nullptr;
    // A list that cannot be read says so: its classes may well be registered.
    if (kindData.midClassList.isEmpty()) {
        inform(!kindData.error.isEmpty()
                   ? kindData.error
                   : QStringLiteral(
                         "中分類未登録のため入力できません。［登録．．．繁殖分類（中分類）の登録］を行って下さい。"));
        registerIn = midClassComboBox;
    } else if (fNoList.isEmpty()) {
        // The small class index is read again only to get its error text for the message.
        const QString indexError = readClassIndex(m_class.classIndexPath(), 0).error;
        inform(!indexError.isEmpty()
                   ? indexError
                   : QStringLiteral(
                         "小分類未登録のため入力できません。［登録．．．繁殖種類（小分類）の登録］を行って下さい。"));
        registerIn = TitleComboBox;
    } else {
        return true;
    }
    // The text typed into the current cell is dropped, so nothing gets entered while classes are
    // missing.
    ExtGrid1->setCellText(ExtGrid1->col(), ExtGrid1->row(), QString());
    registerIn->setFocus();
    return false;
}

// Builds the code for one row from its breed name. The breed caption is empty when the whin
// position is outside the column list.
void TForm1::makeCodeForRow(int row)
{
    const int breed = positions.whin();
    const QString breedCaption = breed >= 0 && breed < columns.size() ? columns[breed].caption : QString();
    // Young typed into the pairing window's child master hold their codes before they reach the master.
    const QList<int> reserved =
        m_pairForm && m_pairForm->isVisible() ? offspring::pendingSerials(m_pairForm->session().child, openedClass())
                                                : QList<int>();
    // The reserved serials from the open pairing window go to makeRowCode together with the class
    // codes and the breed caption. When no pairing window is shown, the list is empty.
    const codes::RowCode result = codes::makeRowCode(master, positions, row,
                                                     codes::CodeClass{midClassCode(), masterFnum}, breedCaption, reserved);
    // The row is written, the Max count and panel refreshed and the change marked only when the
    // code was made. A message is shown in either case whenever makeRowCode returns one.
    if (result.done) {
        codes::applyRowCode(master, positions, row, result);
        maxMline = countMaxMline(master, positions.wcod());
        setMaxPanel();
        markChanged();
    }
    if (!result.message.isEmpty())
        inform(result.message);
}

// Returns true only when an error was found and the user pressed OK; the cursor is then on the
// error cell. False means either no error or Cancel, and the caller goes on. strict is passed
// straight to codes::validateMaster.
bool TForm1::validateMaster(bool strict)
{
    // The messages name rows by their own numbers: every row is shown while they are up, and the
    // specific rows are hidden again afterwards.
    const bool hidden = specificRowsHidden();
    if (hidden)
        hideSpecificRows(false);
    // Declared before any return, so hiding is put back on the no-error, Cancel and OK paths
    // alike.
    const AtExit rehide{[this, hidden] {
        if (hidden)
            applyHiding(false);
    }};
    const std::optional<codes::MasterError> error = codes::validateMaster(
        master, columns, positions, codes::CodeClass{midClassCode(), masterFnum}, pet.optionFlags, strict);
    if (!error)
        return false;
    // Cancel lets the save go on with the data as it is.
    if (msg::showMessage(error->message, msg::Information, msg::Ok | msg::Cancel, msg::DefOk) != msg::ResultOk)
        return false;
    showErrorCell(error->column, error->row);
    return true;
}

// Scrolls so the row keeps at least two visible rows below it, or sits at the top when it is above
// the view. Example: 20 visible rows, top 1, error row 30. Since 30 > 1+20-3, top becomes 30-20+3
// = 13 and row 30 is the 18th row shown.
void TForm1::showErrorCell(int column, int row)
{
    // Both divisors are held at 1 or more, so an empty or unsized grid cannot divide by zero.
    const int rowHeight = qMax(1, ExtGrid1->defaultRowHeight());
    const int visible = qMax(1, ExtGrid1->viewport()->height() / rowHeight);
    int top = ExtGrid1->topRow();
    if (row > top + visible - 3)
        top = row - visible + 3;
    else if (row < top)
        top = row;
    // Row 0 is the header, so the top row is never set below 1.
    ExtGrid1->setTopRow(qMax(1, top));
    ExtGrid1->setCurrentCell(column, row);
    ExtGrid1->setFocus();
}

// The order matters: an empty master stops first, then strict validation, then reading the pair
// index from dirPath, then checkPairCodes. The passed message appears only when every step gets
// through.
void TForm1::CodeCheckClick()
{
    const bool hidden = specificRowsHidden(); // as in validateMaster
    if (hidden)
        hideSpecificRows(false);
    const AtExit rehide{[this, hidden] {
        if (hidden)
            applyHiding(false);
    }};
    // No code lines at all means nothing to check; only a message is shown.
    if (countMaxMline(master, positions.wcod()) == 0) {
        inform(codes::nothingToCheckMessage());
        return;
    }
    // The check stops only when the user chose to go to a validation error. After Cancel it goes
    // on with the pair codes.
    if (validateMaster(true))
        return;
    const pair_index::PairCodes index = pair_index::readPairCodes(dirPath());
    if (!index.error.isEmpty()) {
        inform(index.error);
        return;
    }
    // A pair-code error moves the cursor to its cell before the message, so the cell is in view
    // while the message is up.
    if (const auto error = codes::checkPairCodes(master, columns, positions, index.codes)) {
        showErrorCell(error->column, error->row);
        inform(error->message);
        return;
    }
    inform(codes::codeCheckPassedMessage(master, columns, positions));
}
