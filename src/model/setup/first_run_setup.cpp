/*
 * Carries out the first-run setup: preset class lists feed a Choice that the dialog edits, and
 * apply turns that choice into the user's big, mid and small classes, then installs the sample
 * class. Mid classes go into the big class's kind file through registerMidClass, and small classes
 * go into a class index through registerSmallClass; copySampleFiles then brings in the delivered
 * sample files. Before apply changes any class data it writes a marker that lists the top folders
 * it will make and keeps a copy of PetCom.ini. Only a complete run removes the marker, and
 * undoInterruptedSetup reads a marker left behind to roll the data root back.
 */
#include "model/setup/first_run_setup.h"

#include "model/core/dates.h"
#include "model/core/file_utils.h"
#include "model/core/line_codec.h"
#include "model/core/safe_write.h"
#include "model/core/settings_files.h"
#include "model/core/text_file.h"
#include "model/master/class_registration.h"
#include "model/master/class_tree.h"
#include "model/master/open_class.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace first_run_setup {
namespace {

// Builds the list from UTF-16 literals in their given order, so each preset table can be written
// as a plain literal list.
QStringList list(std::initializer_list<const char16_t*> items)
{
    QStringList l;
    for (const char16_t* s : items)
        l.append(QString::fromUtf16(s));
    return l;
}

// A cell past the end of a short row reads as empty, so rows from a file need no length checks;
// for example, cellAt({"1", "X"}, 2) gives an empty string.
QString cellAt(const QStringList& cells, int i)
{
    return i < cells.size() ? cells[i] : QString();
}

QString folderError(const QString& path)
{
    return path + QStringLiteral(": ") + QStringLiteral("ホルダが作成できません。");
}

// Resolves the path first and makes every missing parent folder as well; a folder that already
// exists counts as success.
bool makeFolder(const QString& path)
{
    return QDir().mkpath(file_utils::resolvePath(path));
}

// Copies from systemDir when the file is there.
QString copyIfPresent(const QString& systemDir, const QString& name, const QString& target)
{
    const QString from = file_utils::resolvePath(DataRoot::join(systemDir, name));
    // A missing source is not an error, so the result is empty both here and after a successful
    // copy, and callers go on whenever it is empty.
    if (!QFileInfo(from).isFile())
        return {};
    const auto r = safe_write::copyFile(from, file_utils::resolvePath(target));
    return r ? QString() : from + QStringLiteral(": ") + r.error;
}

// The header row of a class index has six cells in row order (number, name, code, date, mark, file
// number), and registerSmallClass always writes it as row 0.
const QString kSmallHeader[] = {QStringLiteral(" No"),   QStringLiteral("        品種名"),
                                QStringLiteral(" 品種ｺｰﾄﾞ"), QStringLiteral(" 年月日"),
                                QStringLiteral(" 登録"), QStringLiteral(" fNo")};

} // namespace

ClassNames sampleClass()
{
    return {QStringLiteral("鳥類"), QStringLiteral("サンプル"), QStringLiteral("十姉妹サンプル")};
}

QStringList presetMidClasses(int bigIndex)
{
    // Big classes without presets of their own offer only the unregistered-mid placeholder, and an
    // index outside 0..8 offers nothing.
    switch (bigIndex) {
    case 0:
        return list({u"錦鯉", u"メダカ", u"熱帯魚", u"金魚", u"海水魚", u"川魚", u"その他"});
    case 1:
        return list({u"洋犬", u"日本犬"});
    case 3:
        return list({u"クワガタ", u"かぶと虫", u"その他"});
    case 6:
        return list({u"インコ・オウム", u"フィンチ", u"きじ・にわとり", u"その他"});
    case 2:
    case 4:
    case 5:
    case 7:
    case 8:
        return {unregisteredMidName()};
    default:
        return {};
    }
}

