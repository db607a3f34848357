/*
 * Qt Test cases for mid- and small-class registration. They cover adding, coding, renaming,
 * reordering and deleting classes, and what becomes of their folders, masters, list files and
 * image paths when a step fails or is interrupted. Root copies the root_finch fixture into a data
 * folder inside a temporary directory and adds an インコ folder, and its helpers turn relative paths
 * into checks on that copy. FailingStep installs a safe_write step hook that fails one numbered
 * step, and removes it on destruction. fillRows rewrites a registration table's data rows, and
 * finchContext builds the small-class context for フィンチ with a fixed today.
 */
#include "model/core/file_utils.h"
#include "model/core/journal.h"
#include "model/core/safe_write.h"
#include "model/core/text_file.h"
#include "model/master/class_registration.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace class_registration;
using namespace test_support;

namespace {

// The finch data root: 鳥類 with インコ (BA), フィンチ (BB) and the pending 保留中 (BC); フィンチ holds 十姉妹
// (BB1) and 文鳥 (BB2).
struct Root
{
    // Declared before path and removed with the object, taking the whole copied root with it.
    QTemporaryDir dir;
    QString path;
    Root()
    {
        // The data root is a data subfolder, not the temporary folder itself.
        path = dir.filePath(QStringLiteral("data"));
        file_utils::copyFolderTree(fixturePath(QStringLiteral("root_finch")), path);
        // Makes sure a folder exists for インコ, the class the fixture list names with code BA, so
        // renames and deletes have a real folder to act on.
        QDir().mkpath(at(QStringLiteral("鳥類/インコ")));
    }
    QString at(const QString& rel) const { return path + u'/' + rel; }
    bool isDir(const QString& rel) const { return QFileInfo(at(rel)).isDir(); }
    bool isFile(const QString& rel) const { return QFileInfo(at(rel)).isFile(); }
    QStringList lines(const QString& rel) const { return text_file::readLines(at(rel)).lines; }
    // QVERIFY inside a void helper returns from touch only, so a failed write is recorded while
    // the calling test goes on.
    void touch(const QString& rel) const { QVERIFY(writeBytes(at(rel), "x\r\n")); }
};

// The step hook fails the call numbered failAt (1-based) and lets every other one through.
struct FailingStep
{
    explicit FailingStep(int failAt)
    {
        // n counts hook calls over the object's life; the call whose count equals failAt returns
        // EIO and every other call returns 0.
        safe_write::setStepHook([n = 0, failAt]() mutable { return ++n == failAt ? EIO : 0; });
    }
    // Clearing the hook here is why tests put FailingStep in its own block: the hook is gone
    // before the assertions read any file.
    ~FailingStep() { safe_write::setStepHook({}); }
};

void fillRows(CellTable& table, const QList<QStringList>& rows)
{
    // Blanks every data cell, leaving row 0 and column 0 alone, so rows beyond the new data end up
    // empty.
    for (int r = 1; r < table.rows(); ++r)
        for (int c = 1; c < table.columns(); ++c)
            table.setCell(r, c, QString());
    // Grows only when the given rows do not fit below row 0: three rows in a three-row table
    // become four table rows. The table never shrinks.
    if (table.rows() <= rows.size())
        table.setRowCount(int(rows.size()) + 1);
    for (int i = 0; i < rows.size(); ++i)
        for (int c = 0; c < rows[i].size(); ++c)
            table.setCell(i + 1, c + 1, rows[i][c]);
}

SmallClassRegistration::Context finchContext(const Root& root)
{
    SmallClassRegistration::Context ctx;
    ctx.root = DataRoot(root.path);
    ctx.bigName = QStringLiteral("鳥類");
    ctx.midName = QStringLiteral("フィンチ");
    ctx.midCode = QStringLiteral("BB");
    ctx.openSmall = QStringLiteral("十姉妹");
    ctx.rememberedSmall = QStringLiteral("十姉妹");
    ctx.oldNames = {QStringLiteral("十姉妹"), QStringLiteral("文鳥")};
    ctx.oldIndex = 0;
    // A fixed today makes assigned dates predictable, 2024.05.06 in the add test and R06.05.06 in
    // era mode.
    ctx.today = QDate(2024, 5, 6);
    return ctx;
}

} // namespace

