/*
 * Builds the program's modal message box by hand. One TOKCancelDlg holds every possible button,
 * and exMessageDlg2 fits it to a message: it shows only the requested buttons, takes title and
 * icon from the kind, and sizes the dialog from the longest text line. It also wraps the text so
 * that certain punctuation never starts a line, then lays the buttons out in one row.
 * WindowMessageHandler::show picks a parent, creates and configures the dialog, runs it modally,
 * records whether the check box was ticked and returns the code of the button pressed.
 */
#include "ui/widgets/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <bit>

namespace {

// The family for which exMessageDlg2 adds no blank first line.
const QString kPlainFont = QStringLiteral("メイリオ");

// Breaks at CR, CR LF or LF. A break at the very end adds no empty line.
QStringList splitLines(const QString& text)
{
    // "a\r\nb\n" becomes "a\rb\r", then ["a","b",""], then ["a","b"]; an empty text still gives
    // one empty line, because only a list longer than one is trimmed.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    QStringList lines = t.split(QLatin1Char('\r'));
    if (lines.size() > 1 && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

bool isLineStartForbidden(QChar c)
{
    // The characters wrapText will not let begin a line.
    return c == u'。' || c == u'、' || c == u'？' || c == u'）' || c == u'」';
}

// Length of the character at i, counting a surrogate pair as one character.
qsizetype charLength(const QString& s, qsizetype i)
{
    return (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
}

qsizetype lastCharStart(const QString& s)
{
    // Index where the last character starts: for "a" plus one surrogate pair (size 3) it is 1; for
    // an empty string it is -1.
    const qsizetype last = s.size() - 1;
    return (last > 0 && s.at(last).isLowSurrogate() && s.at(last - 1).isHighSurrogate()) ? last - 1 : last;
}

int buttonWidth(const QPushButton* button, int minimum)
{
    // Mnemonic '&' markers are not drawn, so they are left out of the measure; 20 px of padding
    // goes around the text.
    QString plain = button->text();
    plain.remove(QLatin1Char('&'));
    return std::max(minimum, button->fontMetrics().horizontalAdvance(plain) + 20);
}

// Callers pass a marker as the window title, and this maps it to a help context. Every other title
// gives 0, and the Help button then does nothing.
int helpContextOf(const QString& caption)
{
    if (caption == u"fPaintBoxMouseUp")
        return 10204;
    if (caption == u"getSysColor")
        return 10206;
    if (caption == u"個体リンク")
        return 10111;
    if (caption == u"個体マスターインポート")
        return 10186;
    if (caption == u"ペアリング管理インポート")
        return 10170;
    return 0;
}

} // namespace

TOKCancelDlg::TOKCancelDlg(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    m_icon = new QLabel(this);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setWordWrap(false); // wrapped by wrapText, with the line-start rules

    // All six buttons are built once; exMessageDlg2 shows or hides them for each message.
    m_ok = addButton(QStringLiteral("OK"));
    m_cancel = addButton(QStringLiteral("キャンセル"));
    m_no = addButton(QStringLiteral("いいえ(&N)"));
    m_all = addButton(QStringLiteral("すべて(&A)"));
    m_help = addButton(QStringLiteral("ヘルプ(&H)"));
    m_ignore = addButton(QStringLiteral("無視(&I)"));
    m_check = new QCheckBox(QStringLiteral("今後、このメッセージは表示しない"), this);
    m_check->hide();

    setTabOrder(m_ok, m_cancel);
    setTabOrder(m_cancel, m_no);
    setTabOrder(m_no, m_all);
    setTabOrder(m_all, m_help);
    setTabOrder(m_help, m_ignore);
    setTabOrder(m_ignore, m_check);
}

QPushButton* TOKCancelDlg::addButton(const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setAutoDefault(true);
    connect(b, &QPushButton::clicked, this, &TOKCancelDlg::buttonClicked);
    return b;
}

void TOKCancelDlg::buttonClicked()
{
    auto* b = qobject_cast<QPushButton*>(sender());
    // Help never closes the dialog; it only signals the context when there is one.
    if (b == m_help) {
        if (m_helpContext != 0)
            emit openHelp(m_helpContext);
        return;
    }
    // A result of 0 (an unknown sender) leaves the dialog open.
    if (const int r = buttonResult(b))
        done(r);
}

QList<QPushButton*> TOKCancelDlg::visibleButtons() const
{
    QList<QPushButton*> list;
    for (QPushButton* b : {m_ok, m_no, m_cancel, m_all, m_help, m_ignore}) {
        if (!b->isHidden())
            list.append(b);
    }
    // Sorted by x, so the list follows the on-screen order that layOutButtons gave them.
    std::stable_sort(list.begin(), list.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    return list;
}

QPushButton* TOKCancelDlg::defaultPushButton() const
{
    // A requested default that is hidden, or any other setting, falls back to OK.
    if (m_defaultButton == msg::DefCancel && !m_cancel->isHidden())
        return m_cancel;
    if (m_defaultButton == msg::DefNo && !m_no->isHidden())
        return m_no;
    return m_ok;
}

int TOKCancelDlg::buttonResult(const QPushButton* button) const
{
    // OK stands for Yes or OK, whichever exMessageDlg2 gave it.
    if (button == m_ok)
        return m_okResult;
    if (button == m_cancel)
        return msg::ResultCancel;
    if (button == m_no)
        return msg::ResultNo;
    if (button == m_all)
        return msg::ResultAll;
    if (button == m_ignore)
        return msg::ResultIgnore;
    return 0;
}

bool TOKCancelDlg::clickButton(int result)
{
    // Only visible buttons count. click() goes through buttonClicked, so the answer is the same as
    // a user's click; false when no visible button gives that result.
    for (QPushButton* b : visibleButtons()) {
        if (buttonResult(b) == result) {
            b->click();
            return true;
        }
    }
    return false;
}

bool TOKCancelDlg::isCheckBoxChecked() const
{
    return m_check->isChecked();
}

QPoint TOKCancelDlg::defaultButtonPointerPos() const
{
    const QPushButton* b = defaultPushButton();
    // A point up to 60 px into the default button (less for a narrow one) and 25 px above the
    // bottom edge, in screen coordinates, for moving the pointer there.
    return mapToGlobal(QPoint(b->x() + std::min(60, b->width() - 8), height() - 25));
}

QString TOKCancelDlg::kindTitle(int kind)
{
    switch (kind) {
    case msg::Warning:
        return QStringLiteral("警告");
    case msg::Error:
        return QStringLiteral("エラー");
    case msg::Information:
        return QStringLiteral("情報");
    case msg::Confirmation:
        return QStringLiteral("確認");
    default:
        return QGuiApplication::applicationDisplayName();
    }
}

QStringList TOKCancelDlg::wrapText(const QString& text, int width, const QFontMetrics& fm)
{
    QStringList lines;
    // Greedy wrap per paragraph: characters join the line while it fits. An empty line always
    // takes the next character, so a character wider than the limit still gets a line of its own.
    for (const QString& paragraph : splitLines(text)) {
        QString line;
        for (qsizetype i = 0; i < paragraph.size();) {
            const QString c = paragraph.mid(i, charLength(paragraph, i));
            i += c.size();
            if (line.isEmpty() || fm.horizontalAdvance(line + c) <= width) {
                line += c;
                continue;
            }
            QString next = c;
            // A forbidden character takes the line's last character down with it. If only "ABC"
            // fits, "ABC。" wraps as "AB" and "C。". The test against 0 keeps at least one character
            // on the upper line.
            if (isLineStartForbidden(c.at(0)) && lastCharStart(line) > 0) {
                const qsizetype cut = lastCharStart(line);
                next.prepend(line.mid(cut));
                line.truncate(cut);
            }
            lines.append(line);
            line = next;
        }
        // Every paragraph ends its last line here, so an empty paragraph becomes an empty line.
        lines.append(line);
    }
    return lines;
}

int TOKCancelDlg::layOutButtons(int width, int top, int buttonCount)
{
    const QList<QPushButton*> order = [this] {
        QList<QPushButton*> list;
        for (QPushButton* b : {m_ok, m_no, m_cancel, m_all, m_help, m_ignore}) {
            if (!b->isHidden())
                list.append(b);
        }
        return list;
    }();
    const int height = m_ok->fontMetrics().height() + 10;
    QList<int> widths;
    // Starts at -5 so that n widths plus n-1 gaps of 5 px make the row's length.
    int total = -5;
    for (QPushButton* b : order) {
        widths.append(buttonWidth(b, b == m_ok ? 78 : 0));
        total += widths.constLast() + 5;
    }

    // One button is centred. With more, the first starts at width/buttonCount minus its width
    // minus 5: width 300, two buttons, OK 78 px wide gives x = 150 - 78 - 5 = 67.
    int x = buttonCount <= 1 ? (width - widths.at(0)) / 2 : width / buttonCount - widths.at(0) - 5;
    // Sets the rule was not made for (five buttons and more) get a centred row that fits.
    if (x < Margin || x + total > width - Margin) {
        // The dialog only grows here, never shrinks; the caller uses the returned width for
        // everything after.
        width = std::max(width, total + 2 * Margin);
        x = (width - total) / 2;
    }
    for (qsizetype i = 0; i < order.size(); ++i) {
        order.at(i)->setGeometry(x, top, widths.at(i), height);
        x += widths.at(i) + 5;
    }
    return width;
}

void TOKCancelDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape is always accepted, so with several buttons it is simply swallowed instead of
    // reaching QDialog.
    if (event->matches(QKeySequence::Cancel)) {
        // Escape answers only a message that has nothing to choose.
        const QList<QPushButton*> buttons = visibleButtons();
        if (buttons.size() == 1)
            done(buttonResult(buttons.constFirst()));
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TOKCancelDlg::reject()
{
    // The title bar's close button: the single button's answer, or Cancel.
    const QList<QPushButton*> buttons = visibleButtons();
    // With several buttons and no visible Cancel, closing does nothing and the dialog stays open.
    if (buttons.size() == 1)
        done(buttonResult(buttons.constFirst()));
    else if (!m_cancel->isHidden())
        done(msg::ResultCancel);
}

void TOKCancelDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Reset on each showing, so the pointer moves at most once per showing, on the first
    // activation.
    m_mouseMoved = false;
    defaultPushButton()->setFocus(Qt::OtherFocusReason);
}

void TOKCancelDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_moveMouse && !m_mouseMoved) {
        m_mouseMoved = true;
        QCursor::setPos(defaultButtonPointerPos());
    }
}

void exMessageDlg2(TOKCancelDlg& dlg, const QString& text, int kind, int buttons, int defaultButton)
{
    // Read before the title is replaced by the kind's name: the caller's caption serves as a
    // marker that picks special labels and the help context.
    const QString marker = dlg.windowTitle();
    const bool withCheck = defaultButton == msg::DefOkWithCheck;

    dlg.m_check->setVisible(withCheck);
    // The check box is cleared each time and shown only for DefOkWithCheck.
    dlg.m_check->setChecked(false);
    dlg.m_ok->show();
    dlg.m_no->setVisible(buttons & msg::No);
    dlg.m_cancel->setVisible(buttons & msg::Cancel);
    dlg.m_all->setVisible(buttons & msg::All);
    dlg.m_help->setVisible(buttons & msg::Help);
    dlg.m_ignore->setVisible(buttons & msg::Ignore);

    // The Yes flag relabels the always-visible OK button and makes it answer ResultYes.
    if (buttons & msg::Yes) {
        dlg.m_ok->setText(QStringLiteral("はい(&Y)"));
        dlg.m_okResult = msg::ResultYes;
    } else {
        dlg.m_ok->setText(QStringLiteral("OK"));
        dlg.m_okResult = msg::ResultOk;
    }
    dlg.m_cancel->setText(marker == u"画像縮小メッセージ" && withCheck ? QStringLiteral("画像を縮小しない")
                                                                       : QStringLiteral("キャンセル"));
    dlg.m_ignore->setText(marker == u"終了メッセージ" ? QStringLiteral("強制終了") : QStringLiteral("無視(&I)"));
    dlg.m_helpContext = helpContextOf(marker);
    dlg.m_defaultButton = defaultButton;

    dlg.setWindowTitle(TOKCancelDlg::kindTitle(kind));
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
    switch (kind) {
    case msg::Warning:
        icon = QStyle::SP_MessageBoxWarning;
        break;
    case msg::Error:
        icon = QStyle::SP_MessageBoxCritical;
        break;
    case msg::Information:
        icon = QStyle::SP_MessageBoxInformation;
        break;
    case msg::Confirmation:
        icon = QStyle::SP_MessageBoxQuestion;
        break;
    default:
        break;
    }
    // Text starts at the margin, or past the icon plus one more margin when there is an icon.
    int textLeft = TOKCancelDlg::Margin;
    if (icon != QStyle::SP_CustomBase) {
        const int size = dlg.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dlg);
        dlg.m_icon->setPixmap(dlg.style()->standardIcon(icon, nullptr, &dlg).pixmap(size, size));
        dlg.m_icon->setGeometry(TOKCancelDlg::Margin, TOKCancelDlg::Margin, size, size);
        dlg.m_icon->show();
        textLeft += size + TOKCancelDlg::Margin;
    } else {
        dlg.m_icon->clear();
        dlg.m_icon->hide();
    }

    // The longest line decides the width; the text is then wrapped to what is left beside the icon.
    const QFontMetrics fm = dlg.m_text->fontMetrics();
    int longest = 0;
    for (const QString& line : splitLines(text))
        longest = std::max(longest, fm.horizontalAdvance(line));
    // Text that fits within FitWidth gets the fixed MinWidth. Text narrower than DesignWidth (with
    // 30 px spare) gets exactly its own width. Anything longer stays at DesignWidth and is
    // wrapped.
    int width = TOKCancelDlg::DesignWidth;
    if (textLeft + longest <= TOKCancelDlg::FitWidth)
        width = TOKCancelDlg::MinWidth;
    else if (textLeft + longest + 30 < TOKCancelDlg::DesignWidth)
        width = textLeft + longest + 30;
    // In the MinWidth case the wrap limit stays at FitWidth; otherwise 30 px are kept free on the
    // right.
    const int wrapWidth = width == TOKCancelDlg::MinWidth ? TOKCancelDlg::FitWidth - textLeft : width - textLeft - 30;
    QStringList lines = TOKCancelDlg::wrapText(text, wrapWidth, fm);

    // Fonts other than Meiryo sit high in the panel: an empty first line brings the text level with the icon.
    const qsizetype wrapped = lines.size();
    if (dlg.m_text->font().family() != kPlainFont)
        lines.prepend(QString());
    const int lineHeight = fm.lineSpacing();
    // One line gets at least OneLinePanelHeight; several get their line spacing times the line
    // count plus 20 px.
    const int panelHeight = wrapped == 1 ? std::max<int>(TOKCancelDlg::OneLinePanelHeight, lineHeight * lines.size())
                                         : lineHeight * int(lines.size()) + 20;
    dlg.m_text->setText(lines.join(QLatin1Char('\n')));

    // Buttons sit 12 px below the text, or 42 px when the check box goes between them, 25 px above
    // the buttons.
    const int buttonTop = TOKCancelDlg::Margin + panelHeight + (withCheck ? 42 : 12);
    // The count is the number of flags set in the low 13 bits. The row may widen the dialog, so
    // the text's geometry uses the returned width.
    width = dlg.layOutButtons(width, buttonTop, std::popcount(unsigned(buttons) & 0x1FFFu));
    dlg.m_text->setGeometry(textLeft, TOKCancelDlg::Margin, width - textLeft - 4, panelHeight);
    if (withCheck) {
        dlg.m_check->adjustSize();
        dlg.m_check->move(textLeft, buttonTop - 25);
    }

    // All defaults are cleared first so that only one button is default.
    for (QPushButton* b : {dlg.m_ok, dlg.m_cancel, dlg.m_no, dlg.m_all, dlg.m_help, dlg.m_ignore})
        b->setDefault(false);
    dlg.defaultPushButton()->setDefault(true);

    // Only a message with one answer, or with Cancel, can be closed from the title bar.
    const bool closable = dlg.visibleButtons().size() == 1 || !dlg.m_cancel->isHidden();
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closable)
        flags |= Qt::WindowCloseButtonHint;
    // Flags are set only when they differ, because setting them re-creates the window and hides
    // it.
    if (dlg.windowFlags() != flags)
        dlg.setWindowFlags(flags);

