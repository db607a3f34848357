/*
 * Tests the message dialog TOKCancelDlg, both as filled by exMessageDlg2 and as shown by
 * showMessage through a WindowMessageHandler. exMessageDlg2 takes a dialog, the text, a kind such
 * as Warning or Confirmation, a bit set of buttons and a default-button code. It lays out an
 * optional icon, the text panel, an optional check box and one row of buttons. The tests measure
 * that layout, read each button's result, and check Return, Escape, the close box and Help.
 * Several tests reuse one dialog for a second message to show that captions, check state and help
 * context reset each time, and wrapText is tested on its own as a function of text, pixel width
 * and font metrics.
 */
#include "ui/widgets/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <bit>

using namespace msg;
using namespace Qt::Literals::StringLiterals;

namespace {

QStringList captions(const QList<QPushButton*>& buttons)
{
    // Button texts in the order the list holds them.
    QStringList list;
    for (const QPushButton* b : buttons)
        list.append(b->text());
    return list;
}

QPushButton* buttonFor(const TOKCancelDlg& dlg, int result)
{
    // Only visible buttons are searched; nullptr when none gives that result.
    for (QPushButton* b : dlg.visibleButtons()) {
        if (dlg.buttonResult(b) == result)
            return b;
    }
    return nullptr;
}

int bottom(const QWidget* w)
{
    // Lower edge in the parent's coordinates, used for the vertical gaps below.
    return w->y() + w->height();
}

} // namespace

class TestMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void buttons_data();
    void buttons();
    void defaultButton_data();
    void defaultButton();
    void textPanel_data();
    void textPanel();
    void width_data();
    void width();
    void titles_data();
    void titles();
    void markers_data();
    void markers();
    void escapeAndClose_data();
    void escapeAndClose();
    void pointerOnDefault_data();
    void pointerOnDefault();
    void wrap_data();
    void wrap();
    void windowHandler_data();
    void windowHandler();
};

void TestMessageBox::initTestCase()
{
    // One application font for all tests keeps measured widths and line heights the same in every
    // case.
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
}

void TestMessageBox::buttons_data()
{
    // buttons is a bit set built with |; the row order is fixed, OK first where present, and Yes,
    // No, Cancel, All, Help, Ignore in the largest case.
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QStringList>("captions"); // left to right
    QTest::addColumn<QList<int>>("results");   // 0: Help, which leaves the dialog open

    QTest::newRow("OK") << int(Ok) << QStringList{u"OK"_s} << QList<int>{1};
    QTest::newRow("Yes alone") << int(Yes) << QStringList{u"はい(&Y)"_s} << QList<int>{6};
    QTest::newRow("OK+Cancel") << int(Ok | Cancel) << QStringList{u"OK"_s, u"キャンセル"_s} << QList<int>{1, 2};
    QTest::newRow("Yes+No") << int(Yes | No) << QStringList{u"はい(&Y)"_s, u"いいえ(&N)"_s} << QList<int>{6, 7};
    QTest::newRow("Yes+No+Cancel") << int(Yes | No | Cancel)
                                   << QStringList{u"はい(&Y)"_s, u"いいえ(&N)"_s, u"キャンセル"_s}
                                   << QList<int>{6, 7, 2};
    QTest::newRow("OK+Cancel+Help") << int(Ok | Cancel | Help) << QStringList{u"OK"_s, u"キャンセル"_s, u"ヘルプ(&H)"_s}
                                    << QList<int>{1, 2, 0};
    QTest::newRow("Yes+No+All") << int(Yes | No | All) << QStringList{u"はい(&Y)"_s, u"いいえ(&N)"_s, u"すべて(&A)"_s}
                                << QList<int>{6, 7, 12};
    QTest::newRow("OK+Cancel+All+Ignore")
        << int(Ok | Cancel | All | Ignore) << QStringList{u"OK"_s, u"キャンセル"_s, u"すべて(&A)"_s, u"無視(&I)"_s}
        << QList<int>{1, 2, 12, 5};
    QTest::newRow("six buttons") << int(Yes | No | Cancel | All | Help | Ignore)
                                 << QStringList{u"はい(&Y)"_s,   u"いいえ(&N)"_s, u"キャンセル"_s,
                                                u"すべて(&A)"_s, u"ヘルプ(&H)"_s, u"無視(&I)"_s}
                                 << QList<int>{6, 7, 2, 12, 0, 5};
}

