/*
 * Puts an era box and an editable year box on the class toolbar, adds the era-letter command to
 * the Change menu, and completes dates typed into date cells. The era box index is used throughout
 * as a dates::EraChoice. CutPiriodCell hands the year box text, that era's letter, the date mode,
 * this month and the era base year to dates::CutPiriod, and writes the result back only when the
 * text changed. YearBoxWatcher sends clicks to a status hint and focus loss to padding the year.
 * setYearAndEraBoxes sets both boxes again after loading and after each era change.
 */
#include "ui/master/main_window.h"

#include "model/core/dates.h"
#include "model/core/message.h"
#include "ui/widgets/ext_grid.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QToolBar>

namespace {

// The year box is an editable combo box: its line edit is where clicks and focus go.
class YearBoxWatcher final : public QObject
{
public:
    // Parented to the form, so it is deleted with it.
    explicit YearBoxWatcher(TForm1* form) : QObject(form), m_form(form) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A press on either the box or its line edit shows the hint. Focus loss counts only for
        // the box itself, so the year is padded once per exit.
        if (event->type() == QEvent::MouseButtonPress)
            m_form->YearBoxClick();
        else if (event->type() == QEvent::FocusOut && watched == m_form->YearBox)
            m_form->YearBoxExit();
        // Returns the base result, which does not consume the event, so the box still gets every
        // click and focus change.
        return QObject::eventFilter(watched, event);
    }

private:
    TForm1* m_form;
};

// Any key other than the four arrows, Return and Enter included, is passed on as Enter.
dates::DateKey dateKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return dates::DateKey::Up;
    case Qt::Key_Down:
        return dates::DateKey::Down;
    case Qt::Key_Left:
        return dates::DateKey::Left;
    case Qt::Key_Right:
        return dates::DateKey::Right;
    default:
        return dates::DateKey::Enter;
    }
}

// The month of a day-only entry: the calendar's month, which is this month while no calendar moved it.
int dayEntryMonth()
{
    return QDate::currentDate().month();
}

} // namespace

void TForm1::createDateBoxes()
{
    // activated is emitted only on a user choice, so setting the index from code does not run
    // GengouBoxChange.
    GengouBox = new QComboBox(this);
    GengouBox->setObjectName(QStringLiteral("GengouBox"));
    GengouBox->setToolTip(QStringLiteral("使用中の和暦・西暦"));
    GengouBox->addItems(dates::eraBoxItems());
    connect(GengouBox, &QComboBox::activated, this, [this] { GengouBoxChange(); });

    YearBox = new QComboBox(this);
    YearBox->setObjectName(QStringLiteral("YearBox"));
    YearBox->setEditable(true);
    // NoInsert keeps typed years from piling up as list items.
    YearBox->setInsertPolicy(QComboBox::NoInsert);
    YearBox->setToolTip(QStringLiteral("使用中の年（年月日の入力が楽にになります）"));
    YearBox->setMinimumWidth(70);
    YearBox->setEditText(QStringLiteral("2199")); // until a year is known
    // The line edit takes the clicks; the box itself takes the focus.
    auto* watcher = new YearBoxWatcher(this);
    // The box is watched for focus loss and its line edit for clicks, both through one filter
    // object.
    YearBox->installEventFilter(watcher);
    YearBox->lineEdit()->installEventFilter(watcher);
    connect(YearBox->lineEdit(), &QLineEdit::returnPressed, this, &TForm1::YearBoxEnter);

    // Right after the small class box, before the spacer that pushes the Max panel to the right.
    QAction* before = nullptr;
    // The actions are scanned for the small class box, and the item after it is the insertion
    // point; the last match wins. If that box is missing or last, both boxes are appended instead.
    // Either way the era box comes before the year box.
    const QList<QAction*> actions = m_classBar->actions();
    for (int i = 0; i < actions.size(); ++i)
        if (m_classBar->widgetForAction(actions[i]) == TitleComboBox && i + 1 < actions.size())
            before = actions[i + 1];
    if (before) {
        m_classBar->insertWidget(before, GengouBox);
        m_classBar->insertWidget(before, YearBox);
    } else {
        m_classBar->addWidget(GengouBox);
        m_classBar->addWidget(YearBox);
    }
}

