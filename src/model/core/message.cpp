/*
 * Every message goes to the one installed handler. The default handler shows nothing and answers
 * with the default button's result. installHandler swaps handlers and returns the previous one. A
 * ScriptedMessageHandler installs itself when built and puts the previous one back when destroyed,
 * so scripted handlers nest when they are destroyed in reverse order. The check box state is read
 * from the handler just after show returns.
 */
#include "model/core/message.h"

namespace msg {
namespace {

class DefaultHandler final : public MessageHandler
{
public:
    int show(const Message& m) override { return defaultResult(m.buttons, m.defaultButton); }
};

DefaultHandler g_default;
// Never null: installHandler turns nullptr into g_default.
MessageHandler* g_handler = &g_default;

} // namespace

MessageHandler* installHandler(MessageHandler* handler)
{
    MessageHandler* previous = g_handler;
    g_handler = handler ? handler : &g_default;
    return previous;
}

MessageHandler* handler()
{
    return g_handler;
}

int showMessage(const QString& text, int kind, int buttons, int defaultButton, const QString& caption)
{
    Message m;
    m.text = text;
    m.kind = kind;
    m.buttons = buttons;
    m.defaultButton = defaultButton;
    m.caption = caption;
    return g_handler->show(m);
}

int showMessageWithCheckBox(const QString& text, int kind, int buttons, const QString& caption,
                            const QString& checkBoxText, bool* checked)
{
    Message m;
    m.text = text;
    m.kind = kind;
    m.buttons = buttons;
    m.defaultButton = DefOkWithCheck;
    m.caption = caption;
    m.checkBoxText = checkBoxText;
    const int result = g_handler->show(m);
    if (checked)
        *checked = g_handler->checkBoxChecked();
    return result;
}

bool lastCheckBoxChecked()
{
    return g_handler->checkBoxChecked();
}

int defaultResult(int buttons, int defaultButton)
{
    switch (defaultButton) {
    case DefYes:
        return ResultYes;
    case DefNo:
        return ResultNo;
    case DefCancel:
        return ResultCancel;
    default:
        // The OK button becomes "Yes" when Yes is in the set.
        return (buttons & Yes) ? ResultYes : ResultOk;
    }
}

ScriptedMessageHandler::ScriptedMessageHandler() : m_previous(installHandler(this)) {}

ScriptedMessageHandler::~ScriptedMessageHandler()
{
    installHandler(m_previous);
}

int ScriptedMessageHandler::show(const Message& message)
{
    messages.append(message);
    // Reset on every message, so a message shown without the check box reports it unticked.
    m_checkBoxChecked = false;
    // Only check box messages consume a check box answer, while every message consumes one entry
    // of answers.
    if (message.defaultButton == DefOkWithCheck && !checkBoxAnswers.isEmpty())
        m_checkBoxChecked = checkBoxAnswers.takeFirst();
    if (!answers.isEmpty())
        return answers.takeFirst();
    return defaultResult(message.buttons, message.defaultButton);
}

QStringList ScriptedMessageHandler::texts() const
{
    QStringList t;
    for (const Message& m : messages)
        t.append(m.text);
    return t;
}

} // namespace msg