    dlg.setFixedSize(width, buttonTop + dlg.m_ok->height() + TOKCancelDlg::Margin);
}

WindowMessageHandler::WindowMessageHandler(QWidget* parent) : m_parent(parent) {}

int WindowMessageHandler::show(const msg::Message& message)
{
    // Every message beeps before it appears.
    QApplication::beep();
    // An open modal dialog comes first as parent, so the message stacks above it; then the active
    // window, then the handler's own parent.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    if (!parent)
        parent = m_parent;

    QPointer<TOKCancelDlg> dlg = new TOKCancelDlg(parent);
    // Not deleted on close: the check box is read after exec, and then the dialog is deleted
    // explicitly.
    dlg->setAttribute(Qt::WA_DeleteOnClose, false);
    dlg->setMoveMouseToDefault(m_moveMouse);
    // The message's own check text wins; the handler's pending text serves one message and is
    // cleared either way.
    const QString checkText = !message.checkBoxText.isEmpty() ? message.checkBoxText : m_checkBoxText;
    if (!checkText.isEmpty())
        dlg->checkBox()->setText(checkText);
    m_checkBoxText.clear();
    if (m_openHelp)
        QObject::connect(dlg, &TOKCancelDlg::openHelp, dlg, m_openHelp);
    if (!message.caption.isEmpty())
        dlg->setWindowTitle(message.caption);
    exMessageDlg2(*dlg, message.text, message.kind, message.buttons, message.defaultButton);

    const int result = dlg->exec();
    // If the dialog no longer exists after exec, the check box counts as not ticked.
    m_checkBoxChecked = dlg && dlg->isCheckBoxChecked();
    delete dlg;
    return result;
}