void TestMessageBox::buttons()
{
    QFETCH(int, buttons);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, results);

    TOKCancelDlg dlg;
    exMessageDlg2(dlg, u"データを保存しますか？"_s, Confirmation, buttons, DefOk);
    // The spacing loop below requires these to run left to right.
    const QList<QPushButton*> shown = dlg.visibleButtons();
    QCOMPARE(::captions(shown), captions);

    // One row, 5 px apart, inside the dialog and below the text.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QCOMPARE(shown.at(i)->y(), shown.at(0)->y());
        if (i > 0)
            QCOMPARE(shown.at(i)->x(), shown.at(i - 1)->x() + shown.at(i - 1)->width() + 5);
    }
    // Buttons stay within the side margins and below the text panel, and OK is at least 78 px
    // wide.
    QVERIFY(shown.constFirst()->x() >= TOKCancelDlg::Margin);
    QVERIFY(bottom(shown.constLast()) <= dlg.height());
    QVERIFY(shown.constLast()->x() + shown.constLast()->width() <= dlg.width() - TOKCancelDlg::Margin);
    QVERIFY(shown.constFirst()->y() > bottom(dlg.textPanel()));
    QVERIFY(dlg.okButton()->width() >= 78);

    // Each flag is one bit, so popcount gives the number of buttons.
    const int count = std::popcount(unsigned(buttons));
    const QPushButton* ok = dlg.okButton();
    // One button is centred. With two to four, OK's x is width / count minus its width minus 5, so
    // a 400 px dialog with two buttons and an 80 px OK puts it at 115; beyond four, OK's place is
    // not checked.
    if (count == 1)
        QCOMPARE(ok->x(), (dlg.width() - ok->width()) / 2);
    else if (count <= 4)
        QCOMPARE(ok->x(), dlg.width() / count - ok->width() - 5);

    for (qsizetype i = 0; i < shown.size(); ++i) {
        // Shown again before each click because a closing button hides the dialog; Help leaves it
        // open and has result 0.
        dlg.show();
        QTest::mouseClick(shown.at(i), Qt::LeftButton);
        if (results.at(i) == 0) {
            QVERIFY2(dlg.isVisible(), "Help must not close the message");
        } else {
            QVERIFY(!dlg.isVisible());
            QCOMPARE(dlg.result(), results.at(i));
        }
        QCOMPARE(dlg.buttonResult(shown.at(i)), results.at(i));
    }
}

void TestMessageBox::defaultButton_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QString>("focused");

    QTest::newRow("OK+Cancel, OK") << int(Ok | Cancel) << int(DefOk) << u"OK"_s;
    QTest::newRow("OK+Cancel, Cancel") << int(Ok | Cancel) << int(DefCancel) << u"キャンセル"_s;
    QTest::newRow("Yes+No+Cancel, Yes") << int(Yes | No | Cancel) << int(DefYes) << u"はい(&Y)"_s;
    QTest::newRow("Yes+No+Cancel, No") << int(Yes | No | Cancel) << int(DefNo) << u"いいえ(&N)"_s;
    QTest::newRow("Yes+No+Cancel, Cancel") << int(Yes | No | Cancel) << int(DefCancel) << u"キャンセル"_s;
    QTest::newRow("Yes+No, No") << int(Yes | No) << int(DefNo) << u"いいえ(&N)"_s;
    QTest::newRow("OK with check box") << int(Ok) << int(DefOkWithCheck) << u"OK"_s;
}

