/*
 * Tests the reading and writing of three line-based settings files, keyed "pet", "sub" and "min",
 * that live under a temporary data root. initTestCase creates a fresh set once through
 * Root::createAll and keeps its lines in m_newLines. Most tests start from those lines, edit them
 * with patched(), store them with bytesOf() and then read, rewrite and compare them through the
 * read and write dispatchers. The sub file's path is derived from the pet record and the min
 * file's path from both records, so the records must hold their class names before paths are
 * built. cleanup clears the safe_write failure injection after every test so that one test's
 * injected failure cannot reach the next.
 */
#include "model/core/safe_write.h"
#include "model/core/settings_files.h"
#include "model/core/settings_io.h"
#include "model/core/text_file.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace test_support;

namespace {

const QString kFont = QStringLiteral("Noto Sans CJK JP");
const QString kZeros = QString(29, u'0');
// Second part of every fatal read and write message checked below, joined to the first part by
// "\r".
const QString kRepair = QStringLiteral("〔ファイル．．．初期設定に戻す〕を行って下さい。");

QStringList fileLines(const QString& path)
{
    // Keeps only the split lines from text_file::readLines and drops anything else the result
    // carries.
    return text_file::readLines(path).lines;
}

QByteArray bytesOf(const QStringList& lines)
{
    // Each line, the last included, ends in CRLF. damagedFile compares a rewritten file with
    // bytesOf(m_newLines) byte for byte, so this layout must match what the writers produce.
    return sjis(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Edits a file's lines: "N=text" replaces line N, "-A..B" removes lines A to B; applied in order.
QStringList patched(QStringList lines, const QStringList& patches)
{
    for (const QString& p : patches) {
        // Ranges are 1-based and inclusive: "-211..227" removes 227 - 211 + 1 = 17 lines, starting
        // at index 210.
        if (p.startsWith(u'-')) {
            const QStringList range = p.mid(1).split(QStringLiteral(".."));
            const int first = range[0].toInt();
            lines.remove(first - 1, range[1].toInt() - first + 1);
        } else {
            const qsizetype eq = p.indexOf(u'=');
            // "N=" with nothing after it blanks line N. Nothing checks bounds, so N must name an
            // existing line.
            lines[p.left(eq).toInt() - 1] = p.mid(eq + 1);
        }
    }
    return lines;
}

// The records of a data root whose files are all being created.
struct Root
{
    // Deleted when the Root is destroyed, so every test gets its own empty data root.
    QTemporaryDir dir;
    PetComSettings pet;
    SubComSettings sub;
    MinComSettings min;

    // Without a small class name there is no min file to write (see writesOnlyExistingFiles). With
    // this name newFiles expects minCom.ini under a folder of that name.
    Root() { sub.smallClassName = QStringLiteral("十姉妹"); }
    QString path() const { return dir.path(); }

    // The result follows whatever class names the records hold at the moment of the call, because
    // the sub path takes the pet record and the min path takes the pet and sub records.
    QString filePath(const QString& file) const
    {
        if (file == u"pet")
            return petComPath(path());
        if (file == u"sub")
            return subComPath(path(), pet);
        return minComPath(path(), pet, sub);
    }

    // Reading a missing file creates it (newFiles, writeErrorKeepsFile). The reads must run in the
    // order pet, sub, min, because each later path depends on the records filled by the earlier
    // reads.
    bool createAll()
    {
        // readSubCom replaces the whole sub record, small class name included, so the name is
        // saved here and restored before the min path is needed.
        const QString small = sub.smallClassName;
        // The && short-circuits: if the pet read reports errors, the sub file is not read at all.
        bool ok = readPetCom(path(), pet, kFont, 11).isEmpty() && readSubCom(path(), pet, sub).isEmpty();
        sub.smallClassName = small;
        return ok && readMinCom(path(), pet, sub, min).isEmpty();
    }
};

} // namespace

// The test class for the three settings files. m_newLines stores the lines of newly created files
// and is filled once, before any test function runs.
class TestSettings : public QObject
{
    Q_OBJECT

    QMap<QString, QStringList> m_newLines; // lines of new files: "pet", "sub", "min"

    // Any key other than "pet" or "sub" goes to the min reader. The result is the list of error
    // messages and is empty on success.
    QStringList read(Root& r, const QString& file)
    {
        if (file == u"pet")
            return readPetCom(r.path(), r.pet, kFont, 11);
        if (file == u"sub")
            return readSubCom(r.path(), r.pet, r.sub);
        return readMinCom(r.path(), r.pet, r.sub, r.min);
    }

    // Uses the same key dispatch as read(). Returns the writer's error messages.
    QStringList write(Root& r, const QString& file)
    {
        if (file == u"pet")
            return writePetCom(r.path(), r.pet);
        if (file == u"sub")
            return writeSubCom(r.path(), r.pet, r.sub);
        return writeMinCom(r.path(), r.pet, r.sub, r.min);
    }

private slots:
    // The fresh files built here are the baseline for newFileLines, readRules, damagedFile,
    // oldShortPetCom and readErrorKeepsValues.
    void initTestCase()
    {
        Root r;
        QVERIFY(r.createAll());
        for (const QString& file : {QStringLiteral("pet"), QStringLiteral("sub"), QStringLiteral("min")})
            m_newLines[file] = fileLines(r.filePath(file));
    }

    // Qt Test calls this after every test function, so a failure injected in one test never
    // affects later writes.
    void cleanup() { safe_write::setFault(safe_write::Fault::None); }

    // Each row feeds a Reader one list of lines, performs the reads named by the letters in order,
    // and compares the printed results and the final ok().
    void reader_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("reads"); // i int, r real, t text, s switches
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("ok");

        // The first int skips the empty and all-space lines and takes the token 42 from its line,
        // discarding the rest of that line. The second int reads the next line.
        QTest::newRow("int skips blanks and empty lines")
            << QStringList{{}, QStringLiteral("   "), QStringLiteral("  42  rest"), QStringLiteral("7")}
            << QStringLiteral("ii") << QStringList{QStringLiteral("42"), QStringLiteral("7")} << true;
        QTest::newRow("signed ints") << QStringList{QStringLiteral("-5"), QStringLiteral("+3")} << QStringLiteral("ii")
                                     << QStringList{QStringLiteral("-5"), QStringLiteral("3")} << true;
        // After the int consumes line "1 2", each text read returns the next whole line unchanged:
        // leading and trailing spaces are kept and an empty line gives an empty string.
        QTest::newRow("text after int is the next whole line")
            << QStringList{QStringLiteral("1 2"), QStringLiteral(" a b "), {}, QStringLiteral("x")}
            << QStringLiteral("ittt")
            << QStringList{QStringLiteral("1"), QStringLiteral(" a b "), {}, QStringLiteral("x")} << true;
        // Reading past the last line is not an error: ints and reals give 0, text and switches
        // give an empty string, and ok() stays true.
        QTest::newRow("end of file")
            << QStringList{QStringLiteral("1")} << QStringLiteral("iitrs")
            << QStringList{QStringLiteral("1"), QStringLiteral("0"), {}, QStringLiteral("0"), {}} << true;
        // A 35-character switch line is cut down to its first 30 characters.
        QTest::newRow("switches keep 30")
            << QStringList{QString(35, u'1')} << QStringLiteral("s") << QStringList{QString(30, u'1')} << true;
        // The writer's exponent form, with a leading space and a four-digit exponent, is accepted
        // together with plain decimals, "1e3" and "-.5".
        QTest::newRow("reals") << QStringList{QStringLiteral(" 4.54122500000000E+0004"), QStringLiteral("45412.25"),
                                              QStringLiteral("1e3"), QStringLiteral("-.5"), QStringLiteral("7")}
                               << QStringLiteral("rrrrr")
                               << QStringList{QStringLiteral("45412.25"), QStringLiteral("45412.25"),
                                              QStringLiteral("1000"), QStringLiteral("-0.5"), QStringLiteral("7")}
                               << true;
        // In each failing row the read gives 0 and ok() turns false. These rows cover trailing
        // letters, a decimal point, a value beyond int range, a comma as the decimal mark, and
        // "nan".
        QTest::newRow("int with letters")
            << QStringList{QStringLiteral("12a")} << QStringLiteral("i") << QStringList{QStringLiteral("0")} << false;
        QTest::newRow("int with decimals")
            << QStringList{QStringLiteral("1.5")} << QStringLiteral("i") << QStringList{QStringLiteral("0")} << false;
        QTest::newRow("int too large") << QStringList{QStringLiteral("99999999999")} << QStringLiteral("i")
                                       << QStringList{QStringLiteral("0")} << false;
        QTest::newRow("real with comma") << QStringList{QStringLiteral("4,5")} << QStringLiteral("r")
                                         << QStringList{QStringLiteral("0")} << false;
        QTest::newRow("real nan") << QStringList{QStringLiteral("nan")} << QStringLiteral("r")
                                  << QStringList{QStringLiteral("0")} << false;
    }

    // Letters other than i, r and t all fall through to readSwitches.
    void reader()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, reads);
        QFETCH(QStringList, values);
        QFETCH(bool, ok);

