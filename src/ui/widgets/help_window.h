#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;

// The program's own help window: the HTML pages of the help folder and the Readme, in one window of its
// own that stays beside the program, and after it when a command ends the program (the download page).
// Links between help pages open here; web addresses go to the desktop's browser when there is one.
class THelpWindow final : public QWidget
{
    Q_OBJECT

public:
    // The open help window, created when there is none.
    static THelpWindow* open();
    // The open help window, nullptr when there is none.
    static THelpWindow* current();

    // Shows a help page (an HTML file, "#anchor" allowed). False, after telling the user, when the file is
    // missing.
    bool showPage(const QString& path);
    // Shows a text file of the program (the Readme).
    bool showTextFile(const QString& path);

    QTextBrowser* browser() const { return m_browser; }
    // The file shown, with its anchor.
    QUrl source() const { return m_source; }

    // A link clicked in the shown page.
    void linkClicked(const QUrl& url);

    // Opens a web address with the desktop's browser. Without a desktop, or when the browser cannot be
    // started, the address is shown in a message for the user to open; false then.
    static bool openWebLink(const QUrl& url);

private:
    explicit THelpWindow(QWidget* parent = nullptr);
    void present();

    QTextBrowser* m_browser = nullptr;
    QUrl m_source;
};