void TestMessageBox::defaultButton()
{
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(QString, focused);

    TOKCancelDlg dlg;
    // Keeps the pointer where it is; pointerOnDefault tests the move.
    dlg.setMoveMouseToDefault(false);
    exMessageDlg2(dlg, u"終了しますか？"_s, Confirmation, buttons, defaultButton);
    dlg.show();
    // The default button receives the focus and is marked as the dialog's default.
    auto* button = qobject_cast<QPushButton*>(dlg.focusWidget());
    QVERIFY(button);
    QCOMPARE(button->text(), focused);
    QVERIFY(button->isDefault());

    // Return answers what the scripted handler of the tests answers for the same message.
    QTest::keyClick(button, Qt::Key_Return);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), defaultResult(buttons, defaultButton));
}

void TestMessageBox::textPanel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("shown"); // lines of the panel
    QTest::addColumn<int>("wrapped");       // lines of the message itself

    // In the first family the panel begins with an empty line, in the second it does not; wrapped
    // counts only the message's own lines.
    const QString noto = u"Noto Sans CJK JP"_s;
    const QString meiryo = u"メイリオ"_s;
    QTest::newRow("one line") << u"保存しました。"_s << int(DefOk) << noto
                              << QStringList{QString(), u"保存しました。"_s} << 1;
    QTest::newRow("three lines") << u"一行目\r二行目\r三行目"_s << int(DefOk) << noto
                                 << QStringList{QString(), u"一行目"_s, u"二行目"_s, u"三行目"_s} << 3;
    QTest::newRow("one line, Meiryo") << u"保存しました。"_s << int(DefOk) << meiryo << QStringList{u"保存しました。"_s}
                                      << 1;
    QTest::newRow("three lines, Meiryo") << u"一行目\r二行目\r三行目"_s << int(DefOk) << meiryo
                                         << QStringList{u"一行目"_s, u"二行目"_s, u"三行目"_s} << 3;
    QTest::newRow("check box") << u"本日販売（発送）の個体があります。"_s << int(DefOkWithCheck) << noto
                               << QStringList{QString(), u"本日販売（発送）の個体があります。"_s} << 1;
}

void TestMessageBox::textPanel()
{
    QFETCH(QString, text);
    QFETCH(int, defaultButton);
    QFETCH(QString, family);
    QFETCH(QStringList, shown);
    QFETCH(int, wrapped);

    TOKCancelDlg dlg;
    dlg.setFont(QFont(family, 9));
    exMessageDlg2(dlg, text, Warning, Ok, defaultButton);

    const QLabel* panel = dlg.textPanel();
    QCOMPARE(panel->text().split(QLatin1Char('\n')), shown);
    // A one-line message gets the fixed OneLinePanelHeight. Otherwise the height is line spacing
    // times the panel's lines plus 20, so 16 px spacing with the blank line and three message
    // lines gives 84.
    const int expectedHeight =
        wrapped == 1 ? TOKCancelDlg::OneLinePanelHeight : panel->fontMetrics().lineSpacing() * int(shown.size()) + 20;
    QCOMPARE(panel->height(), expectedHeight);

    const bool withCheck = defaultButton == DefOkWithCheck;
    const QPushButton* ok = dlg.okButton();
    // OK sits 12 px below the panel, or 42 px when the check box stands between them, 25 px above
    // OK.
    QCOMPARE(ok->y(), bottom(panel) + (withCheck ? 42 : 12));
    QCOMPARE(dlg.checkBox()->isVisibleTo(&dlg), withCheck);
    if (withCheck) {
        QCOMPARE(dlg.checkBox()->y(), ok->y() - 25);
        QCOMPARE(dlg.checkBox()->text(), u"今後、このメッセージは表示しない"_s);
        QVERIFY(!dlg.isCheckBoxChecked());
        dlg.checkBox()->click();
        QVERIFY(dlg.isCheckBoxChecked());
        // A tick never carries over to the next message.
        exMessageDlg2(dlg, text, Warning, Ok, defaultButton);
        QVERIFY(!dlg.isCheckBoxChecked());
    }
    // OK's height is its text height plus 10, and the dialog ends one margin below OK.
    QCOMPARE(ok->height(), ok->fontMetrics().height() + 10);
    QCOMPARE(dlg.height(), bottom(ok) + TOKCancelDlg::Margin);
}

