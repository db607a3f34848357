// The lineage commands of the main window: the two figures and the inbreeding check.
#include "ui/master/main_window.h"

#include "model/core/message.h"
#include "model/lineage/inbreeding.h"
#include "model/lineage/page_source.h"
#include "ui/lineage/figure_window.h"
#include "ui/widgets/ext_grid.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

// Shows text in an information box whose only button is OK.
void inform(const QString& text)
{
    msg::showMessage(text, msg::Information, msg::Ok, msg::DefOk);
}

// The wait cursor while a tree is grown.
struct WaitCursor
{
    // Qt stacks override cursors, so each object pushes one wait cursor and its destructor pops it
    // again, on every way out of the block that holds it, early returns included.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Adds the three lineage commands to the given menu and ties pop-up items 1 to 3 to them.
// popupItems must already hold at least four actions, as createViewCommands makes them, so this
// runs after it.
void TForm1::createLineageCommands(QMenu* search)
{
    SystemFigure = new QAction(QStringLiteral("個体系統図"), this);
    SystemFigure->setObjectName(QStringLiteral("SystemFigure"));
    BloodFigure = new QAction(QStringLiteral("血縁系統図"), this);
    BloodFigure->setObjectName(QStringLiteral("BloodFigure"));
    NearCheck = new QAction(QStringLiteral("ペア近親交配度チェック"), this);
    NearCheck->setObjectName(QStringLiteral("NearCheck"));
    search->addSeparator();
    search->addAction(SystemFigure);
    search->addAction(BloodFigure);
    search->addAction(NearCheck);
    // The same handler draws both figures: false gives the individual figure, true the
    // blood-relation figure.
    connect(SystemFigure, &QAction::triggered, this, [this] { SystemFigureClick(false); });
    connect(BloodFigure, &QAction::triggered, this, [this] { SystemFigureClick(true); });
    connect(NearCheck, &QAction::triggered, this, [this] { mNearCheckClick(); });
    // The pop-up items are the menu items' twins.
    popupItems[1]->setEnabled(true);
    popupItems[2]->setEnabled(true);
    popupItems[3]->setEnabled(true);
    // Each pop-up item only calls trigger() on its menu action, so both ways of choosing a command
    // run the same single slot.
    connect(popupItems[1], &QAction::triggered, SystemFigure, &QAction::trigger);
    connect(popupItems[2], &QAction::triggered, BloodFigure, &QAction::trigger);
    connect(popupItems[3], &QAction::triggered, NearCheck, &QAction::trigger);
}

// Saves the master before a lineage command. It returns false only when validateMaster reports an
// error. It returns true when there was nothing to save and also when the save failed, since a
// failed save is only reported.
bool TForm1::saveBeforeLineage()
{
    // Unsaved grid edits raise save1On to at least 1, so they count as something to save.
    if (gridModified())
        save1On = qMax(save1On, 1);
    if (save1On == 0)
        return true;
    if (validateMaster(false))
        return false; // the user corrects the error first
    if (SavePetMaster(false) != 0 && m_lastSaveFailed)
        showMasterSaveFailure();
    return true;
}

// Collects the figure's label options: the sub-items from sub and the length and weight units from
// pet.
lineage::LabelSettings TForm1::labelSettings() const
{
    lineage::LabelSettings s;
    s.subItems = sub.figureSubItems;
    s.lengthUnit = pet.lengthUnit;
    s.weightUnit = pet.weightUnit;
    return s;
}

// Callers look at links.error() again after this call to decide whether to stop.
void TForm1::showParentLinkProblems(const lineage::ParentLinks& links)
{
    // One warning for the command, however many lookups met the damaged line.
    if (links.badIndexWarnings() > 0)
        msg::showMessage(lineage::badIndexWarning(), msg::Warning, msg::Ok, msg::DefOk);
    if (!links.error().isEmpty())
        msg::showMessage(links.error(), msg::Warning, msg::Ok, msg::DefOk);
}

void TForm1::SystemFigureClick(bool bloodRelation)
{
    const int row = ExtGrid1->row();
    // Row 0 is the header row, so only data rows 1 to rows()-1 can be drawn from.
    if (row < 1 || row >= master.rows())
        return;
    const int parentColumn = positions.wpco();
    // The header caption stays empty when positions.wpco() is out of range. The message below then
    // still names the animal by column 0 of the row.
    const QString header = parentColumn >= 0 && parentColumn < columns.size() ? columns[parentColumn].caption : QString();
    if (parentColumn < 0 || master.cell(row, parentColumn).isEmpty()) {
        inform(lineage::noParentPairCodeMessage(master.cell(row, 0), header));
        return;
    }
    // Stops only when validation found an error the user must correct first.
    if (!saveBeforeLineage())
        return;

    // The view position is taken before the tree is grown so that it can be put back around the
    // figure window.
    const int topRow = ExtGrid1->topRow();
    const int column = ExtGrid1->col();
    lineage::Figure figure;
    {
        const WaitCursor wait;
        lineage::ParentLinks links(master, positions, lineage::filePageSource(m_class));
        // Own siblings are drawn only in the blood-relation figure, and only when character 4 of
        // optionFlags is '1'.
        const bool ownSiblings = bloodRelation && flagAt(pet.optionFlags, 4) == u'1';
        figure = lineage::lineageFigure(links, row, labelSettings(), bloodRelation, ownSiblings);
        showParentLinkProblems(links);
        // This return leaves the block, so the wait cursor is restored on the error path as well.
        if (!links.error().isEmpty())
            return;
    }
    // The table was only read: it stays as it is (reading it again from its file could drop edits whose
    // save failed).
    if (!figure.parentsFound) {
        inform(lineage::parentsNotFoundMessage(header));
        return;
    }
    // Checks the bounds again because the row count may differ from when the position was taken. A
    // topRow of 0 is never restored, and the column is at least 1.
    auto restoreRows = [this, topRow, row, column] {
        if (topRow > 0 && topRow < master.rows())
            ExtGrid1->setTopRow(topRow);
        if (row < master.rows())
            ExtGrid1->setCurrentCell(qMax(1, column), row);
    };
    restoreRows();
    TFigureForm figureForm(bloodRelation ? QStringLiteral("血縁系統図") : QStringLiteral("個体系統図"), figure, master,
                           positions, sub.treeWindow, this);
    figureForm.exec();
    // Once the modal figure window closes, the settings it was given through sub are written to
    // the root path, and any messages that returns are shown.
    showInfoMessages(writeSubCom(root().path(), pet, sub));
    restoreRows();
}

void TForm1::mNearCheckClick()
{
    // The pair comes from the two marked rows stColLine and enColLine. A refusal ends the command;
    // a warning is only shown and the check goes on.
    const inbreeding::MarkedPair marked = inbreeding::chooseMarkedPair(master, positions, stColLine, enColLine);
    if (!marked.refusal.isEmpty()) {
        inform(marked.refusal);
        return;
    }
    if (!marked.warning.isEmpty())
        inform(marked.warning);
    saveBeforeLineage(); // the check goes on whatever it gave
    runInbreedingCheck(marked.male, marked.female);
}

// Builds the parent links, finds the crossing of the two codes and reports it, then restores the
// view position. The restore also runs when reading the links failed.
void TForm1::runInbreedingCheck(const QString& male, const QString& female)
{
    const int topRow = ExtGrid1->topRow();
    const int row = ExtGrid1->row();
    const int column = ExtGrid1->col();
    inbreeding::Crossing crossing;
    bool readFailed = false;
    {
        const WaitCursor wait;
        lineage::ParentLinks links(master, positions, lineage::filePageSource(m_class));
        crossing = inbreeding::findCrossing(links, male, female, false);
        showParentLinkProblems(links);
        readFailed = !links.error().isEmpty();
    }
    if (!readFailed) {
        // OK opens the preview of the two trees, which comes with the print window.
        msg::showMessage(inbreeding::resultText(crossing) + u'\r' + inbreeding::previewLine(), msg::Information,
                         msg::Ok | msg::Cancel, msg::DefOk);
    }
    // Row 0 is the header, so the last data row is rows()-1. A stored row 50 in a table now 40
    // rows long becomes row 39.
    const int last = master.rows() - 1;
    if (topRow > 0 && topRow <= last)
        ExtGrid1->setTopRow(topRow);
    if (row > 0)
        ExtGrid1->setCurrentCell(qMax(1, column), qMin(row, last));
    // Hidden rows are hidden again without messages, as the re-hiding after a table change also
    // does.
    if (specificRowsHidden())
        applyHiding(false);
}

// Works out the kinship of the animals in two rows, using the code column positions.wcod(). The
// result is also left in sweetNum and sweetflg.
inbreeding::Kinship TForm1::candidateKinship(int maleRow, int femaleRow)
{
    const int code = positions.wcod();
    auto codeOf = [this, code](int row) {
        // A header row, a row out of range or a missing code column gives an empty code.
        return row > 0 && row < master.rows() && code >= 0 ? master.cell(row, code) : QString();
    };
    lineage::ParentLinks links(master, positions, lineage::filePageSource(m_class));
    const inbreeding::Crossing crossing = inbreeding::findCrossing(links, codeOf(maleRow), codeOf(femaleRow), true);
    const inbreeding::Kinship k = inbreeding::kinship(crossing, pet.candidateMinKinDegree);
    sweetNum = k.degree;
    sweetflg = k.related;
    return k;
}