QStringList presetSmallClasses(int bigIndex, int midPosition)
{
    // The key packs both numbers: big class 1 with its second mid class gives 1*100+2 = 102, the
    // list under 日本犬. A position past the presets, such as 7 (その他) under big class 0, falls to
    // default and yields an empty list.
    const int key = bigIndex * 100 + midPosition;
    switch (key) {
    case 1:
        return list({u"紅白", u"大正三色", u"昭和三色"});
    case 2:
        return list({u"朱赤メダカ", u"朱赤丹頂メダカ", u"黄金メダカ", u"出目メダカ", u"ヒレ長メダカ", u"オロチ"});
    case 3:
        return list({u"エビ", u"エンゼルフィッシュ", u"グッピー", u"ディスカス", u"シクリッド", u"古代魚", u"アロワナ",
                     u"カラシン", u"ブレコ", u"コリドラス", u"フラワーホーン", u"ナマズ", u"エンドリケリー", u"ガー・エイ"});
    case 4:
        return list({u"らんちゅう", u"オランダ系", u"土佐錦", u"その他"});
    case 5:
        return list({u"海水魚全般"});
    case 6:
        return list({u"川魚全般", u"水生昆虫"});
    case 101:
        return list({u"チワワ", u"ダックスフンド", u"プードル", u"グレーハウンド", u"コーギー", u"パピヨン",
                     u"シュナウザー", u"テリア", u"シーズー", u"ブルドック", u"キャバリア", u"ポメラニアン",
                     u"スパニエル", u"レドリバー", u"パグ", u"ビーグル", u"マルチーズ", u"コリー"});
    case 102:
        return list({u"秋田犬", u"紀州犬", u"甲斐犬", u"柴犬"});
    case 201:
        return list({u"スコティッシュホールド", u"ペルシャ", u"ロシアンブルー", u"アメリカンショートヘア", u"ヒマラヤン",
                     u"ベンガル", u"アビシニアン", u"メイクイーン", u"マンチカン"});
    case 301:
        return list({u"オオクワガタ", u"ヒラタクワガタ", u"ノコギリクワガタ", u"ホソアカクワガタ"});
    case 302:
        return list({u"ヘラクレス", u"コーカサスオオカブト", u"グランドシロカブト", u"フローレスヒメカブト",
                     u"サンボンヅノカブト", u"ケンタウルス", u"その他のかぶと虫"});
    case 303:
        return list({u"カナブン", u"ハナムグリ", u"スズムシ"});
    case 401:
        return list({u"トカゲ", u"ヌマガメ", u"リクガメ", u"ヘビ", u"カメレオン", u"ヤモリ", u"カエル", u"ヤドカリ",
                     u"クモ", u"サソリ", u"その他"});
    case 501:
        return list({u"うさぎ", u"ちんちら", u"ハムスター", u"リス", u"モルモット", u"小型サル", u"その他"});
    case 601:
        return list({u"セキセイインコ", u"ウロコインコ", u"オカメインコ", u"ボタンインコ", u"マメルリハ",
                     u"コザクラインコ", u"桔梗インコ", u"アキクサインコ", u"サザナミインコ", u"ツキノワインコ",
                     u"ビセイインコ", u"小桜インコ", u"七草インコ", u"ワカケホンセイインコ", u"コガネメキシコインコ",
                     u"ゴシキセイガイインコ", u"ヨウム"});
    case 602:
        return list({u"文鳥", u"十姉妹", u"キンカ鳥", u"カナリヤ", u"コキン鳥", u"キンセイ鳥", u"コモン鳥", u"桜雀",
                     u"南洋青紅鳥", u"日の丸鳥"});
    case 603:
        return list({u"チャボ", u"シャモ", u"烏骨鶏", u"比内鶏", u"薩摩鶏", u"コーチン", u"キンケイ", u"ギンケイ",
                     u"高麗雉", u"うずら"});
    default:
        return {};
    }
}

void Choice::chooseBig(int index)
{
    // Clamps a stale or out-of-range index to the known big classes.
    bigIndex = qBound(0, index, int(bigClasses().size()) - 1);
    midClasses = presetMidClasses(bigIndex);
    midSelected = midClasses.isEmpty() ? -1 : 0;
    smallClasses.clear();
    smallSelected = -1;
    // chooseMid(0) loads the first mid class's small classes but clears the small selection, so
    // the next line then selects the first small class. After chooseBig, both selections are
    // therefore set whenever their lists are non-empty.
    if (midSelected >= 0)
        chooseMid(0);
    smallSelected = smallClasses.isEmpty() ? -1 : 0;
}