void TestMessageBox::width_data()
{
    QTest::addColumn<int>("characters"); // of one line
    QTest::addColumn<QString>("rule");

    // rule names the expected width: MinWidth for short text, panel left plus text width plus 30
    // for medium text, and DesignWidth with wrapping for long text.
    QTest::newRow("short") << 10 << u"400"_s;
    QTest::newRow("medium") << 30 << u"line + 30"_s;
    QTest::newRow("long") << 90 << u"design width"_s;
}

void TestMessageBox::width()
{
    QFETCH(int, characters);
    QFETCH(QString, rule);

    const QString text = QString(characters, u'あ');
    TOKCancelDlg dlg;
    exMessageDlg2(dlg, text, Information, Ok, DefOk);
    const QFontMetrics fm = dlg.textPanel()->fontMetrics();
    const int left = dlg.textPanel()->x();
    // mid(1) drops the panel's leading empty line in the default font.
    const QStringList lines = dlg.textPanel()->text().split(QLatin1Char('\n')).mid(1);

    if (rule == u"400") {
        QCOMPARE(dlg.width(), TOKCancelDlg::MinWidth);
    } else if (rule == u"line + 30") {
        QCOMPARE(dlg.width(), left + fm.horizontalAdvance(text) + 30);
    } else {
        QCOMPARE(dlg.width(), TOKCancelDlg::DesignWidth);
        QVERIFY(lines.size() > 1);
    }
    // Wrapping drops no character, and every line fits inside the panel.
    QCOMPARE(lines.join(QString()), text);
    for (const QString& line : lines)
        QVERIFY(left + fm.horizontalAdvance(line) <= dlg.textPanel()->x() + dlg.textPanel()->width());
}

void TestMessageBox::titles_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("icon");

    QTest::newRow("warning") << int(Warning) << u"警告"_s << true;
    QTest::newRow("error") << int(Error) << u"エラー"_s << true;
    QTest::newRow("information") << int(Information) << u"情報"_s << true;
    QTest::newRow("confirmation") << int(Confirmation) << u"確認"_s << true;
    // Custom takes the application display name as title and shows no icon; the other kinds show
    // their own title whatever was set before.
    QTest::newRow("custom") << int(Custom) << u"コルベナ"_s << false;
}

void TestMessageBox::titles()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(bool, icon);

    // Set here so the Custom row can expect it as the title.
    QGuiApplication::setApplicationDisplayName(u"コルベナ"_s);
    TOKCancelDlg dlg;
    dlg.setWindowTitle(u"販売・発送の確認"_s);
    exMessageDlg2(dlg, u"テスト"_s, kind, Ok, DefOk);
    QCOMPARE(dlg.windowTitle(), title);
    // The text stands beside the icon, or at the margin when there is none.
    QCOMPARE(dlg.textPanel()->x() > TOKCancelDlg::Margin, icon);
}

void TestMessageBox::markers_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("ignore");
    QTest::addColumn<int>("help");

    const QString cancel = u"キャンセル"_s;
    const QString ignore = u"無視(&I)"_s;
    // The title set before exMessageDlg2 acts as a marker: it picks other captions for Cancel or
    // Ignore, or a help context, and is then replaced by the kind's title. The shrink marker
    // renames Cancel only with the check box, the quit marker renames Ignore, four markers give a
    // help context, and any other title changes nothing.
    QTest::newRow("shrink, check box") << u"画像縮小メッセージ"_s << int(DefOkWithCheck) << u"画像を縮小しない"_s
                                       << ignore << 0;
    QTest::newRow("shrink, plain") << u"画像縮小メッセージ"_s << int(DefOk) << cancel << ignore << 0;
    QTest::newRow("quit") << u"終了メッセージ"_s << int(DefOk) << cancel << u"強制終了"_s << 0;
    QTest::newRow("fPaintBoxMouseUp") << u"fPaintBoxMouseUp"_s << int(DefOk) << cancel << ignore << 10204;
    QTest::newRow("getSysColor") << u"getSysColor"_s << int(DefOk) << cancel << ignore << 10206;
    QTest::newRow("個体リンク") << u"個体リンク"_s << int(DefOk) << cancel << ignore << 10111;
    QTest::newRow("個体マスターインポート") << u"個体マスターインポート"_s << int(DefOk) << cancel << ignore << 10186;
    QTest::newRow("ペアリング管理インポート")
        << u"ペアリング管理インポート"_s << int(DefOk) << cancel << ignore << 10170;
    QTest::newRow("other caption") << u"販売・発送の確認"_s << int(DefOk) << cancel << ignore << 0;
}

