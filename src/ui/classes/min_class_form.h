#pragma once

#include "model/master/class_registration.h"
#include "ui/classes/registration_dialog.h"

class OpenClass;
class QLabel;

// "繁殖種類（小分類）の登録": the small classes of the open mid class. The main window's names and paths
// follow a rename; afterwards the opener refills its small-class box from boxNames / boxIndex and
// reopens the class shown there.
class TminClassForm final : public RegistrationDialog
{
    Q_OBJECT

public:
    // tag 1: automatic mode (first-run setup): saves the list at once and closes.
    TminClassForm(OpenClass& openClass, class_registration::SmallClassRegistration::Context context, int tag,
                  QWidget* parent = nullptr);

    class_registration::SmallClassRegistration reg;

    QLabel* midNameLabel = nullptr;
    QLabel* maxLabel = nullptr; // "Max: " and the number of rows
    QPushButton* RegistBtn = nullptr;
    QPushButton* DeleteBtn = nullptr;
    QPushButton* ChangeStartBtn = nullptr;
    QPushButton* ChangeEndBtn = nullptr;
    QPushButton* ExitBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QAction* FileSave = nullptr; // "保存(&S)"

    // The small-class box after the window closed: its names when the list was saved, and the entry to
    // select (-1: the class open before, wherever it is now).
    QStringList boxNames;
    int boxIndex = -1;

    bool renameMode() const { return m_renaming; }

    void RegistBtnClick();
    void FileSaveClick();
    void DeleteBtnClick();
    void ChangeStartBtnClick();
    void ChangeEndBtnClick();
    void CancelBtnClick();

    bool closeQuery() override;

protected:
    void showEvent(QShowEvent* event) override;
    void edited() override;
    bool nameLocked(int row) const override;
    bool mayDeleteRow(int row) override;
    bool keepsLastRow() const override { return true; }
    void renameModeChanged(bool on) override;

private:
    void loadList();
    // Saves; the message of a failure is shown. True when saved.
    bool save(bool withMessage);
    bool keyDown(QKeyEvent* event);
    void keyUp(QKeyEvent* event);
    bool mouseDown(QMouseEvent* event, int col, int row);
    bool mouseUp(int col, int row);
    // Adds a row at the end unless the table is full; false when it is.
    bool addRow();
    void showMax();

    OpenClass& m_open;
    int m_tag = 0;
    bool m_shown = false;
    bool m_cancelling = false;
    bool m_mouseSelect = false; // a click may select the date column
    int m_dragRow = -1;         // the row whose number was pressed
};