void Choice::chooseMid(int index)
{
    // An index out of range clears the mid selection, and through it the small list below.
    midSelected = index >= 0 && index < midClasses.size() ? index : -1;
    // Presets go by position: a mid class typed by the user lies beyond them.
    smallClasses = midSelected >= 0 && midSelected < presetMidClasses(bigIndex).size()
                       ? presetSmallClasses(bigIndex, midSelected + 1)
                       : QStringList();
    smallSelected = -1;
}

void Choice::addMid(const QString& name)
{
    // A name that cannot serve as a folder name is dropped without a message, because each
    // registered mid class gets a folder of that name.
    if (name.isEmpty() || !class_registration::isFolderName(name))
        return;
    midClasses.append(name);
    // The new name lies past the presets, so chooseMid leaves its small list empty.
    chooseMid(int(midClasses.size()) - 1);
}

void Choice::addSmall(const QString& name)
{
    if (name.isEmpty() || !class_registration::isFolderName(name))
        return;
    smallClasses.append(name);
    // The typed small class is selected at once, so smallName() returns it.
    smallSelected = int(smallClasses.size()) - 1;
}

bool holdsClasses(const DataRoot& root)
{
    // One big class folder is enough to return true; a data root with none of them returns false.
    for (const BigClass& big : bigClasses())
        if (QFileInfo(file_utils::resolvePath(root.bigFolder(big.name))).isDir())
            return true;
    return false;
}

Choice open(const DataRoot& root)
{
    Choice c;
    // Only the PetKind folder decides this flag, and apply does nothing at all when it is set.
    c.alreadySetUp = file_utils::exists(root.petKindFolder());
    c.chooseBig(0);
    return c;
}

QString registerMidClass(const DataRoot& root, int bigIndex, const QString& midName, bool leaveFirstCode)
{
    // bigIndex is used as an index into bigClasses() without a check, so it must lie within that
    // list.
    const BigClass& big = bigClasses()[size_t(bigIndex)];
    const QString kindPath = file_utils::resolvePath(root.kindFile(big.kindFile));
    // The kind file's folder is made first so that the file can be written at the end.
    if (!makeFolder(QFileInfo(kindPath).absolutePath()))
        return folderError(QFileInfo(kindPath).absolutePath());

    QList<QStringList> rows; // rows 1.. of the table
    // A missing kind file simply starts as an empty table.
    if (QFileInfo::exists(kindPath)) {
        const auto read = readKindFileLines(kindPath);
        if (!read.ok) // its classes are unknown: it is never written over
            return kindPath + QStringLiteral(": ") + read.error;
        for (const QString& line : read.lines)
            rows.append(line_codec::splitCells(line));
    }

    // A name already in column 1 keeps its row and code, so registering the same name twice adds
    // no row.
    bool listed = false;
    for (const QStringList& r : std::as_const(rows))
        listed = listed || cellAt(r, 1) == midName;
    if (!listed) {
        // The new name goes into the first row without a code, so an uncoded placeholder row is
        // reused rather than followed.
        int at = 0;
        while (at < rows.size() && !cellAt(rows[at], 2).isEmpty())
            ++at;
        QStringList used;
        for (const QStringList& r : std::as_const(rows))
            used.append(cellAt(r, 2));
        QString code;
        // Takes the first unused code, the big class's letter plus one of A..Z: with the A and B
        // codes taken, the new code ends in C. If all 26 are taken, code stays empty and the
        // function fails below.
        for (char16_t letter = u'A'; letter <= u'Z' && code.isEmpty(); ++letter) {
            const QString candidate = QString(big.codeLetter) + QChar(letter);
            if (!used.contains(candidate))
                code = candidate;
        }
        // Birds: the user's own class in row 1 takes "B" and leaves "A" to the sample.
        if (at == 0 && leaveFirstCode && !code.isEmpty())
            code = QString(big.codeLetter) + u'B';
        if (code.isEmpty())
            return midName + QStringLiteral(": ") + QStringLiteral("コードが空白です。");
        // The new row replaces the free row whole, dropping any name it held; the number and mark
        // are filled in while writing.
        const QStringList row{QString(), midName, code, QString()};
        if (at < rows.size())
            rows[at] = row;
        else
            rows.append(row);
    }

    // The big folder is made before the mid folders, and any folder failure returns before the
    // kind file is written, so the file on disk stays as it was.
    if (!makeFolder(root.bigFolder(big.name)))
        return folderError(root.bigFolder(big.name));
    QStringList lines;
    int number = 0;
    for (QStringList& r : rows) {
        // Rows without a code are left out of the file, so a placeholder row disappears once a
        // coded row is written.
        if (cellAt(r, 2).isEmpty())
            continue;
        while (r.size() < 4)
            r.append(QString());
        // Every written row has exactly four cells: number, name, code and mark.
        r = r.mid(0, 4);
        if (!r[1].isEmpty()) {
            if (!makeFolder(root.midFolder(big.name, r[1])))
                return QStringLiteral("登録に失敗しました。マシンを再起動してからもう一度トライして下さい。");
            // The mark is set only after that mid class's folder exists.
            r[3] = QStringLiteral("済");
        }
        // Numbers restart at 1 over the kept rows only, so skipped rows leave no gaps.
        r[0] = QString::number(++number);
        lines.append(line_codec::joinCells(r));
    }
    const auto written = text_file::writeLines(kindPath, lines);
    if (!written)
        return QStringLiteral("中分類データ保存に失敗しました。マシンを再起動してからもう一度トライして下さい。");
    return {};
}

