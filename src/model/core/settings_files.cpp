/*
 * Reads and writes three levels of settings as text-line files: one command file at the data root,
 * one file per mid class and one per small class. Each file's line order is written once as a
 * visit template, which is walked by a Loader over a settings_io::Reader or by a Saver into a
 * settings_io::Writer. When loading, version checks inside the visits skip fields that older files
 * lack; when saving, every field is written. After a parse succeeds, applyReadRules fills in
 * defaults and moves old values to their current form. The small-class step needs the pet and sub
 * records, so those must be read first; the read functions create missing files, while the load
 * functions only report what they found.
 */
#include "model/core/settings_files.h"

#include "model/core/data_root.h"

#include "model/core/file_utils.h"
#include "model/core/settings_io.h"
#include "model/core/text_file.h"

#include <QDir>
#include <QFileInfo>

// Reading and writing share one description of each file (visitPetCom and friends), walked by a
// loader or a saver, so the two can never disagree about the order of the lines. A read goes into a
// fresh record that replaces the caller's only when the whole file was read, so a failed read leaves
// the settings in memory untouched.

namespace {

// Tells which of left and top comes first in a rectangle's four lines; width and height follow in
// both orders.
enum class RectOrder { LeftFirst, TopFirst };

// Reads values in visit order. Because loading is true, the visits skip fields by version. Callers
// check ok() once after the whole visit rather than after each value.
class Loader
{
public:
    static constexpr bool loading = true;

    explicit Loader(const QStringList& lines) : m_in(lines) {}

    // Takes references so that the same visit call that reads a Saver's value fills the record
    // here.
    void num(int& v) { v = m_in.readInt(); }
    void real(double& v) { v = m_in.readReal(); }
    void text(QString& v) { v = m_in.readText(); }
    void switches(QString& v) { v = m_in.readSwitches(); }
    bool ok() const { return m_in.ok(); }

private:
    settings_io::Reader m_in;
};

// Its methods take values or const references, so a visit over a const record compiles with it;
// linesOf relies on this.
class Saver
{
public:
    static constexpr bool loading = false;

