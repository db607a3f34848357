/*
 * Routes every message through one replaceable handler. A static default answers with the default
 * button's result, and a scripted handler installs itself for its lifetime.
 */
#include "core/message.h"

namespace msg {
namespace {

class DefaultHandler final : public MessageHandler
{
public:
    int show(const Message& m) override { return defaultResult(m.buttons, m.defaultButton); }
};

DefaultHandler g_default;
MessageHandler* g_handler = &g_default;

} // namespace

MessageHandler* installHandler(MessageHandler* handler)
{
    MessageHandler* previous = g_handler;
    // A null handler falls back to the default, so g_handler is never null.
    g_handler = handler ? handler : &g_default;
    return previous;
}

MessageHandler* handler()
{
    return g_handler;
}

int showMessage(const QString& text, int kind, int buttons, int defaultButton, const QString& caption)
{
    return g_handler->show(Message{text, kind, buttons, defaultButton, caption});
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
    // DefOk, DefOkWithCheck and any other value end up here.
    default:
        // The OK button becomes "Yes" when Yes is in the set.
        return (buttons & Yes) ? ResultYes : ResultOk;
    }
}

// Handlers must be destroyed in reverse order of creation, since each destructor reinstalls the
// one it replaced.
ScriptedMessageHandler::ScriptedMessageHandler() : m_previous(installHandler(this)) {}

ScriptedMessageHandler::~ScriptedMessageHandler()
{
    installHandler(m_previous);
}

int ScriptedMessageHandler::show(const Message& message)
{
    messages.append(message);
    // Queued answers are used first in, first out, and each is returned whatever buttons the
    // message shows.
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
