/*
 * Builds the pair registration dialog and routes every button to a pairing::PairRegistration that
 * holds all the state. The constructor lays out a male column and a female column, each with a
 * title, a read-only code box, a line list and a select button, then a tool row and an OK, 中止 and
 * help row. Each action goes to the model first; showSides then copies both sides' codes and lines
 * back into the widgets and enables OK only when the model can confirm. A side is chosen through
 * selectIndividual, and the inbreeding check is handed to the main window with both chosen codes.
 */
#include "ui/pairing/pair_reg_form.h"

#include "model/core/message.h"
#include "ui/master/main_window.h"
#include "ui/selection/inv_select_dlg.h"
#include "ui/widgets/ext_grid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

using pairing::Side;

TPairRegForm::TPairRegForm(TForm1& main, pairing::RegistrationMode mode, const QStringList& captions,
                           const QStringList& resultTitles, QWidget* parent)
    : QDialog(parent), m_main(main), m_reg(main.openedClass(), main.pairIndex(), mode, captions, resultTitles)
{
    setObjectName(QStringLiteral("TPairRegForm"));
    setWindowTitle(QStringLiteral("ペアの登録フォーム"));

    auto* sides = new QGridLayout;
    auto button = [this](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // With auto-default off, a focused button does not become the dialog's default, so Enter
        // does not press whichever button holds focus.
        b->setAutoDefault(false);
        return b;
    };
    // Fills one grid column: row 0 the title, row 1 the code box, row 2 the list, row 3 the select
    // button. The reference parameters set the public pointer members, which the connects below
    // need.
    auto side = [&](int column, const QString& title, QLineEdit*& code, QListWidget*& list, QPushButton*& select,
                    const QString& selectText, const QString& name) {
        sides->addWidget(new QLabel(title, this), 0, column);
        code = new QLineEdit(this);
        code->setObjectName(name + QStringLiteral("Code"));
        // The code is set only from the model in showSides and cannot be typed.
        code->setReadOnly(true);
        sides->addWidget(code, 1, column);
        list = new QListWidget(this);
        list->setObjectName(name + QStringLiteral("List"));
        list->setMinimumSize(260, 300);
        sides->addWidget(list, 2, column);
        select = button(selectText, name + QStringLiteral("Select"));
        sides->addWidget(select, 3, column);
    };
    side(0, QStringLiteral("オス"), MaleCode, MaleList, MaleSelect, QStringLiteral("オス選択"), QStringLiteral("Male"));
    side(1, QStringLiteral("メス"), FemaleCode, FemaleList, FemaleSelect, QStringLiteral("メス選択"),
         QStringLiteral("Female"));

    CandidateButton = button(QStringLiteral("ペアリング候補を捜す"), QStringLiteral("CandidateButton"));
    // Checkable, so toggled carries the button's down state to the model.
    CandidateButton->setCheckable(true);
    CandidateButton->setEnabled(false); // the candidate search comes with its own window
    NearCheckButton = button(QStringLiteral("近親交配度チェック"), QStringLiteral("NearCheckButton"));
    AutoCheckBox = new QCheckBox(QStringLiteral("近親を自動チェックする"), this);
    AutoCheckBox->setObjectName(QStringLiteral("AutoCheckBox"));
    OkButton = button(QStringLiteral("OK"), QStringLiteral("OkButton"));
    CancelButton = button(QStringLiteral("中止"), QStringLiteral("CancelButton"));
    HelpButton = button(QStringLiteral("ヘルプ(&H)"), QStringLiteral("HelpButton"));

    auto* tools = new QHBoxLayout;
    tools->addWidget(CandidateButton);
    tools->addWidget(NearCheckButton);
    tools->addWidget(AutoCheckBox);
    tools->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    auto* column = new QVBoxLayout(this);
    column->addLayout(sides);
    column->addLayout(tools);
    column->addLayout(buttons);

    connect(MaleSelect, &QPushButton::clicked, this, [this] { SelectClick(Side::Male); });
    connect(FemaleSelect, &QPushButton::clicked, this, [this] { SelectClick(Side::Female); });
    connect(NearCheckButton, &QPushButton::clicked, this, [this] { NearCheckClick(); });
    // The button's state goes to the model, then both sides are redrawn from it.
    connect(CandidateButton, &QPushButton::toggled, this, [this](bool down) {
        m_reg.setCandidateToggle(down);
        showSides();
    });
    // Uses clicked rather than toggled, so setChecked in showSides does not feed the model's own
    // value back into it.
    connect(AutoCheckBox, &QCheckBox::clicked, this, [this](bool on) { m_reg.setAutoCheckBox(on); });
    connect(OkButton, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { m_main.openHelpPage(QStringLiteral("new_pair.html")); });
    // The first fill, so the widgets match the model before the window is shown.
    showSides();
}