    void num(int v) { m_out.writeInt(v); }
    void real(double v) { m_out.writeReal(v); }
    void text(const QString& v) { m_out.writeText(v); }
    // Switch strings are written as plain text; only reading tells them apart, through
    // readSwitches.
    void switches(const QString& v) { m_out.writeText(v); }
    const QStringList& lines() const { return m_out.lines(); }

private:
    settings_io::Writer m_out;
};

// The same template serves both walkers. For example, TopFirst gives the lines top, left, width,
// height, and LeftFirst swaps the first two.
template <class V, class R> void rect(V& v, R& r, RectOrder order)
{
    if (order == RectOrder::TopFirst) {
        v.num(r.top);
        v.num(r.left);
    } else {
        v.num(r.left);
        v.num(r.top);
    }
    v.num(r.width);
    v.num(r.height);
}

template <class V, class A> void rects(V& v, A& list, RectOrder order)
{
    for (auto& r : list)
        rect(v, r, order);
}

// Visits only the first count entries. When loading, the later entries keep the values the fresh
// record was built with, which is how a short cage list is read.
template <class V, class A> void nums(V& v, A& list, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        v.num(list[i]);
}

template <class V, class A> void nums(V& v, A& list)
{
    nums(v, list, list.size());
}

template <class V, class A> void texts(V& v, A& list)
{
    for (auto& s : list)
        v.text(s);
}

// dataVersion is the first line, so the version checks later in the same visit already see the
// value just loaded.
template <class V, class P> void visitPetCom(V& v, P& p)
{
    v.num(p.dataVersion);
    v.num(p.bigClassIndex);
    v.num(p.midClassIndex);
    v.num(p.reserved4);
    v.text(p.bigClassName);
    v.text(p.midClassName);
    v.text(p.smallClassName);
    v.text(p.fontName);
    v.text(p.printFontName);
    v.num(p.fontSize);
    v.num(p.fontStyle);
    v.num(p.textColor);
    v.num(p.rowHeight);
    v.switches(p.optionFlags);
    v.switches(p.stateFlags);
    v.text(p.masterPath);
    v.text(p.pairPagePath);
    v.text(p.classIndexPath);
    v.num(p.reserved19);
    v.text(p.eraName);
    v.num(p.eraBaseYear);
    v.num(p.legacyDateMode);
    v.text(p.lengthUnit);
    v.text(p.weightUnit);
    v.text(p.backupFolder);
    v.text(p.birthplaceName);
    v.num(p.liveBearing);
    v.num(p.imageWindowWidth);
    v.num(p.imageWindowHeight);
    v.num(p.gridLineColor);
    v.num(p.snapToGrid);
    v.num(p.formGridX);
    v.num(p.formGridY);
    v.num(p.pairGridX);
    v.num(p.pairGridY);
    v.num(p.reserved36);
    v.num(p.reserved37);
    v.num(p.undoLimit);
    v.num(p.reserved39);
    v.text(p.reservedText40);
    // Each print setup in the array takes ten lines, in the order below.
    for (auto& s : p.printSetups) {
        v.text(s.printerName);
        v.num(s.printerIndex);
        v.text(s.paperName);
        v.num(s.orientation);
        v.num(s.paperSizeCode);
        v.num(s.paperWidthMm);
        v.num(s.paperHeightMm);
        v.num(s.leftMarginMm);
        v.num(s.topMarginMm);
        v.num(s.reserved);
    }
    // Version 1.00 had no row colours.
    if (!V::loading || p.dataVersion > 100)
        nums(v, p.rowColors);
    // The row colours above are skipped only when loading a file of version 100 or lower; they
    // keep the record's defaults then.
    rect(v, p.searchWindow, RectOrder::LeftFirst);
    v.num(p.tableGridX);
    v.num(p.tableGridY);
    texts(v, p.restoreCaptions);
    v.text(p.candidateMinAgeMonths);
    v.switches(p.popupHiddenFlags);
    v.text(p.candidateMinKinDegree);
    v.real(p.lastBackupTime);
    v.text(p.dailyBackupTime);
    v.text(p.reservedText244);
    v.text(p.reservedText245);
    // Kept in the file for older versions; the era start is fixed, so it is never read back.
    if (!V::loading)
        v.num(p.eraStartDate);
}

// The sub file carries no version of its own, so the caller passes the command file's dataVersion.
// For example, at 105 or lower the select window is not read.
template <class V, class S> void visitSubCom(V& v, S& s, int dataVersion)
{
    v.switches(s.subFlags);
    v.text(s.columnFilePath);
    v.text(s.pairColumnFilePath);
    v.text(s.smallClassName);
    v.num(s.smallClassIndex);
    v.num(s.dueSearchDays);
    v.num(s.reserved7);
    v.num(s.dueColumnIndex);
    rect(v, s.pairIndexWindow, RectOrder::TopFirst);
    rect(v, s.pairWindow, RectOrder::TopFirst);
    rect(v, s.formWindow, RectOrder::TopFirst);
    rects(v, s.formCaptionBoxes, RectOrder::LeftFirst);
    rects(v, s.formInputBoxes, RectOrder::LeftFirst);
    rect(v, s.treeWindow, RectOrder::TopFirst);
    texts(v, s.figureSubItems);
    rect(v, s.formPictureBox, RectOrder::TopFirst);
    v.num(s.defaultIncubationDays);
    v.num(s.pairUseImages);
    if (!V::loading || dataVersion > 105)
        rect(v, s.selectWindow, RectOrder::LeftFirst);
    texts(v, s.managementItems);
    rect(v, s.managementWindow, RectOrder::LeftFirst);
    rects(v, s.managementLayoutA, RectOrder::LeftFirst);
    rects(v, s.managementLayoutB, RectOrder::LeftFirst);
    nums(v, s.managementValues);
    v.text(s.figureTitle);
    nums(v, s.managementValues2);
    // Files of an earlier layout generation hold only the first 10 cage values; we always write 21.
    const bool shortCage = V::loading && flagAt(s.subFlags, flag_pos::layoutGeneration).unicode() <= u'1';
    // subFlags is read first, so its layout flag is known here. flagAt gives '0' for a flags
    // string too short to hold the position, so such a file counts as the early layout and only 10
    // values are read.
    nums(v, s.cageValues, shortCage ? 10 : s.cageValues.size());
    rect(v, s.mainWindow, RectOrder::LeftFirst);
    rect(v, s.cageWindow, RectOrder::LeftFirst);
    v.text(s.eggStartLabel);
    v.text(s.dueDateLabel);
    v.text(s.reservedText643);
    rect(v, s.reserveWindow, RectOrder::LeftFirst);
}

// cageExtra is read only from files of version 262 or above; older files leave it at its defaults.
template <class V, class M> void visitMinCom(V& v, M& m, int dataVersion)
{
    v.switches(m.minFlags);
    v.text(m.formPrintTitle);
    v.num(m.formPrintLeft);
    v.num(m.formPrintTop);
    v.num(m.managementPrintLeft);
    v.num(m.managementPrintTop);
    v.num(m.lastPairPage);
    v.num(m.currentCage);
    v.num(m.cageCount);
    v.text(m.managementTitle);
    v.text(m.reservedText11);
    v.num(m.cageScrollX);
    v.num(m.cageScrollY);
    v.num(m.topRow);
    v.num(m.currentRow);
    v.num(m.dateMode);
    v.text(m.yearText);
    nums(v, m.cageColors);
    v.num(m.incubationDays);
    if (!V::loading || dataVersion >= 262)
        nums(v, m.cageExtra);
}

// An x below 2 counts as unset, and then both values are replaced. For example, (0, 5) becomes
// (16, 30), while (8, 0) stays as it is.
void fixGrid(int& x, int& y)
{
    if (x < 2) {
        x = 16;
        y = 30;
    }
}

// Nothing here raises dataVersion, so the version-keyed rules run again on each read of the same
// file.
void applyReadRules(PetComSettings& p)
{
    if (p.eraBaseYear == 1988) { // written in the Heisei era
        p.eraName = QStringLiteral("令和");
        p.eraBaseYear = 2018;
    }
    fixGrid(p.formGridX, p.formGridY);
    fixGrid(p.pairGridX, p.pairGridY);
    fixGrid(p.tableGridX, p.tableGridY);
    if (p.dataVersion < 114)
        p.undoLimit = 20;
    if (p.dataVersion < 253)
        p.backupFolder = QStringLiteral("non");
    if (p.dataVersion < 135) {
        // setFlag pads a short flags string with '0', so the positions exist even when the file
        // held fewer switches.
        setFlag(p.optionFlags, 11, u'1');
        setFlag(p.optionFlags, 12, u'1');
    }
    if (p.dataVersion < 137) {
        setFlag(p.optionFlags, 14, u'1');
        setFlag(p.optionFlags, 15, u'1');
    }
    if (p.candidateMinKinDegree.isEmpty())
        p.candidateMinKinDegree = QStringLiteral("4");
    if (p.popupHiddenFlags.isEmpty())
        p.popupHiddenFlags = QString(29, u'0');
    if (p.candidateMinAgeMonths.isEmpty())
        p.candidateMinAgeMonths = QStringLiteral("0");
    if (p.dailyBackupTime.isEmpty())
        p.dailyBackupTime = QStringLiteral("05:00");
    // Set on every read, which matches the visit never reading this field back.
    p.eraStartDate = 20190501;
}

void applyReadRules(SubComSettings& s)
{
    // The defaults come from a freshly built record, so they follow the struct's own initialisers.
    const SubComSettings defaults;
    if (s.dueSearchDays == 0)
        s.dueSearchDays = defaults.dueSearchDays;
    for (QString& item : s.managementItems) {
        if (item.isEmpty())
            item = QStringLiteral("#");
    }
    // The main window is replaced when its height is below 60, while the cage and reserve windows
    // are replaced only at height 0.
    if (s.mainWindow.height < 60) {
        s.mainWindow.width = 900;
        s.mainWindow.height = 800;
    }
    if (s.cageWindow.height == 0) {
        s.cageWindow.width = 900;
        s.cageWindow.height = 800;
    }
    if (s.reserveWindow.height == 0) {
        s.reserveWindow.width = 800;
        s.reserveWindow.height = 800;
    }
    if (s.eggStartLabel.isEmpty()) {
        s.eggStartLabel = defaults.eggStartLabel;
        s.dueDateLabel = defaults.dueDateLabel;
    }
}

// Needs pet for the version and sub for the default incubation days, so both must already be
// loaded.
void applyReadRules(MinComSettings& m, const PetComSettings& pet, const SubComSettings& sub)
{
    if (m.lastPairPage == 0)
        m.lastPairPage = 1;
    if (m.managementTitle == u"temp")
        m.managementTitle = MinComSettings().managementTitle;
    if (m.incubationDays == 0)
        m.incubationDays = sub.defaultIncubationDays;
    // Files older than 252 get -1 in every cage colour, whatever they held.
    if (pet.dataVersion < 252)
        m.cageColors.fill(-1);
    if (pet.dataVersion < 206)
        m.dateMode = pet.legacyDateMode;
}

// Saver accepts the const record, as noted at the Saver class.
QStringList linesOf(const PetComSettings& p)
{
    Saver out;
    visitPetCom(out, p);
    return out.lines();
}

// Always written in the current layout.
QStringList linesOf(const SubComSettings& s)
{
    // With a Saver the version checks never skip a field, so this version only fills the
    // parameter.
    Saver out;
    visitSubCom(out, s, kRunningVersion);
    return out.lines();
}

QStringList linesOf(const MinComSettings& m)
{
    Saver out;
    visitMinCom(out, m, kRunningVersion);
    return out.lines();
}

// Appended to the read and write errors; kContact is appended to the folder errors instead.
const QString kRepair = QStringLiteral("〔ファイル．．．初期設定に戻す〕を行って下さい。");
const QString kContact = QStringLiteral("何もせずにコルベナを終了し、購入先にご連絡下さい。");

QString petReadError()
{
    return QStringLiteral("重大エラー！　コマンドファイルが読み込みできません。\r") + kRepair;
}

QString petWriteError()
{
    return QStringLiteral("重大エラー！　コマンドファイルが書き込みできません。\r") + kRepair;
}

QString subReadError(const QString& path)
{
    return QStringLiteral("重大エラー！　中分類インデックスファイルがオープンできません。\r") + path + u'\r' + kRepair;
}

QString subWriteError(const QString& path)
{
    return QStringLiteral("重大エラー！　中分類インデックスファイルが書き込みできません。\r") + path + u'\r' + kRepair;
}

QString minReadError(const QString& path)
{
    return QStringLiteral("重大エラー！　小分類用ファイル（") + path + QStringLiteral("）が読み込みできません。\r") +
           kRepair;
}

QString minWriteError(const QString& path)
{
    return QStringLiteral("重大エラー！　小分類用ファイル（") + path + QStringLiteral("）が書き込みできません。\r") +
           kRepair;
}

// head is expected to end with the opening bracket that the appended text closes.
QString folderError(const QString& head, const QString& folder)
{
    return head + folder + QStringLiteral("）が作成できません。\r") + kContact;
}

// The folder as it exists (letter case ignored), created when missing. False when it cannot be made.
bool ensureFolder(QString& folder)
{
    // The folder is rewritten in place, so callers use the resolved spelling for later joins and
    // messages. QDir::mkdir creates one level only, so a missing parent makes it fail; this is why
    // readSubCom makes the big folder before the mid one.
    folder = file_utils::resolvePath(folder);
    return QFileInfo(folder).isDir() || QDir().mkdir(folder);
}

QString join(const QString& folder, const QString& name)
{
    return DataRoot::join(folder, name);
}

QString bigFolder(const QString& root, const PetComSettings& pet)
{
    return DataRoot(root).bigFolder(pet.bigClassName);
}

QString smallFolder(const QString& root, const PetComSettings& pet, const SubComSettings& sub)
{
    return DataRoot(root).smallFolder({pet.bigClassName, pet.midClassName, sub.smallClassName});
}

} // namespace

