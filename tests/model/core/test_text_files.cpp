/*
 * Checks the CP932 codec, line splitting, cell joining and the safe file writer against a fixture
 * table and temporary files. decodeTable parses the fixture once per test and feeds two tests: one
 * decodes each code alone, the other round-trips all codes as one buffer with undecodable bytes
 * appended. Line and cell cases are QTest data rows. The file tests write raw bytes with
 * test_support helpers, go through text_file and compare the bytes left on disk. Fault injection
 * in safe_write is set before a write and reset to None afterwards.
 */
#include "model/core/cp932_codec.h"
#include "model/core/file_utils.h"
#include "model/core/line_codec.h"
#include "model/core/safe_write.h"
#include "model/core/text_file.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace test_support;

namespace {

// One fixture entry: the byte sequence and the single UTF-16 unit it must decode to.
struct Code
{
    QByteArray bytes;
    // A single char16_t, so an entry can only name a character that fits in one UTF-16 unit.
    char16_t unicode;
};

// Blank lines and lines starting with '#' are skipped, and every other line is split on single
// spaces into a hex byte field and a hex code field; each such line must hold at least two fields.
// If the file cannot be opened the list comes back empty, and the size check in
// decodesEveryCodeAsWindows then fails.
QList<Code> decodeTable()
{
    QList<Code> codes;
    QFile f(fixturePath(QStringLiteral("cp932/decode_table.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return codes;
    while (!f.atEnd()) {
        // trimmed drops the line ending and outer blanks, so LF and CRLF fixtures parse alike.
        const QByteArray line = f.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> parts = line.split(' ');
        // fromHex skips non-hex characters and toUInt gives 0 for a bad field, so a malformed line
        // becomes a wrong entry rather than stopping the read.
        codes.append({QByteArray::fromHex(parts[0]), char16_t(parts[1].toUInt(nullptr, 16))});
    }
    return codes;
}

// quint8 keeps bytes from 0x80 up positive where a plain char would sign-extend; the array must
// not be empty.
unsigned lead(const QByteArray& b)
{
    return quint8(b[0]);
}

} // namespace

class TestTextFiles : public QObject
{
    Q_OBJECT

private slots:
    // Each entry must decode to exactly one character equal to the expected unit; the failure
    // message shows the bytes in hex, the unit produced (0 when nothing was produced) and the unit
    // expected.
    void decodesEveryCodeAsWindows()
    {
        const QList<Code> codes = decodeTable();
        // A fixed count means a missing or truncated fixture fails here instead of passing with an
        // empty loop.
        QCOMPARE(codes.size(), 9800);
        for (const Code& c : codes) {
            const QString s = cp932::decode(c.bytes);
            if (s.size() != 1 || s[0].unicode() != c.unicode)
                QFAIL(qPrintable(QStringLiteral("%1 decoded as %2, expected %3")
                                     .arg(QString::fromLatin1(c.bytes.toHex()), QString::number(s.isEmpty() ? 0 : s[0].unicode(), 16),
                                          QString::number(c.unicode, 16))));
        }
    }

    // All codes are concatenated in table order, junk is appended, and the whole buffer is decoded
    // and re-encoded. Because the output must have the same length, it can be cut back into
    // per-code pieces at the same offsets.
    void roundTripsEveryCodeAndUndecodableBytes()
    {
        const QList<Code> codes = decodeTable();
        QByteArray file;
        for (const Code& c : codes)
            file += c.bytes;
        // Undecodable: unassigned pair, lead byte before an invalid trail, lone lead byte at the end.
        const QByteArray junk = QByteArray::fromHex("8540" "81" "20" "EBFC" "8130" "FC");
        file += junk;

        const QString text = cp932::decode(file);
        QByteArray written;
        QVERIFY(cp932::encode(text, written));
        // Equal size is what lets the loop below walk written in step with file; placeholders for
        // undecodable bytes must encode back to as many bytes as they came from.
        QCOMPARE(written.size(), file.size());
        QVERIFY(written.endsWith(junk));

        // Only duplicate codes may change, and only to the form Windows writes.
        int changed = 0;
        // Offset into written, advanced by each code's own length so one-byte and two-byte entries
        // stay aligned.
        qsizetype pos = 0;
        for (const Code& c : codes) {
            const QByteArray now = written.mid(pos, c.bytes.size());
            pos += c.bytes.size();
            if (now == c.bytes)
                continue;
            ++changed;
            // A changed code must still decode to the same text, so the encoder only chose another
            // byte form of that character.
            QCOMPARE(cp932::decode(now), cp932::decode(c.bytes));
            // The allowed move is judged by the first byte alone, in three cases by source lead
            // byte; any change outside them fails with the code's hex shown.
            const unsigned from = lead(c.bytes), to = lead(now);
            if (from == 0xED || from == 0xEE)
                QVERIFY2(to == 0x81 || to == 0x87 || to >= 0xFA, c.bytes.toHex().constData());
            else if (from >= 0xFA)
                QVERIFY2(to == 0x81 || to == 0x87, c.bytes.toHex().constData());
            else
                QVERIFY2(from == 0x87 && to == 0x81, c.bytes.toHex().constData());
        }
        // The exact count of rewritten codes is fixed, so rewriting one duplicate more or fewer
        // fails even if every single change is allowed.
        QCOMPARE(changed, 398);

        // Placeholders stand for exactly the bytes they came from.
        const QString j = cp932::decode(QByteArray::fromHex("8540"));
        // A two-byte undecodable input gives two characters, and the first is recognised by
        // isPlaceholder.
        QCOMPARE(j.size(), 2);
        QVERIFY(cp932::isPlaceholder(j[0]));
    }

    // Each row pairs text with the exact bytes encode must produce; the backslash and tilde row
    // requires these ASCII characters to come out as the same single bytes.
    void encodesDuplicatesInWindowsForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("small roman one") << QStringLiteral("ⅰ") << QByteArray::fromHex("FA40");
        QTest::newRow("fullwidth not sign") << QStringLiteral("￢") << QByteArray::fromHex("81CA");
        QTest::newRow("because") << QStringLiteral("∵") << QByteArray::fromHex("81E6");
        QTest::newRow("roman one") << QStringLiteral("Ⅰ") << QByteArray::fromHex("8754");
        QTest::newRow("numero") << QStringLiteral("№") << QByteArray::fromHex("8782");
        QTest::newRow("broken bar") << QStringLiteral("￤") << QByteArray::fromHex("FA55");
        QTest::newRow("kanji from NEC-selected row") << QStringLiteral("纊") << QByteArray::fromHex("FA5C");
        QTest::newRow("yen and backslash") << QStringLiteral("\\~") << QByteArray("\\~");
        QTest::newRow("wave dash") << QStringLiteral("～") << QByteArray::fromHex("8160");
    }

    // Matching exact bytes, not just bytes that decode back to the same text, is what pins the
    // choice of form.
    void encodesDuplicatesInWindowsForm()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QByteArray out;
        QVERIFY(cp932::encode(text, out));
        QCOMPARE(out, bytes);
    }

    // encode stops at the first character it cannot write, returns false, reports that character's
    // index through the optional pointer and keeps in out only what came before. In "ab😀c" the
    // emoji starts at index 2, so bad is 2 and out is "ab". byteLength counts 1 for 'a', 1 for the
    // half-width kana and 2 for the kanji, giving 4.
    void refusesCharactersWithoutCp932Form()
    {
        QByteArray out;
        qsizetype bad = -1;
        QVERIFY(!cp932::encode(QStringLiteral("ab😀c"), out, &bad));
        QCOMPARE(bad, 2);
        QCOMPARE(out, QByteArray("ab"));
        QVERIFY(!cp932::canEncode(QStringLiteral("한")));
        QCOMPARE(cp932::byteLength(QStringLiteral("aｱ亜")), 4);
    }

    // Only CRLF and a lone LF end a line; a lone CR stays inside it. A final break adds no empty
    // line and empty input gives no lines, while empty lines between breaks are kept as empty
    // strings.
    void splitsLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QByteArray() << QStringList();
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("no final break") << QByteArray("a\r\nb") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("lone lf") << QByteArray("a\nb\r\n") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("lone cr stays") << QByteArray("a\rb\r\n") << QStringList{QStringLiteral("a\rb")};
        QTest::newRow("empty lines") << QByteArray("\r\n\r\nx\r\n") << QStringList{QString(), QString(), QStringLiteral("x")};
    }