QString registerSmallClass(const DataRoot& root, const ClassNames& names, const QString& midCode, int dateMode,
                           int eraBaseYear, const QDate& today)
{
    // Each mid class has its own class index, named by the big and mid class.
    const QString indexPath = file_utils::resolvePath(root.classIndex(names.big, names.mid));
    QList<QStringList> rows;
    if (QFileInfo::exists(indexPath)) {
        const auto read = readClassIndexLines(indexPath);
        if (!read.ok)
            return indexPath + QStringLiteral(": ") + read.error;
        for (const QString& line : read.lines)
            rows.append(line_codec::splitCells(line));
    }
    // A missing or empty index gets an empty header slot and one first class, coded midCode
    // followed by 1 with file number 1. With dateMode 1 the date is today's text prefixed with R;
    // any other mode writes the plain form.
    if (rows.isEmpty()) {
        const QString date = dateMode == 1 ? QStringLiteral("R") + dates::todayText(true, false, 0, eraBaseYear, today)
                                           : dates::todayText(false, false, 0, eraBaseYear, today);
        rows.append(QStringList());
        rows.append({QString(), names.small.isEmpty() ? untitledSmallName() : names.small, midCode + u'1', date,
                     QString(), QStringLiteral("1")});
    }
    // The header is always rewritten, whatever row 0 held before.
    rows[0] = QStringList(std::begin(kSmallHeader), std::end(kSmallHeader));

    // Rows after the last named one are dropped; if no row is named, only the header is written.
    int lastNamed = 0;
    for (int i = 1; i < rows.size(); ++i)
        if (!cellAt(rows[i], 1).isEmpty())
            lastNamed = i;
    QStringList lines;
    for (int i = 0; i <= lastNamed; ++i) {
        QStringList& r = rows[i];
        while (r.size() < 6)
            r.append(QString());
        if (i > 0) {
            // The number is right-aligned in three characters, so row 7 becomes two spaces then 7.
            r[0] = QStringLiteral("%1").arg(i, 3);
            if (!r[1].isEmpty()) {
                r[4] = QStringLiteral("済");
                const QString master = file_utils::resolvePath(root.masterFile({names.big, names.mid, r[1]}));
                // An empty master file is made only for a named and coded row whose master is
                // missing, so an existing master is never written over here.
                if (!r[2].isEmpty() && !QFileInfo::exists(master)) {
                    const auto made = safe_write::writeFile(master, {});
                    if (!made)
                        return master + QStringLiteral(": ") + made.error;
                }
            }
        }
        lines.append(line_codec::joinCells(r));
    }
    const auto written = text_file::writeLines(indexPath, lines);
    // Returns empty on success, otherwise the index path and the system's reason.
    return written ? QString() : indexPath + QStringLiteral(": ") + written.error;
}