// All setups are value-initialised; only the pairing one gets orientation 2 and a 297 × 210 mm
// paper.
std::array<PrintSetup, PrintKindCount> defaultPrintSetups()
{
    std::array<PrintSetup, PrintKindCount> setups{};
    PrintSetup& pairing = setups[PrintPairing];
    pairing.orientation = 2;
    pairing.paperWidthMm = 297;
    pairing.paperHeightMm = 210;
    return setups;
}

// Positions are 1-based. For example, with flags "10", position 3 gives '0', and position 0 or
// below gives '0' too.
QChar flagAt(const QString& flags, int pos)
{
    return pos >= 1 && pos <= flags.size() ? flags.at(pos - 1) : QChar(u'0');
}

// Positions below 1 are ignored. For example, "1" with position 3 is padded to "100", and its
// third character is then set.
void setFlag(QString& flags, int pos, QChar value)
{
    if (pos < 1)
        return;
    if (flags.size() < pos)
        flags = flags.leftJustified(pos, u'0');
    flags[pos - 1] = value;
}

QString petComPath(const QString& root)
{
    return DataRoot(root).petCom();
}

QString subComPath(const QString& root, const PetComSettings& pet)
{
    return DataRoot(root).subCom(pet.bigClassName, pet.midClassName);
}

