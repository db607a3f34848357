/*
 * Drives the main window through its era box, year box and era-letter command, and checks how date
 * cells, the stored small-class settings, the save1On counter and the message handler respond. The
 * helpers in the anonymous namespace seed and read back the settings of the 十姉妹 class under the
 * fixture's data root, so a test can fix the date mode, era letter and year text before the window
 * is built and inspect them after it is gone. Each window test shows the form and waits for mStart
 * to become false before touching it. It then zeroes save1On before asserting that close() returns
 * true.
 */
#include "model/core/dates.h"
#include "ui/master/main_window.h"
#include "model/core/message.h"
#include "model/core/settings_files.h"
#include "finch_root.h"
#include "ui/widgets/ext_grid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>

namespace {

// The small class 十姉妹 of the finch root with its own minCom.ini.
void writeSmallClassSettings(const FinchRoot& fx, int dateMode, QChar eraLetter, const QString& yearText)
{
    // readMinCom and writeMinCom take the pet and sub settings as context; the small-class name
    // set in sub is what selects which class's settings are read and written.
    PetComSettings pet;
    pet.dataVersion = kRunningVersion;
    SubComSettings sub;
    sub.smallClassName = QStringLiteral("十姉妹");
    MinComSettings min;
    readMinCom(fx.paths.dataRoot, pet, sub, min); // only an existing file is written
    // Only these three fields are overwritten; every other field keeps the value just read, so the
    // rewrite changes nothing else in the file.
    min.dateMode = dateMode;
    setFlag(min.minFlags, flag_pos::eraLetter, eraLetter);
    min.yearText = yearText;
    // An empty list means the write succeeded. A failing QCOMPARE here records the failure but
    // only returns from this helper, so the calling test still goes on.
    QCOMPARE(writeMinCom(fx.paths.dataRoot, pet, sub, min), QStringList());
}

MinComSettings readSmallClassSettings(const FinchRoot& fx)
{
    PetComSettings pet;
    pet.dataVersion = kRunningVersion;
    SubComSettings sub;
    sub.smallClassName = QStringLiteral("十姉妹");
    MinComSettings min;
    // Same context as the writer, so the read reaches the file the writer and the window use.
    readMinCom(fx.paths.dataRoot, pet, sub, min);
    return min;
}

QString thisYear(dates::EraChoice choice)
{
    // Tests compare the year box against this computed text rather than a fixed string, so they
    // still hold whatever the current date is.
    return dates::yearBoxText(choice, QDate::currentDate(), 2018);
}

} // namespace

// Each slot builds its own fixture, message handler and window, so no state carries from one test
// to the next.
class TestDateWindow : public QObject
{
    Q_OBJECT

private slots:
    void boxesSitInTheClassBar()
    {
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        // The index order matters: later tests select Reiwa with index 0, Heisei with 1 and
        // Western with 2.
        QCOMPARE(boxItems(form.GengouBox),
                 (QStringList{QStringLiteral("令和"), QStringLiteral("平成"), QStringLiteral("西暦")}));
        QCOMPARE(form.GengouBox->toolTip(), QStringLiteral("使用中の和暦・西暦"));
        QCOMPARE(form.YearBox->toolTip(), QStringLiteral("使用中の年（年月日の入力が楽にになります）"));
        // With no stored year the box shows 2199; closingStoresTheYear checks that this value is
        // not written back.
        QCOMPARE(form.YearBox->currentText(), QStringLiteral("2199"));
        // The title combo's parent is expected to be the toolbar; qobject_cast gives null
        // otherwise, and QVERIFY stops the test before that pointer is used.
        auto* bar = qobject_cast<QToolBar*>(form.TitleComboBox->parentWidget());
        QVERIFY(bar);
        QList<QWidget*> order;
        // widgetForAction gives null for an action without a widget, and that null still takes a
        // slot, so the indexes follow the toolbar's own order.
        for (QAction* a : bar->actions())
            order.append(bar->widgetForAction(a));
        const qsizetype title = order.indexOf(form.TitleComboBox);
        QCOMPARE(order.indexOf(form.GengouBox), title + 1);
        QCOMPARE(order.indexOf(form.YearBox), title + 2);
        QVERIFY(order.indexOf(form.maxPanel()) > title + 2);
        QCOMPARE(form.AddWarekiRH->text(), QStringLiteral("和暦の先頭文字を変更"));
    }

