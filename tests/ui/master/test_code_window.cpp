/*
 * Qt Test cases for the main window's individual-code handling: the check run before a save,
 * making codes, the Tool menu's code check, refusing input when no classes are registered, hidden
 * rows, and scrolling to an error. Each test builds a CodeRoot fixture in a temporary directory,
 * constructs TForm1 over its paths and waits for startup with startForm. Message answers are
 * scripted through a ScriptedMessageHandler that also records every message shown. The tests then
 * compare the message texts, the grid selection and the master file on disk. Most tests set
 * save1On to 0 before closing, so close() needs no scripted answer.
 */
#include "model/core/file_utils.h"
#include "ui/master/main_window.h"
#include "model/core/message.h"
#include "model/core/settings_files.h"
#include "model/core/text_file.h"
#include "ui/widgets/ext_grid.h"
#include "test_support.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

using namespace test_support;
using namespace Qt::StringLiterals;

namespace {

// Master columns of the rows below (the default column set).
constexpr int kBreed = 1, kCode = 2, kSex = 3, kOwn = 14, kParent = 15, kSibling = 16;

// One master cell to fill in a fixture or a test row, addressed by master row and column. Row 1 is
// the first data row after the header line.
struct Cell
{
    int row;
    int column;
    QString text;
};
using Cells = QList<Cell>;

// The finch data root (鳥類 / フィンチ BB / 十姉妹 fNo 1 open) with a master whose codes belong to it:
// a male and a female paired as BBP1-1 and one of their young.
struct CodeRoot
{
    // Holds the program, data and documents folders. QTemporaryDir removes it, with everything
    // written below it, when the fixture is destroyed.
    QTemporaryDir dir;
    StartupPaths paths;

    // Writes six data rows plus extraRows blank numbered rows, so CodeRoot(200) gives 206 data
    // rows.
    explicit CodeRoot(int extraRows = 0)
    {
        paths.systemDir = dir.filePath(u"program"_s);
        paths.dataRoot = dir.filePath(u"data"_s);
        paths.documentsDir = dir.filePath(u"docs"_s);
        // Only these two folders are created here; the data root is filled by copying the fixture
        // tree.
        QDir().mkpath(paths.systemDir);
        QDir().mkpath(paths.documentsDir);
        file_utils::copyFolderTree(fixturePath(u"root_finch"_s), paths.dataRoot);
        PetComSettings pet;
        pet.dataVersion = kRunningVersion;
        pet.midClassIndex = 1;
        // Points the settings at the master written below, so the form loads it at startup.
        pet.masterPath = masterPath();
        writePetCom(paths.dataRoot, pet);
        SubComSettings sub;
        // The sub settings are read first so that only the small class name changes when they are
        // written back.
        readSubCom(paths.dataRoot, pet, sub);
        sub.smallClassName = u"十姉妹"_s;
        writeSubCom(paths.dataRoot, pet, sub);

        // Twenty-six columns with a trailing comma; the indexes of 自ﾍﾟｱｺｰﾄﾞ, 親ﾍﾟｱｺｰﾄﾞ and 兄弟ｺｰﾄﾞ
        // (14, 15, 16) match the constants above.
        QStringList lines{
            u" No,品種名,個体コード,性別,出生地,生年月日,兄弟数,体長,初期体重,現在体重,色１,色２,ランク,画像,"
            u"自ﾍﾟｱｺｰﾄﾞ,親ﾍﾟｱｺｰﾄﾞ,兄弟ｺｰﾄﾞ,備考,病歴,購入先,購入年月日,購入金額,販売先,販売日,販売金額,並び順,"_s};
        // Rows 1 and 2 share own pair code BBP1-1 as male and female. Row 3 names BBP1-1 as its
        // parent pair and carries sibling code 1R-1. Rows 4 to 6 stay empty apart from their
        // numbers.
        const Cells cells{{1, kBreed, u"十姉妹"_s}, {1, kCode, u"BB1-1"_s},   {1, kSex, u"オス"_s},
                          {1, kOwn, u"BBP1-1"_s},   {2, kBreed, u"十姉妹"_s}, {2, kCode, u"BB1-2"_s},
                          {2, kSex, u"メス"_s},     {2, kOwn, u"BBP1-1"_s},   {3, kBreed, u"十姉妹"_s},
                          {3, kCode, u"BB1-3"_s},   {3, kSex, u"オス"_s},     {3, kParent, u"BBP1-1"_s},
                          {3, kSibling, u"1R-1"_s}};
        const int rows = 6 + extraRows;
        for (int r = 1; r <= rows; ++r) {
            // Twenty-six empty fields; joining them and adding a comma gives the same shape as the
            // header, e.g. "4,,,…,".
            QStringList row(26);
            row[0] = QString::number(r);
            for (const Cell& c : cells)
                if (c.row == r)
                    row[c.column] = c.text;
            lines << row.join(u',') + u',';
        }
        // Encoded with sjis and ended with CRLF, matching how the master file is read back in the
        // tests.
        writeBytes(masterPath(), sjis(lines.join(u"\r\n"_s) + u"\r\n"_s));
    }
    QString root(const QString& rel) const { return paths.dataRoot + u'/' + rel; }
    QString masterPath() const { return root(u"鳥類/フィンチ/十姉妹.csv"_s); }
    QString smallDir() const { return root(u"鳥類/フィンチ/十姉妹"_s); }
};

// A pairing index in the default columns with the given pair codes.
QByteArray pairIndex(const QStringList& codes)
{
    // The pair code is the third field. Each entry is written like "1,ペア1,BBP1-1,2024.01.01,,,"
    // and has no dissolution date.
    QString text = u"No,   ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,\r\n"_s;
    for (int i = 0; i < codes.size(); ++i)
        text += u"%1,ペア%1,%2,2024.01.01,,,\r\n"_s.arg(i + 1).arg(codes[i]);
    return sjis(text);
}

// QTRY_VERIFY polls until mStart clears or its timeout fails the test, so a test never acts on a
// form that is still starting.
void startForm(TForm1& form)
{
    form.show();
    QTRY_VERIFY(!form.mStart);
}

// The error raised when row 2's individual code has a number part that starts with zero, as BB1-02
// does.
const QString kE1Row2 = u"2行目の「個体コード」数字部先頭がゼロとなっております。\r先頭にゼロは使わないで下さい。"_s;

} // namespace

