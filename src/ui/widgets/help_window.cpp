/*
 * Keeps at most one help window and fills it with either an HTML help page or a plain text file,
 * both found through file_utils::resolvePath. Each show call records the shown file in m_source.
 * Link clicks are resolved against m_source: local targets load as pages in the same window, and
 * any other address goes to the desktop browser, or into a message when no browser can be opened.
 */
#include "ui/widgets/help_window.h"

#include "model/core/file_utils.h"
#include "model/core/message.h"
#include "model/core/text_file.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// A QPointer, so it turns null once the window (deleted on close) is gone; open() then builds a
// new one.
QPointer<THelpWindow> g_window;

bool desktopPresent()
{
    // A session counts as having a desktop when an X11 or Wayland display variable is set; only
    // then is openUrl tried.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void reportMissing(const QString& path)
{
    msg::showMessage(path + QStringLiteral(" が見つかりません。"), msg::Information, msg::Ok, msg::DefOk);
}

} // namespace

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("コルベナ ヘルプ"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Every link comes to linkClicked: help pages stay here, web addresses never load into the browser.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &THelpWindow::linkClicked);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(760, 640);
}

THelpWindow* THelpWindow::open()
{
    // No parent: the window outlives the main window when a command closes the program.
    if (!g_window)
        g_window = new THelpWindow;
    return g_window;
}

THelpWindow* THelpWindow::current()
{
    return g_window;
}

void THelpWindow::present()
{
    show();
    raise();
    activateWindow();
}

bool THelpWindow::showPage(const QString& path)
{
    // Splits at the first '#': for "index.html#intro" only "index.html" is resolved and checked,
    // and "intro" becomes the URL fragment.
    const qsizetype hash = path.indexOf(u'#');
    const QString file = file_utils::resolvePath(hash < 0 ? path : path.left(hash));
    if (!QFileInfo(file).isFile()) {
        reportMissing(file);
        return false;
    }
    QUrl url = QUrl::fromLocalFile(file);
    if (hash >= 0)
        url.setFragment(path.mid(hash + 1));
    // Stored before the page loads, because linkClicked resolves relative links against it.
    m_source = url;
    m_browser->setSource(url, QTextDocument::HtmlResource);
    present();
    return true;
}

bool THelpWindow::showTextFile(const QString& path)
{
    const QString file = file_utils::resolvePath(path);
    const text_file::ReadResult read = text_file::readLines(file);
    if (!read.ok) {
        reportMissing(file);
        return false;
    }
    m_source = QUrl::fromLocalFile(file);
    m_browser->setPlainText(read.lines.join(u'\n'));
    present();
    return true;
}

void THelpWindow::linkClicked(const QUrl& url)
{
    // Relative links resolve against the shown file: "other.html#a" clicked in help/index.html
    // gives help/other.html with fragment "a".
    const QUrl target = m_source.resolved(url);
    if (target.isLocalFile()) {
        QString path = target.toLocalFile();
        // The fragment is put back as "#anchor" text, the form showPage splits again.
        if (target.hasFragment())
            path += u'#' + target.fragment();
        showPage(path);
        return;
    }
    openWebLink(target);
}

bool THelpWindow::openWebLink(const QUrl& url)
{
    // Both a missing desktop and a failed openUrl lead to the same message holding the address.
    if (desktopPresent() && QDesktopServices::openUrl(url))
        return true;
    msg::showMessage(QStringLiteral("ブラウザを開けませんでした。次のアドレスをブラウザで開いて下さい。\r") +
                         url.toString(),
                     msg::Information, msg::Ok, msg::DefOk);
    return false;
}