    void loadingShowsTheStoredEraAndYear_data()
    {
        QTest::addColumn<int>("dateMode");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("yearText");
        QTest::addColumn<QString>("era");
        QTest::addColumn<QString>("year");
        // dateMode 0 stores a Western year, 1 a Japanese-era year whose era comes from the letter.
        // The stored Reiwa year "7" is expected to show as "07", padded to two digits, while
        // Western "2023" shows unchanged.
        QTest::newRow("Western") << 0 << QStringLiteral("R") << QStringLiteral("2023") << QStringLiteral("西暦")
                                 << QStringLiteral("2023");
        QTest::newRow("Reiwa, one character")
            << 1 << QStringLiteral("R") << QStringLiteral("7") << QStringLiteral("令和") << QStringLiteral("07");
        QTest::newRow("Heisei") << 1 << QStringLiteral("H") << QStringLiteral("30") << QStringLiteral("平成")
                                << QStringLiteral("30");
    }

    void loadingShowsTheStoredEraAndYear()
    {
        QFETCH(int, dateMode);
        QFETCH(QString, letter);
        QFETCH(QString, yearText);
        QFETCH(QString, era);
        QFETCH(QString, year);
        FinchRoot fx;
        // The settings are written before the form is constructed, because the window reads them
        // while loading. letter[0] takes the single character each data row gives.
        writeSmallClassSettings(fx, dateMode, letter[0], yearText);
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        // QTRY_VERIFY keeps the event loop running until mStart is false, so the checks below run
        // only after the form's start-up work.
        QTRY_VERIFY(!form.mStart);
        QCOMPARE(form.GengouBox->currentText(), era);
        QCOMPARE(form.YearBox->currentText(), year);
        form.save1On = 0;
        QVERIFY(form.close());
    }

    // Starts from default settings, which show Western. The birth cell of row 1 ends up as
    // 2024.05.01 in Western form, and the sale cell of row 3 is set to 2019.04.30, the last day of
    // Heisei.
    void eraBoxConvertsTheDateColumns()
    {
        FinchRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        const int birth = form.positions.wymd();
        const int sale = form.positions.whmd();
        form.master.setCell(3, sale, QStringLiteral("2019.04.30"));
        form.save1On = 0;
        QCOMPARE(form.GengouBox->currentText(), QStringLiteral("西暦"));

        form.GengouBox->setCurrentIndex(0);
        // setCurrentIndex alone does not emit activated, which Qt sends only for a user choice, so
        // the test emits it to run the window's handler. Trace for Reiwa: 2024.05.01 becomes
        // R06.05.01, but 2019.04.30 falls before Reiwa began and becomes H31.04.30.
        emit form.GengouBox->activated(0);
        QCOMPARE(form.master.cell(1, birth), QStringLiteral("R06.05.01"));
        QCOMPARE(form.master.cell(3, sale), QStringLiteral("H31.04.30"));
        // The row number in column 0 is left alone by the conversion.
        QCOMPARE(form.master.cell(1, 0), QStringLiteral("1"));
        QCOMPARE(form.min.dateMode, 1);
        QCOMPARE(flagAt(form.min.minFlags, flag_pos::eraLetter), QChar(u'R'));
        QCOMPARE(form.save1On, 1);
        QCOMPARE(form.YearBox->currentText(), thisYear(dates::EraChoice::Reiwa));

        // Going from Reiwa to Heisei leaves cells already in era form as they are, and save1On
        // stays 0; only the era-letter flag and the year box change.
        form.save1On = 0;
        form.GengouBox->setCurrentIndex(1);
        emit form.GengouBox->activated(1);
        QCOMPARE(form.master.cell(1, birth), QStringLiteral("R06.05.01"));
        QCOMPARE(flagAt(form.min.minFlags, flag_pos::eraLetter), QChar(u'H'));
        QCOMPARE(form.save1On, 0);
        QCOMPARE(form.YearBox->currentText(), thisYear(dates::EraChoice::Heisei));

        // Back to Western, both cells return to their four-digit years and dateMode is 0 again.
        form.GengouBox->setCurrentIndex(2);
        emit form.GengouBox->activated(2);
        QCOMPARE(form.master.cell(1, birth), QStringLiteral("2024.05.01"));
        QCOMPARE(form.master.cell(3, sale), QStringLiteral("2019.04.30"));
        QCOMPARE(form.min.dateMode, 0);
        QCOMPARE(form.save1On, 1);
        QCOMPARE(form.YearBox->currentText(), thisYear(dates::EraChoice::Western));
        // None of the three switches may show a message.
        QCOMPARE(messages.texts(), QStringList());
        form.save1On = 0;
        QVERIFY(form.close());
    }