void TestMessageBox::markers()
{
    QFETCH(QString, marker);
    QFETCH(int, defaultButton);
    QFETCH(QString, cancel);
    QFETCH(QString, ignore);
    QFETCH(int, help);

    // All four buttons, so both renamed captions and Help are present.
    const int buttons = Ok | Cancel | Ignore | Help;
    TOKCancelDlg dlg;
    QSignalSpy helpSpy(&dlg, &TOKCancelDlg::openHelp);
    dlg.setWindowTitle(marker);
    exMessageDlg2(dlg, u"テスト"_s, Warning, buttons, defaultButton);
    QCOMPARE(dlg.windowTitle(), u"警告"_s);
    QCOMPARE(dlg.cancelButton()->text(), cancel);
    QCOMPARE(dlg.ignoreButton()->text(), ignore);
    QCOMPARE(dlg.helpContext(), help);

    dlg.show();
    // Help keeps the dialog open and emits openHelp with the context, but only when the context is
    // not 0.
    QTest::mouseClick(dlg.helpButton(), Qt::LeftButton);
    QVERIFY(dlg.isVisible());
    QCOMPARE(helpSpy.size(), help ? 1 : 0);
    if (help)
        QCOMPARE(helpSpy.at(0).at(0).toInt(), help);
    dlg.hide();

    // The next message on the same dialog has the plain captions again.
    exMessageDlg2(dlg, u"テスト"_s, Warning, buttons, defaultButton);
    QCOMPARE(dlg.cancelButton()->text(), u"キャンセル"_s);
    QCOMPARE(dlg.ignoreButton()->text(), u"無視(&I)"_s);
    QCOMPARE(dlg.helpContext(), 0);
}

void TestMessageBox::escapeAndClose_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("escape"); // result, 0 when the dialog stays open
    QTest::addColumn<int>("close");  // the same for the title bar's close button

    // Escape closes only a one-button message, answering that button. The close box also answers
    // Cancel when it is shown, and it is hidden when closing has no result.
    QTest::newRow("OK") << int(Ok) << 1 << 1;
    QTest::newRow("Yes") << int(Yes) << 6 << 6;
    QTest::newRow("OK+Cancel") << int(Ok | Cancel) << 0 << 2;
    QTest::newRow("OK+Help") << int(Ok | Help) << 0 << 0;
    QTest::newRow("Yes+No") << int(Yes | No) << 0 << 0;
    QTest::newRow("Yes+No+Cancel") << int(Yes | No | Cancel) << 0 << 2;
}

void TestMessageBox::escapeAndClose()
{
    QFETCH(int, buttons);
    QFETCH(int, escape);
    QFETCH(int, close);

    TOKCancelDlg dlg;
    dlg.setMoveMouseToDefault(false);
    exMessageDlg2(dlg, u"テスト"_s, Confirmation, buttons, DefOk);
    dlg.show();
    // Escape goes to the focused default button.
    QTest::keyClick(dlg.focusWidget(), Qt::Key_Escape);
    QCOMPARE(dlg.isVisible(), escape == 0);
    if (escape)
        QCOMPARE(dlg.result(), escape);

    dlg.show();
    dlg.close();
    QCOMPARE(dlg.isVisible(), close == 0);
    if (close)
        QCOMPARE(dlg.result(), close);
    QCOMPARE(bool(dlg.windowFlags() & Qt::WindowCloseButtonHint), close != 0);
}