class TestClassRegistration : public QObject
{
    Q_OBJECT

private slots:
    void midClassAddRenameReorderDelete()
    {
        Root root;
        const QString open = QStringLiteral("フィンチ");
        MidClassRegistration reg(DataRoot(root.path), QStringLiteral("鳥類"));
        reg.load();
        // 保留中 is in the list but is not counted by registeredCount; together with the new row it
        // makes two new registrations below.
        QCOMPARE(reg.name(3), QStringLiteral("保留中"));
        QCOMPARE(reg.registeredCount(), 2);

        // Add: the first free code, the folders of new names.
        reg.table.setCell(4, 1, QStringLiteral("文鳥類"));
        // assignCode takes the first free code: BA to BC are taken, so row 4 gets BD.
        QVERIFY(reg.assignCode(4));
        QCOMPARE(reg.table.cell(4, 2), QStringLiteral("BD"));
        // Registration writes 済 on every row of the kind file and creates a folder for each new
        // name.
        auto r = reg.registerTable(true, false, open);
        QVERIFY(r.ok);
        QCOMPARE(r.message, QStringLiteral("2個の中分類を新規登録しました。"));
        QVERIFY(root.isDir(QStringLiteral("鳥類/文鳥類")));
        QVERIFY(root.isDir(QStringLiteral("鳥類/保留中")));
        QCOMPARE(root.lines(QStringLiteral("PetKind/Bird.Text")),
                 (QStringList{QStringLiteral("1,インコ,BA,済,"), QStringLiteral("2,フィンチ,BB,済,"),
                              QStringLiteral("3,保留中,BC,済,"), QStringLiteral("4,文鳥類,BD,済,")}));
        // A second call with nothing changed gives the already-complete message.
        QCOMPARE(reg.registerTable(true, false, open).message, QStringLiteral("登録は完了しています。"));

        // Rename: the class index and the folder move, the open mid class's paths follow only for it.
        root.touch(QStringLiteral("鳥類/インコ/インコ.idx"));
        PetComSettings pet;
        pet.midClassName = open;
        pet.masterPath = root.at(QStringLiteral("鳥類/フィンチ/十姉妹.csv"));
        // The new name is typed into the table and rename is given the old one; pet points at
        // フィンチ, so its paths are left as they are.
        reg.table.setCell(1, 1, QStringLiteral("オウム"));
        QCOMPARE(reg.rename(1, QStringLiteral("インコ"), pet), QString());
        QVERIFY(!root.isDir(QStringLiteral("鳥類/インコ")));
        QVERIFY(root.isFile(QStringLiteral("鳥類/オウム/オウム.idx")));
        QCOMPARE(pet.midClassName, open);
        QCOMPARE(root.lines(QStringLiteral("PetKind/Bird.Text")).first(), QStringLiteral("1,オウム,BA,済,"));
        QCOMPARE(reg.registeredNames.first(), QStringLiteral("オウム"));

        // The open one's names and paths follow it.
        reg.table.setCell(2, 1, QStringLiteral("フィンチ類"));
        // pet names フィンチ, so its mid-class name, master path and class index path all move to
        // フィンチ類, and the index file is renamed to match.
        QCOMPARE(reg.rename(2, open, pet), QString());
        QCOMPARE(pet.midClassName, QStringLiteral("フィンチ類"));
        QCOMPARE(pet.masterPath, root.at(QStringLiteral("鳥類/フィンチ類/十姉妹.csv")));
        QCOMPARE(pet.classIndexPath, root.at(QStringLiteral("鳥類/フィンチ類/フィンチ類.idx")));
        QVERIFY(root.isFile(QStringLiteral("鳥類/フィンチ類/フィンチ類.idx")));
        QVERIFY(root.isFile(QStringLiteral("鳥類/フィンチ類/十姉妹.csv")));

        // Reorder.
        TableEditing edit(reg.table, kMidMaxRows);
        edit.moveRow(4, 1);
        QVERIFY(reg.registerTable(true, false, pet.midClassName).ok);
        QCOMPARE(root.lines(QStringLiteral("PetKind/Bird.Text")),
                 (QStringList{QStringLiteral("1,文鳥類,BD,済,"), QStringLiteral("2,オウム,BA,済,"),
                              QStringLiteral("3,フィンチ類,BB,済,"), QStringLiteral("4,保留中,BC,済,")}));

        // Delete: refused for the open one; another goes with its folder.
        QCOMPARE(reg.deleteRefusal(3, pet.midClassName), QStringLiteral("現在使用中の中分類は取り消しできません。"));
        // Row 2 is now オウム; it goes with its folder, and deleted counts one row.
        r = reg.deleteRow(2, pet.midClassName);
        QVERIFY(r.ok);
        QCOMPARE(r.deleted, 1);
        QVERIFY(!root.isDir(QStringLiteral("鳥類/オウム")));
        QCOMPARE(root.lines(QStringLiteral("PetKind/Bird.Text")),
                 (QStringList{QStringLiteral("1,文鳥類,BD,済,"), QStringLiteral("2,フィンチ類,BB,済,"),
                              QStringLiteral("3,保留中,BC,済,")}));

        // Rows cut away by hand cannot take the open class with them.
        edit.cut(0, 2, 3, 2, true);
        // The refusal reuses deleteRefusal's message, and the folder check shows nothing was
        // removed before it.
        QCOMPARE(reg.registerTable(true, false, pet.midClassName).message,
                 QStringLiteral("現在使用中の中分類は取り消しできません。"));
        QVERIFY(root.isDir(QStringLiteral("鳥類/フィンチ類")));

        // Closing removes folders that are no registered class.
        edit.undo();
        QDir().mkpath(root.at(QStringLiteral("鳥類/迷子")));
        // An empty return is success: 迷子 is in no row and goes, while the open フィンチ類 stays.
        QCOMPARE(reg.removeStrayFolders(pet.midClassName), QString());
        QVERIFY(!root.isDir(QStringLiteral("鳥類/迷子")));
        QVERIFY(root.isDir(QStringLiteral("鳥類/フィンチ類")));
    }

    void newNameAboveRegisteredClassesKeepsTheirFolders()
    {
        Root root;
        MidClassRegistration reg(DataRoot(root.path), QStringLiteral("鳥類"));
        reg.load();
        TableEditing edit(reg.table, kMidMaxRows);
        // Inserting at row 1 shifts インコ, フィンチ and 保留中 down one row each.
        QVERIFY(edit.insertRow(1));
        reg.table.setCell(1, 1, QStringLiteral("カナリア"));
        reg.table.setCell(4, 1, QString()); // the pending line goes: it never had a folder
        reg.table.setCell(4, 2, QString());
        // With 保留中 cleared, codes BA and BB are in use, so BC is free again and goes to カナリア.
        QVERIFY(reg.assignCode(1));
        QCOMPARE(reg.table.cell(1, 2), QStringLiteral("BC"));
        const auto r = reg.registerTable(true, false, QStringLiteral("フィンチ"));
        // Only カナリア counts as new, since the pending row was emptied.
        QCOMPARE(r.message, QStringLiteral("1個の中分類を新規登録しました。"));
        for (const char* name : {"カナリア", "インコ", "フィンチ"})
            QVERIFY(root.isDir(QStringLiteral("鳥類/") + QString::fromUtf8(name)));
    }

    // Without its kind file a big class's folders are not known to be strays: they stay.
    void missingKindFileKeepsFolders()
    {
        Root root;
        QVERIFY(QFile::remove(root.at(QStringLiteral("PetKind/Bird.Text"))));
        MidClassRegistration reg(DataRoot(root.path), QStringLiteral("鳥類"));
        reg.load();
        // With no kind file, load shows 未登録 in the first row.
        QCOMPARE(reg.name(1), QStringLiteral("未登録"));
        // An empty return is success, and フィンチ's master still being there shows no folder was
        // taken for a stray.
        QCOMPARE(reg.removeStrayFolders(QString()), QString());
        QVERIFY(root.isFile(QStringLiteral("鳥類/フィンチ/十姉妹.csv")));
    }

    void midClassChecks_data()
    {
        QTest::addColumn<QString>("big");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("message");
        // Codes that differ only in case are duplicates, and both rows are named.
        QTest::newRow("code case") << QStringLiteral("鳥類")
                                   << QList<QStringList>{{QStringLiteral("a"), QStringLiteral("BA")},
                                                         {QStringLiteral("b"), QStringLiteral("ba")}}
                                   << QStringLiteral("1と2行目のコードが重複しております。");
        // An empty row between filled ones stops the registration at row 2.
        QTest::newRow("gap") << QStringLiteral("鳥類")
                             << QList<QStringList>{{QStringLiteral("a"), QStringLiteral("BA")},
                                                   {},
                                                   {QStringLiteral("b"), QStringLiteral("BB")}}
                             << QStringLiteral("2行目の空白行を削除して下さい。登録を中止します。");
        // A row with a name and no code.
        QTest::newRow("empty code") << QStringLiteral("魚類")
                                    << QList<QStringList>{{QStringLiteral("a"), QStringLiteral("FA")},
                                                          {QStringLiteral("b"), QString()}}
                                    << QStringLiteral("2行目のコードが空白です。");
    }