void TPairRegForm::showSides()
{
    // One body serves both sides. Each list is cleared before its lines are added, so a new choice
    // replaces the old lines instead of appending to them.
    for (const auto& [s, code, list] : {std::tuple{Side::Male, MaleCode, MaleList},
                                        std::tuple{Side::Female, FemaleCode, FemaleList}}) {
        const pairing::ChosenSide& chosen = m_reg.side(s);
        code->setText(chosen.code);
        list->clear();
        list->addItems(chosen.lines);
    }
    AutoCheckBox->setChecked(m_reg.autoCheckBox());
    OkButton->setEnabled(m_reg.canConfirm());
}

std::optional<int> TPairRegForm::selectIndividual(Side side)
{
    // A set chooser takes over completely, so no selection window is built.
    if (m_chooser)
        return m_chooser(side);
    // The individual selection window with its own caption; the form checks the sex of the choice itself.
    TInvSelectDlg dialog(m_main, this);
    // The selection window starts at the main grid's current row and top row.
    dialog.prepare(m_main.ExtGrid1->row(), m_main.ExtGrid1->topRow());
    const int result = runSelection ? runSelection(dialog) : dialog.exec();
    // A cancel, or an acceptance with no master row (below 1), both mean no choice, and
    // SelectClick then leaves the model untouched.
    if (result != QDialog::Accepted || dialog.chosenMasterRow() < 1)
        return std::nullopt;
    return dialog.chosenMasterRow();
}

void TPairRegForm::SelectClick(Side side)
{
    const std::optional<int> row = selectIndividual(side);
    if (!row)
        return;
    // The model judges the choice. showSides runs before the warning, so the message appears over
    // the updated sides, and the check runs only when the model asks for it.
    const pairing::Choice choice = m_reg.choose(side, *row);
    showSides();
    if (!choice.message.isEmpty())
        msg::showMessage(choice.message, msg::Warning, msg::Ok, msg::DefOk);
    if (choice.runCheck)
        runCheck();
}

void TPairRegForm::NearCheckClick()
{
    // A refusal from the model stops the check and is only shown.
    if (const QString refusal = m_reg.checkRefusal(); !refusal.isEmpty()) {
        msg::showMessage(refusal, msg::Warning, msg::Ok, msg::DefOk);
        return;
    }
    runCheck();
}

void TPairRegForm::runCheck()
{
    m_main.runInbreedingCheck(m_reg.side(Side::Male).code, m_reg.side(Side::Female).code);
}

void TPairRegForm::OkClick()
{
    // Repeats the condition that enables OkButton, so a direct call cannot bypass it.
    if (!m_reg.canConfirm())
        return;
    // Stored before the dialog closes, so result() holds the new pair after exec returns.
    m_result = m_reg.create();
    for (const QString& m : m_result.messages)
        msg::showMessage(m, msg::Warning, msg::Ok, msg::DefOk);
    // The dialog is accepted only when a pair was actually made; otherwise it is rejected after
    // the messages have been shown.
    if (m_result.created)
        accept();
    else
        reject();
}
