#pragma once

#include "model/master/class_registration.h"
#include "ui/classes/registration_dialog.h"

class OpenClass;
class QComboBox;
class QLineEdit;

// "繁殖分類（中分類）の登録": the mid classes of the open big class. Works on the main window's open
// class (its names and paths follow a rename); the opener re-reads the kind file afterwards.
class TBrdClassForm final : public RegistrationDialog
{
    Q_OBJECT

public:
    // tag 1: automatic mode (first-run setup): registers the open mid class's name and closes.
    TBrdClassForm(OpenClass& openClass, int tag, QWidget* parent = nullptr);

    class_registration::MidClassRegistration reg;

    QComboBox* ClassComboBox = nullptr; // the big class, fixed
    QLineEdit* countEdit = nullptr;     // "登録数"
    QPushButton* RegistBtn = nullptr;   // "登録"
    QPushButton* DeleteBtn = nullptr;   // "登録取消"
    QPushButton* ChangeStartBtn = nullptr;
    QPushButton* ChangeEndBtn = nullptr;
    QPushButton* CodeBtn = nullptr;
    QPushButton* ExitBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    bool renameMode() const { return m_renaming; }
    // -1 after the code conversion ran: the opener reads the class again from its converted files.
    int tag() const { return m_tag; }

    // The backup warning of the opener: true when it stopped a command that rewrites many files.
    std::function<bool()> backupReminder;

    void RegistBtnClick();
    void DeleteBtnClick();
    void ChangeStartBtnClick();
    void ChangeEndBtnClick();
    void CodeBtnClick();
    // Runs the automatic registration of the first-run setup; the window closes itself after it.
    void runAutomatic();

    bool closeQuery() override;

protected:
    void showEvent(QShowEvent* event) override;
    void edited() override;
    bool nameLocked(int row) const override;
    void renameModeChanged(bool on) override;

private:
    void loadList();
    void showCount();
    bool keyDown(QKeyEvent* event);
    void keyUp(QKeyEvent* event);
    bool mouseDown(QMouseEvent* event, int col, int row);
    // Adds a row at the end unless the table is full; false when it is.
    bool addRow();

    OpenClass& m_open;
    int m_tag = 0;
    bool m_shown = false;
    bool m_registWaiting = false; // "登録" was enabled when the rename mode began
    bool m_codeAllowed = false;   // the code conversion may run (an open class, not yet converted)
};
