/*
 * Tests the view and help commands of TForm1: memory-box lists, hiding sold rows, table style,
 * pop-up menu flags, reminders, reservation marks, help pages, web links, the download command and
 * the about box. Each test builds Open, which may first change the data folder through a prepare
 * function, then shows the form and waits for start-up to end. Messages go to a scripted handler,
 * so tests can both read what was shown and choose the answers. init sends file URLs given to
 * QDesktopServices into m_opened and cleanup removes that route, so a page opened outside the
 * program would show up there.
 */
#include "ui/widgets/help_window.h"
#include "ui/master/main_window.h"
#include "model/master/master_file.h"
#include "model/core/message.h"
#include "model/core/text_file.h"
#include "model/master/view_options.h"
#include "finch_root.h"
#include "ui/widgets/ext_grid.h"
#include "ui/setup/about_box.h"
#include "test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <functional>

using namespace test_support;

// Receives the web addresses handed to the desktop.
class WebRecorder : public QObject
{
    Q_OBJECT

public:
    // Keeps a reference to the caller's list, so the list must outlive the recorder while the
    // recorder is installed as a URL handler.
    explicit WebRecorder(QList<QUrl>& urls) : m_urls(urls) {}

public slots:
    // QDesktopServices::setUrlHandler invokes this by name, so it must stay a slot that takes a
    // QUrl.
    void record(const QUrl& url) { m_urls.append(url); }

private:
    QList<QUrl>& m_urls;
};

// The view options of the main window: memory box, hidden rows, colours, pop-up menu, reminders, help.
class TestViewWindow : public QObject
{
    Q_OBJECT

    struct Open
    {
        FinchRoot fx;
        // Exists only so run() can be called in the initializer list. Members are built in
        // declaration order, so prepare edits fx's files before form reads them.
        bool prepared;
        msg::ScriptedMessageHandler messages;
        // Built last, after prepare and the message handler, from the paths of fx.
        TForm1 form{fx.paths};
        // Calls prepare, if one is given, on the fixture and returns true as the value of
        // prepared.
        static bool run(const std::function<void(FinchRoot&)>& prepare, FinchRoot& fx)
        {
            if (prepare)
                prepare(fx);
            return true;
        }
        explicit Open(const std::function<void(FinchRoot&)>& prepare = {}) : prepared(run(prepare, fx))
        {
            form.show();
            QTRY_VERIFY(!form.mStart);
        }
        // Clears both unsaved marks so close() does not stop on a save question.
        ~Open()
        {
            form.save1On = 0;
            form.ExtGrid1->FModified = false;
            form.close();
        }
        QString memoryBoxFile(const QString& kind) const
        {
            return fx.root(QStringLiteral("鳥類/フィンチ/MemoryBox/") + kind + QStringLiteral(".ini"));
        }
    };

    // Sends a plain mouse move to the grid's viewport; reminderOncePerRun relies on such a move to
    // bring up the reminders.
    static void moveMouseOverGrid(TForm1& f)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(f.ExtGrid1->viewport(), &move);
    }

    // File URLs handed to QDesktopServices during a test; recordUrl fills this list and init
    // empties it.
    QList<QUrl> m_opened;

public slots:
    void recordUrl(const QUrl& url) { m_opened.append(url); }