    void splitsLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(text_file::splitLines(bytes), lines);
    }

    // Each row gives cells, the line joinCells must build and what splitCells reads back. A
    // non-empty join ends with a comma after the last cell, a cell holding a comma is wrapped in
    // double quotes, and CRLF or a lone LF in a cell is written as '&'. Every '&' reads back as
    // CRLF, so a typed ampersand does not survive the trip.
    void lineCodecRoundTrips_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("readBack");
        const QStringList plain{QStringLiteral("1"), QStringLiteral("十姉妹"), QString(), QStringLiteral("BA1-1")};
        QTest::newRow("plain, empty cell") << plain << QStringLiteral("1,十姉妹,,BA1-1,") << plain;
        QTest::newRow("comma quoted") << QStringList{QStringLiteral("a,b"), QStringLiteral("c")}
                                      << QStringLiteral("\"a,b\",c,") << QStringList{QStringLiteral("a,b"), QStringLiteral("c")};
        QTest::newRow("line break") << QStringList{QStringLiteral("x\r\ny"), QStringLiteral("z")}
                                    << QStringLiteral("x&y,z,") << QStringList{QStringLiteral("x\r\ny"), QStringLiteral("z")};
        QTest::newRow("typed lf") << QStringList{QStringLiteral("x\ny")} << QStringLiteral("x&y,")
                                  << QStringList{QStringLiteral("x\r\ny")};
        QTest::newRow("typed ampersand becomes break")
            << QStringList{QStringLiteral("A&B")} << QStringLiteral("A&B,") << QStringList{QStringLiteral("A\r\nB")};
        QTest::newRow("quote inside not escaped")
            << QStringList{QStringLiteral("say \"hi\"")} << QStringLiteral("say \"hi\",") << QStringList{QStringLiteral("say \"hi\"")};
        // No cells join to an empty string with no trailing comma, and an empty line splits to no
        // cells.
        QTest::newRow("no cells") << QStringList{} << QString() << QStringList{};
        // Quotes that the format cannot carry become full-width, so the row keeps its cells.
        QTest::newRow("leading quote") << QStringList{QStringLiteral("\"A\"ランク"), QStringLiteral("x")}
                                       << QStringLiteral("＂A\"ランク,x,")
                                       << QStringList{QStringLiteral("＂A\"ランク"), QStringLiteral("x")};
        // Once the cell is quoted for its comma, all of its inner quotes become full width, not
        // only a leading one.
        QTest::newRow("quote and comma") << QStringList{QStringLiteral("a,\"b\""), QStringLiteral("x")}
                                         << QStringLiteral("\"a,＂b＂\",x,")
                                         << QStringList{QStringLiteral("a,＂b＂"), QStringLiteral("x")};
    }

    void lineCodecRoundTrips()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, line);
        QFETCH(QStringList, readBack);
        QCOMPARE(line_codec::joinCells(cells), line);
        QCOMPARE(line_codec::splitCells(line), readBack);
    }

    // Lines from elsewhere need not match joinCells' form: a missing final comma still ends the
    // last cell, an unclosed quote runs to the end of the line, and an empty quoted field gives an
    // empty cell.
    void lineCodecReadsForeignLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("no final comma") << QStringLiteral("a,b") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("quoted last, no comma") << QStringLiteral("a,\"b,c\"") << QStringList{QStringLiteral("a"), QStringLiteral("b,c")};
        QTest::newRow("unterminated quote") << QStringLiteral("a,\"b,c") << QStringList{QStringLiteral("a"), QStringLiteral("b,c")};
        QTest::newRow("empty quoted") << QStringLiteral("\"\",x,") << QStringList{QString(), QStringLiteral("x")};
    }

    void lineCodecReadsForeignLines()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, cells);
        QCOMPARE(line_codec::splitCells(line), cells);
    }

    // Reading and writing back unchanged lines must reproduce the file byte for byte, the raw
    // bytes appended after the encoded text included.
    void textFileRoundTripsBytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("master.csv"));
        const QByteArray original = sjis(QStringLiteral(" No,品種名,個体コード,\r\n1,十姉妹,\"a,b\",\r\n")) +
                                    QByteArray::fromHex("3285400D0A");
        QVERIFY(writeBytes(path, original));
        const auto read = text_file::readLines(path);
        QVERIFY(read.ok);
        QCOMPARE(read.lines.size(), 3);
        QVERIFY(text_file::writeLines(path, read.lines));
        QCOMPARE(readBytes(path), original);
        // Hidden entries are listed too, so a dot-named temporary would also be counted.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() == 1); // no temporary left
    }

    // A path that differs only in letter case from the file on disk resolves to the real spelling,
    // for folders as well as files. Reading and writing through it reach that same file, writing
    // replaces its content with CRLF-ended lines, and a missing file makes readLines report
    // failure.
    void textFileFoundIgnoringCase()
    {
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("PetKind/Bird.Text")), "1,a,\r\n"));
        const QString asked = dir.filePath(QStringLiteral("petKind/bird.text"));
        QCOMPARE(file_utils::resolvePath(asked), dir.filePath(QStringLiteral("PetKind/Bird.Text")));
        QVERIFY(file_utils::exists(dir.filePath(QStringLiteral("petkind"))));
        const auto read = text_file::readLines(asked);
        QVERIFY(read.ok);
        QCOMPARE(read.lines, QStringList{QStringLiteral("1,a,")});
        QVERIFY(text_file::writeLines(asked, {QStringLiteral("2,b,")}));
        QCOMPARE(readBytes(dir.filePath(QStringLiteral("PetKind/Bird.Text"))), QByteArray("2,b,\r\n"));
        QVERIFY(!text_file::readLines(dir.filePath(QStringLiteral("missing.txt"))).ok);
    }

    // One row for each stage at which safe_write can be made to fail.
    void failedWriteKeepsOldFile_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("write") << int(safe_write::Fault::Write);
        QTest::newRow("sync") << int(safe_write::Fault::Sync);
        QTest::newRow("rename") << int(safe_write::Fault::Rename);
    }

    // With a fault set, writeLines and copyFile must both fail, leaving the old bytes unchanged,
    // no copy and exactly one file in the folder. The fault is reset before any check, because a
    // failing QVERIFY returns from the test and would leave the fault set for later tests.
    void failedWriteKeepsOldFile()
    {
        QFETCH(int, fault);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("PetCom.ini"));
        const QByteArray old("279\r\n6\r\n");
        QVERIFY(writeBytes(path, old));
        safe_write::setFault(safe_write::Fault(fault));
        const auto r = text_file::writeLines(path, {QStringLiteral("new")});
        const auto c = safe_write::copyFile(path, dir.filePath(QStringLiteral("copy.ini")));
        safe_write::setFault(safe_write::Fault::None);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QVERIFY(!c.ok);
        QCOMPARE(readBytes(path), old);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("copy.ini"))));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // A line with a character CP932 cannot hold makes the write fail with an error that names that
    // character, and the old file keeps its bytes.
    void writeRefusesUnencodableText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.txt"));
        QVERIFY(writeBytes(path, "old\r\n"));
        const auto r = text_file::writeLines(path, {QStringLiteral("ok"), QStringLiteral("絵😀")});
        QVERIFY(!r.ok);
        QVERIFY(r.error.contains(QStringLiteral("😀")));
        QCOMPARE(readBytes(path), QByteArray("old\r\n"));
    }

    // A target inside folders that do not exist makes writeLines fail.
    void writeIntoMissingFolderFails()
    {
        QTemporaryDir dir;
        QVERIFY(!text_file::writeLines(dir.filePath(QStringLiteral("no/such/file.txt")), {QStringLiteral("x")}).ok);
    }
};

QTEST_GUILESS_MAIN(TestTextFiles)
#include "test_text_files.moc"
