#pragma once

#include "model/setup/first_run_setup.h"

#include <QDialog>
#include <functional>
#include <optional>

class OpenClass;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

// The name dialog of "作成": one name, "OK" or "キャンセル".
class TInstSubDlg final : public QDialog
{
    Q_OBJECT

public:
    explicit TInstSubDlg(const QString& label, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

// The first-run setup, "コルベナ(KV)の初期設定". The user picks the first classes; "④摘要" registers them
// and installs the sample, after which only "OK" closes the dialog (result Accepted). On a data root
// that was set up before it registers nothing and closes at the first mouse movement (Rejected).
//
// The choices and the installation are model code (first_run_setup); the dialog holds the widgets.
class TInstallDlg final : public QDialog
{
    Q_OBJECT

public:
    TInstallDlg(OpenClass& cls, const QString& systemDir, QWidget* parent = nullptr);
    ~TInstallDlg() override;

    // Shows the dialog modally (through the test hook when one is set) and returns its result.
    static int run(OpenClass& cls, const QString& systemDir, const std::function<void(int)>& openHelp,
                   QWidget* parent);
    // Test seam: drives the dialog instead of exec(). Only tests set it.
    static void setExecHook(std::function<int(TInstallDlg&)> hook);

    // Asks for a new name with the name dialog; nothing for Cancel. Tests replace it.
    std::function<std::optional<QString>(const QString& label)> askName;
    // Opens a help topic ("ヘルプ(&H)").
    std::function<void(int context)> openHelp;

    const first_run_setup::Choice& choice() const { return m_choice; }
    // The hint box text for a control under the pointer (nullptr: none), empty to keep the text.
    QString hintFor(const QWidget* control) const;

    QButtonGroup* BigClassGroup = nullptr; // "①大分類の設定"
    QList<QRadioButton*> bigButtons;
    QListWidget* MidList = nullptr;   // "②中分類"
    QListWidget* SmallList = nullptr; // "③小分類"
    QPushButton* MidCreate = nullptr;
    QPushButton* SmallCreate = nullptr;
    QPushButton* ApplyBtn = nullptr;  // "④摘要"
    QCheckBox* InstallCheck = nullptr; // "インストールする"
    QPushButton* OKBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    QPlainTextEdit* HintMemo = nullptr;
    QTimer* HintTimer = nullptr;

    void chooseBig(int index);
    void chooseMid(int index);
    void chooseSmall(int index);
    void MidCreateClick();
    void SmallCreateClick();
    void ApplyBtnClick();
    void OKBtnClick();
    void HelpBtnClick();
    void showHintUnderPointer();

    // The dialog closes only by "OK" (or by itself on a data root already set up).
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillLists();

    OpenClass& m_class;
    QString m_systemDir;
    first_run_setup::Choice m_choice;
    bool m_mayClose = false;
};