// Reuses a menu already titled 変更(&C) if the menu bar has one, and creates it otherwise. This
// works whether or not the Change menu was built first.
void TForm1::createDateCommands()
{
    const QString title = QStringLiteral("変更(&C)");
    QMenu* menu = nullptr;
    for (QAction* a : menuBar()->actions())
        if (a->menu() && a->menu()->title() == title)
            menu = a->menu();
    if (!menu) {
        menu = menuBar()->addMenu(title);
        menu->setObjectName(QStringLiteral("Change1"));
    }
    AddWarekiRH = new QAction(QStringLiteral("和暦の先頭文字を変更"), this);
    AddWarekiRH->setObjectName(QStringLiteral("AddWarekiRH"));
    connect(AddWarekiRH, &QAction::triggered, this, &TForm1::AddWarekiRHClick);
    menu->addAction(AddWarekiRH);
}

// atLoading takes the stored min.yearText, padded. Otherwise the year is computed from the era
// choice, today's date and pet.eraBaseYear.
void TForm1::setYearAndEraBoxes(bool atLoading)
{
    const dates::EraChoice choice = dates::eraChoiceOf(min);
    {
        // Blocks the index-change signals only while the box is set from min.
        const QSignalBlocker block(GengouBox);
        GengouBox->setCurrentIndex(int(choice));
    }
    YearBox->setEditText(atLoading ? dates::padYear(min.yearText)
                                   : dates::yearBoxText(choice, QDate::currentDate(), pet.eraBaseYear));
}

// dates::changeEra reports whether it changed anything, and only then is the change marked. Both
// boxes are set again either way.
void TForm1::GengouBoxChange()
{
    const auto choice = dates::EraChoice(GengouBox->currentIndex());
    if (dates::changeEra(master, columns, min, choice))
        markChanged();
    setYearAndEraBoxes(false);
}

// Pads first, so min.yearText stores the padded text. Leaving the box without Enter pads it but
// does not store it.
void TForm1::YearBoxEnter()
{
    YearBoxExit();
    min.yearText = YearBox->currentText();
    ExtGrid1->setFocus();
}

void TForm1::YearBoxExit()
{
    // The box text is replaced only when padding changed it.
    const QString padded = dates::padYear(YearBox->currentText());
    if (padded != YearBox->currentText())
        YearBox->setEditText(padded);
}

void TForm1::YearBoxClick()
{
    statusPanel()->setText(QStringLiteral("年を正しく入力しておけば年月日入力のときに月日だけ入力でＯＫとなります。"));
}

// Called from the grid's key handling with the key that left the cell. An empty cell is left as it
// is.
void TForm1::CutPiriodCell(int col, int row, int key)
{
    const QString typed = master.cell(row, col);
    if (typed.isEmpty())
        return;
    dates::DateEntry entry;
    entry.text = typed;
    entry.key = dateKeyOf(key);
    entry.dateMode = min.dateMode;
    entry.yearBox = YearBox->currentText();
    entry.eraLetter = dates::letterOf(dates::EraChoice(GengouBox->currentIndex()));
    // The month comes from dayEntryMonth, so a day typed alone takes this month.
    entry.month = dayEntryMonth();
    entry.eraBaseYear = pet.eraBaseYear;
    const dates::DateCompletion done = dates::CutPiriod(entry);
    // Writes and marks the change only when the completion differs from the typed text. A message
    // is shown even when the text stayed the same.
    if (done.text != typed) {
        master.setCell(row, col, done.text);
        markChanged();
    }
    if (!done.message.isEmpty())
        msg::showMessage(done.message, msg::Information, msg::Ok, msg::DefOk);
}

void TForm1::AddWarekiRHClick()
{
    // A step is recorded before the mode check, so the state before the letters can be restored.
    // As a plain E step, it is dropped when the master equals the last recorded step.
    recordUndo(QStringLiteral("E"));
    if (min.dateMode != 1)
        return; // the era box shows 西暦: there is no era letter to add
    const QChar letter = dates::letterOf(dates::EraChoice(GengouBox->currentIndex()));
    if (msg::showMessage(dates::addEraLettersQuestion(letter), msg::Confirmation, msg::Ok | msg::Cancel, msg::DefOk) !=
        msg::ResultOk)
        return;
    // The command stops when backupReminder returns true.
    if (backupReminder())
        return;
    // The letter is added in the three date columns found by wymd, wkmd and whmd.
    dates::addEraLetters(master, {positions.wymd(), positions.wkmd(), positions.whmd()}, letter);
    markChanged();
    recordUndo(QStringLiteral("E")); // the step before may have been dropped as unchanged
}
