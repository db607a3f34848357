/*
 * Tests the first-run setup dialog TInstallDlg and the way the main window TForm1 runs it on
 * start. The Installed fixture builds a temporary program folder with the sample files, a readme
 * and the marker. It leaves the data root uncreated, so each test decides what already exists.
 * Tests drive the dialog through its public widgets (big class buttons, the middle and small
 * lists, Apply and OK), then check the files written under the data root and the texts collected
 * by msg::ScriptedMessageHandler. Startup tests set a static exec hook so TForm1 gets a scripted
 * answer instead of a modal loop, and reset it to an empty hook afterwards so later tests do not
 * inherit it.
 */
#include "model/core/app_paths.h"
#include "model/core/message.h"
#include "model/core/text_file.h"
#include "model/master/open_class.h"
#include "ui/master/main_window.h"
#include "ui/setup/install_dlg.h"
#include "test_support.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

using namespace test_support;

namespace {

// A program folder with the delivered sample and the installation marker, and a data root not made yet.
struct Installed
{
    // QTemporaryDir deletes its whole tree when the fixture is destroyed, so each test starts from
    // an empty folder.
    QTemporaryDir dir;
    StartupPaths paths;

    Installed()
    {
        paths.systemDir = dir.filePath(QStringLiteral("share/korvena"));
        // The data root sits under documentsDir but is not created here; tests that need it to
        // exist call mkpath themselves, the others check what the code under test makes.
        paths.dataRoot = dir.filePath(QStringLiteral("home/Documents/Korvening"));
        paths.documentsDir = dir.filePath(QStringLiteral("home/Documents"));
        QDir().mkpath(paths.systemDir);
        QDir().mkpath(paths.documentsDir);
        // Copies only the plain files of the build's sample folder, flat into systemDir.
        for (const QFileInfo& f : QDir(QStringLiteral(KORVENA_SAMPLE_DIR)).entryInfoList(QDir::Files))
            QFile::copy(f.absoluteFilePath(), DataRoot::join(paths.systemDir, f.fileName()));
        // These two extra files join the sample files, so the delivered list taken in
        // newUserStartsWithTheSample covers them as well.
        writeBytes(DataRoot::join(paths.systemDir, QStringLiteral("Readme.txt")), "readme\r\n");
        writeBytes(DataRoot::join(paths.systemDir, QStringLiteral("instDmy.txt")), "");
    }
    // Joins a path relative to the data root, used to name the files and folders a test expects to
    // find.
    QString root(const QString& rel) const { return DataRoot::join(paths.dataRoot, rel); }
};

// What a user does: 鳥類, フィンチ, 十姉妹, "④摘要", "OK".
int chooseFinchesAndConfirm(TInstallDlg& dlg)
{
    // Button 6 gives 鳥類, which opens with インコ・オウム current as choosingAndApplying shows. MidList
    // must be set before SmallList, because changing the middle class refills the small list with
    // no current row.
    dlg.bigButtons[6]->click();
    dlg.MidList->setCurrentRow(1);
    dlg.SmallList->setCurrentRow(1);
    QTest::mouseClick(dlg.ApplyBtn, Qt::LeftButton);
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    // Returned so an exec hook can hand it back as the dialog's answer.
    return dlg.result();
}

} // namespace

class TestInstallDlg : public QObject
{
    Q_OBJECT

private slots:
    void choosingAndApplying()
    {
        Installed fx;
        // The data root exists but is empty here, unlike aDataRootSetUpBeforeClosesAtTheFirstMove,
        // where it already holds PetKind.
        QDir().mkpath(fx.paths.dataRoot);
        OpenClass cls{DataRoot(fx.paths.dataRoot)};
        // Collects the messages shown while it lives; texts() gives them in the order shown.
        msg::ScriptedMessageHandler messages;
        TInstallDlg dlg(cls, fx.paths.systemDir);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("コルベナ(KV)の初期設定"));
        // Before any choice the first big button is checked, seven middle classes are listed, and
        // OK and InstallCheck stay disabled until Apply.
        QVERIFY(dlg.bigButtons[0]->isChecked());
        QCOMPARE(dlg.MidList->count(), 7);
        QCOMPARE(dlg.SmallList->currentItem()->text(), QStringLiteral("紅白"));
        QVERIFY(!dlg.OKBtn->isEnabled());
        QVERIFY(!dlg.InstallCheck->isEnabled());

        dlg.bigButtons[6]->click();
        QCOMPARE(dlg.MidList->currentItem()->text(), QStringLiteral("インコ・オウム"));
        QCOMPARE(dlg.SmallList->currentItem()->text(), QStringLiteral("セキセイインコ"));
        // Moving to the second middle class leaves the small list without a current row, so the
        // choice needs an explicit small selection.
        dlg.MidList->setCurrentRow(1);
        QCOMPARE(dlg.SmallList->count(), 10);
        QCOMPARE(dlg.SmallList->currentRow(), -1);
        dlg.SmallList->setCurrentRow(1);
        QCOMPARE(dlg.choice().smallName(), QStringLiteral("十姉妹"));