    void yearBoxEnterStoresThePaddedYear()
    {
        FinchRoot fx;
        writeSmallClassSettings(fx, 1, u'R', QStringLiteral("06"));
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        // The window is activated and the year box focused so that the Return key reaches the box
        // and the later focus check has an active window to report on.
        form.activateWindow();
        form.YearBox->setFocus();
        form.YearBox->setEditText(QStringLiteral("5"));
        // Return pads "5" to "05", stores that in min.yearText, and then moves focus to the grid.
        QTest::keyClick(form.YearBox, Qt::Key_Return);
        QCOMPARE(form.YearBox->currentText(), QStringLiteral("05"));
        QCOMPARE(form.min.yearText, QStringLiteral("05"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.ExtGrid1));

        form.YearBox->setEditText(QStringLiteral("4"));
        // Clicking into the box's line edit puts the hint about entering a year into the status
        // panel.
        QTest::mouseClick(form.YearBox->lineEdit(), Qt::LeftButton);
        QCOMPARE(form.statusPanel()->text(),
                 QStringLiteral("年を正しく入力しておけば年月日入力のときに月日だけ入力でＯＫとなります。"));
        form.ExtGrid1->setFocus();
        QTRY_COMPARE(form.YearBox->currentText(), QStringLiteral("04")); // leaving pads too
        QCOMPARE(form.min.yearText, QStringLiteral("05"));               // only Enter stores
        form.save1On = 0;
        QVERIFY(form.close());
    }

    void closingStoresTheYear_data()
    {
        // The typed year is written to the file on close, except for the 2199 placeholder: then
        // the seeded "2023" is left in the file.
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<QString>("stored");
        QTest::newRow("a year") << QStringLiteral("2031") << QStringLiteral("2031");
        QTest::newRow("the placeholder is not stored") << QStringLiteral("2199") << QStringLiteral("2023");
    }

    void closingStoresTheYear()
    {
        QFETCH(QString, boxText);
        QFETCH(QString, stored);
        FinchRoot fx;
        writeSmallClassSettings(fx, 0, u'R', QStringLiteral("2023"));
        msg::ScriptedMessageHandler messages;
        {
            TForm1 form(fx.paths);
            form.show();
            QTRY_VERIFY(!form.mStart);
            form.YearBox->setEditText(boxText);
            form.save1On = 0;
            QVERIFY(form.close());
        }
        QCOMPARE(readSmallClassSettings(fx).yearText, stored);
    }

    void cellDatesAreCompleted_data()
    {
        // Settings are Reiwa with year 6. Four digits "0612" take that year and give R06.06.12,
        // while six digits "050101" carry their own year and give R05.01.01. Five digits are
        // refused and the cell is emptied. The impossible 30 February keeps the typed text; it
        // warns when the cell is left with Up but not with Left.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("month and day") << QStringLiteral("0612") << int(Qt::Key_Return) << QStringLiteral("R06.06.12")
                                       << QStringList();
        QTest::newRow("six digits, down")
            << QStringLiteral("050101") << int(Qt::Key_Down) << QStringLiteral("R05.01.01") << QStringList();
        QTest::newRow("digit count") << QStringLiteral("12345") << int(Qt::Key_Return) << QString()
                                     << QStringList{QStringLiteral(
                                            "年月日の文字数は１文字、２文字、４文字、６文字のどれかです。\r"
                                            "詳しい内容はヘルプの「その他...年月日について」をご覧下さい。")};
        QTest::newRow("no such day") << QStringLiteral("0230") << int(Qt::Key_Up) << QStringLiteral("0230")
                                     << QStringList{QStringLiteral("年月日が間違っています。")};
        QTest::newRow("no such day, left")
            << QStringLiteral("0230") << int(Qt::Key_Left) << QStringLiteral("0230") << QStringList();
    }