void TestMessageBox::pointerOnDefault_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("result"); // of the button under the pointer

    QTest::newRow("Yes") << true << int(DefYes) << 6;
    QTest::newRow("No") << true << int(DefNo) << 7;
    QTest::newRow("Cancel") << true << int(DefCancel) << 2;
    QTest::newRow("switched off") << false << int(DefCancel) << 0;
}

void TestMessageBox::pointerOnDefault()
{
    QFETCH(bool, on);
    QFETCH(int, defaultButton);
    QFETCH(int, result);

    // The pointer starts away from the dialog, so a move onto the default button can be seen.
    const QPoint away(3, 3);
    QCursor::setPos(away);
    TOKCancelDlg dlg;
    dlg.setMoveMouseToDefault(on);
    exMessageDlg2(dlg, u"終了しますか？"_s, Confirmation, Yes | No | Cancel, defaultButton);
    dlg.show();
    dlg.activateWindow();
    // The pointer is checked only once the dialog is active.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));

    if (!on) {
        QCOMPARE(QCursor::pos(), away);
        return;
    }
    const QPushButton* target = buttonFor(dlg, result);
    QVERIFY(target);
    // The pointer's screen position, mapped into the button, must fall inside its rect.
    QVERIFY(target->rect().contains(target->mapFromGlobal(QCursor::pos())));
}

void TestMessageBox::wrap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width"); // in full-width characters
    QTest::addColumn<QStringList>("lines");

    // width is the number of full-width あ that fit on one line.
    QTest::newRow("fits") << u"あいうえお"_s << 10 << QStringList{u"あいうえお"_s};
    QTest::newRow("long line") << u"あいうえおかきくけこさしすせそたちつてとなにぬねの"_s << 10
                               << QStringList{u"あいうえおかきくけこ"_s, u"さしすせそたちつてと"_s, u"なにぬねの"_s};
    // A line may not start with these marks, so the character before moves down with the mark: こ
    // joins it and the first line keeps nine.
    for (const QString& mark : {u"。"_s, u"、"_s, u"？"_s, u"）"_s, u"」"_s}) {
        QTest::addRow("line would start with %s", qPrintable(mark))
            << u"あいうえおかきくけこ"_s + mark + u"さし"_s << 10
            << QStringList{u"あいうえおかきくけ"_s, u"こ"_s + mark + u"さし"_s};
    }
    // ！ may start a line, so the break stays after ten characters.
    QTest::newRow("other marks stay") << u"あいうえおかきくけこ！さし"_s << 10
                                      << QStringList{u"あいうえおかきくけこ"_s, u"！さし"_s};
    // CR, CR LF and LF each end a line; an empty line is kept, a trailing break adds none, and a
    // written break before 。 stays as written.
    QTest::newRow("CR") << u"あい\rうえ"_s << 10 << QStringList{u"あい"_s, u"うえ"_s};
    QTest::newRow("CR LF") << u"あい\r\nうえ"_s << 10 << QStringList{u"あい"_s, u"うえ"_s};
    QTest::newRow("LF") << u"あい\nうえ"_s << 10 << QStringList{u"あい"_s, u"うえ"_s};
    QTest::newRow("empty line") << u"あ\r\rい"_s << 10 << QStringList{u"あ"_s, QString(), u"い"_s};
    QTest::newRow("break at the end") << u"あい\r"_s << 10 << QStringList{u"あい"_s};
    QTest::newRow("written break before 。") << u"あい\r。う"_s << 10 << QStringList{u"あい"_s, u"。う"_s};
    // The character count restarts after a written break.
    QTest::newRow("wrap after a CR") << u"あ\rかきくけこさしすせそた"_s << 10
                                     << QStringList{u"あ"_s, u"かきくけこさしすせそ"_s, u"た"_s};
    // A surrogate pair counts and moves as one character, also when the mark after it pulls it
    // down.
    QTest::newRow("surrogate pair") << u"あいうえおかきくけこ𠮟"_s << 10
                                    << QStringList{u"あいうえおかきくけこ"_s, u"𠮟"_s};
    QTest::newRow("surrogate pair moves down whole")
        << u"あいうえおかきくけ𠮟。さ"_s << 10 << QStringList{u"あいうえおかきくけ"_s, u"𠮟。さ"_s};
}