QStringList deliveredSampleFiles()
{
    const ClassNames s = sampleClass();
    // These names mirror the sources that copySampleFiles reads, with subcom.ini copied by apply
    // and the two wildcards covering its scan of the folder.
    return {data_files::master(s.small),  data_files::columnFile(),     data_files::pairColumnFile(),
            QStringLiteral("subcom.ini"), data_files::minCom(),         data_files::pairIndex(),
            data_files::classIndex(s.mid), QStringLiteral("cageCom.ini"), data_files::pairIndexColumns(),
            data_files::pairEditLinks(),  QStringLiteral("*.txt"),      QStringLiteral("*.jpg")};
}

QString copySampleFiles(const QString& systemDir, const DataRoot& root)
{
    const ClassNames s = sampleClass();
    const QString mid = root.midFolder(s.big, s.mid);
    const QString small = root.smallFolder(s);
    if (!makeFolder(small))
        return folderError(small);
    // Each delivered name is paired with its place in the sample class, and absent sources are
    // skipped. When the program folder holds the sample's master or class index, the copy
    // overwrites what registerSmallClass made earlier in apply.
    const std::pair<QString, QString> files[] = {
        {data_files::master(s.small), root.masterFile(s)},
        {data_files::columnFile(), root.smallColumnFile(s)},
        {data_files::pairColumnFile(), root.pairColumnFile(s.big, s.mid)},
        {data_files::minCom(), root.minCom(s)},
        {data_files::pairIndex(), root.pairIndex(s)},
        {data_files::classIndex(s.mid), root.classIndex(s.big, s.mid)},
        {QStringLiteral("cageCom.ini"), root.inSmall(s, QStringLiteral("cageCom.ini"))},
        {data_files::pairIndexColumns(), root.pairIndexColumns(s)},
        {data_files::pairEditLinks(), root.pairEditLinks(s)},
    };
    for (const auto& [name, target] : files) {
        const QString error = copyIfPresent(systemDir, name, target);
        if (!error.isEmpty())
            return error;
    }
    // The pages and the pictures. The program's own text files (Readme, the installation marker) lie
    // beside them and stay where they are.
    const QStringList own{QStringLiteral("readme.txt"), QStringLiteral("instdmy.txt")};
    // Files only, in name order; the first copy that fails stops the loop, and the files copied
    // before it stay.
    const QFileInfoList entries = QDir(systemDir).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& f : entries) {
        const QString lower = f.fileName().toLower();
        QString target;
        // The match uses the lower-cased name and contains(), not a suffix test. Text files go to
        // the small class folder, except readme.txt and instdmy.txt, and pictures go to the mid
        // class folder, so Photo.JPG lands beside the mid class.
        if (lower.contains(QStringLiteral(".txt")) && !own.contains(lower))
            target = DataRoot::join(small, f.fileName());
        else if (lower.contains(QStringLiteral(".jpg")))
            target = DataRoot::join(mid, f.fileName());
        if (target.isEmpty())
            continue;
        const auto r = safe_write::copyFile(f.absoluteFilePath(), file_utils::resolvePath(target));
        if (!r)
            return f.absoluteFilePath() + QStringLiteral(": ") + r.error;
    }
    return {};
}

QString setupMarkerPath(const DataRoot& root)
{
    // The marker lies directly in the data root, outside every folder the setup makes.
    return root.file(QStringLiteral(".korvena-setup"));
}

