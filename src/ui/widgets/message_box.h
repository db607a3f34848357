#pragma once

#include "model/core/message.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>

class QCheckBox;
class QFontMetrics;
class QLabel;
class QPushButton;

// The program's own message box. exMessageDlg2 prepares it for one message (text, kind, buttons,
// default button); the caller then shows it modally and reads result(). A caller may set a marker
// caption with setWindowTitle() before preparing it; preparing replaces the caption by the kind's title.
// The layout is done by hand because the button positions follow fixed rules, not a layout manager.
class TOKCancelDlg final : public QDialog
{
    Q_OBJECT

public:
    explicit TOKCancelDlg(QWidget* parent = nullptr);

    // Buttons shown by the last exMessageDlg2 call.
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* noButton() const { return m_no; }
    QPushButton* allButton() const { return m_all; }
    QPushButton* helpButton() const { return m_help; }
    QPushButton* ignoreButton() const { return m_ignore; }
    QCheckBox* checkBox() const { return m_check; }
    QLabel* textPanel() const { return m_text; }

    // Visible buttons from left to right.
    QList<QPushButton*> visibleButtons() const;
    // The button that takes the focus and answers Return.
    QPushButton* defaultPushButton() const;
    // Result a button closes the dialog with; 0 for Help, which does not close it.
    int buttonResult(const QPushButton* button) const;
    // Clicks the visible button that gives result; false when there is none.
    bool clickButton(int result);

    bool isCheckBoxChecked() const;
    // Help context the Help button opens; 0 when none.
    int helpContext() const { return m_helpContext; }

    // Moves the mouse pointer onto the default button when the dialog becomes active.
    void setMoveMouseToDefault(bool on) { m_moveMouse = on; }
    bool moveMouseToDefault() const { return m_moveMouse; }
    // Where the pointer goes: 60 px into the default button, 25 px above the dialog's bottom (global).
    QPoint defaultButtonPointerPos() const;

    // Lines of text as the message box shows them: broken at CR, LF or CR LF, and wrapped to width.
    // A wrapped line never begins with "。", "、", "？", "）" or "」": the last character of the line
    // before moves down with it.
    static QStringList wrapText(const QString& text, int width, const QFontMetrics& fm);

    static QString kindTitle(int kind);

    // Fixed metrics of the layout.
    static constexpr int Margin = 12;
    static constexpr int MinWidth = 400;
    static constexpr int FitWidth = 393;
    static constexpr int DesignWidth = 600;
    static constexpr int OneLinePanelHeight = 39;

signals:
    void openHelp(int context);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

public slots:
    void reject() override;

private:
    friend void exMessageDlg2(TOKCancelDlg& dlg, const QString& text, int kind, int buttons, int defaultButton);

    QPushButton* addButton(const QString& caption);
    void buttonClicked();
    int layOutButtons(int width, int top, int buttonCount); // returns the width, widened when needed

    QLabel* m_icon;
    QLabel* m_text;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_no;
    QPushButton* m_all;
    QPushButton* m_help;
    QPushButton* m_ignore;
    QCheckBox* m_check;

    int m_okResult = msg::ResultOk;
    int m_defaultButton = msg::DefOk;
    int m_helpContext = 0;
    bool m_moveMouse = true;
    bool m_mouseMoved = false;
};

// Prepares dlg for one message; see TOKCancelDlg.
void exMessageDlg2(TOKCancelDlg& dlg, const QString& text, int kind, int buttons, int defaultButton);

// Shows every message in a TOKCancelDlg over the active window. The main window installs one at start.
class WindowMessageHandler final : public msg::MessageHandler
{
public:
    explicit WindowMessageHandler(QWidget* parent = nullptr);

    int show(const msg::Message& message) override;

    void setParentWidget(QWidget* parent) { m_parent = parent; }
    void setMoveMouseToDefault(bool on) { m_moveMouse = on; }
    // Called with the help context when the user presses Help.
    void setOpenHelp(std::function<void(int)> openHelp) { m_openHelp = std::move(openHelp); }

    // Check box text for the next message only (the dialog's own text otherwise).
    void setCheckBoxText(const QString& text) { m_checkBoxText = text; }
    // Whether the check box was ticked when the last message closed.
    bool checkBoxChecked() const override { return m_checkBoxChecked; }

private:
    QPointer<QWidget> m_parent;
    std::function<void(int)> m_openHelp;
    QString m_checkBoxText;
    bool m_moveMouse = true;
    bool m_checkBoxChecked = false;
};
