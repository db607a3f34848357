#pragma once

#include "model/selection/individual_selection.h"

#include <QDialog>

class QAction;
class QComboBox;
class QMenu;
class QToolButton;
class TExtGrid;
class TForm1;

// The individual selection dialog "個体品種の選択": a copy of the open class's master in which the user
// picks one animal for another window. The caller sets the caption, the tag and what the pairing window
// knows, calls prepare(), runs exec(), and on Accepted reads chosenMasterRow() (the copy may be sorted).
// The rules live in selection::IndividualSelection; this window shows its copy and asks its questions.
class TInvSelectDlg final : public QDialog
{
    Q_OBJECT

public:
    explicit TInvSelectDlg(TForm1& main, QWidget* parent = nullptr);
    ~TInvSelectDlg() override;

    selection::IndividualSelection& selection() { return m_selection; }
    TExtGrid* grid() const { return ExtGrid1; }

    // Copies the master and places the cursor (tag, caption and pairing context set before). row and
    // top are the rows the pairing window last used; a new reservation dialog takes the main window's.
    void prepare(int row = 0, int top = 0);

    // After Accepted: the master row and the individual code of the chosen animal, and the row of the
    // copy (0 / empty before a choice).
    int chosenMasterRow() const { return m_chosenMasterRow; }
    QString chosenCode() const;
    int chosenRow() const { return m_chosenRow; }
    int topRow() const;

    QToolButton* OkButton = nullptr;       // "選択した個体を決定"
    QToolButton* CancelButton = nullptr;   // "キャンセル"
    QToolButton* UpSortButton = nullptr;   // "昇順ソート"
    QToolButton* DownSortButton = nullptr; // "降順ソート"
    QToolButton* RestoreButton = nullptr;  // "元に戻す"
    QToolButton* SearchButton = nullptr;   // "検索ダイアログ"
    QToolButton* FindButton = nullptr;     // "文字検索"
    QToolButton* PictureButton = nullptr;  // "画像を表示"
    QToolButton* HideRowsButton = nullptr; // "特定行を表示しない" / "特定行を表示する"
    QToolButton* ReserveButton = nullptr;  // "予約済みに色を付ける" / "予約済みの色を消す"
    QComboBox* ClassBox = nullptr;         // the small classes, for display only
    QMenu* GridPopup = nullptr;
    QList<QAction*> laterCommands; // present, for the windows still to come

    // Commands, callable from tests.
    void OkClick();
    void SortClick(bool descending);
    void RestoreClick();
    void HideRowsClick();
    void ReserveClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCopy();
    void updateButtons();

    TForm1& m_main;
    selection::IndividualSelection m_selection;
    TExtGrid* ExtGrid1 = nullptr;
    int m_chosenMasterRow = 0;
    int m_chosenRow = 0;
    bool m_activated = false;
};