namespace {

QString petComCopyPath(const DataRoot& root)
{
    return root.file(QStringLiteral(".korvena-setup-PetCom.ini"));
}

// The marker: the folders of the data root the setup is about to make (one per line), and whether
// PetCom.ini was there (its copy is kept beside the marker).
QString beginSetup(const DataRoot& root, const QStringList& folders)
{
    // Only folders missing now are listed, so an undo never removes a folder that existed before
    // the setup. A name passed twice, such as when the user's big class is the sample's, is listed
    // twice, which is harmless because the undo skips folders that are already gone.
    QStringList lines;
    for (const QString& f : folders)
        if (!file_utils::exists(root.file(f)))
            lines.append(f);
    const QString petCom = root.petCom();
    // The copy of PetCom.ini is made before the marker, and the ":PetCom.ini" line records that
    // the file was there.
    if (file_utils::exists(petCom)) {
        if (const safe_write::Result r = safe_write::copyFile(petCom, petComCopyPath(root)); !r)
            return petComCopyPath(root) + QStringLiteral(": ") + r.error;
        lines.append(QStringLiteral(":PetCom.ini"));
    }
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += l.toUtf8() + '\n';
    // The data root may not exist yet on a first run; if the marker cannot be written, the setup
    // stops before any class data is touched.
    QDir().mkpath(root.path());
    if (const safe_write::Result r = safe_write::writeFile(setupMarkerPath(root), bytes); !r)
        return setupMarkerPath(root) + QStringLiteral(": ") + r.error;
    return {};
}

void endSetup(const DataRoot& root)
{
    QFile::remove(petComCopyPath(root));
    // Removing the marker is what marks the setup as finished, or as fully undone.
    QFile::remove(setupMarkerPath(root));
}

} // namespace

QString undoInterruptedSetup(const DataRoot& root)
{
    QFile marker(setupMarkerPath(root));
    // No marker means no setup was cut off, so there is nothing to show.
    if (!marker.exists())
        return {};
    QString failure;
    // An unreadable marker yields no lines and a recorded failure, so nothing is removed and the
    // marker stays for the next start.
    if (!marker.open(QIODevice::ReadOnly))
        failure = marker.fileName();
    const QList<QByteArray> lines = failure.isEmpty() ? marker.readAll().split('\n') : QList<QByteArray>();
    marker.close();
    bool hadPetCom = false;
    for (const QByteArray& line : lines) {
        const QString name = QString::fromUtf8(line);
        if (name.isEmpty())
            continue;
        if (name == u":PetCom.ini") {
            hadPetCom = true;
            continue;
        }
        // Only a top folder of the data root that the setup itself made.
        if (name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u"..")
            continue;
        QDir folder(file_utils::resolvePath(root.file(name)));
        // A failed removal does not stop the loop; only the first failing path is kept for the
        // message.
        if (folder.exists() && !folder.removeRecursively() && failure.isEmpty())
            failure = folder.path();
    }
    // PetCom.ini is touched only once every listed folder has been removed.
    if (failure.isEmpty()) {
        const QString petCom = root.petCom();
        // A PetCom.ini that existed before is restored from its copy; otherwise the one the setup
        // created is deleted.
        if (hadPetCom) {
            if (!safe_write::copyFile(petComCopyPath(root), petCom))
                failure = petCom;
        } else if (file_utils::exists(petCom) && !QFile::remove(petCom)) {
            failure = petCom;
        }
    }
    // The message and the failing path are joined by a carriage return; endSetup is skipped, so
    // the next start tries the undo again.
    if (!failure.isEmpty())
        return QStringLiteral("中断された初期設定を取り消せません。\r") + failure;
    endSetup(root);
    return QStringLiteral("前回の初期設定は途中で中断されました。初期設定をもう一度行います。");
}