QString minComPath(const QString& root, const PetComSettings& pet, const SubComSettings& sub)
{
    return DataRoot(root).minCom({pet.bigClassName, pet.midClassName, sub.smallClassName});
}

QStringList readPetCom(const QString& root, PetComSettings& pet, const QString& fontName, int fontSize)
{
    // Resolves the letter case of an existing file, so a differently cased name on disk is found.
    const QString path = file_utils::resolvePath(petComPath(root));
    // A missing file is replaced by defaults that use the caller's font, and it is written at
    // once. pet is set even when that write fails.
    if (!QFileInfo::exists(path)) {
        PetComSettings defaults;
        defaults.fontName = fontName;
        defaults.printFontName = fontName;
        defaults.fontSize = fontSize;
        pet = defaults;
        if (!text_file::writeLines(path, linesOf(defaults)))
            return {petWriteError()};
        return {};
    }
    const text_file::ReadResult file = text_file::readLines(path);
    if (!file.ok)
        return {petReadError()};
    // Parsed into a separate record, so pet changes only when the visit and every number succeed.
    Loader in(file.lines);
    PetComSettings loaded;
    visitPetCom(in, loaded);
    if (!in.ok())
        return {petReadError()};
    applyReadRules(loaded);
    pet = std::move(loaded);
    return {};
}

