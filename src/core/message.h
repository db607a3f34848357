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
    QString caption; // marker caption set by the caller, if any
};

class MessageHandler
{
public:
    virtual ~MessageHandler() = default;
    virtual int show(const Message& message) = 0;
};

// Installs handler (not owned); returns the previous one. nullptr restores the default, which answers
// every message with its default button without showing anything.
MessageHandler* installHandler(MessageHandler* handler);
MessageHandler* handler();

// Shows a message and returns the button pressed.
int showMessage(const QString& text, int kind = Information, int buttons = Ok, int defaultButton = DefOk,
                const QString& caption = QString());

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

    QList<Message> messages;
    QList<int> answers;

    QStringList texts() const;

private:
    MessageHandler* m_previous;
};

} // namespace msg