        // Closing before "OK" is refused.
        dlg.show();
        // Both close() and Escape are refused, and each refusal shows the same message once, hence
        // two equal texts.
        QVERIFY(!dlg.close());
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(dlg.isVisible());
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("ＯＫボタンを押して下さい。"),
                                                QStringLiteral("ＯＫボタンを押して下さい。")}));
        // Cleared so the next comparison sees only Apply's message.
        messages.messages.clear();

        // Apply copies the sample, reports the target folder, locks every choice control, ticks
        // InstallCheck and enables OK.
        QTest::mouseClick(dlg.ApplyBtn, Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("サンプル画像は ") + fx.root(QStringLiteral("鳥類/サンプル/")) +
                                               QStringLiteral(" へコピーしました")});
        QVERIFY(!dlg.ApplyBtn->isEnabled());
        QVERIFY(!dlg.MidList->isEnabled());
        QVERIFY(!dlg.SmallList->isEnabled());
        QVERIFY(!dlg.bigButtons[0]->isEnabled());
        QVERIFY(dlg.InstallCheck->isChecked());
        QVERIFY(dlg.OKBtn->isEnabled());
        QCOMPARE(dlg.HintMemo->toPlainText(), QStringLiteral("サンプルがインストールされます。ＯＫボタンを押して下さい。"));
        // Apply writes the chosen class file under 鳥類/フィンチ and the sample file under 鳥類/サンプル.
        QVERIFY(QFileInfo::exists(fx.root(QStringLiteral("鳥類/フィンチ/十姉妹.csv"))));
        QVERIFY(QFileInfo::exists(fx.root(QStringLiteral("鳥類/サンプル/十姉妹サンプル.csv"))));

        QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void createAsksForANameEachTime()
    {
        Installed fx;
        OpenClass cls{DataRoot(fx.paths.dataRoot)};
        TInstallDlg dlg(cls, fx.paths.systemDir);
        QStringList labels;
        // Answers are consumed in order: a name, nullopt for a cancelled prompt, an empty name,
        // and another name; the cancelled and the empty answer add no item.
        QList<std::optional<QString>> answers{QStringLiteral("ベタ"), std::nullopt, QString(), QStringLiteral("青")};
        dlg.askName = [&](const QString& label) {
            labels.append(label);
            return answers.takeFirst();
        };
        // A newly created middle class becomes current and starts with an empty small list.
        QTest::mouseClick(dlg.MidCreate, Qt::LeftButton);
        QCOMPARE(dlg.MidList->currentItem()->text(), QStringLiteral("ベタ"));
        QCOMPARE(dlg.SmallList->count(), 0);
        QTest::mouseClick(dlg.SmallCreate, Qt::LeftButton); // cancelled
        QTest::mouseClick(dlg.SmallCreate, Qt::LeftButton); // empty
        QCOMPARE(dlg.SmallList->count(), 0);
        QTest::mouseClick(dlg.SmallCreate, Qt::LeftButton);
        QCOMPARE(dlg.SmallList->currentItem()->text(), QStringLiteral("青"));
        // Every press asks exactly once, so the three small presses give three labels after the
        // middle one.
        QCOMPARE(labels, (QStringList{QStringLiteral("新規作成する中分類名"), QStringLiteral("新規作成する小分類名"),
                                      QStringLiteral("新規作成する小分類名"), QStringLiteral("新規作成する小分類名")}));
    }

    void nameDialog()
    {
        // The label text comes from the constructor; OK being the default makes Return confirm,
        // and the input method is on so names can be typed in Japanese.
        TInstSubDlg dlg(QStringLiteral("新規作成する中分類名"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("ダイアログ"));
        QCOMPARE(dlg.Label1->text(), QStringLiteral("新規作成する中分類名"));
        QVERIFY(dlg.OKBtn->isDefault());
        QVERIFY(dlg.Edit1->testAttribute(Qt::WA_InputMethodEnabled));
    }

    void hints_data()
    {
        // Each row names a child widget by its objectName, or the dialog's own name for its
        // background; an empty hint means the control has none.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("hint");
        QTest::newRow("mid create") << QStringLiteral("MidCreate") << QStringLiteral("あなた好みの中分類を自由に作成できます。");
        QTest::newRow("small create") << QStringLiteral("SmallCreate") << QStringLiteral("あなた好みの小分類を自由に作成できます。");
        QTest::newRow("big class") << QStringLiteral("BigClass3") << QStringLiteral("最初に大分類のどれかをクリックしして下さい。");
        QTest::newRow("apply") << QStringLiteral("ApplyBtn")
                               << QStringLiteral("分類を決定するボタンです。\r\nこのボタンを押すことでサンプルがインストール可能となります。\r\n分類はインストール後に変更できます。");
        QTest::newRow("background") << QStringLiteral("InstallDlg")
                                    << QStringLiteral("大分類、中分類、小分類が決まったなら「摘要」ボタンを押して下さい。");
        QTest::newRow("a control without hint") << QStringLiteral("HelpBtn") << QString();
    }

    void hints()
    {
        QFETCH(QString, control);
        QFETCH(QString, hint);
        Installed fx;
        OpenClass cls{DataRoot(fx.paths.dataRoot)};
        TInstallDlg dlg(cls, fx.paths.systemDir);
        // findChild searches only descendants, so the dialog itself is matched by its objectName
        // first.
        const QWidget* w = control == dlg.objectName() ? &dlg : dlg.findChild<QWidget*>(control);
        QVERIFY(w);
        QCOMPARE(dlg.hintFor(w), hint);
        QCOMPARE(dlg.HintTimer->interval(), 10);
        // Mouse events over a list arrive at its viewport, so hintFor must give the list's hint
        // for the viewport too.
        QVERIFY(dlg.hintFor(dlg.MidList->viewport()).startsWith(QStringLiteral("②中分類のどれか")));
    }

    // With PetKind already in the data root, Apply copies nothing and leaves OK disabled; the next
    // mouse move over the dialog rejects it silently, and the data root keeps only PetKind.
    void aDataRootSetUpBeforeClosesAtTheFirstMove()
    {
        Installed fx;
        QDir().mkpath(fx.root(QStringLiteral("PetKind")));
        OpenClass cls{DataRoot(fx.paths.dataRoot)};
        msg::ScriptedMessageHandler messages;
        TInstallDlg dlg(cls, fx.paths.systemDir);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::mouseClick(dlg.ApplyBtn, Qt::LeftButton);
        QVERIFY(!dlg.OKBtn->isEnabled());
        // The explicit MouseMove event makes sure the dialog receives a move whatever the platform
        // does with the synthetic pointer move.
        QTest::mouseMove(&dlg, QPoint(2, 2));
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), dlg.mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&dlg, &move);
        // Polls, so a close done later in the event loop still passes.
        QTRY_VERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(QDir(fx.paths.dataRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("PetKind")});
    }

    // A new user of an installed program: the setup runs, and the sample is open afterwards; the next
    // start opens it directly. The share folder keeps every file.
    void newUserStartsWithTheSample()
    {
        Installed fx;
        int setups = 0;
        // TForm1 calls this hook instead of running the dialog modally; the counter shows how many
        // starts ran the setup.
        TInstallDlg::setExecHook([&setups](TInstallDlg& dlg) {
            ++setups;
            return chooseFinchesAndConfirm(dlg);
        });
        msg::ScriptedMessageHandler messages;
        const QStringList delivered = QDir(fx.paths.systemDir).entryList(QDir::Files);
        {
            // Constructing TForm1 runs the setup once because the data root is missing; instKind
            // is 1 on that start and 0 on the next.
            TForm1 form(fx.paths);
            QCOMPARE(setups, 1);
            QCOMPARE(form.instKind, 1);
            form.show();
            // Polled until the form finishes its startup work and clears mStart.
            QTRY_VERIFY(!form.mStart);
            QVERIFY(form.isVisible());
            QCOMPARE(form.ClassComboBox->currentText(), QStringLiteral("鳥類"));
            QCOMPARE(form.midClassComboBox->currentText(), QStringLiteral("サンプル"));
            QCOMPARE(form.TitleComboBox->currentText(), QStringLiteral("十姉妹サンプル"));
            QVERIFY(form.maxMline >= 80);
            QVERIFY(form.close());
        }
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("サンプル画像は ") + fx.root(QStringLiteral("鳥類/サンプル/")) +
                                               QStringLiteral(" へコピーしました")});
        // The share folder still lists the same files, so the setup copied from it without moving
        // or deleting anything.
        QCOMPARE(QDir(fx.paths.systemDir).entryList(QDir::Files), delivered);
        messages.messages.clear();
        {
            // The second start finds the data root, skips the setup and shows no message.
            TForm1 form(fx.paths);
            QCOMPARE(setups, 1);
            QCOMPARE(form.instKind, 0);
            form.show();
            QTRY_VERIFY(!form.mStart);
            QCOMPARE(form.TitleComboBox->currentText(), QStringLiteral("十姉妹サンプル"));
            QVERIFY(form.maxMline >= 80);
            QVERIFY(form.close());
        }
        QCOMPARE(messages.texts(), QStringList());
        TInstallDlg::setExecHook({});
    }

    void aDataRootWithClassesButNoKindFilesIsRefused()
    {
        Installed fx;
        // Class folders exist but no petKind file, and the hook accepts without any choice being
        // made.
        QDir().mkpath(fx.root(QStringLiteral("鳥類/フィンチ")));
        TInstallDlg::setExecHook([](TInstallDlg&) { return int(QDialog::Accepted); });
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        // Cleared at once, before any check that could end the test early.
        TInstallDlg::setExecHook({});
        QVERIFY(form.instError);
        QCOMPARE(messages.texts(),
                 QStringList{fx.paths.dataRoot + QStringLiteral("/petKind が見つかりません。インストールが間違っています。")});
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test.
QTEST_MAIN(TestInstallDlg)
#include "test_install_dlg.moc"