private slots:
    void init()
    {
        m_opened.clear();
        // Sends file URLs to recordUrl instead of the desktop, so a page opened outside the
        // program is recorded and nothing is launched.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "recordUrl");
    }

    // Removes the route so it does not outlive this test object.
    void cleanup() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    void commandsAndMenus()
    {
        Open o;
        TForm1& f = o.form;
        QCOMPARE(f.MemoryBox1->text(), QStringLiteral("記憶ボックスへの登録"));
        QCOMPARE(f.useMemoryBox->text(), QStringLiteral("記憶ボックスを使う"));
        QCOMPARE(f.ShowLineEx->text(), QStringLiteral("特定行を表示しない"));
        QCOMPARE(f.ReseveColor->text(), QStringLiteral("予約済みに色をつける"));
        QCOMPARE(f.dayPairing->text(), QStringLiteral("孵化予定のペア"));
        QCOMPARE(f.menuBar()->actions().last()->text(), QStringLiteral("ヘルプ(&H)"));
        QCOMPARE(boxItems(f.GridStyleBox), QStringList({QStringLiteral("標準タイプ"), QStringLiteral("OS依存タイプ"),
                                                        QStringLiteral("グラデーション")}));
        // Windows that are not part of the program yet keep their commands disabled.
        QVERIFY(!f.CeillDayList->isEnabled());
        QVERIFY(!f.ReseveColor->isEnabled());
        QCOMPARE(f.gridPopup->actions().size(), 18); // 17 items and the separator before the fifth
        QVERIFY(f.popupItems[13]->isEnabled());      // 昇順ソート
        QVERIFY(!f.popupItems[0]->isEnabled());

        // dayPairingClick shows only a message that points elsewhere.
        f.dayPairingClick();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("飼育舎の管理で同じ機能が利用できます。"));
    }

    void registeringAValueTwice()
    {
        Open o;
        TForm1& f = o.form;
        // The column whose box is named 色１; row 1 of the fixture holds 白.
        const int col = f.positions.wcl1();
        f.ExtGrid1->setCurrentCell(col, 1);
        QVERIFY(f.MemoryBox1->isEnabled());
        f.MemoryBox1Click();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("白を「色１」へ登録します。"));
        // The box file is written in Shift-JIS with a CRLF after each entry.
        QCOMPARE(readBytes(o.memoryBoxFile(QStringLiteral("wcl1"))), sjis(QStringLiteral("白\r\n")));
        QCOMPARE(f.undo.counter(), 0); // the undo store starts again
        f.MemoryBox1Click();
        // A value that is already in the file is refused with a message.
        QCOMPARE(o.messages.texts().last(), QStringLiteral("白は過去に登録されています。"));

        f.ExtGrid1->setCurrentCell(col, 2); // an empty cell
        f.MemoryBox1Click();
        QCOMPARE(o.messages.texts().last(),
                 QStringLiteral("空白文字は登録できません。文字のあるセルを指定して下さい。"));
        f.ExtGrid1->setCurrentCell(f.positions.wcod(), 1); // no memory box in this column
        QVERIFY(!f.MemoryBox1->isEnabled());
    }

    void inCellListWhileTheMemoryBoxIsOn()
    {
        Open o;
        TForm1& f = o.form;
        const QString file = o.memoryBoxFile(QStringLiteral("whin"));
        // Two entries, written in file order, which the list then shows in the same order.
        QVERIFY(writeBytes(file, sjis(QStringLiteral("文鳥\r\n十姉妹\r\n"))));
        f.ExtGrid1->setCurrentCell(f.positions.whin(), 1);
        f.useMemoryBox->trigger();
        QVERIFY(f.memoryBoxOn);
        QVERIFY(f.useMemoryBox->isChecked());
        QVERIFY(!f.InsertCol->isEnabled());
        QComboBox* list = f.memoryBoxList();
        QVERIFY(list && list->isVisible());
        QCOMPARE(boxItems(list), QStringList({QStringLiteral("文鳥"), QStringLiteral("十姉妹")}));
        QCOMPARE(list->currentText(), QStringLiteral("十姉妹")); // the cell's value

        f.save1On = 0;
        // Choosing an entry writes it into the cell and marks the table unsaved.
        emit list->activated(0);
        QCOMPARE(f.master.cell(1, f.positions.whin()), QStringLiteral("文鳥"));
        QVERIFY(f.save1On > 0);

        // Enter puts typed text at the top of the list and into the cell.
        list->setEditText(QStringLiteral("キンカ鳥"));
        QTest::keyClick(list->lineEdit(), Qt::Key_Return);
        QCOMPARE(f.master.cell(1, f.positions.whin()), QStringLiteral("キンカ鳥"));
        QCOMPARE(readBytes(file), sjis(QStringLiteral("キンカ鳥\r\n文鳥\r\n十姉妹\r\n")));

        list->setCurrentIndex(1);
        // Deletes the selected entry, 文鳥 at index 1 after the insert, from both the list and the
        // file.
        f.DeleteComboItemClick();
        QCOMPARE(boxItems(list), QStringList({QStringLiteral("キンカ鳥"), QStringLiteral("十姉妹")}));
        QCOMPARE(readBytes(file), sjis(QStringLiteral("キンカ鳥\r\n十姉妹\r\n")));

        // A column without a memory box shows no list.
        f.ExtGrid1->setCurrentCell(f.positions.wcod(), 1);
        QVERIFY(!list->isVisible());
        // Turns the memory box off, which enables InsertCol again after it was disabled while the
        // box was on.
        f.useMemoryBoxClick();
        QVERIFY(!f.memoryBoxOn);
        QVERIFY(f.InsertCol->isEnabled());
    }

    void hidingSoldRows()
    {
        Open o;
        TForm1& f = o.form;
        // A sold-to entry on master row 2 is what gets hidden; grid index 1 is that row.
        f.master.setCell(2, f.positions.whsk(), QStringLiteral("山田"));
        f.ShowLineExClick();
        QVERIFY(f.ExtGrid1->isRowHidden(1));
        QVERIFY(!f.ExtGrid1->isRowHidden(2));
        // Column 0 numbers only the shown rows, so master row 3 reads 2 while row 2 is hidden and
        // reads 3 again once it is shown.
        QCOMPARE(f.master.cell(3, 0), QStringLiteral("2"));
        // Flag 6 of min.minFlags follows the hidden state: it is '1' while rows are hidden and '0'
        // after they are shown.
        QCOMPARE(flagAt(f.min.minFlags, 6), u'1');
        QVERIFY(f.ShowLineEx->isChecked());
        QCOMPARE(f.ShowLineEx->toolTip(), QStringLiteral("特定行を表示する"));
        QVERIFY(f.specificRowsHidden());

        f.ShowLineExClick();
        QVERIFY(!f.ExtGrid1->isRowHidden(1));
        QCOMPARE(f.master.cell(3, 0), QStringLiteral("3"));
        QCOMPARE(flagAt(f.min.minFlags, 6), u'0');
        QCOMPARE(f.ShowLineEx->toolTip(), QStringLiteral("特定行を表示しない"));

        // With flags 14 to 17 of pet.optionFlags all '0', the command shows the setting message
        // and leaves every row shown.
        for (int p = 14; p <= 17; ++p)
            setFlag(f.pet.optionFlags, p, u'0');
        f.ShowLineExClick();
        QCOMPARE(o.messages.texts().last(),
                 QStringLiteral("「設定．．．オプション．．．その他」で非表示行の設定を行って下さい。"));
        QVERIFY(!f.specificRowsHidden());
        QCOMPARE(flagAt(f.min.minFlags, 6), u'0');
    }

    void hiddenRowsComeBackAtStart()
    {
        // Writes the changed master and the min settings before the form opens, so start-up itself
        // has to hide row 2 again.
        Open o([](FinchRoot& fx) {
            // Animal 2 is sold, and the small class was left with its rows hidden.
            const QString path = fx.root(QStringLiteral("鳥類/フィンチ/十姉妹.csv"));
            const ColumnDefs columns = buildDefaultColumns(96);
            CellTable table;
            loadMaster(path, columns, 0, table);
            table.setCell(2, findColumnPositions(columns).whsk(), QStringLiteral("山田"));
            QVERIFY(writeMasterFile(path, table).isEmpty());
            PetComSettings pet;
            // Each settings file is read using the ones before it (pet, then sub, then min), and
            // min is written back through the same chain.
            readPetCom(fx.paths.dataRoot, pet, QString(), 0);
            SubComSettings sub;
            readSubCom(fx.paths.dataRoot, pet, sub);
            MinComSettings min;
            readMinCom(fx.paths.dataRoot, pet, sub, min);
            setFlag(min.minFlags, 6, u'1');
            writeMinCom(fx.paths.dataRoot, pet, sub, min);
        });
        TForm1& f = o.form;
        QVERIFY(f.specificRowsHidden());
        QVERIFY(f.ExtGrid1->isRowHidden(1));
        QCOMPARE(f.master.cell(3, 0), QStringLiteral("2"));
    }

    // Hiding three items through pet.popupHiddenFlags leaves 15 of the 18 actions; the separator
    // is still at index 4, with 販売発送予定 right after it.
    void popupFlagsHideItems()
    {
        Open o;
        TForm1& f = o.form;
        setFlag(f.pet.popupHiddenFlags, 1, u'1');
        setFlag(f.pet.popupHiddenFlags, 2, u'1');
        setFlag(f.pet.popupHiddenFlags, 17, u'1');
        f.applyPopupFlags();
        const QList<QAction*> items = f.gridPopup->actions();
        QCOMPARE(items.size(), 15);
        QCOMPARE(items[0]->text(), QStringLiteral("血縁系統図"));
        QVERIFY(items[4]->isSeparator());
        QCOMPARE(items[5]->text(), QStringLiteral("販売発送予定"));
        for (QAction* a : items)
            QVERIFY(a->text() != QStringLiteral("全ての子孫を捜す"));
    }

    // Choice 2 stores '2' at flag 21, marks the table unsaved and draws dotted grid lines; choice
    // 1 stores '1' and draws solid lines.
    void tableStyle()
    {
        Open o;
        TForm1& f = o.form;
        f.save1On = 0;
        f.GridStyleBox->setCurrentIndex(2);
        QCOMPARE(flagAt(f.pet.optionFlags, 21), u'2');
        QVERIFY(f.save1On > 0);
        QCOMPARE(f.ExtGrid1->gridStyle(), Qt::DotLine);
        f.GridStyleBox->setCurrentIndex(1);
        QCOMPARE(flagAt(f.pet.optionFlags, 21), u'1');
        QCOMPARE(f.ExtGrid1->gridStyle(), Qt::SolidLine);
    }

    void reminderOncePerRun()
    {
        Open o;
        TForm1& f = o.form;
        // Marks whmd as a sale-date column; row 2 is due tomorrow and row 3 today.
        f.columns[f.positions.whmd()].saleDate = 1;
        f.master.setCell(2, f.positions.whmd(), QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy.MM.dd")));
        f.master.setCell(3, f.positions.whmd(), QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
        setFlag(f.pet.stateFlags, 2, u'1'); // the due pairs come first
        // Re-arms the reminders so the next mouse move shows them again.
        f.remindersDone = false;
        const qsizetype before = o.messages.messages.size();
        // Ticks the message's check box when one is offered.
        o.messages.checkBoxAnswers = {true};
        moveMouseOverGrid(f);
        // The move shows two messages: first the pairing notice, as stateFlags 2 asks, then the
        // warning about tomorrow's sale.
        QCOMPARE(o.messages.messages.size(), before + 2);
        QCOMPARE(o.messages.messages[before].text, QStringLiteral("飼育舎の管理で同じ機能が利用できます。"));
        const msg::Message& m = o.messages.messages.last();
        QCOMPARE(m.text, QStringLiteral("明日販売（発送）の個体があります。忘れないようご注意下さい。"));
        QCOMPARE(m.caption, QStringLiteral("販売・発送の確認"));
        QCOMPARE(m.checkBoxText, QStringLiteral("本日に限りこれ以降表示しない"));
        QCOMPARE(m.defaultButton, int(msg::DefOkWithCheck));
        QCOMPARE(m.kind, int(msg::Warning));
        QCOMPARE(flagAt(f.pet.stateFlags, 1), u'1');
        // A second move in the same run shows nothing more.
        moveMouseOverGrid(f);
        QCOMPARE(o.messages.messages.size(), before + 2);
    }

    void reservationMarksAreRemovedBeforeSaving()
    {
        Open o;
        TForm1& f = o.form;
        // Supplies the reserved codes that the command reads; BB1-3 is the only one.
        f.reservedCodesSource = [] { return QStringList{QStringLiteral("BB1-3")}; };
        f.ReseveColorClick();
        QVERIFY(f.reservationColouring);
        // The reserved animal's note gets a '*' at the end of its last line.
        QCOMPARE(f.master.cell(3, f.positions.wbik()), QStringLiteral("一行目\r\n二行目*"));
        // Saving turns the colouring off first, so no '*' reaches the file.
        f.FileSaveClick();
        QVERIFY(!f.reservationColouring);
        QVERIFY(!f.ReseveColor->isChecked());
        const text_file::ReadResult saved = text_file::readLines(f.openedClass().storedMasterPath());
        QVERIFY(saved.ok);
        QVERIFY(!saved.lines.join(QString()).contains(u'*'));

        // With no reserved codes, the command shows only a message and stays off.
        f.reservedCodesSource = [] { return QStringList(); };
        f.ReseveColorClick();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("先に「登録．．．ペアリング予約」をご利用ください。"));
        QVERIFY(!f.reservationColouring);
    }

    // Without a sale-date column the command asks for setup; once whmd is marked, it reports that
    // no animal is due by a date.
    void saleScheduleMessages()
    {
        Open o;
        TForm1& f = o.form;
        f.CeillDayListClick();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("使用前にいくつかの設定が必要です。\r"
                                                           "「販売・発送予定」のヘルプをご覧になって設定して下さい。"));
        f.columns[f.positions.whmd()].saleDate = 1;
        f.CeillDayListClick();
        QVERIFY(o.messages.texts().last().endsWith(QStringLiteral("日までに販売する個体はありません。")));
    }

    // The program's help pages, written into the program folder of the test.
    static void writeHelpPages(const FinchRoot& fx)
    {
        // Each page links to support.html and to an https address and has an anchor named rows,
        // which is enough for the link and fragment tests.
        for (const char* page : {"index", "support", "uninstall", "master_import", "download", "editing"}) {
            const QString name = QString::fromLatin1(page);
            QVERIFY(writeBytes(fx.paths.systemDir + QStringLiteral("/help/") + name + QStringLiteral(".html"),
                               (QStringLiteral("<html><body><h1>") + name +
                                QStringLiteral("</h1><p><a href=\"support.html\">s</a> <a href=\"https://example.org/"
                                               "k\">w</a></p><h2 id=\"rows\">rows</h2></body></html>"))
                                   .toUtf8()));
        }
    }

    static QString shownPage()
    {
        THelpWindow* w = THelpWindow::current();
        // Returns the file name of the shown source plus any '#fragment', or an empty string when
        // no help window exists.
        return w ? QFileInfo(w->source().toLocalFile()).fileName() +
                       (w->source().hasFragment() ? u'#' + w->source().fragment() : QString())
                 : QString();
    }

    void helpCommands()
    {
        Open o([](FinchRoot& fx) { writeHelpPages(fx); });
        TForm1& f = o.form;
        f.Help1Click();
        QVERIFY(THelpWindow::current() && THelpWindow::current()->isVisible());
        QCOMPARE(shownPage(), QStringLiteral("index.html"));
        QVERIFY(THelpWindow::current()->browser()->toPlainText().contains(QStringLiteral("index")));
        f.SaportClick();
        QCOMPARE(shownPage(), QStringLiteral("support.html"));
        f.UnInstallClick();
        QCOMPARE(shownPage(), QStringLiteral("uninstall.html"));
        // The context number leads to master_import.html, as the next check shows.
        f.openHelpContext(10186);
        QCOMPARE(shownPage(), QStringLiteral("master_import.html"));
        f.moveLine->trigger();
        QCOMPARE(shownPage(), QStringLiteral("editing.html#rows"));
        // A link between help pages stays in the window.
        THelpWindow::current()->linkClicked(QUrl(QStringLiteral("support.html")));
        QCOMPARE(shownPage(), QStringLiteral("support.html"));
        // Readme.txt is Shift-JIS with CRLF line ends; the window shows it as plain text with '\n'
        // line ends and no trailing break.
        QVERIFY(writeBytes(o.fx.root(QStringLiteral("Readme.txt")),
                           sjis(QStringLiteral("コルベナについて\r\n二行目\r\n"))));
        f.Readmetxt1Click();
        QCOMPARE(shownPage(), QStringLiteral("Readme.txt"));
        QCOMPARE(THelpWindow::current()->browser()->toPlainText(), QStringLiteral("コルベナについて\n二行目"));
        QVERIFY(m_opened.isEmpty()); // nothing went to an outside opener
        QCOMPARE(o.messages.texts(), QStringList());
        THelpWindow::current()->close();
    }

    // The message names the full missing path, and no help window is left visible.
    void missingHelpPageIsReported()
    {
        Open o;
        o.form.Help1Click();
        QCOMPARE(o.messages.texts(),
                 QStringList{o.fx.paths.systemDir + QStringLiteral("/help/index.html が見つかりません。")});
        QVERIFY(!THelpWindow::current() || !THelpWindow::current()->isVisible());
        if (THelpWindow::current())
            THelpWindow::current()->close();
    }

    void webLinksNeedADesktop()
    {
        Open o([](FinchRoot& fx) { writeHelpPages(fx); });
        o.form.Help1Click();
        // Saved first because qgetenv returns a null array for an unset variable, and the restore
        // below depends on telling the two apart.
        const QByteArray display = qgetenv("DISPLAY");
        const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
        QList<QUrl> web;
        WebRecorder recorder(web);
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "record");
        // With neither display variable set, the link is not handed to the desktop; the address is
        // shown in a message instead.
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        THelpWindow::current()->linkClicked(QUrl(QStringLiteral("https://example.org/k")));
        QVERIFY(web.isEmpty());
        QCOMPARE(o.messages.texts(),
                 QStringList{QStringLiteral("ブラウザを開けませんでした。次のアドレスをブラウザで開いて下さい。\r"
                                            "https://example.org/k")});
        // Any DISPLAY value is enough here; the link then goes to the https handler and no new
        // message appears.
        qputenv("DISPLAY", ":99");
        THelpWindow::current()->linkClicked(QUrl(QStringLiteral("https://example.org/k")));
        QCOMPARE(web, QList<QUrl>{QUrl(QStringLiteral("https://example.org/k"))});
        QCOMPARE(o.messages.texts().size(), 1);
        QCOMPARE(shownPage(), QStringLiteral("index.html")); // the page stays
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        // qputenv with a null value would leave the variable set but empty, so variables that were
        // unset before are removed again.
        qputenv("DISPLAY", display);
        qputenv("WAYLAND_DISPLAY", wayland);
        if (display.isNull())
            qunsetenv("DISPLAY");
        if (wayland.isNull())
            qunsetenv("WAYLAND_DISPLAY");
        THelpWindow::current()->close();
    }

    void downloadAsksBeforeDiscarding()
    {
        Open o([](FinchRoot& fx) { writeHelpPages(fx); });
        TForm1& f = o.form;
        // With unsaved changes, the command asks before quitting without saving; Cancel keeps the
        // form open and opens no help.
        f.markChanged();
        o.messages.answers = {msg::ResultCancel};
        f.DownloadClick();
        QCOMPARE(o.messages.texts().last(), QStringLiteral("保存無し終了します。よろしいですか？"));
        QVERIFY(f.isVisible());
        QVERIFY(!THelpWindow::current() || !THelpWindow::current()->isVisible());
        const QByteArray before = readBytes(f.openedClass().storedMasterPath());
        // A change made after the stored file was read; Ok discards it, hides the form and shows
        // download.html.
        f.master.setCell(1, f.positions.wbik(), QStringLiteral("変更"));
        o.messages.answers = {msg::ResultOk};
        f.DownloadClick();
        QVERIFY(!f.isVisible());
        // The download page stays open in the help window after the program closed.
        QVERIFY(THelpWindow::current() && THelpWindow::current()->isVisible());
        QCOMPARE(shownPage(), QStringLiteral("download.html"));
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(readBytes(f.openedClass().storedMasterPath()), before); // the change was discarded
        THelpWindow::current()->close();
    }

    void aboutBox()
    {
        // The box is built on its own, without a main window.
        TAboutBox box;
        QCOMPARE(box.windowTitle(), QStringLiteral("バージョン情報"));
        QCOMPARE(box.ProductName->text(), QStringLiteral("コルベナ(KV7)64bit Ver2.79"));
        QCOMPARE(box.Copyright->text(), QStringLiteral("2022.01.15"));
        QCOMPARE(box.OsCaption->text(), QStringLiteral("使用OS"));
        // The OS name ends with its bitness, and the length check makes sure there is text before
        // the seven-character suffix.
        QVERIFY(box.OsName->text().endsWith(QStringLiteral("(64bit)")) ||
                box.OsName->text().endsWith(QStringLiteral("(32bit)")));
        QVERIFY(box.OsName->text().size() > 7);
        bool downloaded = false;
        // The download button runs onDownload and then accepts the dialog.
        box.onDownload = [&] { downloaded = true; };
        box.DownloadButton->click();
        QVERIFY(downloaded);
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }

    void versionCommandOpensTheAboutBox()
    {
        Open o;
        TForm1& f = o.form;
        QString shown;
        // VersionClick returns only after the box closes, so this zero-delay timer runs inside the
        // box's event loop, reads the product text and closes the box with OK.
        QTimer::singleShot(0, &f, [&] {
            if (auto* box = f.findChild<TAboutBox*>()) {
                shown = box->ProductName->text();
                box->OKButton->click();
            }
        });
        f.VersionClick();
        QCOMPARE(shown, QStringLiteral("コルベナ(KV7)64bit Ver2.79"));
        QVERIFY(f.isVisible());
    }
};

// QTEST_MAIN supplies main(), which creates the application object and runs each private slot,
// with init before and cleanup after each one.
QTEST_MAIN(TestViewWindow)
#include "test_view_window.moc"