Result apply(const Choice& choice, OpenClass& cls, const QString& systemDir, const QDate& today)
{
    Result result;
    // An already set-up root returns an ok Result with no messages and changes nothing.
    if (choice.alreadySetUp)
        return result;
    const DataRoot& root = cls.root;
    PetComSettings& pet = cls.pet;
    SubComSettings& sub = cls.sub;
    // The clamp only guards this lookup; the unclamped index is stored in pet and passed on below.
    const BigClass& big = bigClasses()[size_t(qBound(0, choice.bigIndex, 8))];
    // Everything below is taken back whole when it is cut off.
    result.error = beginSetup(root, {QFileInfo(root.petKindFolder()).fileName(), big.name, sampleClass().big});
    // If the marker cannot be written, nothing of the class data has changed yet.
    if (!result.ok())
        return result;

    // The user's classes.
    pet.bigClassName = big.name;
    pet.bigClassIndex = choice.bigIndex;
    // With no mid class chosen, the unregistered placeholder name is registered instead.
    pet.midClassName = choice.midName().isEmpty() ? unregisteredMidName() : choice.midName();
    sub = SubComSettings();
    sub.smallClassName = choice.smallName();
    // When the user's big class is the sample's, the user's mid class in row 1 takes code B, so
    // the sample registered below can take A.
    result.error = registerMidClass(root, choice.bigIndex, pet.midClassName, choice.bigIndex == kSampleBigIndex);
    if (!result.ok())
        return result;
    KindData kind = ReadKindData(root.path(), pet, false);
    // Finds the mid code registered above by looking up its name; value() gives an empty code when
    // the name is not found.
    const QString midCode = kind.midClassList.value(kind.midNames.indexOf(pet.midClassName));
    pet.midClassIndex = 0;
    pet.classIndexPath = root.classIndex(pet.bigClassName, pet.midClassName);
    result.error = registerSmallClass(root, {pet.bigClassName, pet.midClassName, sub.smallClassName}, midCode, 0,
                                      pet.eraBaseYear, today);
    if (!result.ok())
        return result;

    // The sample.
    const ClassNames s = sampleClass();
    // From here pet names the sample, and that is what writePetCom stores.
    pet.bigClassName = s.big;
    pet.bigClassIndex = kSampleBigIndex;
    pet.midClassName = s.mid;
    pet.smallClassName = s.small;
    // No reserved code here: the sample takes the first free one, which is A when the user's class
    // took B.
    result.error = registerMidClass(root, kSampleBigIndex, s.mid, false);
    if (!result.ok())
        return result;
    result.error = copyIfPresent(systemDir, QStringLiteral("subcom.ini"), root.subCom(s.big, s.mid));
    if (!result.ok())
        return result;
    sub = SubComSettings();
    for (const QString& m : readSubCom(root.path(), pet, sub)) {
        // The sample's settings file could not be made: the setup stops and is taken back next time.
        if (m.startsWith(QStringLiteral("重大エラー"))) {
            result.error = m;
            return result;
        }
        result.messages.append(m);
    }
    sub.columnFilePath = root.smallColumnFile(s);
    sub.pairColumnFilePath = root.pairColumnFile(s.big, s.mid);
    sub.smallClassName = s.small;
    sub.smallClassIndex = 0;
    sub.pairUseImages = 1;
    // The small folder must exist before the settings file and the copies are written into it.
    if (!makeFolder(root.smallFolder(s))) {
        result.error = folderError(root.smallFolder(s));
        return result;
    }
    kind = ReadKindData(root.path(), pet, false);
    // If the sample's mid class is not found, index 0 is used.
    pet.midClassIndex = qMax(0, int(kind.midNames.indexOf(s.mid)));
    const QString sampleCode = kind.midClassList.value(pet.midClassIndex);
    pet.classIndexPath = root.classIndex(s.big, s.mid);
    pet.masterPath = root.masterFile(s);
    pet.rowColors[0] = 16768956; // sold
    pet.rowColors[1] = 13092807; // dead
    setFlag(pet.optionFlags, 7, u'1');
    // A settings file that cannot be written stops the setup: it is then taken back at the next start.
    if (const QStringList failed = writePetCom(root.path(), pet); !failed.isEmpty()) {
        result.error = failed.join(u'\r');
        return result;
    }
    // The sample's class index is made only after PetCom.ini has been written.
    result.error = registerSmallClass(root, s, sampleCode, 0, pet.eraBaseYear, today);
    if (!result.ok())
        return result;
    result.error = copySampleFiles(systemDir, root);
    if (!result.ok())
        return result;
    result.messages.append(QStringLiteral("サンプル画像は ") + root.midFolder(s.big, s.mid) + u'/' +
                           QStringLiteral(" へコピーしました"));
    // The sample's subCom.ini is written last, after the files it refers to have been copied.
    if (const QStringList failed = writeSubCom(root.path(), pet, sub); !failed.isEmpty()) {
        result.error = failed.join(u'\r');
        return result;
    }
    cls.masterFnum = QStringLiteral("1");
    // Reached only when every step succeeded; each early return above leaves the marker, so the
    // next start takes the whole setup back.
    endSetup(root);
    return result;
}

} // namespace first_run_setup
