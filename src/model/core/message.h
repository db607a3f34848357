#pragma once

#include <QList>
#include <QString>

// Every message of the program goes through showMessage. The window layer installs a handler that
// shows the program's message box; tests install a ScriptedMessageHandler that records each message
// and answers from a queue, so any flow with questions runs without a window.
namespace msg {

// Message kinds.
enum Kind { Warning = 0, Error = 1, Information = 2, Confirmation = 3, Custom = 4 };

// Buttons (a set of bits).
enum Button {
    Yes = 1,
    No = 2,
    Ok = 4,
    Cancel = 8,
    Abort = 16,
    Retry = 32,
    Ignore = 64,
    All = 128,
    Help = 1024,
};

// Default button.
enum DefaultButton { DefYes = 0, DefNo = 1, DefOk = 2, DefCancel = 3, DefOkWithCheck = 12 };

// Results.
enum Result { ResultOk = 1, ResultCancel = 2, ResultIgnore = 5, ResultYes = 6, ResultNo = 7, ResultAll = 12 };

struct Message
{
    QString text;
    int kind = Information;
    int buttons = Ok;
    int defaultButton = DefOk;
    QString caption;      // marker caption set by the caller, if any
    QString checkBoxText; // text of the check box shown with DefOkWithCheck; empty: the box's own text
};

class MessageHandler
{
public:
    virtual ~MessageHandler() = default;
    virtual int show(const Message& message) = 0;
    // Whether the check box was ticked when the last message closed.
    virtual bool checkBoxChecked() const { return false; }
};

// Installs handler (not owned); returns the previous one. nullptr restores the default, which answers
// every message with its default button without showing anything.
MessageHandler* installHandler(MessageHandler* handler);
MessageHandler* handler();

// Shows a message and returns the button pressed.
int showMessage(const QString& text, int kind = Information, int buttons = Ok, int defaultButton = DefOk,
                const QString& caption = QString());

// Shows a message with the check box (default button DefOkWithCheck) and the given caption and check
// box text; checked tells whether the user ticked it.
int showMessageWithCheckBox(const QString& text, int kind, int buttons, const QString& caption,
                            const QString& checkBoxText, bool* checked);

// Whether the check box of the last message was ticked.
bool lastCheckBoxChecked();

// The result a message box gives when its default button is pressed.
int defaultResult(int buttons, int defaultButton);

// Records every message and answers from a queue (the default button's result when the queue is empty).
class ScriptedMessageHandler final : public MessageHandler
{
public:
    ScriptedMessageHandler();
    ~ScriptedMessageHandler() override;
    ScriptedMessageHandler(const ScriptedMessageHandler&) = delete;
    ScriptedMessageHandler& operator=(const ScriptedMessageHandler&) = delete;

    int show(const Message& message) override;
    bool checkBoxChecked() const override { return m_checkBoxChecked; }

    QList<Message> messages;
    QList<int> answers;
    // Check box answers, one per message shown with the check box (unticked when the queue is empty).
    QList<bool> checkBoxAnswers;

    QStringList texts() const;

private:
    MessageHandler* m_previous;
    bool m_checkBoxChecked = false;
};

} // namespace msg