class TestCodeWindow : public QObject
{
    Q_OBJECT

private slots:
    // Cancel at a validation error does not stop the save: the bad code BB1-02 is written and the
    // modified flag is cleared.
    void cancelAtAValidationErrorSavesAnyway()
    {
        CodeRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        startForm(form);
        form.master.setCell(2, kCode, u"BB1-02"_s);
        form.save1On = 1;
        messages.answers = {msg::ResultCancel};
        form.FileSave->trigger();
        QCOMPARE(messages.texts(), QStringList{kE1Row2});
        QCOMPARE(messages.messages[0].kind, int(msg::Information));
        QCOMPARE(messages.messages[0].buttons, msg::Ok | msg::Cancel);
        QCOMPARE(messages.messages[0].defaultButton, int(msg::DefOk));
        QCOMPARE(form.save1On, 0);
        const QStringList lines = text_file::readLines(fx.masterPath()).lines;
        QVERIFY(lines[2].startsWith(u"2,十姉妹,BB1-02,メス,"_s));
        QVERIFY(form.close());
    }

    // OK at the error aborts the save, leaves the file byte-for-byte unchanged, keeps save1On set
    // and selects the offending cell.
    void okAtAValidationErrorKeepsTheMasterUnsaved()
    {
        CodeRoot fx;
        const QByteArray before = readBytes(fx.masterPath());
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        startForm(form);
        form.master.setCell(2, kCode, u"BB1-02"_s);
        form.save1On = 1;
        messages.answers = {msg::ResultOk};
        form.FileSave->trigger();
        QCOMPARE(messages.texts(), QStringList{kE1Row2});
        QCOMPARE(readBytes(fx.masterPath()), before);
        QCOMPARE(form.save1On, 1);
        QCOMPARE(form.ExtGrid1->row(), 2);
        QCOMPARE(form.ExtGrid1->col(), kCode);

        // Closing with a save runs the same check: the window stays open to correct it.
        form.ExtGrid1->setCurrentCell(1, 1);
        // Yes answers the close-time save prompt; OK answers the validation error that follows,
        // which keeps the window open.
        messages.answers = {msg::ResultYes, msg::ResultOk};
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QCOMPARE(messages.texts().last(), kE1Row2);
        QCOMPARE(form.ExtGrid1->row(), 2);
        QCOMPARE(readBytes(fx.masterPath()), before);

        // Once the code is corrected, the same Yes saves the file and the close succeeds.
        form.master.setCell(2, kCode, u"BB1-2"_s);
        messages.answers = {msg::ResultYes};
        QVERIFY(form.close());
        QVERIFY(text_file::readLines(fx.masterPath()).lines[2].startsWith(u"2,十姉妹,BB1-2,メス,"_s));
    }

