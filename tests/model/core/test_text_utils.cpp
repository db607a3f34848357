/*
 * Checks the text_utils string, amount and rounding helpers and its shell sort, the file_utils
 * copy and delete functions, and the error from app_paths when an installation marker cannot be
 * removed. Pure functions are checked by direct comparisons or QTest data rows. The file tests
 * build trees in a QTemporaryDir with writeBytes and read results back with readBytes. The file
 * functions report failure as a message string, so success is compared against an empty QString.
 */
#include "model/core/app_paths.h"
#include "model/core/file_utils.h"
#include "model/core/text_utils.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

#include <unistd.h>

using namespace text_utils;
using namespace test_support;

class TestTextUtils : public QObject
{
    Q_OBJECT

private slots:
    // leftPadded pads with trailing spaces or cuts to the width, while rightJustified pads in
    // front but keeps the rightmost characters when too long. midPadded takes from a zero-based
    // start and pads to the length. beforeChar returns the whole text when the character is
    // absent, whereas beforeText and afterLast return empty. normaliseBlank trims ideographic
    // spaces at the ends and turns an inner one into two ASCII spaces, and foldFullWidth folds
    // full-width letters and digits but leaves the full-width hyphen.
    void textFunctions()
    {
        QCOMPARE(leftPadded(QStringLiteral("abc"), 5), QStringLiteral("abc  "));
        QCOMPARE(leftPadded(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
        QCOMPARE(leftPadded(QStringLiteral("abc"), 0), QString());
        QCOMPARE(midPadded(QStringLiteral("abcdef"), 4, 4), QStringLiteral("ef  "));
        QCOMPARE(rightJustified(QStringLiteral("12"), 5), QStringLiteral("   12"));
        QCOMPARE(rightJustified(QStringLiteral("123456"), 3), QStringLiteral("456"));
        QCOMPARE(beforeChar(QStringLiteral("BA1-2"), u'-'), QStringLiteral("BA1"));
        QCOMPARE(beforeChar(QStringLiteral("BA12"), u'-'), QStringLiteral("BA12"));
        QCOMPARE(beforeText(QStringLiteral("ab::c"), QStringLiteral("::")), QStringLiteral("ab"));
        QCOMPARE(beforeText(QStringLiteral("::c"), QStringLiteral("::")), QString());
        QCOMPARE(beforeText(QStringLiteral("abc"), QStringLiteral("::")), QString());
        QCOMPARE(afterLast(QStringLiteral("a/b/c.jpg"), u'/'), QStringLiteral("c.jpg"));
        QCOMPARE(afterLast(QStringLiteral("abc"), u'/'), QString());
        QCOMPARE(firstDigits(QStringLiteral("BA12-3")), QStringLiteral("12"));
        QCOMPARE(firstDigits(QStringLiteral("none")), QString());
        QCOMPARE(normaliseBlank(QStringLiteral("\u3000十姉妹\u3000")), QStringLiteral("十姉妹"));
        QCOMPARE(normaliseBlank(QStringLiteral("a\u3000b")), QStringLiteral("a  b"));
        QVERIFY(hasFullWidthAlnum(QStringLiteral("ＢＡ１")));
        QVERIFY(!hasFullWidthAlnum(QStringLiteral("BA1あ")));
        QCOMPARE(foldFullWidth(QStringLiteral("ＢＡ１ｚ－")), QStringLiteral("BA1z－"));
    }

    // The text is rounded half away from zero to a whole number, grouped by thousands when
    // separators is set and right-aligned to width. A result wider than width is not cut, so width
    // 0 gives the bare number. Values past the 64-bit range are still formatted in full:
    // -12345678901234567890123.5 rounds to ...124. Infinity and non-numbers come back as given,
    // only padded.
    void formatAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("separators");
        QTest::addColumn<QString>("result");
        QTest::newRow("separators") << QStringLiteral("1234567") << 10 << true << QStringLiteral(" 1,234,567");
        QTest::newRow("already formatted") << QStringLiteral("1,234") << 6 << true << QStringLiteral(" 1,234");
        QTest::newRow("no separators") << QStringLiteral("1234") << 6 << false << QStringLiteral("  1234");
        QTest::newRow("minus sign alone") << QStringLiteral("-") << 3 << true << QStringLiteral("  -");
        QTest::newRow("empty") << QString() << 3 << true << QStringLiteral("   ");
        QTest::newRow("negative") << QStringLiteral("-1500") << 6 << true << QStringLiteral("-1,500");
        QTest::newRow("rounds") << QStringLiteral("2.5") << 1 << true << QStringLiteral("3");
        QTest::newRow("rounds negative") << QStringLiteral("-2.5") << 1 << true << QStringLiteral("-3");
        QTest::newRow("beyond 64 bits") << QStringLiteral("100000000000000000000") << 0 << true
                                        << QStringLiteral("100,000,000,000,000,000,000");
        QTest::newRow("exponent beyond 64 bits")
            << QStringLiteral("1e20") << 0 << true << QStringLiteral("100,000,000,000,000,000,000");
        QTest::newRow("negative beyond 64 bits") << QStringLiteral("-12345678901234567890123.5") << 0 << true
                                                 << QStringLiteral("-12,345,678,901,234,567,890,124");
        QTest::newRow("infinity kept") << QStringLiteral("1e999") << 6 << true << QStringLiteral(" 1e999");
        QTest::newRow("not a number kept") << QStringLiteral("abc") << 4 << true << QStringLiteral(" abc");
    }

    void formatAmount()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, separators);
        QFETCH(QString, result);
        QCOMPARE(text_utils::formatAmount(text, width, separators), result);
    }

    // Halves go away from zero, so -0.5 gives -1 rather than 0, and NaN gives 0.
    void roundsHalfAwayFromZero()
    {
        QCOMPARE(roundHalfAway(2.5), 3);
        QCOMPARE(roundHalfAway(-2.5), -3);
        QCOMPARE(roundHalfAway(2.4), 2);
        QCOMPARE(roundHalfAway(-0.5), -1);
        // Beyond the 64-bit range the value is clamped, never converted out of range.
        QCOMPARE(roundHalfAway(1e20), std::numeric_limits<qint64>::max());
        QCOMPARE(roundHalfAway(-1e20), std::numeric_limits<qint64>::min());
        QCOMPARE(roundHalfAway(std::numeric_limits<double>::quiet_NaN()), 0);
    }

    // Every row ends in 0, which stays last while the entries before it come out ascending, so
    // with count n only the first n-1 entries are sorted; equal values are both kept.
    void shellSortLeavesTheLastEntry_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QList<int>>("sorted");
        QTest::newRow("with trailing zero") << QList<int>{5, 3, 9, 1, 0} << QList<int>{1, 3, 5, 9, 0};
        QTest::newRow("single value") << QList<int>{7, 0} << QList<int>{7, 0};
        QTest::newRow("many") << QList<int>{20, 3, 18, 7, 7, 1, 15, 2, 11, 4, 9, 0}
                              << QList<int>{1, 2, 3, 4, 7, 7, 9, 11, 15, 18, 20, 0};
    }

    void shellSortLeavesTheLastEntry()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(QList<int>, sorted);
        shellSort(numbers, int(numbers.size()));
        QCOMPARE(numbers, sorted);
    }

    // copyMatchingFiles matches the wildcard without regard to letter case, so P1.Txt matches
    // *.txt, and it copies neither the sub folder nor its file; deleteMatchingFiles likewise
    // matches *.TXT against these names, which leaves dst empty. copyFolderTree copies nested
    // folders into a target that does not exist yet.
    void fileFunctions()
    {
        QTemporaryDir dir;
        const QString src = dir.filePath(QStringLiteral("src"));
        QVERIFY(writeBytes(src + QStringLiteral("/P1.Txt"), "a"));
        QVERIFY(writeBytes(src + QStringLiteral("/p2.txt"), "b"));
        QVERIFY(writeBytes(src + QStringLiteral("/photo.jpg"), "c"));
        QVERIFY(writeBytes(src + QStringLiteral("/sub/deep.txt"), "d"));
        const QString dst = dir.filePath(QStringLiteral("dst"));
        QDir().mkpath(dst);

        QCOMPARE(file_utils::copyMatchingFiles(src + QStringLiteral("/*.txt"), dst), QString());
        QCOMPARE(QDir(dst).entryList(QDir::Files), (QStringList{QStringLiteral("P1.Txt"), QStringLiteral("p2.txt")}));

        QCOMPARE(file_utils::copyFolderTree(src, dir.filePath(QStringLiteral("tree"))), QString());
        QCOMPARE(readBytes(dir.filePath(QStringLiteral("tree/sub/deep.txt"))), QByteArray("d"));

        QCOMPARE(file_utils::deleteMatchingFiles(dst + QStringLiteral("/*.TXT")), QString());
        QVERIFY(QDir(dst).isEmpty());

        QCOMPARE(file_utils::deleteFolderTree(dir.filePath(QStringLiteral("tree"))), QString());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("tree"))));
        QVERIFY(file_utils::fileDateTime(src + QStringLiteral("/photo.jpg")).isValid());
        QVERIFY(!file_utils::operatingSystemName().isEmpty());
    }

    // The folder is made read-only so its file cannot be removed, and its permissions are restored
    // right after the call, before any check can return, so QTemporaryDir can delete it. The error
    // is the full file path followed directly by a fixed Japanese suffix.
    void deleteFailureNamesTheFile()
    {
        if (geteuid() == 0)
            QSKIP("root may delete in a read-only folder");
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("ro/a.jpg")), "x"));
        QFile::setPermissions(dir.filePath(QStringLiteral("ro")), QFile::ReadOwner | QFile::ExeOwner);
        const QString error = file_utils::deleteMatchingFiles(dir.filePath(QStringLiteral("ro/*.jpg")));
        QFile::setPermissions(dir.filePath(QStringLiteral("ro")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(error, dir.filePath(QStringLiteral("ro/a.jpg")) + QStringLiteral("の削除に失敗しました。"));
    }

    // An installation marker that cannot be deleted (here a folder of its name) is named with the
    // system's reason, and nothing else.
    void markerThatCannotBeDeleted()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("program"));
        const QString marker = app_paths::installMarkerPath(program);
        // Writing a file inside the marker path creates the marker as a folder.
        QVERIFY(writeBytes(marker + QStringLiteral("/inside"), "x"));
        const QString error = app_paths::markInstallHandled(program, dir.filePath(QStringLiteral("data")));
        // section splits at CR, so the first part must name only the marker and the reason must
        // follow after the CR.
        QCOMPARE(error.section(u'\r', 0, 0), marker + QStringLiteral("の削除に失敗しました。"));
        QVERIFY(!error.section(u'\r', 1).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTextUtils)
#include "test_text_utils.moc"