        settings_io::Reader in(lines);
        QStringList got;
        for (QChar kind : reads) {
            switch (kind.unicode()) {
            case u'i':
                got << QString::number(in.readInt());
                break;
            case u'r':
                // Seventeen significant digits print any double distinctly, so a near-miss parse
                // would show up as different text.
                got << QString::number(in.readReal(), 'g', 17);
                break;
            case u't':
                got << in.readText();
                break;
            default:
                got << in.readSwitches();
                break;
            }
        }
        QCOMPARE(got, values);
        // Checked only after all reads of the row. Every failing row has a single read, so this
        // shows that a failed read clears ok().
        QCOMPARE(in.ok(), ok);
    }

    // The expected layout is a sign column (space or '-'), one digit, a point, 14 decimals, then
    // 'E', a sign and a four-digit exponent. For example 45412.25 = 4.54122500000000 × 10^4
    // becomes " 4.54122500000000E+0004".
    void realFormat_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << QStringLiteral(" 0.00000000000000E+0000");
        QTest::newRow("45412.25") << 45412.25 << QStringLiteral(" 4.54122500000000E+0004");
        QTest::newRow("-1.5") << -1.5 << QStringLiteral("-1.50000000000000E+0000");
        // Fifteen significant digits survive here: 4.49275416666667 × 10^4.
        QTest::newRow("44927.5416666667") << 44927.5416666667 << QStringLiteral(" 4.49275416666667E+0004");
        // Small values get a negative exponent: 0.00125 = 1.25 × 10^-3, written "E-0003".
        QTest::newRow("0.00125") << 0.00125 << QStringLiteral(" 1.25000000000000E-0003");
    }

    // Also reads the formatted text back, so the formatter and Reader::readReal have to agree on
    // the value.
    void realFormat()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(settings_io::formatReal(value), text);
        settings_io::Reader in({text});
        QCOMPARE(in.readReal(), value);
        QVERIFY(in.ok());
    }

    // The positions are 1-based: flagAt("12", 2) is '2'. A position past the end, including
    // position 0 of an empty string, gives '0'.
    void flags()
    {
        QCOMPARE(flagAt(QStringLiteral("12"), 2), QChar(u'2'));
        QCOMPARE(flagAt(QStringLiteral("12"), 3), QChar(u'0'));
        QCOMPARE(flagAt(QString(), 0), QChar(u'0'));
        QString f = QStringLiteral("1");
        // Setting a position beyond the end pads with '0' first: "1" becomes "100R". A later set
        // inside the string replaces one character in place.
        setFlag(f, 4, u'R');
        QCOMPARE(f, QStringLiteral("100R"));
        setFlag(f, 2, u'2');
        QCOMPARE(f, QStringLiteral("120R"));
    }

    // Checks that created files match the record defaults and the expected line counts.
    void newFiles()
    {
        Root r;
        // These seeded 5s must be gone after createAll, which shows that a read replaces the
        // record and does not merge into it.
        r.pet.undoLimit = 5; // a read replaces what was in memory
        r.sub.dueSearchDays = 5;
        r.min.topRow = 5;
        QVERIFY(r.createAll());
        // The sub file sits under the big and mid class folders named by the pet record, and the
        // min file one folder deeper, under the small class name.
        QCOMPARE(subComPath(r.path(), r.pet), r.path() + QStringLiteral("/鳥類/フィンチ/subCom.ini"));
        QCOMPARE(minComPath(r.path(), r.pet, r.sub), r.path() + QStringLiteral("/鳥類/フィンチ/十姉妹/minCom.ini"));

        PetComSettings pet;
        pet.fontName = pet.printFontName = kFont;
        pet.fontSize = 11;
        QVERIFY(r.pet == pet);
        // A new sub file holds newMidClassSettings() and not SubComSettings(). Only the small
        // class name restored by createAll differs.
        SubComSettings sub = newMidClassSettings();
        sub.smallClassName = QStringLiteral("十姉妹");
        QVERIFY(r.sub == sub);
        QVERIFY(r.min == MinComSettings());

        // readRules checks that every rewritten file keeps these counts, even when its patches
        // removed lines.
        QCOMPARE(m_newLines[QStringLiteral("pet")].size(), 246);
        QCOMPARE(m_newLines[QStringLiteral("sub")].size(), 647);
        QCOMPARE(m_newLines[QStringLiteral("min")].size(), 52);
    }

    void newFileLines_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        // addRow formats the tag printf-style from the file key and the line number.
        const auto add = [](const char* file, int line, const QString& text) {
            QTest::addRow("%s %d", file, line) << QString::fromLatin1(file) << line << text;
        };
        const QStringList pet = {QStringLiteral("1=273"),
                                 QStringLiteral("2=6"),
                                 QStringLiteral("5=鳥類"),
                                 QStringLiteral("6=フィンチ"),
                                 QStringLiteral("7=十姉妹"),
                                 QStringLiteral("8=") + kFont,
                                 QStringLiteral("9=") + kFont,
                                 QStringLiteral("10=11"),
                                 QStringLiteral("13=24"),
                                 QStringLiteral("14=10100000000001100000000000000"),
                                 QStringLiteral("15=") + kZeros,
                                 QStringLiteral("16="),
                                 QStringLiteral("19=1"),
                                 QStringLiteral("20=令和"),
                                 QStringLiteral("21=2018"),
                                 QStringLiteral("25=non"),
                                 QStringLiteral("26=自家生"),
                                 QStringLiteral("28=640"),
                                 QStringLiteral("30=16762503"),
                                 QStringLiteral("38=21"),
                                 QStringLiteral("41=dmy"),
                                 QStringLiteral("42=-1"),
                                 QStringLiteral("43=A4"),
                                 QStringLiteral("44=1"),
                                 QStringLiteral("45=9"),
                                 QStringLiteral("46=210"),
                                 QStringLiteral("47=297"),
                                 QStringLiteral("48=20"),
                                 QStringLiteral("50=0"),
                                 QStringLiteral("61=dmy"),
                                 QStringLiteral("64=2"),
                                 QStringLiteral("66=297"),
                                 QStringLiteral("67=210"),
                                 QStringLiteral("84=1"),
                                 QStringLiteral("204=1"),
                                 QStringLiteral("210=0"),
                                 QStringLiteral("211=-1"),
                                 QStringLiteral("227=-1"),
                                 QStringLiteral("228=0"),
                                 QStringLiteral("232=16"),
                                 QStringLiteral("233=30"),
                                 QStringLiteral("234=前回分を復元"),
                                 QStringLiteral("238=復元無し"),
                                 QStringLiteral("239=0"),
                                 QStringLiteral("240=") + kZeros,
                                 QStringLiteral("241=0"),
                                 QStringLiteral("242= 0.00000000000000E+0000"),
                                 QStringLiteral("243=05:00"),
                                 QStringLiteral("246=20190501")};
        const QStringList sub = {QStringLiteral("1=02020000203001000000000000000"),
                                 QStringLiteral("2="),
                                 QStringLiteral("5=0"),
                                 QStringLiteral("6=21"),
                                 QStringLiteral("8=3"),
                                 QStringLiteral("13=140"),
                                 QStringLiteral("14=80"),
                                 QStringLiteral("15=935"),
                                 QStringLiteral("16=747"),
                                 QStringLiteral("289=個体コード"), // lineage figures name the animals
                                 QStringLiteral("290="),
                                 QStringLiteral("296=0"),
                                 QStringLiteral("297=140"),
                                 QStringLiteral("300=0"),
                                 QStringLiteral("306=#"),
                                 QStringLiteral("326=#"),
                                 QStringLiteral("595=140"),
                                 QStringLiteral("596=0"),
                                 QStringLiteral("607=個体系統図"),
                                 QStringLiteral("612=15"),
                                 QStringLiteral("632=15"),
                                 QStringLiteral("633=0"),
                                 QStringLiteral("635=900"),
                                 QStringLiteral("636=800"),
                                 QStringLiteral("637=20"),
                                 QStringLiteral("638=20"),
                                 QStringLiteral("639=900"),
                                 QStringLiteral("640=800"),
                                 QStringLiteral("641=抱卵開始日"),
                                 QStringLiteral("642=孵化予定日"),
                                 QStringLiteral("643="),
                                 QStringLiteral("644=60"),
                                 QStringLiteral("645=60"),
                                 QStringLiteral("646=800"),
                                 QStringLiteral("647=800")};
        const QStringList min = {QStringLiteral("1=3000000R000000000000000000000"),
                                 QStringLiteral("2=個体マスター"),
                                 QStringLiteral("3=25"),
                                 QStringLiteral("5=1"),
                                 QStringLiteral("6=25"),
                                 QStringLiteral("7=1"),
                                 QStringLiteral("10=個体系統管理表"),
                                 QStringLiteral("11=temp"),
                                 QStringLiteral("14=1"),
                                 QStringLiteral("15=1"),
                                 QStringLiteral("16=0"),
                                 QStringLiteral("17=2020"),
                                 QStringLiteral("18=-1"),
                                 QStringLiteral("34=-1"),
                                 QStringLiteral("35=0"),
                                 QStringLiteral("36=-1"),
                                 QStringLiteral("52=-1")};
        // Only the first '=' splits an entry, so "242= 0.0…" expects the text with its leading
        // space.
        for (const auto& [file, lines] : {std::pair{"pet", pet}, std::pair{"sub", sub}, std::pair{"min", min}}) {
            for (const QString& l : lines) {
                const qsizetype eq = l.indexOf(u'=');
                add(file, l.left(eq).toInt(), l.mid(eq + 1));
            }
        }
    }

    // value() returns an empty string past the end of the list. A row expecting empty text would
    // therefore also pass on a missing line; newFiles' line counts cover that case.
    void newFileLines()
    {
        QFETCH(QString, file);
        QFETCH(int, line);
        QFETCH(QString, text);
        QCOMPARE(m_newLines[file].value(line - 1), text);
    }

    // Files written by the program come back byte for byte, through the record and out again.
    void roundTrip()
    {
        // Fills the records with values a new file never holds (negative numbers, non-ASCII text,
        // the last slots of arrays) so that every field has to survive a write and a read.
        Root r;
        QVERIFY(r.createAll());
        PetComSettings& pet = r.pet;
        pet.dataVersion = kRunningVersion;
        pet.reserved4 = -7;
        pet.fontName = QStringLiteral("ＭＳ Ｐゴシック");
        pet.textColor = -16777216;
        pet.optionFlags = QStringLiteral("1S100000000001100000000000001");
        pet.masterPath = r.path() + QStringLiteral("/鳥類/フィンチ/十姉妹.csv");
        pet.printSetups[3].printerName = QStringLiteral("Canon 複合機 ①");
        pet.printSetups[16].reserved = 3;
        pet.rowColors[16] = 255;
        pet.searchWindow = {1, 2, 3, 4};
        pet.restoreCaptions[1] = QStringLiteral("2023/01/01 13:00");
        pet.lastBackupTime = 44927.5416666667;
        pet.reservedText245 = QStringLiteral("予備");

        SubComSettings& sub = r.sub;
        sub.subFlags = QStringLiteral("12021");
        sub.pairIndexWindow = {1, 2, 3, 4};
        sub.formCaptionBoxes[32] = {-5, 6, 7, 8};
        sub.figureSubItems[6] = QStringLiteral("毛色");
        sub.selectWindow = {9, 8, 7, 6};
        sub.managementItems[0] = QStringLiteral("体重");
        sub.managementLayoutB[0] = {1, 1, 1, 1};
        sub.managementValues2[3] = 9;
        sub.cageValues[20] = 33;
        sub.mainWindow = {10, 20, 1000, 700};
        sub.dueDateLabel = QStringLiteral("出産予定日");
        sub.reservedText643 = QStringLiteral("x");

        MinComSettings& min = r.min;
        min.minFlags = QStringLiteral("3000010H");
        min.lastPairPage = 12;
        min.cageScrollY = -40;
        min.yearText = QStringLiteral("令和5");
        min.cageColors[0] = 65535;
        min.incubationDays = 18;
        min.cageExtra[16] = 2;

        // Snapshots of the edited records, which every read in the loop below must restore
        // exactly.
        const PetComSettings pet0 = pet;
        const SubComSettings sub0 = sub;
        const MinComSettings min0 = min;
        // Only the record of the file just written is reset. Requiring all three records to match
        // afterwards shows that each read restores its own record and leaves the other two
        // untouched.
        for (const QString& file : {QStringLiteral("pet"), QStringLiteral("sub"), QStringLiteral("min")}) {
            QVERIFY(write(r, file).isEmpty());
            // The bytes are captured before the reset, so the second write must reproduce the
            // first write exactly.
            const QByteArray written = readBytes(r.filePath(file));
            if (file == u"pet")
                r.pet = PetComSettings();
            else if (file == u"sub")
                r.sub = SubComSettings();
            else
                r.min = MinComSettings();
            QVERIFY(read(r, file).isEmpty());
            QVERIFY(r.pet == pet0);
            QVERIFY(r.sub == sub0);
            QVERIFY(r.min == min0);
            QVERIFY(write(r, file).isEmpty());
            QCOMPARE(readBytes(r.filePath(file)), written);
        }

        // Rectangles listed top first in the file.
        const QStringList subLines = fileLines(r.filePath(QStringLiteral("sub")));
        QCOMPARE(subLines.mid(8, 2), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
        QCOMPARE(subLines.mid(148, 2), (QStringList{QStringLiteral("-5"), QStringLiteral("6")}));
        QCOMPARE(subLines.mid(301, 2), (QStringList{QStringLiteral("9"), QStringLiteral("8")}));
        QCOMPARE(subLines.mid(632, 2), (QStringList{QStringLiteral("10"), QStringLiteral("20")}));
        QCOMPARE(fileLines(r.filePath(QStringLiteral("pet"))).at(241), QStringLiteral(" 4.49275416666667E+0004"));
    }

    // A file edited from a new one (patches), read and written again: the written lines show the rules.
    void readRules_data()
    {
        // Each row patches a new file, reads it, writes it back, and then checks only the listed
        // "N=text" lines of the result.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("version"); // the global data version when the class files are read
        QTest::addColumn<QStringList>("patches");
        QTest::addColumn<QStringList>("expected");
        // Wraps newRow so the rows below fit on one or two lines each.
        const auto row = [](const char* tag, const char* file, int version, const QStringList& patches,
                            const QStringList& expected) {
            QTest::newRow(tag) << QString::fromLatin1(file) << version << patches << expected;
        };
        using L = QStringList;
        // A row using this version leaves the global data version at the running one. Rows with
        // explicit numbers test the per-version read rules of the sub and min files.
        const int now = kRunningVersion;
        const QString options = QStringLiteral("14=") + kZeros;

        row("pet era base 1988", "pet", now, {QStringLiteral("20=平成"), QStringLiteral("21=1988")},
            {QStringLiteral("20=令和"), QStringLiteral("21=2018")});
        row("pet era base 1989 kept", "pet", now, {QStringLiteral("20=平成"), QStringLiteral("21=1989")},
            {QStringLiteral("20=平成"), QStringLiteral("21=1989")});
        // Each grid pair is reset to 16 and 30 when its first value is below 2. The second value
        // is reset as well, even when it is valid, as 33=5 shows.
        row("pet grids below 2", "pet", now,
            {QStringLiteral("32=1"), QStringLiteral("33=5"), QStringLiteral("34=-1"), QStringLiteral("35=7"),
             QStringLiteral("232=0"), QStringLiteral("233=9")},
            {QStringLiteral("32=16"), QStringLiteral("33=30"), QStringLiteral("34=16"), QStringLiteral("35=30"),
             QStringLiteral("232=16"), QStringLiteral("233=30")});
        // The boundary case: 2 is kept, and so is its partner 5.
        row("pet grid 2 kept", "pet", now, {QStringLiteral("32=2"), QStringLiteral("33=5")},
            {QStringLiteral("32=2"), QStringLiteral("33=5")});
        // An undo limit of 9 from version 113 becomes 20, while from version 114 the 9 is kept.
        row("pet v113 undo", "pet", now, {QStringLiteral("1=113"), QStringLiteral("38=9")}, {QStringLiteral("38=20")});
        row("pet v114 undo", "pet", now, {QStringLiteral("1=114"), QStringLiteral("38=9")}, {QStringLiteral("38=9")});
        // A backup folder from version 252 is reset to "non", while from 253 it is kept.
        row("pet v252 backup folder", "pet", now, {QStringLiteral("1=252"), QStringLiteral("25=/mnt/bk")},
            {QStringLiteral("25=non")});
        row("pet v253 backup folder", "pet", now, {QStringLiteral("1=253"), QStringLiteral("25=/mnt/bk")},
            {QStringLiteral("25=/mnt/bk")});
        // Cleared options from version 134 come back with positions 11, 12, 14 and 15 set. From
        // 135 only 14 and 15 are set, and from 137 the options are left as read.
        row("pet v134 options", "pet", now, {QStringLiteral("1=134"), options},
            {QStringLiteral("14=00000000001101100000000000000")});
        row("pet v135 options", "pet", now, {QStringLiteral("1=135"), options},
            {QStringLiteral("14=00000000000001100000000000000")});
        row("pet v137 options", "pet", now, {QStringLiteral("1=137"), options}, {options});
        // Version 101 files contain the 17-line row-colour block, so 211=255 stays in place and
        // 228 keeps its 0.
        row("pet v101 row colours", "pet", now, {QStringLiteral("1=101"), QStringLiteral("211=255")},
            {QStringLiteral("211=255"), QStringLiteral("228=0")});
        row("pet v100 no row colours", "pet", now,
            {QStringLiteral("1=100"), QStringLiteral("211=255"), QStringLiteral("212=7")},
            {QStringLiteral("211=-1"), QStringLiteral("227=-1"), QStringLiteral("228=255"), QStringLiteral("229=7")});
        row("pet empty texts", "pet", now,
            {QStringLiteral("239="), QStringLiteral("240="), QStringLiteral("241="), QStringLiteral("243=")},
            {QStringLiteral("239=0"), QStringLiteral("240=") + kZeros, QStringLiteral("241=4"),
             QStringLiteral("243=05:00")});
        row("pet era start not read", "pet", now, {QStringLiteral("246=x")}, {QStringLiteral("246=20190501")});
        // A plain decimal is accepted and written back in the exponent layout.
        row("pet real without exponent", "pet", now, {QStringLiteral("242=45412.25")},
            {QStringLiteral("242= 4.54122500000000E+0004")});
        // Only the first token of an int line is kept.
        row("pet int token", "pet", now, {QStringLiteral("11=  5 junk")}, {QStringLiteral("11=5")});
        // Switch lines are stored cut to 30 characters.
        row("pet switches cut", "pet", now, {QStringLiteral("15=") + QString(35, u'1')},
            {QStringLiteral("15=") + QString(30, u'1')});

        row("sub due days 0", "sub", now, {QStringLiteral("6=0")}, {QStringLiteral("6=21")});
        row("sub main height 59", "sub", now,
            {QStringLiteral("633=5"), QStringLiteral("634=6"), QStringLiteral("635=7"), QStringLiteral("636=59")},
            {QStringLiteral("633=5"), QStringLiteral("634=6"), QStringLiteral("635=900"), QStringLiteral("636=800")});
        row("sub main height 60", "sub", now, {QStringLiteral("635=7"), QStringLiteral("636=60")},
            {QStringLiteral("635=7"), QStringLiteral("636=60")});
        row("sub cage window height 0", "sub", now, {QStringLiteral("639=500"), QStringLiteral("640=0")},
            {QStringLiteral("639=900"), QStringLiteral("640=800")});
        row("sub reserve window height 0", "sub", now, {QStringLiteral("646=5"), QStringLiteral("647=0")},
            {QStringLiteral("646=800"), QStringLiteral("647=800")});
        // If the first label is empty, both labels are reset, even though 642 held text.
        row("sub empty egg label", "sub", now, {QStringLiteral("641="), QStringLiteral("642=出産予定日")},
            {QStringLiteral("641=抱卵開始日"), QStringLiteral("642=孵化予定日")});
        row("sub labels kept", "sub", now, {QStringLiteral("641=交尾日"), QStringLiteral("642=出産予定日")},
            {QStringLiteral("641=交尾日"), QStringLiteral("642=出産予定日")});
        // An empty management item becomes "#". The other items keep their text.
        row("sub empty management item", "sub", now, {QStringLiteral("306="), QStringLiteral("326=体重")},
            {QStringLiteral("306=#"), QStringLiteral("326=体重")});
        row("sub v105 no select window", "sub", 105, {QStringLiteral("306=体長"), QStringLiteral("-302..305")},
            {QStringLiteral("302=0"), QStringLiteral("305=0"), QStringLiteral("306=体長")});
        row("sub v106 select window", "sub", 106, {QStringLiteral("302=9")}, {QStringLiteral("302=9")});
        for (const char* generation : {"0", "1"}) {
            const QString flags =
                QStringLiteral("0") + QLatin1String(generation) + QStringLiteral("020000203001000000000000000");
            QTest::addRow("sub generation %s: 10 cage values", generation)
                << QStringLiteral("sub") << now
                << L{QStringLiteral("1=") + flags, QStringLiteral("612=1"), QStringLiteral("621=10"),
                     QStringLiteral("633=7"), QStringLiteral("-622..632")}
                << L{QStringLiteral("1=02020000203001000000000000000"),
                     QStringLiteral("612=1"),
                     QStringLiteral("621=10"),
                     QStringLiteral("622=15"),
                     QStringLiteral("632=15"),
                     QStringLiteral("633=7")};
        }
        row("sub generation 2", "sub", now, {QStringLiteral("632=7")}, {QStringLiteral("632=7")});

        // A last page of 0 is written as 1.
        row("min last page 0", "min", now, {QStringLiteral("7=0")}, {QStringLiteral("7=1")});
        row("min title temp", "min", now, {QStringLiteral("10=temp")}, {QStringLiteral("10=個体系統管理表")});
        // An incubation of 0 becomes 30, while 12 is kept.
        row("min incubation 0", "min", now, {QStringLiteral("35=0")}, {QStringLiteral("35=30")});
        row("min incubation kept", "min", now, {QStringLiteral("35=12")}, {QStringLiteral("35=12")});
        // At global version 205 a date mode of 0 becomes 1. At 206 the 0 is kept.
        row("min v205 date mode", "min", 205, {QStringLiteral("16=0")}, {QStringLiteral("16=1")});
        row("min v206 date mode", "min", 206, {QStringLiteral("16=0")}, {QStringLiteral("16=0")});
        row("min v251 cage colours", "min", 251, {QStringLiteral("18=5")}, {QStringLiteral("18=-1")});
        row("min v252 cage colours", "min", 252, {QStringLiteral("18=5")}, {QStringLiteral("18=5")});
        row("min v261 without cage extra", "min", 261, {QStringLiteral("34=8"), QStringLiteral("-36..52")},
            {QStringLiteral("34=8"), QStringLiteral("36=-1"), QStringLiteral("52=-1")});
        row("min v261 ignores cage extra", "min", 261, {QStringLiteral("36=4")}, {QStringLiteral("36=-1")});
        row("min v262 cage extra", "min", 262, {QStringLiteral("36=4")}, {QStringLiteral("36=4")});
    }

    // Runs one readRules row and checks only the lines that row lists.
    void readRules()
    {
        QFETCH(QString, file);
        QFETCH(int, version);
        QFETCH(QStringList, patches);
        QFETCH(QStringList, expected);

        Root r;
        // Set on the pet record because the sub and min rows take the global data version from it.
        r.pet.dataVersion = version;
        r.pet.legacyDateMode = 1;
        r.sub.defaultIncubationDays = 30;
        const QString path = r.filePath(file);
        // The path is taken after the version is set and before any read, using the class names of
        // the default records.
        QVERIFY(writeBytes(path, bytesOf(patched(m_newLines[file], patches))));
        QCOMPARE(read(r, file), QStringList());
        QCOMPARE(write(r, file), QStringList());

        const QStringList written = fileLines(path);
        // Removed lines are restored: the written file always has the line count of a new file.
        QCOMPARE(written.size(), m_newLines[file].size());
        for (const QString& e : expected) {
            const qsizetype eq = e.indexOf(u'=');
            // The comparison is made in "N=text" form, so a failure message shows which line
            // differs.
            QCOMPARE(QStringLiteral("%1=%2").arg(e.left(eq), written.value(e.left(eq).toInt() - 1)), e);
        }
    }

    void oldShortPetCom()
    {
        QStringList lines = patched(m_newLines[QStringLiteral("pet")],
                                    {QStringLiteral("1=100"), QStringLiteral("14=") + kZeros, QStringLiteral("20=平成"),
                                     QStringLiteral("21=1988"), QStringLiteral("25=C:\\bk"), QStringLiteral("38=9"),
                                     QStringLiteral("-211..227")});
        // Version 1.00 ends after the search window and the table grid.
        lines = lines.mid(0, 216);
        lines.replace(210, QStringLiteral("10"));
        lines.replace(211, QStringLiteral("20"));
        lines.replace(212, QStringLiteral("30"));
        lines.replace(213, QStringLiteral("40"));
        lines.replace(214, QStringLiteral("1"));
        lines.replace(215, QStringLiteral("7"));
        Root r;
        QVERIFY(writeBytes(petComPath(r.path()), bytesOf(lines)));
        // Reading this much shorter file must still report no error.
        QCOMPARE(readPetCom(r.path(), r.pet, kFont, 11), QStringList());

        const PetComSettings& pet = r.pet;
        const PetComSettings defaults;
        QCOMPARE(pet.dataVersion, 100);
        // The missing print setups and row colours keep their defaults.
        QVERIFY(pet.printSetups == defaults.printSetups);
        QVERIFY(pet.rowColors == defaults.rowColors);
        QVERIFY(pet.searchWindow == (Rect{10, 20, 30, 40}));
        // The grid 1 and 7 becomes 16 and 30 under the same rule as the "pet grids below 2" row.
        QCOMPARE(pet.tableGridX, 16);
        QCOMPARE(pet.tableGridY, 30);
        QCOMPARE(pet.eraName, QStringLiteral("令和"));
        QCOMPARE(pet.eraBaseYear, 2018);
        QCOMPARE(pet.undoLimit, 20);
        QCOMPARE(pet.backupFolder, QStringLiteral("non"));
        QCOMPARE(pet.optionFlags, QStringLiteral("00000000001101100000000000000"));
        QCOMPARE(pet.restoreCaptions[0], QString());
        // Reading past the end gives empty texts, so these fields take the replacements seen in
        // the "pet empty texts" row: "0", kZeros, "4" and "05:00".
        QCOMPARE(pet.candidateMinAgeMonths, QStringLiteral("0"));
        QCOMPARE(pet.popupHiddenFlags, kZeros);
        QCOMPARE(pet.candidateMinKinDegree, QStringLiteral("4"));
        QCOMPARE(pet.lastBackupTime, 0.0);
        QCOMPARE(pet.dailyBackupTime, QStringLiteral("05:00"));
        QCOMPARE(pet.eraStartDate, 20190501);
    }

    // Only the sub and min files are covered.
    void damagedFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("subCom.ini") << QStringLiteral("sub");
        QTest::newRow("minCom.ini") << QStringLiteral("min");
    }

    void damagedFile()
    {
        QFETCH(QString, file);
        Root r;
        const QString path = r.filePath(file);
        QVERIFY(writeBytes(path, bytesOf(patched(m_newLines[file], {QStringLiteral("1="), QStringLiteral("6=99")}))));
        QCOMPARE(read(r, file), QStringList());
        QCOMPARE(readBytes(path), bytesOf(m_newLines[file]));
        if (file == u"sub")
            QVERIFY(r.sub == newMidClassSettings());
        else
            QVERIFY(r.min == MinComSettings());
    }

    // A write never creates a missing file. The class folders exist, yet the folders still contain
    // no files after both writes.
    void writesOnlyExistingFiles()
    {
        Root r;
        const QString mid = r.path() + QStringLiteral("/鳥類/フィンチ");
        QVERIFY(QDir().mkpath(mid + QStringLiteral("/十姉妹")));
        // The sub record is changed before writing, and still nothing appears.
        r.sub.subFlags = QStringLiteral("0");
        QCOMPARE(writeSubCom(r.path(), r.pet, r.sub), QStringList());
        QCOMPARE(writeMinCom(r.path(), r.pet, r.sub, r.min), QStringList());
        QCOMPARE(QDir(mid).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(mid + QStringLiteral("/十姉妹")).entryList(QDir::Files), QStringList());

        // Without a small class there is no minCom.ini to write, not even beside subCom.ini.
        QVERIFY(writeBytes(mid + QStringLiteral("/minCom.ini"), "x\r\n"));
        r.sub.smallClassName.clear();
        // With the name cleared, the min write reports no error and does not touch that file.
        QCOMPARE(writeMinCom(r.path(), r.pet, r.sub, r.min), QStringList());
        QCOMPARE(readBytes(mid + QStringLiteral("/minCom.ini")), QByteArray("x\r\n"));
    }

    // Each failed read must return one message and leave all three records exactly as they were.
    void readErrorKeepsValues_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("patches"); // empty: the file is a folder, so it cannot be opened
        QTest::addColumn<QString>("message");
        // The sub and min messages take the file path through %1. The pet message has no
        // placeholder.
        const QString pet = QStringLiteral("重大エラー！　コマンドファイルが読み込みできません。\r") + kRepair;
        const QString sub =
            QStringLiteral("重大エラー！　中分類インデックスファイルがオープンできません。\r%1\r") + kRepair;
        const QString min = QStringLiteral("重大エラー！　小分類用ファイル（%1）が読み込みできません。\r") + kRepair;
        QTest::newRow("pet bad int") << QStringLiteral("pet") << QStringList{QStringLiteral("2=abc")} << pet;
        QTest::newRow("pet bad real") << QStringLiteral("pet") << QStringList{QStringLiteral("242=4,5")} << pet;
        QTest::newRow("pet unreadable") << QStringLiteral("pet") << QStringList() << pet;
        QTest::newRow("sub bad int") << QStringLiteral("sub") << QStringList{QStringLiteral("5=1x")} << sub;
        QTest::newRow("sub unreadable") << QStringLiteral("sub") << QStringList() << sub;
        QTest::newRow("min bad int") << QStringLiteral("min") << QStringList{QStringLiteral("3=--")} << min;
        QTest::newRow("min unreadable") << QStringLiteral("min") << QStringList() << min;
    }

    void readErrorKeepsValues()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, patches);
        QFETCH(QString, message);
        Root r;
        const QString path = r.filePath(file);
        // A folder created at the file's path makes the open fail, which covers the case of an
        // unreadable file.
        if (patches.isEmpty())
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(writeBytes(path, bytesOf(patched(m_newLines[file], patches))));
        // Values that differ from both the file and the defaults, so a partial overwrite would
        // show.
        r.pet.undoLimit = 77;
        r.sub.dueSearchDays = 77;
        r.min.topRow = 77;
        const PetComSettings pet = r.pet;
        const SubComSettings sub = r.sub;
        const MinComSettings min = r.min;

        // The message is compared with its %1 filled in by the file path.
        QCOMPARE(read(r, file), QStringList{message.arg(path)});
        QVERIFY(r.pet == pet);
        QVERIFY(r.sub == sub);
        QVERIFY(r.min == min);
    }

    // Each row injects a failure through safe_write and expects one message, with the file left as
    // it was.
    void writeErrorKeepsFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("create"); // the failing write is the creation of a missing file
        QTest::addColumn<QString>("message");
        const QString pet = QStringLiteral("重大エラー！　コマンドファイルが書き込みできません。\r") + kRepair;
        const QString sub =
            QStringLiteral("重大エラー！　中分類インデックスファイルが書き込みできません。\r%1\r") + kRepair;
        const QString min = QStringLiteral("重大エラー！　小分類用ファイル（%1）が書き込みできません。\r") + kRepair;
        QTest::newRow("pet") << QStringLiteral("pet") << false << pet;
        QTest::newRow("sub") << QStringLiteral("sub") << false << sub;
        QTest::newRow("min") << QStringLiteral("min") << false << min;
        QTest::newRow("new pet") << QStringLiteral("pet") << true << pet;
        QTest::newRow("new sub") << QStringLiteral("sub") << true << sub;
        QTest::newRow("new min") << QStringLiteral("min") << true << min;
    }

    // Runs one writeErrorKeepsFile row.
    void writeErrorKeepsFile()
    {
        QFETCH(QString, file);
        QFETCH(bool, create);
        QFETCH(QString, message);
        Root r;
        QVERIFY(r.createAll());
        const QString path = r.filePath(file);
        r.pet.undoLimit = 5;
        r.sub.dueSearchDays = 5;
        r.min.topRow = 5;
        // With the file removed, the read tries to create it, and the injected failure makes that
        // creation fail.
        if (create) {
            QVERIFY(QFile::remove(path));
            safe_write::setFault(safe_write::Fault::Rename);
            QCOMPARE(read(r, file), QStringList{message.arg(path)});
            // The failed creation leaves no file at all, not even a partial one.
            QVERIFY(!QFileInfo::exists(path));
            // The record holds the defaults all the same.
            QCOMPARE(r.pet.undoLimit, file == u"pet" ? 21 : 5);
            QCOMPARE(r.sub.dueSearchDays, file == u"sub" ? 21 : 5);
            QCOMPARE(r.min.topRow, file == u"min" ? 1 : 5);
        } else {
            // For an existing file the write fails and the old bytes must stay unchanged.
            const QByteArray before = readBytes(path);
            safe_write::setFault(safe_write::Fault::Rename);
            QCOMPARE(write(r, file), QStringList{message.arg(path)});
            QCOMPARE(readBytes(path), before);
        }
    }

    // A plain file named like a class folder blocks the creation of that folder. The expected
    // message names the blocked path.
    void folderErrors_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("blocker"); // a plain file where the folder should be
        QTest::addColumn<QString>("message");
        const QString contact =
            QStringLiteral("）が作成できません。\r何もせずにコルベナを終了し、購入先にご連絡下さい。");
        QTest::newRow("big") << QStringLiteral("sub") << QStringLiteral("鳥類")
                             << QStringLiteral("重大エラー！　大分類ホルダ（%1") + contact;
        QTest::newRow("mid") << QStringLiteral("sub") << QStringLiteral("鳥類/フィンチ")
                             << QStringLiteral("重大エラー！　中分類ホルダ（%1") + contact;
        QTest::newRow("small") << QStringLiteral("min") << QStringLiteral("鳥類/フィンチ/十姉妹")
                               << QStringLiteral("重大エラー！　小分類用ホルダ（%1") + contact;
    }

    // The read fails with that message, leaves the blocking file as it was, and leaves the record
    // that was read with the plain default constructor's values.
    void folderErrors()
    {
        QFETCH(QString, file);
        QFETCH(QString, blocker);
        QFETCH(QString, message);
        Root r;
        // Blocking the big or mid folder stops the sub file, and blocking the small folder stops
        // the min file.
        const QString folder = r.path() + u'/' + blocker;
        QVERIFY(writeBytes(folder, "x"));
        r.sub.dueSearchDays = 5;
        r.min.topRow = 5;
        QCOMPARE(read(r, file), QStringList{message.arg(folder)});
        QCOMPARE(readBytes(folder), QByteArray("x"));
        if (file == u"sub")
            QVERIFY(r.sub == SubComSettings());
        else
            QVERIFY(r.min == MinComSettings());
    }
};

// Qt Test's entry point, which runs every private slot in declaration order without creating a GUI
// application.
QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