    void cellDatesAreCompleted()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, cell);
        QFETCH(QStringList, shown);
        FinchRoot fx;
        writeSmallClassSettings(fx, 1, u'R', QStringLiteral("6"));
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        const int column = form.positions.wkmd();
        form.master.setCell(2, column, typed);
        form.save1On = 0;
        // Messages left over from start-up are cleared, so only those from the completion step are
        // compared.
        messages.messages.clear();
        // CutPiriodCell is called directly with the column, the row and the key that leaves the
        // cell, as the grid would pass them.
        form.CutPiriodCell(column, 2, key);
        QCOMPARE(form.master.cell(2, column), cell);
        QCOMPARE(messages.texts(), shown);
        // save1On must become 1 exactly when the cell text was changed.
        QCOMPARE(form.save1On, cell == typed ? 0 : 1);
        form.save1On = 0;
        QVERIFY(form.close());
    }

    void eraLettersFollowTheEraBox_data()
    {
        // The confirmation text names the era currently chosen in the era box, and the letter
        // added comes from that same era.
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("question");
        QTest::newRow("Reiwa")
            << QStringLiteral("R")
            << QStringLiteral("和暦の先頭に令和(R)を付けますす。\r   \r【入力中の和暦元号】に従って変更します。");
        QTest::newRow("Heisei")
            << QStringLiteral("H")
            << QStringLiteral("和暦の先頭に平成(H)を付けますす。\r   \r【入力中の和暦元号】に従って変更します。");
    }

    void eraLettersFollowTheEraBox()
    {
        QFETCH(QString, letter);
        QFETCH(QString, question);
        FinchRoot fx;
        writeSmallClassSettings(fx, 1, letter[0], QStringLiteral("06"));
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        const int birth = form.positions.wymd();
        const int bought = form.positions.wkmd();
        const int sold = form.positions.whmd();
        const int remarks = form.positions.wbik();
        // Three date columns get era-less dates. Row 3's birth cell already carries R, and the
        // remarks column holds a date-like text, so the test can show that neither is touched.
        form.master.setCell(1, birth, QStringLiteral("06.05.01"));
        form.master.setCell(2, bought, QStringLiteral("30.01.02"));
        form.master.setCell(3, sold, QStringLiteral("01.05.01"));
        form.master.setCell(3, birth, QStringLiteral("R06.05.01"));
        form.master.setCell(2, remarks, QStringLiteral("06.05.01"));
        form.save1On = 0;
        messages.messages.clear();

        // The answer is queued before the trigger so the confirmation gets Cancel: nothing changes
        // and save1On stays 0.
        messages.answers = {msg::ResultCancel};
        form.AddWarekiRH->trigger();
        QCOMPARE(messages.texts(), QStringList{question});
        QCOMPARE(messages.messages[0].kind, int(msg::Confirmation));
        QCOMPARE(messages.messages[0].buttons, int(msg::Ok | msg::Cancel));
        QCOMPARE(form.master.cell(1, birth), QStringLiteral("06.05.01"));
        QCOMPARE(form.save1On, 0);

        messages.answers = {msg::ResultOk};
        form.AddWarekiRH->trigger();
        QCOMPARE(form.master.cell(1, birth), letter + QStringLiteral("06.05.01"));
        QCOMPARE(form.master.cell(2, bought), letter + QStringLiteral("30.01.02"));
        QCOMPARE(form.master.cell(3, sold), letter + QStringLiteral("01.05.01"));
        // Even when the chosen letter is H, a cell that already has a letter keeps it.
        QCOMPARE(form.master.cell(3, birth), QStringLiteral("R06.05.01"));
        QCOMPARE(form.master.cell(2, remarks), QStringLiteral("06.05.01"));
        QCOMPARE(form.save1On, 1);
        form.save1On = 0;
        QVERIFY(form.close());
    }

    // Adding era letters right after another command is a step of its own: one Undo takes back only it.
    void eraLettersAreOneUndoStep()
    {
        FinchRoot fx;
        writeSmallClassSettings(fx, 1, u'R', QStringLiteral("06"));
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        form.show();
        QTRY_VERIFY(!form.mStart);
        const int birth = form.positions.wymd();
        form.master.setCell(1, birth, QStringLiteral("06.05.01"));
        // With the current cell in row 1, the inserted row pushes the birth date of row 1 down to
        // row 2, as the next check confirms.
        form.ExtGrid1->setCurrentCell(1, 1);
        form.InsertLineClick();
        const QList<QStringList> inserted = form.master.allRows();
        QCOMPARE(form.master.cell(2, birth), QStringLiteral("06.05.01"));
        messages.answers = {msg::ResultOk};
        form.AddWarekiRH->trigger();
        QCOMPARE(form.master.cell(2, birth), QStringLiteral("R06.05.01"));
        // The snapshot was taken after the insert, so a match shows that Undo took back only the
        // letters and kept the inserted row.
        form.Undo1Click();
        QCOMPARE(form.master.allRows(), inserted);
        form.save1On = 0;
        // FModified is cleared as well as save1On, because the grid itself was edited.
        form.ExtGrid1->FModified = false;
        QVERIFY(form.close());
    }
};

// QTEST_MAIN creates the QApplication and runs every private slot; the moc include is needed
// because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestDateWindow)
#include "test_date_window.moc"
