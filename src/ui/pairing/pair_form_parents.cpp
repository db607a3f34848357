// Choosing the male or the female of the page through the individual selection: the commands
// "個体品種の確認" (look only) and "ペアリング個体の変更" (a new parent), in the Edit menu, in the pop-up
// menu of the page boxes, and on a double-click in the male's or the female's breed box.
#include "model/core/message.h"
#include "ui/master/main_window.h"
#include "ui/pairing/pair_form.h"
#include "ui/selection/inv_select_dlg.h"
#include "ui/widgets/double_click_filter.h"
#include "ui/widgets/ext_grid.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <memory>

// Each page box gets its own pop-up menu: the standard line-edit menu plus the look and change
// entries bound to that box's slot; only the two breed boxes also react to a double-click, and
// that one only looks.
void TPairForm::buildParentChoice(QMenu* edit)
{
    LookParent = edit->addAction(selection::lookCaption());
    ChangeParent = edit->addAction(selection::changeCaption());
    connect(LookParent, &QAction::triggered, this, [this] { ChooseParentClick(false); });
    connect(ChangeParent, &QAction::triggered, this, [this] { ChooseParentClick(true); });

    for (int s = 1; s <= pairing::kSlotCount; ++s) {
        QLineEdit* box = eblEdit[size_t(s - 1)];
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this, [this, box, s](const QPoint& at) {
            // The menu is created anew on every request and owned here, so it is deleted once
            // exec() returns.
            const std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
            menu->addSeparator();
            const QAction* look = menu->addAction(selection::lookCaption());
            const QAction* change = menu->addAction(selection::changeCaption());
            const QAction* chosen = menu->exec(box->mapToGlobal(at));
            // A standard entry or a dismissed menu (null) does nothing more here.
            if (chosen == look || chosen == change)
                ChooseParentClick(chosen == change, s);
        });
    }
    for (const int slot : {int(pairing::SlotMaleBreed), int(pairing::SlotFemaleBreed)})
        eblEdit[size_t(slot - 1)]->installEventFilter(
            new DoubleClickFilter(this, [this, slot] { ChooseParentClick(false, slot); }));
}

void TPairForm::ChooseParentClick(bool change, int slot)
{
    // The typed text goes into the session first, so the refusal check sees the page as the user
    // left it.
    takeInput();
    if (warn(m_session.parentChoiceRefusal()))
        return;
    // Slot 0 means the focused page box; when no page box has the focus, slot stays 0 and the
    // check below returns.
    if (slot == 0)
        for (int s = 1; s <= pairing::kSlotCount; ++s)
            if (focusWidget() == eblEdit[size_t(s - 1)])
                slot = s;
    // Only the breed and code boxes of the male or the female pick a side; every other slot ends
    // the command.
    const bool male = slot == pairing::SlotMaleBreed || slot == pairing::SlotMaleCode;
    if (!male && slot != pairing::SlotFemaleBreed && slot != pairing::SlotFemaleCode)
        return;

    TInvSelectDlg dialog(m_main, this);
    selection::IndividualSelection& s = dialog.selection();
    s.caption = change ? selection::changeCaption() : selection::lookCaption();
    const pairing::PairPage& p = m_session.page;
    s.pairing = {p.pairCode(), p.text(pairing::SlotMaleCode), p.text(pairing::SlotFemaleCode),
                 p.text(pairing::SlotDissolved), male ? selection::ParentFocus::Male : selection::ParentFocus::Female};
    dialog.prepare(m_main.ExtGrid1->row(), m_main.ExtGrid1->topRow());
    const int result = runSelection ? runSelection(dialog) : dialog.exec();
    // A cancelled dialog or no master row chosen leaves the page as it was.
    if (result != QDialog::Accepted || dialog.chosenMasterRow() < 1)
        return;

    // p refers to m_session.page, so the boxes below read the values chooseParent just wrote.
    m_session.chooseParent(male, dialog.chosenMasterRow());
    for (const int box : {male ? pairing::SlotMaleBreed : pairing::SlotFemaleBreed,
                          male ? pairing::SlotMaleCode : pairing::SlotFemaleCode}) {
        // The box's change signals stay quiet while the session's own text is written back into
        // it.
        const QSignalBlocker block(eblEdit[size_t(box - 1)]);
        eblEdit[size_t(box - 1)]->setText(p.text(box));
    }
    showPictures();
}