QStringList writePetCom(const QString& root, const PetComSettings& pet)
{
    if (!text_file::writeLines(petComPath(root), linesOf(pet)))
        return {petWriteError()};
    return {};
}

// Differs from the plain defaults only by the first figure sub-item.
SubComSettings newMidClassSettings()
{
    SubComSettings s;
    s.figureSubItems[0] = QStringLiteral("個体コード");
    return s;
}

// The big and mid folders are created in order. A folder failure resets sub to defaults, whereas a
// read failure returns before sub is touched.
QStringList readSubCom(const QString& root, const PetComSettings& pet, SubComSettings& sub)
{
    QString big = bigFolder(root, pet);
    if (!ensureFolder(big)) {
        sub = SubComSettings();
        return {folderError(QStringLiteral("重大エラー！　大分類ホルダ（"), big)};
    }
    QString mid = join(big, pet.midClassName);
    if (!ensureFolder(mid)) {
        sub = SubComSettings();
        return {folderError(QStringLiteral("重大エラー！　中分類ホルダ（"), mid)};
    }
    // The mid folder was resolved first, so this join starts from the spelling that exists on
    // disk.
    const QString path = file_utils::resolvePath(join(mid, data_files::subCom()));
    const bool exists = QFileInfo::exists(path);
    SubComSettings loaded;
    if (exists) {
        const text_file::ReadResult file = text_file::readLines(path);
        if (!file.ok)
            return {subReadError(path)};
        Loader in(file.lines);
        visitSubCom(in, loaded, pet.dataVersion);
        if (!in.ok())
            return {subReadError(path)};
    }
    // A missing file (a new mid class), or a damaged one (no switch line), becomes a new file. Writing
    // over a damaged file rather than deleting it first keeps it should the write fail.
    QStringList messages;
    // The file is written with defaults before applyReadRules runs, so the read rules' changes are
    // not stored. A failed write still sets sub and only adds the message.
    if (!exists || loaded.subFlags.isEmpty()) {
        loaded = newMidClassSettings();
        if (!text_file::writeLines(path, linesOf(loaded)))
            messages.append(subWriteError(path));
    }
    applyReadRules(loaded);
    sub = std::move(loaded);
    return messages;
}

// Writes only over an existing file; a missing one returns no message. sub is not const because
// its layout flag is set to '2' before writing, so the next read takes the full cage list.
QStringList writeSubCom(const QString& root, const PetComSettings& pet, SubComSettings& sub)
{
    const QString path = file_utils::resolvePath(subComPath(root, pet));
    if (!QFileInfo::exists(path))
        return {};
    setFlag(sub.subFlags, flag_pos::layoutGeneration, u'2');
    if (!text_file::writeLines(path, linesOf(sub)))
        return {subWriteError(path)};
    return {};
}