    void midClassChecks()
    {
        QFETCH(QString, big);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, message);
        Root root;
        // Snapshot of the kind file bytes, so the test can show a refused registration writes
        // nothing.
        const QByteArray before = readBytes(root.at(QStringLiteral("PetKind/Bird.Text")));
        MidClassRegistration reg(DataRoot(root.path), big);
        reg.load();
        fillRows(reg.table, rows);
        const auto r = reg.registerTable(true, false, QString());
        QVERIFY(!r.ok);
        QCOMPARE(r.message, message);
        QCOMPARE(readBytes(root.at(QStringLiteral("PetKind/Bird.Text"))), before);
        // No folder is made for the refused row named a.
        QVERIFY(!root.isDir(big + QStringLiteral("/a")));
    }

    // A class name is one folder name: "..", "." or a path would make a delete remove other classes' folders.
    void namesThatAreNotOneFolderAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << QStringLiteral("..");
        QTest::newRow("self") << QStringLiteral(".");
        QTest::newRow("path") << QStringLiteral("a/b");
        QTest::newRow("back slash") << QStringLiteral("a\\b");
    }

    void namesThatAreNotOneFolderAreRefused()
    {
        QFETCH(QString, name);
        Root root;
        // A list that already names it (written by hand or by an older program): deleting the row leaves
        // every other folder.
        QStringList kinds = root.lines(QStringLiteral("PetKind/Bird.Text"));
        // Appends the name directly into the kind file as row 4 with code BD, where no
        // registration check sees it.
        kinds.append(QStringLiteral("4,") + name + QStringLiteral(",BD,済,"));
        QVERIFY(text_file::writeLines(root.at(QStringLiteral("PetKind/Bird.Text")), kinds));
        MidClassRegistration mid(DataRoot(root.path), QStringLiteral("鳥類"));
        mid.load();
        QCOMPARE(mid.name(4), name);
        // The delete succeeds without touching other folders: フィンチ's index is still there.
        QVERIFY(mid.deleteRow(4, QString()).ok);
        QVERIFY(root.isFile(QStringLiteral("鳥類/フィンチ/フィンチ.idx")));

        QStringList index = root.lines(QStringLiteral("鳥類/フィンチ/フィンチ.idx"));
        // Adds the same name as small class 3 of フィンチ, code BB3.
        index.append(QStringLiteral("  3,") + name + QStringLiteral(",BB3,2024.01.03,済,3,"));
        QVERIFY(text_file::writeLines(root.at(QStringLiteral("鳥類/フィンチ/フィンチ.idx")), index));
        auto ctx = finchContext(root);
        // No small class is open, so the open-class refusal cannot stop the delete.
        ctx.openSmall.clear();
        SmallClassRegistration small(ctx);
        small.load();
        QCOMPARE(small.name(3), name);
        QVERIFY(small.deleteRow(3).ok);
        QVERIFY(root.isFile(QStringLiteral("鳥類/フィンチ/十姉妹.csv")));
        QVERIFY(root.isDir(QStringLiteral("鳥類/インコ")));

        // A new name of the kind is refused.
        mid.table.setCell(4, 1, name);
        // assignCode still succeeds; the name is refused only at registration, with its row and
        // the name in the message.
        QVERIFY(mid.assignCode(4));
        const auto r = mid.registerTable(true, false, QString());
        QVERIFY(!r.ok);
        QCOMPARE(r.message, QStringLiteral("4行目の分類名「") + name + QStringLiteral("」はフォルダ名に使えません。"));
        small.table.setCell(3, 1, name);
        // For small classes an empty return from assignCode is success, unlike the mid class's
        // bool.
        QCOMPARE(small.assignCode(3), QString());
        const auto saved = small.save();
        QVERIFY(!saved.ok);
        QCOMPARE(saved.message,
                 QStringLiteral("3行目の品種名「") + name + QStringLiteral("」はフォルダ名に使えません。"));
    }

    void midClassCodes_data()
    {
        QTest::addColumn<QStringList>("used");
        QTest::addColumn<QString>("code");
        // FA and FB taken: FC is next.
        QTest::newRow("next") << QStringList{QStringLiteral("FA"), QStringLiteral("FB")} << QStringLiteral("FC");
        // Only FB taken: FA, the first free letter.
        QTest::newRow("gap") << QStringList{QStringLiteral("FB")} << QStringLiteral("FA");
        // All 26 codes FA to FZ taken: no code is written and assignCode returns false.
        QStringList all;
        for (char c = 'A'; c <= 'Z'; ++c)
            all.append(u'F' + QString(QChar::fromLatin1(c)));
        QTest::newRow("all taken") << all << QString();
    }

    void midClassCodes()
    {
        QFETCH(QStringList, used);
        QFETCH(QString, code);
        QTemporaryDir dir;
        // An empty temporary folder as data root; load writes PetKind/Fish.Text for 魚類, which the
        // next check needs.
        MidClassRegistration reg(DataRoot(dir.path()), QStringLiteral("魚類"));
        reg.load();
        QCOMPARE(reg.name(1), QStringLiteral("未登録"));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("PetKind/Fish.Text"))));
        QList<QStringList> rows;
        // Each used code gets the name x plus that code, and a last row with only a name asks for
        // a code.
        for (const QString& u : used)
            rows.append({QStringLiteral("x") + u, u});
        rows.append({QStringLiteral("new")});
        fillRows(reg.table, rows);
        // The new row's number equals rows.size() because data rows start at 1: used FA and FB put
        // the new row at 3.
        QCOMPARE(reg.assignCode(int(rows.size())), !code.isEmpty());
        QCOMPARE(reg.table.cell(int(rows.size()), 2), code);
    }

    // A failure at any step of a rename leaves the list, the folder and the class index as they were.
    void midRenameFailureLeavesListAndFolders_data()
    {
        QTest::addColumn<int>("failAt");
        QTest::addColumn<QString>("message");
        // The folder goes first, then the class index inside it (each rename is followed by a folder sync).
        QTest::newRow("folder") << 1 << QStringLiteral("鳥類/フィンチの変更に失敗しました。");
        QTest::newRow("class index") << 3 << QStringLiteral("鳥類/フィンチ/フィンチ.idxの変更に失敗しました。");
        // Step 5 comes after both renames and their syncs, so a failure there has to put the
        // folder and the index back.
        QTest::newRow("kind file")
            << 5 << QStringLiteral("中分類データ保存に失敗しました。マシンを再起動してからもう一度トライして下さい。");
    }

    void midRenameFailureLeavesListAndFolders()
    {
        QFETCH(int, failAt);
        QFETCH(QString, message);
        Root root;
        const QByteArray kind = readBytes(root.at(QStringLiteral("PetKind/Bird.Text")));
        MidClassRegistration reg(DataRoot(root.path), QStringLiteral("鳥類"));
        reg.load();
        PetComSettings pet;
        pet.midClassName = QStringLiteral("フィンチ");
        reg.table.setCell(2, 1, QStringLiteral("小鳥"));
        QString error;
        {
            // The hook is active only inside this block.
            FailingStep fail(failAt);
            error = reg.rename(2, QStringLiteral("フィンチ"), pet);
        }
        // Messages that name a file carry its full path under the root, while the kind-file
        // message is plain text.
        QCOMPARE(error, message.startsWith(QStringLiteral("鳥類")) ? root.at(message) : message);
        QCOMPARE(reg.name(2), QStringLiteral("フィンチ"));
        QCOMPARE(readBytes(root.at(QStringLiteral("PetKind/Bird.Text"))), kind);
        QVERIFY(root.isFile(QStringLiteral("鳥類/フィンチ/フィンチ.idx")));
        QVERIFY(root.isFile(QStringLiteral("鳥類/フィンチ/十姉妹.csv")));
        QVERIFY(!root.isDir(QStringLiteral("鳥類/小鳥")));
        QCOMPARE(pet.midClassName, QStringLiteral("フィンチ"));
    }

    // A deleted mid class whose folder is a link: the link goes, the folder it leads to keeps its files.
    void deletingALinkedClassKeepsWhatItLeadsTo()
    {
        Root root;
        QTemporaryDir outside;
        QVERIFY(writeBytes(outside.filePath(QStringLiteral("インコ.idx")), "kept"));
        // Replaces the real インコ folder with a link to outside, which holds インコ.idx containing
        // kept.
        QDir(root.at(QStringLiteral("鳥類/インコ"))).removeRecursively();
        QVERIFY(QFile::link(outside.path(), root.at(QStringLiteral("鳥類/インコ"))));
        MidClassRegistration reg(DataRoot(root.path), QStringLiteral("鳥類"));
        reg.load();
        // Rows are 1-based: indexOf gives 0 for the first name, hence the +1, and -1 for a missing
        // name, which becomes 0 and fails the next check.
        const int row = int(reg.registeredNames.indexOf(QStringLiteral("インコ"))) + 1;
        QVERIFY(row > 0);
        const auto r = reg.deleteRow(row, QStringLiteral("フィンチ"));
        // QVERIFY2 prints any message that came back.
        QVERIFY2(r.ok && r.message.isEmpty(), qPrintable(r.message));
        QVERIFY(!QFileInfo::exists(root.at(QStringLiteral("鳥類/インコ"))));
        QCOMPARE(readBytes(outside.filePath(QStringLiteral("インコ.idx"))), QByteArray("kept"));
    }

    // A rename decided (its journal written) that cannot be finished at once, because its new name was
    // taken in the meantime: the window is told that the next start finishes it, and nothing is lost.
    void renameLeftToTheNextStartIsSaid()
    {
        Root root;
        // Points the journal at this root; it is reset below so later tests write no journal here.
        journal::setDataRoot(root.path);
        MidClassRegistration reg(DataRoot(root.path), QStringLiteral("鳥類"));
        reg.load();
        PetComSettings pet;
        reg.table.setCell(2, 1, QStringLiteral("小鳥"));
        bool blocked = false;
        // Every step passes until the journal file exists; then, once, the hook creates the target
        // 小鳥 folder and fails with EIO, so the rename cannot go on.
        safe_write::setStepHook([&] {
            if (blocked || !QFileInfo::exists(journal::path(root.path)))
                return 0;
            blocked = true;
            QDir().mkpath(root.at(QStringLiteral("鳥類/小鳥")));
            return EIO;
        });
        // error stays empty even though the rename did not finish; the state is reported through
        // pendingNote instead.
        const QString error = reg.rename(2, QStringLiteral("フィンチ"), pet);
        safe_write::setStepHook({});
        journal::setDataRoot({});
        QVERIFY(blocked);
        QCOMPARE(error, QString());
        // The note's first line ends with \r, and more text may follow.
        QVERIFY2(reg.pendingNote.startsWith(QStringLiteral(
                     "変更を最後まで完了できませんでした。変更は記録されていて、次回の起動で完了します。\r")),
                 qPrintable(reg.pendingNote));
        QVERIFY(QFileInfo::exists(journal::path(root.path)));
        QVERIFY(root.isFile(QStringLiteral("鳥類/フィンチ/十姉妹.csv")));
        // Once the name is free again, the next opening finishes the rename.
        QVERIFY(QDir().rmdir(root.at(QStringLiteral("鳥類/小鳥"))));
        QCOMPARE(journal::recover(root.path).error, QString());
        QVERIFY(root.isFile(QStringLiteral("鳥類/小鳥/十姉妹.csv")));
        QVERIFY(root.isFile(QStringLiteral("鳥類/小鳥/小鳥.idx")));
    }

    // A failed kind file write keeps the folders of the classes that left the list.
    void midRegisterFailureKeepsFolders()
    {
        Root root;
        MidClassRegistration reg(DataRoot(root.path), QStringLiteral("鳥類"));
        reg.load();
        // Removes インコ's row from the table only; registering would write the list without it.
        TableEditing(reg.table, kMidMaxRows).deleteRow(1);
        // The fault is set around this one call and cleared before any assertion could return
        // early and leave it set.
        safe_write::setFault(safe_write::Fault::Rename);
        const auto r = reg.registerTable(true, false, QStringLiteral("フィンチ"));
        safe_write::setFault(safe_write::Fault::None);
        QCOMPARE(r.message,
                 QStringLiteral("中分類データ保存に失敗しました。マシンを再起動してからもう一度トライして下さい。"));
        QVERIFY(root.isDir(QStringLiteral("鳥類/インコ")));
        // The list still has its three lines, and the インコ folder stays.
        QCOMPARE(root.lines(QStringLiteral("PetKind/Bird.Text")).size(), 3);
    }

    // A class that only left the list (its row cut, or its name typed over while it was being renamed)
    // keeps a folder that holds data; "登録取消", asked by name, removes it.
    void registerKeepsFoldersThatHoldData_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("removed");
        QTest::newRow("row cut") << QStringLiteral("cut") << false;
        QTest::newRow("name typed over in rename mode") << QStringLiteral("typed") << false;
        QTest::newRow("登録取消") << QStringLiteral("deleted") << true;
    }
    void registerKeepsFoldersThatHoldData()
    {
        QFETCH(QString, how);
        QFETCH(bool, removed);
        Root root;
        // A master file inside インコ makes the folder hold data.
        root.touch(QStringLiteral("鳥類/インコ/セキセイ.csv"));
        MidClassRegistration reg(DataRoot(root.path), QStringLiteral("鳥類"));
        reg.load();
        MidClassRegistration::Result r;
        // deleted takes the deleteRow path, the one named 登録取消; the other two only change the
        // table and then register.
        if (how == QStringLiteral("deleted")) {
            r = reg.deleteRow(1, QStringLiteral("フィンチ"));
        } else {
            if (how == QStringLiteral("cut"))
                TableEditing(reg.table, kMidMaxRows).cut(0, 1, 3, 1, true);
            else
                reg.table.setCell(1, 1, QStringLiteral("オウム"));
            r = reg.registerTable(true, false, QStringLiteral("フィンチ"));
        }
        QVERIFY(r.ok);
        QCOMPARE(root.isFile(QStringLiteral("鳥類/インコ/セキセイ.csv")), !removed);
        if (!removed)
            QCOMPARE(r.message, QStringLiteral("「インコ」のホルダにはデータが有るので残しました。"
                                               "削除は「登録取消」で行って下さい。"));
        // Nor does the clean-up at closing take it.
        QCOMPARE(reg.removeStrayFolders(QStringLiteral("フィンチ")), QString());
        QCOMPARE(root.isFile(QStringLiteral("鳥類/インコ/セキセイ.csv")), !removed);
    }

    // A kind file lost: the first opening writes it empty, the second must still not take the big
    // class's folders for strays.
    void lostKindFileNeverCostsFolders()
    {
        Root root;
        QVERIFY(QFile::remove(root.at(QStringLiteral("PetKind/Bird.Text"))));
        // A new registration object is built each pass, as two separate openings would do.
        for (int opening = 0; opening < 2; ++opening) {
            MidClassRegistration reg(DataRoot(root.path), QStringLiteral("鳥類"));
            reg.load();
            QCOMPARE(reg.removeStrayFolders(QString()), QString());
        }
        QVERIFY(root.isFile(QStringLiteral("鳥類/フィンチ/十姉妹.csv")));
        QVERIFY(root.isFile(QStringLiteral("鳥類/フィンチ/フィンチ.idx")));
    }

    // A list that cannot be read is never written over, nor are folders or files removed by it.
    void unreadableListIsNeverReplaced_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("kind file") << QStringLiteral("PetKind/Bird.Text");
        QTest::newRow("class index") << QStringLiteral("鳥類/フィンチ/フィンチ.idx");
    }
    void unreadableListIsNeverReplaced()
    {
        QFETCH(QString, list);
        Root root;
        // A folder where the file should be cannot be read as one.
        QVERIFY(QFile::rename(root.at(list), root.at(list + QStringLiteral(".keep"))));
        QVERIFY(QDir().mkpath(root.at(list)));
        root.touch(list + QStringLiteral("/x"));
        // Selects which of the two lists is unreadable in this row.
        const bool kindFile = list == QStringLiteral("PetKind/Bird.Text");
        MidClassRegistration mid(DataRoot(root.path), QStringLiteral("鳥類"));
        mid.load();
        // Mid registration fails only when its kind file is unreadable; with the class index
        // broken it succeeds.
        QCOMPARE(mid.registerTable(true, false, QString()).ok, !kindFile);
        QCOMPARE(mid.removeStrayFolders(QString()), QString());
        auto ctx = finchContext(root);
        ctx.openSmall.clear();
        SmallClassRegistration small(ctx);
        small.load();
        // Small save is the reverse: it fails with the class index broken and succeeds with the
        // kind file broken.
        QCOMPARE(small.save().ok, kindFile);
        QCOMPARE(small.removeDroppedClasses(), QString());
        // x still being there shows the folder in the list's place was not removed.
        QVERIFY(root.isFile(list + QStringLiteral("/x")));
        QVERIFY(root.isFile(QStringLiteral("鳥類/フィンチ/十姉妹.csv")));
    }

    // A rename cut off after its folder moved: the next opening finishes it from the journal; without a
    // journal (an older program, a folder renamed by hand) the folder that no list names keeps its data.
    void interruptedMidRenameKeepsTheClass_data()
    {
        QTest::addColumn<bool>("journaled");
        QTest::newRow("journal left") << true;
        QTest::newRow("no journal") << false;
    }
    void interruptedMidRenameKeepsTheClass()
    {
        QFETCH(bool, journaled);
        Root root;
        // Moves the フィンチ folder to 小鳥 directly, as if a rename had stopped right after its folder
        // step.
        QVERIFY(QDir().rename(root.at(QStringLiteral("鳥類/フィンチ")), root.at(QStringLiteral("鳥類/小鳥"))));
        if (journaled) {
            const QString kind = root.at(QStringLiteral("PetKind/Bird.Text"));
            // A completed temporary copy of the kind file naming 小鳥; the journal's last step moves
            // it over Bird.Text.
            const QString temp = root.at(QStringLiteral("PetKind/.Bird.Text.tmp-Ab12Cd"));
            QVERIFY(writeBytes(temp, sjis(QStringLiteral("1,インコ,BA,済,\r\n2,小鳥,BB,済,\r\n3,保留中,BC,,\r\n"))));
            journal::Step folder{root.at(QStringLiteral("鳥類/フィンチ")), root.at(QStringLiteral("鳥類/小鳥")), true};
            journal::Step index{root.at(QStringLiteral("鳥類/小鳥/フィンチ.idx")),
                                root.at(QStringLiteral("鳥類/小鳥/小鳥.idx")), true};
            QVERIFY(writeBytes(journal::path(root.path), journal::encode(root.path, {folder, index, {temp, kind}})));
            const journal::Recovery done = journal::recover(root.path);
            QCOMPARE(done.error, QString());
            // finished lists the index and kind-file steps but not the folder, whose source is
            // already gone.
            QCOMPARE(done.finished, (QStringList{index.to, kind}));
        }
        MidClassRegistration reg(DataRoot(root.path), QStringLiteral("鳥類"));
        reg.load();
        // Without the journal the list still says フィンチ, whose folder is gone.
        QCOMPARE(reg.name(2), journaled ? QStringLiteral("小鳥") : QStringLiteral("フィンチ"));
        // Whichever name the list holds, the 小鳥 folder with its master survives the stray
        // clean-up.
        QCOMPARE(reg.removeStrayFolders(QStringLiteral("フィンチ")), QString());
        QVERIFY(root.isFile(QStringLiteral("鳥類/小鳥/十姉妹.csv")));
        // Only the journaled recovery renames the index file.
        QCOMPARE(root.isFile(QStringLiteral("鳥類/小鳥/小鳥.idx")), journaled);
    }

    void movedImageCell_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("moved"); // ROOT stands for the data root
        QTest::newRow("empty") << QString() << QString();
        // An absolute backslash path from another root is rewritten when the big class and the old
        // mid class are whole folders in it.
        QTest::newRow("old Windows root") << QStringLiteral("C:\\Korvening\\鳥類\\フィンチ\\十姉妹\\1.jpg")
                                          << QStringLiteral("C:\\Korvening\\鳥類\\小鳥\\十姉妹\\1.jpg");
        QTest::newRow("this root") << QStringLiteral("ROOT/鳥類/フィンチ/pic/2.jpg")
                                   << QStringLiteral("ROOT/鳥類/小鳥/pic/2.jpg");
        // The half-width spelling is another name and is left as it is.
        QTest::newRow("another name") << QStringLiteral("D:\\old\\鳥類\\ﾌｨﾝﾁ\\x.jpg")
                                      << QStringLiteral("D:\\old\\鳥類\\ﾌｨﾝﾁ\\x.jpg");
        QTest::newRow("another mid class") << QStringLiteral("C:\\Korvening\\鳥類\\インコ\\3.jpg")
                                           << QStringLiteral("C:\\Korvening\\鳥類\\インコ\\3.jpg");
        QTest::newRow("another big class") << QStringLiteral("C:\\Korvening\\魚類\\フィンチ\\4.jpg")
                                           << QStringLiteral("C:\\Korvening\\魚類\\フィンチ\\4.jpg");
        // A path in another folder stays, even though the file exists there.
        QTest::newRow("outside the root")
            << QStringLiteral("OUTSIDE/鳥類/フィンチ/5.jpg") << QStringLiteral("OUTSIDE/鳥類/フィンチ/5.jpg");
    }
    void movedImageCell()
    {
        QFETCH(QString, cell);
        QFETCH(QString, moved);
        Root root;
        QTemporaryDir outside;
        // The image exists under the root; writeBytes below makes the file in the outside folder.
        root.touch(QStringLiteral("鳥類/フィンチ/pic/2.jpg"));
        QVERIFY(writeBytes(outside.filePath(QStringLiteral("鳥類/フィンチ/5.jpg")), "x"));
        // Replaces the words ROOT and OUTSIDE with the two temporary folder paths, in both the
        // cell and the expected result.
        auto fill = [&](QString s) {
            return s.replace(QStringLiteral("ROOT"), root.path).replace(QStringLiteral("OUTSIDE"), outside.path());
        };
        QCOMPARE(class_registration::movedImageCell(DataRoot(root.path), QStringLiteral("鳥類"),
                                                    QStringLiteral("フィンチ"), QStringLiteral("小鳥"), fill(cell)),
                 fill(moved));
    }

    // A mid-class rename takes the image cells of its masters along; every other byte stays.
    void midRenameMovesImageCells()
    {
        Root root;
        const QString master = root.at(QStringLiteral("鳥類/フィンチ/十姉妹.csv"));
        QByteArray bytes = readBytes(master);
        // row1 is a run of the fixture master with an empty image cell; it is swapped for the same
        // run holding an old absolute image path.
        const QByteArray row1 = sjis(QStringLiteral(",白,茶,A,,"));
        const QByteArray old = sjis(QStringLiteral(",白,茶,A,C:\\Korvening\\鳥類\\フィンチ\\十姉妹\\BB1-1.jpg,"));
        // Checks that the fixture still holds that run, since otherwise the replace would change
        // nothing.
        QVERIFY(bytes.contains(row1));
        bytes.replace(row1, old);
        QVERIFY(writeBytes(master, bytes));
        MidClassRegistration reg(DataRoot(root.path), QStringLiteral("鳥類"));
        reg.load();
        reg.table.setCell(2, 1, QStringLiteral("小鳥"));
        PetComSettings pet;
        QCOMPARE(reg.rename(2, QStringLiteral("フィンチ"), pet), QString());
        // Expected bytes: the edited master with only the mid-class folder in that path changed.
        QCOMPARE(readBytes(root.at(QStringLiteral("鳥類/小鳥/十姉妹.csv"))),
                 QByteArray(bytes).replace(
                     old, sjis(QStringLiteral(",白,茶,A,C:\\Korvening\\鳥類\\小鳥\\十姉妹\\BB1-1.jpg,"))));
    }

    // 登録 while a small class is being renamed (its new name typed, not yet confirmed) leaves the old
    // master and folder where they are, and the closing does not remove them.
    void smallRegisterDuringRenameKeepsOldFiles()
    {
        Root root;
        root.touch(QStringLiteral("鳥類/フィンチ/文鳥.csv"));
        root.touch(QStringLiteral("鳥類/フィンチ/文鳥/minCom.ini"));
        SmallClassRegistration reg(finchContext(root));
        reg.load();
        // 桜文鳥 is typed over 文鳥 and saved without rename, and removeDroppedClasses leaves 文鳥's
        // files alone as well.
        reg.table.setCell(2, 1, QStringLiteral("桜文鳥"));
        QVERIFY(reg.save().ok);
        QCOMPARE(reg.removeDroppedClasses(), QString());
        QVERIFY(root.isFile(QStringLiteral("鳥類/フィンチ/文鳥.csv")));
        QVERIFY(root.isFile(QStringLiteral("鳥類/フィンチ/文鳥/minCom.ini")));
    }

    void smallClassAddRenameReorderDelete()
    {
        Root root;
        SmallClassRegistration reg(finchContext(root));
        auto loaded = reg.load();
        // The fixture index needs no rewrite on load.
        QVERIFY(!loaded.needsSave);
        QCOMPARE(reg.name(2), QStringLiteral("文鳥"));

        // Add.
        reg.table.setCell(3, 1, QStringLiteral("キンカ"));
        // An empty return is success; the row gets code BB3, today's date from the context, an
        // empty fourth column and 3, the number after BB.
        QCOMPARE(reg.assignCode(3), QString());
        QCOMPARE(reg.table.row(3).mid(1), (QStringList{QStringLiteral("キンカ"), QStringLiteral("BB3"),
                                                       QStringLiteral("2024.05.06"), QString(), QStringLiteral("3")}));
        auto saved = reg.save();
        QVERIFY(saved.ok);
        // boxNames lists the saved names in table order.
        QCOMPARE(saved.boxNames,
                 (QStringList{QStringLiteral("十姉妹"), QStringLiteral("文鳥"), QStringLiteral("キンカ")}));
        QVERIFY(root.isFile(QStringLiteral("鳥類/フィンチ/キンカ.csv")));
        // Saving marks every row 済 and keeps the fixed header line.
        QCOMPARE(
            root.lines(QStringLiteral("鳥類/フィンチ/フィンチ.idx")),
            (QStringList{QStringLiteral(" No,        品種名, 品種ｺｰﾄﾞ, 年月日, 登録, fNo,"),
                         QStringLiteral("1,十姉妹,BB1,2024.01.01,済,1,"), QStringLiteral("2,文鳥,BB2,2024.01.02,済,2,"),
                         QStringLiteral("3,キンカ,BB3,2024.05.06,済,3,")}));

        // Rename: master, folder and reservations move; the backup of the old master goes.
        for (const char* f : {"鳥類/フィンチ/文鳥.csv", "鳥類/フィンチ/文鳥予約.csv", "鳥類/フィンチ/文鳥.old",
                              "鳥類/フィンチ/文鳥/minCom.ini"})
            root.touch(QString::fromUtf8(f));
        PetComSettings pet;
        SubComSettings sub;
        // sub has 十姉妹 open, so renaming 文鳥 leaves its small-class name alone.
        sub.smallClassName = QStringLiteral("十姉妹");
        reg.table.setCell(2, 1, QStringLiteral("桜文鳥"));
        QCOMPARE(reg.rename(2, QStringLiteral("文鳥"), pet, sub), QString());
        for (const char* f :
             {"鳥類/フィンチ/桜文鳥.csv", "鳥類/フィンチ/桜文鳥予約.csv", "鳥類/フィンチ/桜文鳥/minCom.ini"})
            QVERIFY2(root.isFile(QString::fromUtf8(f)), f);
        for (const char* f : {"鳥類/フィンチ/文鳥.csv", "鳥類/フィンチ/文鳥予約.csv", "鳥類/フィンチ/文鳥.old"})
            QVERIFY2(!root.isFile(QString::fromUtf8(f)), f);
        QCOMPARE(sub.smallClassName, QStringLiteral("十姉妹"));
        // The class's index line keeps its code, date and number under the new name.
        QCOMPARE(root.lines(QStringLiteral("鳥類/フィンチ/フィンチ.idx")).at(2),
                 QStringLiteral("2,桜文鳥,BB2,2024.01.02,済,2,"));

        // Reorder.
        TableEditing edit(reg.table, kSmallMaxRows);
        // Moving row 3 to the top makes キンカ the first index line, still with code BB3.
        edit.moveRow(3, 1);
        saved = reg.save();
        QCOMPARE(saved.boxNames,
                 (QStringList{QStringLiteral("キンカ"), QStringLiteral("十姉妹"), QStringLiteral("桜文鳥")}));
        QCOMPARE(root.lines(QStringLiteral("鳥類/フィンチ/フィンチ.idx")).at(1),
                 QStringLiteral("1,キンカ,BB3,2024.05.06,済,3,"));

        // Delete: refused for the open class; another goes with its files.
        QCOMPARE(reg.deleteRefusal(2), QStringLiteral("現在使用中の小分類は取り消しできません。"));
        // A file inside キンカ's folder shows that the folder goes with its contents.
        root.touch(QStringLiteral("鳥類/フィンチ/キンカ/minCom.ini"));
        saved = reg.deleteRow(1);
        QVERIFY(saved.ok);
        QVERIFY(!root.isFile(QStringLiteral("鳥類/フィンチ/キンカ.csv")));
        QVERIFY(!root.isDir(QStringLiteral("鳥類/フィンチ/キンカ")));
        // The header line plus two classes.
        QCOMPARE(root.lines(QStringLiteral("鳥類/フィンチ/フィンチ.idx")).size(), 3);

        // A row removed by hand after the question naming it: its files go when the window closes after
        // the save.
        edit.deleteRow(2);
        reg.deletedByUser.append(QStringLiteral("桜文鳥"));
        QVERIFY(reg.save().ok);
        QCOMPARE(reg.removeDroppedClasses(), QString());
        QVERIFY(!root.isFile(QStringLiteral("鳥類/フィンチ/桜文鳥.csv")));
        QVERIFY(!root.isFile(QStringLiteral("鳥類/フィンチ/桜文鳥予約.csv")));
        QVERIFY(!root.isDir(QStringLiteral("鳥類/フィンチ/桜文鳥")));
        QVERIFY(root.isFile(QStringLiteral("鳥類/フィンチ/十姉妹.csv")));
    }

    void smallClassRemovedRowKeptWhenNotSaved()
    {
        Root root;
        root.touch(QStringLiteral("鳥類/フィンチ/文鳥.csv"));
        SmallClassRegistration reg(finchContext(root));
        reg.load();
        // Removes 文鳥's row from the table without saving.
        TableEditing(reg.table, kSmallMaxRows).deleteRow(2);
        reg.load(); // the "キャンセル" button drops the edits
        QCOMPARE(reg.removeDroppedClasses(), QString());
        QVERIFY(root.isFile(QStringLiteral("鳥類/フィンチ/文鳥.csv")));
    }

    void emptyTableRemovesTheMidClassFiles()
    {
        Root root;
        auto ctx = finchContext(root);
        ctx.openSmall.clear();
        SmallClassRegistration reg(ctx);
        reg.load();
        // 迷子.csv holds the three touched bytes, and 空.csv is empty.
        root.touch(QStringLiteral("鳥類/フィンチ/迷子.csv"));
        QVERIFY(writeBytes(root.at(QStringLiteral("鳥類/フィンチ/空.csv")), {}));
        // With no rows given, every data row is cleared.
        fillRows(reg.table, {});
        // Every row deleted after the question naming it.
        reg.deletedByUser = QStringList{QStringLiteral("十姉妹"), QStringLiteral("文鳥")};
        const auto saved = reg.save();
        QVERIFY(saved.ok);
        // With no class left, boxNames holds one default name.
        QCOMPARE(saved.boxNames, QStringList{QStringLiteral("無題")});
        QVERIFY(!root.isFile(QStringLiteral("鳥類/フィンチ/フィンチ.idx")));
        QVERIFY(!root.isFile(QStringLiteral("鳥類/フィンチ/十姉妹.csv")));
        // The empty master goes with the index.
        QVERIFY(!root.isFile(QStringLiteral("鳥類/フィンチ/空.csv")));
        // A master of no deleted class that holds data is not the list's to remove.
        QVERIFY(root.isFile(QStringLiteral("鳥類/フィンチ/迷子.csv")));
    }

    void smallClassCodes_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // BB4 leaves BB3 free below it.
        QTest::newRow("gap") << QStringList{QStringLiteral("BB1"), QStringLiteral("BB2"), QStringLiteral("BB4")}
                             << QStringLiteral("BB3") << QString();
        // Order does not matter: with BB1 and BB2 taken, BB3 is next.
        QTest::newRow("next") << QStringList{QStringLiteral("BB2"), QStringLiteral("BB1")} << QStringLiteral("BB3")
                              << QString();
        // A code of another mid class is ignored, so BB1 is free.
        QTest::newRow("other mid class") << QStringList{QStringLiteral("BA1")} << QStringLiteral("BB1") << QString();
        // A repeated number is refused with a message naming it, and no code is written.
        QTest::newRow("twice")
            << QStringList{QStringLiteral("BB1"), QStringLiteral("BB1")} << QString()
            << QStringLiteral("コード 1 が異常です。［個体マスター．．．ファイル．．．システム復元］を行って下さい。");
    }

    void smallClassCodes()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, code);
        QFETCH(QString, message);
        Root root;
        // load is not called; fillRows alone fills the table.
        SmallClassRegistration reg(finchContext(root));
        QList<QStringList> rows;
        for (const QString& c : codes)
            rows.append({QStringLiteral("x") + c, c});
        rows.append({QStringLiteral("new")});
        fillRows(reg.table, rows);
        const int row = int(rows.size());
        QCOMPARE(reg.assignCode(row), message);
        QCOMPARE(reg.table.cell(row, 2), code);
        // Column 5 holds what follows the two-letter mid code: BB3 gives 3, and an empty code
        // gives an empty number.
        QCOMPARE(reg.table.cell(row, 5), code.mid(2));
    }

    void smallClassChecks_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("message");
        // A row with a name but no code.
        QTest::newRow("empty code") << QList<QStringList>{{QStringLiteral("a")}}
                                    << QStringLiteral("1行目の品種コードが空白です。品種名でEnterして下さい。");
        // BA1 belongs to another mid class.
        QTest::newRow("other mid class") << QList<QStringList>{{QStringLiteral("a"), QStringLiteral("BA1")}}
                                         << QStringLiteral("1行目の品種コードにBBが含まれておりません。");
        // BB0 is refused for its number.
        QTest::newRow("not a number") << QList<QStringList>{{QStringLiteral("a"), QStringLiteral("BB0")}}
                                      << QStringLiteral("1行目の品種コードの中でBB以外の数字が異常です。");
        // Duplicate names report both rows.
        QTest::newRow("same name") << QList<QStringList>{{QStringLiteral("a"), QStringLiteral("BB1")},
                                                         {QStringLiteral("b"), QStringLiteral("BB2")},
                                                         {QStringLiteral("a"), QStringLiteral("BB3")}}
                                   << QStringLiteral("1と3行目の品種名が重複しております。");
        // Codes that differ only in case collide.
        QTest::newRow("same code") << QList<QStringList>{{QStringLiteral("a"), QStringLiteral("BB1")},
                                                         {QStringLiteral("b"), QStringLiteral("bb1")}}
                                   << QStringLiteral("1と2行目のコードが重複しております。");
    }

    void smallClassChecks()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, message);
        Root root;
        const QByteArray before = readBytes(root.at(QStringLiteral("鳥類/フィンチ/フィンチ.idx")));
        auto ctx = finchContext(root);
        ctx.openSmall.clear();
        SmallClassRegistration reg(ctx);
        reg.load();
        fillRows(reg.table, rows);
        const auto saved = reg.save();
        QVERIFY(!saved.ok);
        QCOMPARE(saved.message, message);
        // A refused save leaves the index bytes unchanged.
        QCOMPARE(readBytes(root.at(QStringLiteral("鳥類/フィンチ/フィンチ.idx"))), before);
    }

    void missingIndexStartsWithTheRememberedClass()
    {
        Root root;
        QFile::remove(root.at(QStringLiteral("鳥類/フィンチ/フィンチ.idx")));
        auto ctx = finchContext(root);
        // dateMode 1 writes era dates: 2024.05.06 becomes R06.05.06.
        ctx.dateMode = 1;
        SmallClassRegistration reg(ctx);
        // Load gives no message, marks the table changed and fills row 1 with the remembered
        // class.
        QCOMPARE(reg.load().message, QString());
        QVERIFY(reg.changed);
        QCOMPARE(reg.table.row(1).mid(1), (QStringList{QStringLiteral("十姉妹"), QStringLiteral("BB1"),
                                                       QStringLiteral("R06.05.06"), QString(), QStringLiteral("1")}));
        // Without a mid code no small code can be made, and load refuses.
        ctx.midCode.clear();
        SmallClassRegistration noCodes(ctx);
        QCOMPARE(noCodes.load().message, QStringLiteral("分類コード用データがありません。"));
    }

    void eraClassGetsEraDatesAndUnmarkedRowsAreSaved()
    {
        Root root;
        // Row 1 is marked 0 instead of 済 and carries a Western date, while row 2 is marked.
        QVERIFY(writeBytes(
            root.at(QStringLiteral("鳥類/フィンチ/フィンチ.idx")),
            sjis(QStringLiteral(" No,x,\r\n1,十姉妹,BB1,2019.04.30,0,1,\r\n2,文鳥,BB2,2024.01.02,済,2,\r\n"))));
        auto ctx = finchContext(root);
        ctx.dateMode = 1;
        SmallClassRegistration reg(ctx);
        const auto loaded = reg.load();
        // needsSave because load changed the dates and the header.
        QVERIFY(loaded.needsSave);
        // The header comes from the fixed layout, although the file's header read x.
        QCOMPARE(reg.table.cell(0, 1), QStringLiteral("        品種名"));
        QCOMPARE(reg.table.cell(1, 3), QStringLiteral("H31.04.30"));
        QCOMPARE(reg.table.cell(2, 3), QStringLiteral("R06.01.02"));
        QVERIFY(reg.save().ok);
        // Saving writes the era date and 済 for the row that was unmarked.
        QCOMPARE(root.lines(QStringLiteral("鳥類/フィンチ/フィンチ.idx")).at(1),
                 QStringLiteral("1,十姉妹,BB1,H31.04.30,済,1,"));
    }

    // A failure at any step of a small-class rename puts every file back under its old name.
    void smallRenameFailureLeavesListAndFiles_data()
    {
        QTest::addColumn<int>("failAt");
        QTest::addColumn<QString>("message");
        // Each rename is followed by a folder sync.
        QTest::newRow("master") << 1 << QStringLiteral("鳥類/フィンチ/文鳥.csvの変更に失敗しました。");
        QTest::newRow("folder") << 3 << QStringLiteral("鳥類/フィンチ/文鳥の変更に失敗しました。");
        QTest::newRow("reservations") << 5 << QStringLiteral("鳥類/フィンチ/文鳥予約.csvの変更に失敗しました。");
        // Step 7 is the class index write; its message starts with the index path and may go on.
        QTest::newRow("class index") << 7 << QString();
    }

    void smallRenameFailureLeavesListAndFiles()
    {
        QFETCH(int, failAt);
        QFETCH(QString, message);
        Root root;
        for (const char* f : {"鳥類/フィンチ/文鳥.csv", "鳥類/フィンチ/文鳥予約.csv", "鳥類/フィンチ/文鳥/minCom.ini"})
            root.touch(QString::fromUtf8(f));
        const QByteArray index = readBytes(root.at(QStringLiteral("鳥類/フィンチ/フィンチ.idx")));
        SmallClassRegistration reg(finchContext(root));
        reg.load();
        PetComSettings pet;
        SubComSettings sub;
        reg.table.setCell(2, 1, QStringLiteral("桜文鳥"));
        QString error;
        {
            FailingStep fail(failAt);
            error = reg.rename(2, QStringLiteral("文鳥"), pet, sub);
        }
        if (message.isEmpty())
            QVERIFY(error.startsWith(root.at(QStringLiteral("鳥類/フィンチ/フィンチ.idx"))));
        else
            QCOMPARE(error, root.at(message));
        QCOMPARE(reg.name(2), QStringLiteral("文鳥"));
        // Whatever step failed, the index bytes and every old file are back under the old name.
        QCOMPARE(readBytes(root.at(QStringLiteral("鳥類/フィンチ/フィンチ.idx"))), index);
        for (const char* f : {"鳥類/フィンチ/文鳥.csv", "鳥類/フィンチ/文鳥予約.csv", "鳥類/フィンチ/文鳥/minCom.ini"})
            QVERIFY2(root.isFile(QString::fromUtf8(f)), f);
        QVERIFY(!root.isFile(QStringLiteral("鳥類/フィンチ/桜文鳥.csv")));
        QVERIFY(!root.isDir(QStringLiteral("鳥類/フィンチ/桜文鳥")));
    }

    void renameNeverReplacesAnotherClass()
    {
        Root root;
        root.touch(QStringLiteral("鳥類/フィンチ/文鳥.csv"));
        const QByteArray master = readBytes(root.at(QStringLiteral("鳥類/フィンチ/十姉妹.csv")));
        auto ctx = finchContext(root);
        SmallClassRegistration reg(ctx);
        reg.load();
        // 文鳥 is to be renamed to ジュウシマツ, and a master under that name is made just after.
        reg.table.setCell(2, 1, QStringLiteral("ジュウシマツ"));
        QVERIFY(QFile::copy(root.at(QStringLiteral("鳥類/フィンチ/十姉妹.csv")),
                            root.at(QStringLiteral("鳥類/フィンチ/ジュウシマツ.csv"))));
        PetComSettings pet;
        SubComSettings sub;
        // The rename fails at its first step, the master, and the existing file keeps 十姉妹's bytes.
        QCOMPARE(reg.rename(2, QStringLiteral("文鳥"), pet, sub),
                 root.at(QStringLiteral("鳥類/フィンチ/文鳥.csvの変更に失敗しました。")));
        QCOMPARE(readBytes(root.at(QStringLiteral("鳥類/フィンチ/ジュウシマツ.csv"))), master);
    }
};

// Runs without a GUI application, unlike the lineage tests' QTEST_MAIN.
QTEST_GUILESS_MAIN(TestClassRegistration)
#include "test_class_registration.moc"