    // Clearing the mid class list gives the mid class refusal. Clearing fNoList alone gives the
    // small class refusal, with the focus sent to the matching combo box.
    void refusalsWithoutClasses_data()
    {
        QTest::addColumn<bool>("noMidClass");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focusBox");
        QTest::newRow("no mid class")
            << true << u"中分類未登録のため入力できません。［登録．．．繁殖分類（中分類）の登録］を行って下さい。"_s
            << u"midClassComboBox"_s;
        QTest::newRow("no small class")
            << false << u"小分類未登録のため入力できません。［登録．．．繁殖種類（小分類）の登録］を行って下さい。"_s
            << u"TitleComboBox"_s;
    }
    void refusalsWithoutClasses()
    {
        QFETCH(bool, noMidClass);
        QFETCH(QString, message);
        QFETCH(QString, focusBox);
        CodeRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        startForm(form);
        // With the fixture's classes, the check passes silently, which establishes the baseline
        // before a list is emptied.
        QVERIFY(form.classesRegistered());
        QCOMPARE(messages.texts(), QStringList());

        if (noMidClass)
            form.kindData.midClassList.clear();
        else
            form.fNoList.clear();
        // Arguments are column then row, so this puts the current cell on row 4's breed column.
        QVERIFY(form.ExtGrid1->setCurrentCell(kBreed, 4));
        form.master.setCell(4, kBreed, u"十姉妹"_s);
        QVERIFY(!form.classesRegistered());
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.messages[0].kind, int(msg::Information));
        // A refused entry is emptied again, so nothing can be typed without classes.
        QCOMPARE(form.master.cell(4, kBreed), QString());
        QCOMPARE(form.focusWidget()->objectName(), focusBox);
        form.save1On = 0;
        QVERIFY(form.close());
    }

    void makingCodes()
    {
        CodeRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        startForm(form);
        // Seven rows: the header row plus the six data rows.
        QCOMPARE(form.master.rows(), 7);

        form.master.setCell(4, kBreed, u"十姉妹"_s);
        form.makeCodeForRow(4);
        // Existing codes end at BB1-3, so row 4 gets BB1-4 and the form is marked modified.
        QCOMPARE(form.master.cell(4, kCode), u"BB1-4"_s);
        QCOMPARE(form.maxPanel()->text(), u"Max 4"_s);
        QCOMPARE(form.save1On, 1);
        QCOMPARE(form.master.rows(), 7);

        // The last row gets a row after it.
        form.master.setCell(6, kBreed, u"十姉妹"_s);
        form.makeCodeForRow(6);
        // The code number goes on from BB1-4 to BB1-5, while the panel follows the row and reads
        // Max 6.
        QCOMPARE(form.master.cell(6, kCode), u"BB1-5"_s);
        // A code made on the last row appends a new row numbered 7.
        QCOMPARE(form.master.rows(), 8);
        QCOMPARE(form.master.cell(7, 0), u"7"_s);
        QCOMPARE(form.maxPanel()->text(), u"Max 6"_s);
        QCOMPARE(messages.texts(), QStringList());

        // A code with a non-numeric part is not replaced: the form asks for it to be cleared first
        // and leaves the cell as it was.
        form.master.setCell(1, kCode, u"BB1-x"_s);
        form.makeCodeForRow(1);
        QCOMPARE(messages.texts(),
                 QStringList{u"個体コードが異常です。\rコードを消してから「品種名」でEnterキーを押して下さい。"_s});
        QCOMPARE(form.master.cell(1, kCode), u"BB1-x"_s);

        form.save1On = 0;
        QVERIFY(form.close());
    }

    void codeCheck_data()
    {
        QTest::addColumn<Cells>("edits");
        QTest::addColumn<QByteArray>("columnList"); // xColumList.ini, empty for none
        QTest::addColumn<QByteArray>("index");      // Pair.idx, empty for none
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("texts"); // "%header" stands for the own pair code's header cell
        // Null means the check kept the selection where the test put it, at column 1, row 5.
        QTest::addColumn<QPoint>("selected");   // column, row; null when nothing is selected

        const QString passed = u"「%header」と「親ﾍﾟｱｺｰﾄﾞ」は正常でした。"_s;
        const QString ownUnknown = u"1行目の「自ﾍﾟｱｺｰﾄﾞ」はペアリングに登録されておりません。"_s;
        const QByteArray index = pairIndex({u"BBP1-1"_s, u"BBP1-2"_s});

        QTest::newRow("all registered") << Cells{} << QByteArray() << index << QList<int>{} << QStringList{passed}
                                        << QPoint();
        // Row 2 also uses BBP1-1, yet only one message appears, so the check stops at its first
        // error and selects that cell.
        QTest::newRow("own pair code not in the index") << Cells{} << QByteArray() << pairIndex({u"BBP1-2"_s})
                                                        << QList<int>{} << QStringList{ownUnknown} << QPoint(kOwn, 1);
        // With no Pair.idx at all, row 1's pair code is reported exactly as if it were missing
        // from the index.
        QTest::newRow("no pairing index")
            << Cells{} << QByteArray() << QByteArray() << QList<int>{} << QStringList{ownUnknown} << QPoint(kOwn, 1);
        // Row 2's own code stays registered; only its parent pair BBP1-7 is unknown, so the error
        // lands on the parent column.
        QTest::newRow("parent pair code not in the index")
            << Cells{{2, kParent, u"BBP1-7"_s}, {2, kSibling, u"1R-1"_s}} << QByteArray() << index << QList<int>{}
            << QStringList{u"2行目の「親ﾍﾟｱｺｰﾄﾞ」はペアリングに登録されておりません。"_s} << QPoint(kParent, 2);
        // Making row 2 male as well turns the shared BBP1-1 into a duplicate, reported at row 1
        // together with a prompt to check the sexes.
        QTest::newRow("two males in one pair")
            << Cells{{2, kSex, u"オス"_s}} << QByteArray() << index << QList<int>{}
            << QStringList{u"1行目と2行目の「自ﾍﾟｱｺｰﾄﾞ」が重複しています。\r同時に性別が正しいかも確認下さい。"_s}
            << QPoint(kOwn, 1);

        // A user column before the pair codes: the column is found by its kind.
        const QByteArray columns = sjis(u"Ver279\r\n46\r\nwnum\r\n No\r\n80\r\ntempK0\r\n項目0\r\n160\r\nwhin\r\n"
                                        u"   ペア名称\r\n90\r\nwcod\r\nペアコード\r\n90\r\nwyms\r\nペア結成日\r\n90\r\n"
                                        u"wyme\r\nペア解散日\r\n46\r\nwfno\r\nfNo\r\n"_s);
        // Here the pair code is the fourth field, after the user column 項目0, so BBP1-1 is found
        // only if the column list is used to locate it.
        const QByteArray moved = sjis(u"No,項目0,   ペア名称,ペアコード,ペア結成日,ペア解散日,fNo,\r\n"
                                      u"1,メモ,一番,BBP1-1,2024.01.01,,,\r\n"_s);
        QTest::newRow("pair code column from the column list")
            << Cells{} << columns << moved << QList<int>{} << QStringList{passed} << QPoint();
        // The index in the default layout is read through the column list, so the code column is
        // taken from the wrong field and BBP1-1 is not found.
        QTest::newRow("index of other columns than the list")
            << Cells{} << columns << index << QList<int>{} << QStringList{ownUnknown} << QPoint(kOwn, 1);

        // Row 3's sibling code 1R-x has a non-digit after the hyphen.
        const QString e11 = u"3行目の「兄弟ｺｰﾄﾞ」後半部に数字以外の文字が含まれております。"_s;
        // OK stops the check at this error and selects the sibling cell.
        QTest::newRow("strict error corrected") << Cells{{3, kSibling, u"1R-x"_s}} << QByteArray() << index
                                                << QList<int>{msg::ResultOk} << QStringList{e11} << QPoint(kSibling, 3);
        // Cancel lets the check continue to its end: the pass message follows and the selection
        // stays put.
        QTest::newRow("strict error let pass") << Cells{{3, kSibling, u"1R-x"_s}} << QByteArray() << index
                                               << QList<int>{msg::ResultCancel} << QStringList{e11, passed} << QPoint();
    }
    void codeCheck()
    {
        QFETCH(Cells, edits);
        QFETCH(QByteArray, columnList);
        QFETCH(QByteArray, index);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, texts);
        QFETCH(QPoint, selected);
        CodeRoot fx;
        // Created here because the optional files below go into the small class folder, which the
        // fixture does not create.
        QDir().mkpath(fx.smallDir());
        if (!columnList.isEmpty())
            QVERIFY(writeBytes(fx.smallDir() + u"/xColumList.ini"_s, columnList));
        if (!index.isEmpty())
            QVERIFY(writeBytes(fx.smallDir() + u"/Pair.idx"_s, index));
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        startForm(form);
        for (const Cell& c : edits)
            form.master.setCell(c.row, c.column, c.text);
        // The starting selection is a blank cell, so any move comes from the check itself.
        QVERIFY(form.ExtGrid1->setCurrentCell(1, 5));

        messages.answers = answers;
        form.CodeCheck->trigger();
        // The placeholder is replaced before the comparison.
        texts.replaceInStrings(u"%header"_s, u"自ﾍﾟｱｺｰﾄﾞ"_s); // the caption, not the centred header cell
        QCOMPARE(messages.texts(), texts);
        // Every message in the check, errors and the pass notice alike, is shown as Information.
        for (const msg::Message& m : messages.messages)
            QCOMPARE(m.kind, int(msg::Information));
        const QPoint current(form.ExtGrid1->col(), form.ExtGrid1->row());
        QCOMPARE(current, selected.isNull() ? QPoint(1, 5) : selected);

        form.save1On = 0;
        QVERIFY(form.close());
    }

    // While specific rows are hidden the visible rows are renumbered; a check names the rows by their
    // own numbers, so every row is shown while its message is up, and hidden again afterwards.
    void checksShowEveryRowWhileTheirMessageIsUp_data()
    {
        QTest::addColumn<bool>("codeCheck");
        QTest::newRow("validation before a save") << false;
        QTest::newRow("code check") << true;
    }
    void checksShowEveryRowWhileTheirMessageIsUp()
    {
        QFETCH(bool, codeCheck);
        CodeRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        startForm(form);
        // A buyer in column 22 marks row 1 as sold, so hideSpecificRows hides it.
        form.master.setCell(1, 22, u"山田様"_s); // sold: hidden
        // A leading zero in row 3's code gives both the pre-save check and the code check an error
        // to report.
        form.master.setCell(3, kCode, u"BB1-03"_s);
        setFlag(form.pet.optionFlags, 14, u'1');
        form.hideSpecificRows(true);
        QVERIFY(form.ExtGrid1->isRowHidden(0));
        // With row 1 hidden, row 3 is displayed as number 2.
        QCOMPARE(form.master.cell(3, 0), u"2"_s);

        // What the grid shows while the message is up.
        struct Probe final : msg::MessageHandler
        {
            TForm1* form = nullptr;
            QStringList texts;
            QList<bool> firstRowHidden;
            QStringList numberOfRow3;
            int show(const msg::Message& m) override
            {
                texts.append(m.text);
                firstRowHidden.append(form->ExtGrid1->isRowHidden(0));
                numberOfRow3.append(form->master.cell(3, 0));
                return msg::ResultOk;
            }
        } probe;
        probe.form = &form;
        // The previous handler is restored afterwards, so later messages go back to the scripted
        // handler.
        msg::MessageHandler* previous = msg::installHandler(&probe);
        if (codeCheck)
            form.CodeCheck->trigger();
        else
            form.FileSave->trigger();
        msg::installHandler(previous);

        QCOMPARE(probe.texts, QStringList{u"3行目の「個体コード」数字部先頭がゼロとなっております。\r"
                                          u"先頭にゼロは使わないで下さい。"_s});
        // During the message, row 1 is shown and row 3 carries its own number 3, matching the row
        // named in the text.
        QCOMPARE(probe.firstRowHidden, QList<bool>{false});
        QCOMPARE(probe.numberOfRow3, QStringList{u"3"_s});
        // Hidden again, with the error row selected.
        QVERIFY(form.ExtGrid1->isRowHidden(0));
        QCOMPARE(form.master.cell(3, 0), u"2"_s);
        // After the message, the selection uses the master row number 3, not the renumbered 2.
        QCOMPARE(form.ExtGrid1->row(), 3);
        QCOMPARE(form.ExtGrid1->col(), kCode);
        form.save1On = 0;
        QVERIFY(form.close());
    }

    void codeCheckWithoutCodes()
    {
        CodeRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        startForm(form);
        // Starts at 1 so the header row stays; every data row loses its code.
        for (int r = 1; r < form.master.rows(); ++r)
            form.master.setCell(r, kCode, QString());
        form.CodeCheck->trigger();
        QCOMPARE(messages.texts(), QStringList{u"チェックするデータが有りません。"_s});
        form.save1On = 0;
        QVERIFY(form.close());
    }

    // The menu and action exist straight after construction, so the form is neither started nor
    // closed here.
    void codeCheckIsInTheToolMenu()
    {
        CodeRoot fx;
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        const auto* menu = form.menuBar()->findChild<QMenu*>(u"Tool1"_s);
        QVERIFY(menu);
        QCOMPARE(menu->title(), u"ツール(&T)"_s);
        QVERIFY(menu->actions().contains(form.CodeCheck));
        QCOMPARE(form.CodeCheck->text(), u"コードチェック"_s);
    }

    // The row of an error is shown with at least two rows below it.
    void errorRowIsScrolledIntoView_data()
    {
        QTest::addColumn<int>("topRow");
        QTest::addColumn<int>("errorRow");
        QTest::newRow("below the visible rows") << 1 << 150;
        QTest::newRow("above the visible rows") << 170 << 20;
        QTest::newRow("on the bottom row") << 1 << -1; // -1: the bottom row shown
    }
    void errorRowIsScrolledIntoView()
    {
        QFETCH(int, topRow);
        QFETCH(int, errorRow);
        // Two hundred extra rows give enough rows to scroll, with rows 150 and 170 inside the
        // master.
        CodeRoot fx(200);
        QDir().mkpath(fx.smallDir());
        // Only BBP1-1 is indexed, so the fixture rows pass and the first error is the BBP1-9
        // written below.
        QVERIFY(writeBytes(fx.smallDir() + u"/Pair.idx"_s, pairIndex({u"BBP1-1"_s})));
        msg::ScriptedMessageHandler messages;
        TForm1 form(fx.paths);
        startForm(form);
        TExtGrid* grid = form.ExtGrid1;
        grid->setTopRow(topRow);
        const int rowHeight = grid->defaultRowHeight();
        // The number of whole rows that fit in the viewport; the test needs more than four to
        // leave room for the two-row margin.
        const int visible = grid->viewport()->height() / rowHeight;
        QVERIFY(visible > 4);
        if (errorRow < 0)
            errorRow = grid->topRow() + visible - 1;
        form.master.setCell(errorRow, kBreed, u"十姉妹"_s);
        form.master.setCell(errorRow, kCode, u"BB1-%1"_s.arg(errorRow));
        form.master.setCell(errorRow, kOwn, u"BBP1-9"_s);

        form.CodeCheck->trigger();
        QCOMPARE(messages.texts(),
                 QStringList{u"%1行目の「自ﾍﾟｱｺｰﾄﾞ」はペアリングに登録されておりません。"_s.arg(errorRow)});
        QCOMPARE(grid->row(), errorRow);
        QCOMPARE(grid->col(), kOwn);
        const QRect cell = grid->cellRect(kOwn, errorRow);
        const QRect view = grid->viewport()->geometry();
        QVERIFY2(cell.top() >= view.top(), qPrintable(u"top %1 view %2"_s.arg(cell.top()).arg(view.top())));
        // QRect's bottom is top + height - 1, hence the + 1. The check requires two full rows to
        // fit below the error cell inside the viewport.
        QVERIFY2(cell.bottom() + 2 * rowHeight <= view.bottom() + 1,
                 qPrintable(u"bottom %1 view %2"_s.arg(cell.bottom()).arg(view.bottom())));
        form.save1On = 0;
        QVERIFY(form.close());
    }
};

// Provides main(), which creates the application object that the widgets need and runs every
// private slot, each data row in turn.
QTEST_MAIN(TestCodeWindow)
#include "test_code_window.moc"
