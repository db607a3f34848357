#pragma once

#include "model/core/settings_files.h"
#include "model/lineage/lineage.h"

#include <QDialog>

#include <functional>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

// The lineage figure window "系統図": the tree of a figure, expandable, with the print commands and the
// picture of an individual on Enter or a right (or middle) click. Its place is kept in the mid class
// settings (treeWindow).
class TFigureForm final : public QDialog
{
    Q_OBJECT

public:
    // caption: "個体系統図" or "血縁系統図". master and positions: the open class's table, for the pictures.
    TFigureForm(const QString& caption, const lineage::Figure& figure, const CellTable& master,
                const ColumnPositions& positions, Rect& treeWindow, QWidget* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }
    QAction* preview = nullptr;
    QAction* print = nullptr;
    QAction* printSetup = nullptr;
    QAction* exitAction = nullptr;

    // The picture of the selected individual, found by the code of its node whatever its label shows: the
    // messages of a node without a code and of an individual without a picture. Returns the master row
    // whose picture is to be shown, -1 when none.
    int showPictureOfSelected();
    // Where the picture window would show the picture of a row (set by the window that shows pictures).
    std::function<void(int row)> showPicture;

    // The text of a node label between its first "(" and its first "、" (or ")"): the individual code when
    // that is the first label sub-item.
    static QString codeInLabel(const QString& label);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* m_tree = nullptr;
    const CellTable& m_master;
    ColumnPositions m_positions;
    Rect& m_treeWindow;
    bool m_shown = false;
};