void TestMessageBox::wrap()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, lines);

    QFont font(u"Noto Sans CJK JP"_s);
    font.setPixelSize(12);
    const QFontMetrics fm(font);
    // The pixel width is that of width full-width あ, so a line of exactly ten fits.
    const int pixels = fm.horizontalAdvance(QString(width, u'あ'));
    const QStringList wrapped = TOKCancelDlg::wrapText(text, pixels, fm);
    QCOMPARE(wrapped, lines);
    for (const QString& line : wrapped)
        QVERIFY2(fm.horizontalAdvance(line) <= pixels, qPrintable(line));
}

void TestMessageBox::windowHandler_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QString>("checkText"); // empty: no check box
    QTest::addColumn<int>("click");
    QTest::addColumn<QString>("clickedCaption");

    // click is the result of the button to press, and clickedCaption is what that button must
    // read.
    QTest::newRow("No") << QString() << int(Yes | No | Cancel) << int(DefYes) << QString() << 7 << u"いいえ(&N)"_s;
    QTest::newRow("quit marker") << u"終了メッセージ"_s << int(Yes | No | Ignore) << int(DefNo) << QString() << 5
                                 << u"強制終了"_s;
    QTest::newRow("check box") << u"販売・発送の確認"_s << int(Ok) << int(DefOkWithCheck)
                               << u"本日に限りこれ以降表示しない"_s << 1 << u"OK"_s;
}

void TestMessageBox::windowHandler()
{
    QFETCH(QString, caption);
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(QString, checkText);
    QFETCH(int, click);
    QFETCH(QString, clickedCaption);

    WindowMessageHandler handler;
    handler.setMoveMouseToDefault(false);
    // installHandler returns the handler it replaces; it is restored right after showMessage so a
    // failing check cannot leave the local handler installed.
    MessageHandler* previous = installHandler(&handler);
    // Replaces the check box caption, which otherwise reads as in textPanel.
    if (!checkText.isEmpty())
        handler.setCheckBoxText(checkText);

    QString title, text, seenCheckText, seenCaption;
    // Runs once the modal dialog's event loop is up. It records title and text, ticks the check
    // box when shown, and clicks the button with the wanted result; when there is none it ends the
    // dialog with -1, so the test cannot hang.
    QTimer::singleShot(0, this, [&] {
        auto* dlg = qobject_cast<TOKCancelDlg*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        title = dlg->windowTitle();
        text = dlg->textPanel()->text();
        if (dlg->checkBox()->isVisibleTo(dlg)) {
            seenCheckText = dlg->checkBox()->text();
            dlg->checkBox()->click();
        }
        QPushButton* b = buttonFor(*dlg, click);
        if (!b) {
            dlg->done(-1);
            return;
        }
        seenCaption = b->text();
        QTest::mouseClick(b, Qt::LeftButton);
    });
    // showMessage blocks until the dialog is answered; caption works as the marker title, so the
    // quit marker shows Ignore as 強制終了.
    const int result =
        showMessage(u"作業中のデータがあります。\r終了しますか？"_s, Confirmation, buttons, defaultButton, caption);
    installHandler(previous);

    QCOMPARE(result, click);
    QCOMPARE(seenCaption, clickedCaption);
    QCOMPARE(title, u"確認"_s);
    // The CR becomes a newline in the panel, checked with endsWith because the panel may begin
    // with an empty line.
    QVERIFY(text.endsWith(u"作業中のデータがあります。\n終了しますか？"_s));
    QCOMPARE(seenCheckText, checkText);
    // The handler shows a check box only when given a text, and keeps its state after the dialog
    // is gone.
    QCOMPARE(handler.checkBoxChecked(), !checkText.isEmpty());
}

QTEST_MAIN(TestMessageBox)
#include "test_message_box.moc"