QStringList readMinCom(const QString& root, const PetComSettings& pet, const SubComSettings& sub, MinComSettings& min)
{
    MinComSettings loaded;
    // With no small class name, no folder or file is made, and only the read rules shape the
    // defaults.
    if (sub.smallClassName.isEmpty()) { // no small class open: nothing to read, nothing to create
        applyReadRules(loaded, pet, sub);
        min = std::move(loaded);
        return {};
    }
    QString folder = smallFolder(root, pet, sub);
    // Unlike a read failure, a folder failure replaces min with plain defaults.
    if (!ensureFolder(folder)) {
        min = MinComSettings();
        return {folderError(QStringLiteral("重大エラー！　小分類用ホルダ（"), folder)};
    }
    const QString path = file_utils::resolvePath(join(folder, data_files::minCom()));
    const bool exists = QFileInfo::exists(path);
    if (exists) {
        const text_file::ReadResult file = text_file::readLines(path);
        if (!file.ok)
            return {minReadError(path)};
        Loader in(file.lines);
        visitMinCom(in, loaded, pet.dataVersion);
        if (!in.ok())
            return {minReadError(path)};
    }
    QStringList messages;
    // Same rule as subCom.ini: a missing or damaged file becomes a file of defaults.
    if (!exists || loaded.minFlags.isEmpty()) {
        loaded = MinComSettings();
        if (!text_file::writeLines(path, linesOf(loaded)))
            messages.append(minWriteError(path));
    }
    applyReadRules(loaded, pet, sub);
    min = std::move(loaded);
    return messages;
}

QStringList writeMinCom(const QString& root, const PetComSettings& pet, const SubComSettings& sub,
                        const MinComSettings& min)
{
    // Writes nothing, and reports nothing, without a small class or an existing file, mirroring
    // writeSubCom.
    if (sub.smallClassName.isEmpty())
        return {};
    const QString path = file_utils::resolvePath(minComPath(root, pet, sub));
    if (!QFileInfo::exists(path))
        return {};
    if (!text_file::writeLines(path, linesOf(min)))
        return {minWriteError(path)};
    return {};
}

namespace {

// Reads an existing file into a fresh record; false when it cannot be read or a number is not one.
template <class R, class Visit> bool parseSettings(const QString& path, R& record, Visit visit)
{
    // visit is a lambda, so each visit template can be passed with its own extra arguments. The
    // caller keeps record only when this returns true.
    const text_file::ReadResult file = text_file::readLines(path);
    if (!file.ok)
        return false;
    Loader in(file.lines);
    visit(in, record);
    return in.ok();
}

} // namespace

// Unlike readPetCom, this writes nothing and takes no font; a missing file gives plain defaults
// with found false. On an error pet is left as it was.
SettingsLoad loadPetCom(const QString& path, PetComSettings& pet)
{
    SettingsLoad result;
    const QString resolved = file_utils::resolvePath(path);
    result.found = QFileInfo::exists(resolved);
    if (!result.found) {
        pet = PetComSettings();
        return result;
    }
    PetComSettings loaded;
    if (!parseSettings(resolved, loaded, [](Loader& in, PetComSettings& p) { visitPetCom(in, p); })) {
        result.error = petReadError();
        return result;
    }
    applyReadRules(loaded);
    pet = std::move(loaded);
    return result;
}

SettingsLoad loadSubCom(const QString& path, int dataVersion, SubComSettings& sub)
{
    SettingsLoad result;
    const QString resolved = file_utils::resolvePath(path);
    // dataVersion is passed in because the sub file holds none.
    result.found = QFileInfo::exists(resolved);
    // An existing file is read over the plain defaults, as readSubCom reads it.
    SubComSettings loaded = result.found ? SubComSettings() : newMidClassSettings();
    if (result.found) {
        if (!parseSettings(resolved, loaded,
                           [dataVersion](Loader& in, SubComSettings& s) { visitSubCom(in, s, dataVersion); })) {
            result.error = subReadError(resolved);
            return result;
        }
        // A file that parsed but has no switch line is treated like a missing one, and
        // replacedByDefaults tells the caller so.
        if (loaded.subFlags.isEmpty()) {
            loaded = newMidClassSettings();
            result.replacedByDefaults = true;
        }
    }
    applyReadRules(loaded);
    sub = std::move(loaded);
    return result;
}

SettingsLoad loadMinCom(const QString& path, const PetComSettings& pet, const SubComSettings& sub, MinComSettings& min)
{
    SettingsLoad result;
    const QString resolved = file_utils::resolvePath(path);
    result.found = QFileInfo::exists(resolved);
    MinComSettings loaded;
    if (result.found) {
        if (!parseSettings(resolved, loaded,
                           [&pet](Loader& in, MinComSettings& m) { visitMinCom(in, m, pet.dataVersion); })) {
            result.error = minReadError(resolved);
            return result;
        }
        // Same rule as loadSubCom, but the replacement is the plain defaults. A missing file also
        // gives plain defaults, only with found false.
        if (loaded.minFlags.isEmpty()) {
            loaded = MinComSettings();
            result.replacedByDefaults = true;
        }
    }
    applyReadRules(loaded, pet, sub);
    min = std::move(loaded);
    return result;
}
