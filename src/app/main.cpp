#include "model/core/app_paths.h"
#include "model/core/data_root.h"
#include "ui/master/main_window.h"
#include "model/core/message.h"
#include "ui/widgets/message_box.h"
#include "model/core/single_instance.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

namespace {

class PrintingMessageHandler final : public msg::MessageHandler
{
public:
    int show(const msg::Message& m) override
    {
        QString text = m.text;
        text.replace(u'\r', u'\n');
        std::fputs(text.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        return msg::defaultResult(m.buttons, m.defaultButton);
    }
};

// True when the program can show windows: a display, or a platform chosen by hand (offscreen, vnc ...).
bool displayAvailable()
{
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char* argv[])
{
    // Without a display every question would wait on a window nobody sees: say so where the user looks.
    if (!displayAvailable()) {
        std::fputs("korvena: no display found (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                   "Start it from a desktop session, or name a display: DISPLAY=:0 korvena\n"
                   "To try it without one: xvfb-run -a korvena\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("コルベナ(KV7)"));
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 10));

    // Japanese captions for Qt's own dialogs and context menus.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    // KORVENA_AUTO_ANSWER=1 prints each message on standard output and answers it with its default
    // button instead of showing it: for scripted runs of the program.
    WindowMessageHandler windowMessages;
    PrintingMessageHandler printedMessages;
    if (qEnvironmentVariableIsSet("KORVENA_AUTO_ANSWER"))
        msg::installHandler(&printedMessages);
    else
        msg::installHandler(&windowMessages);

    const QString exeDir = QApplication::applicationDirPath();
    StartupPaths paths;
    paths.documentsDir = app_paths::documentsDir();
    paths.systemDir = app_paths::systemDirFor(exeDir);
    paths.dataRoot = app_paths::dataRoot(QApplication::arguments(), exeDir, paths.documentsDir);

    SingleInstance instance(SingleInstance::lockPath(), paths.dataRoot);
    if (!instance.tryLock()) {
        if (instance.failure().isEmpty())
            msg::showMessage(QStringLiteral("コルベナは起動しています。"), msg::Custom, msg::Ok, msg::DefOk);
        else
            msg::showMessage(instance.failure(), msg::Warning, msg::Ok, msg::DefOk);
        msg::installHandler(nullptr);
        return instance.failure().isEmpty() ? 0 : 1;
    }

    QApplication::setWindowIcon(QIcon(DataRoot::join(paths.systemDir, QStringLiteral("korvena.png"))));

    int rc = 0;
    {
        TForm1 form(paths);
        // A data root missing at the start (a restore cut off, put back by the start-up) is locked now.
        if (!instance.lockDataRoot()) {
            msg::showMessage(instance.failure().isEmpty() ? QStringLiteral("コルベナは起動しています。")
                                                          : instance.failure(),
                             msg::Warning, msg::Ok, msg::DefOk);
            msg::installHandler(nullptr);
            return 1;
        }
        windowMessages.setOpenHelp([&form](int context) { form.openHelpContext(context); });
        form.show();
        rc = QApplication::exec();
        windowMessages.setOpenHelp({});
    }
    msg::installHandler(nullptr);
    return rc;
}
