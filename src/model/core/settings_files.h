#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>

// The three settings records and their files: PetCom.ini (global, in the data root), subCom.ini (one per
// mid class) and minCom.ini (one per small class). Each file is a fixed sequence of lines, one value per
// line, in the order of the members below; the member initialisers are the contents of a new file.
// Members named reservedN stand for unused lines (N is the line number) and are written back as read.

constexpr int kRunningVersion = 279; // version of this program, "2.79"

struct Rect
{
    int left = 0, top = 0, width = 0, height = 0;

    bool operator==(const Rect&) const = default;
};

namespace settings_detail {
template <class T, std::size_t N> constexpr std::array<T, N> filled(const T& value)
{
    std::array<T, N> a{};
    a.fill(value);
    return a;
}
} // namespace settings_detail

// Printer setup of one print kind.
struct PrintSetup
{
    QString printerName = QStringLiteral("dmy"); // "dmy": none chosen, use the default printer
    int printerIndex = -1;
    QString paperName = QStringLiteral("A4");
    int orientation = 1; // 1 portrait, 2 landscape
    int paperSizeCode = 9;
    int paperWidthMm = 210;
    int paperHeightMm = 297;
    int leftMarginMm = 20;
    int topMarginMm = 20;
    int reserved = 0;

    bool operator==(const PrintSetup&) const = default;
};

// Print kinds (the index into printSetups).
enum PrintKind {
    PrintMasterTable = 0,
    PrintMasterForm = 1,
    PrintPairing = 2,
    PrintPairIndex = 3,
    PrintDueList = 4,
    PrintLineageFigure = 5,
    PrintInbreedingCheck = 6,
    PrintCagePlan = 7,
    PrintManagementTable = 8,
    PrintKindCount = 17,
};

std::array<PrintSetup, PrintKindCount> defaultPrintSetups();

struct PetComSettings
{
    int dataVersion = 273;
    int bigClassIndex = 6;
    int midClassIndex = 0;
    int reserved4 = 0;
    QString bigClassName = QStringLiteral("鳥類");
    QString midClassName = QStringLiteral("フィンチ");
    QString smallClassName = QStringLiteral("十姉妹");
    QString fontName;
    QString printFontName;
    int fontSize = 0;
    int fontStyle = 0; // bold 1, italic 2, underline 4, strike-out 8
    int textColor = 0;
    int rowHeight = 24;
    QString optionFlags = QStringLiteral("10100000000001100000000000000");
    QString stateFlags = QString(29, u'0');
    QString masterPath; // empty: the program was never set up
    QString pairPagePath;
    QString classIndexPath;
    int reserved19 = 1;
    QString eraName = QStringLiteral("令和");
    int eraBaseYear = 2018;
    int legacyDateMode = 0;
    QString lengthUnit = QStringLiteral("cm");
    QString weightUnit = QStringLiteral("g");
    QString backupFolder = QStringLiteral("non");
    QString birthplaceName = QStringLiteral("自家生");
    int liveBearing = 0;
    int imageWindowWidth = 640;
    int imageWindowHeight = 480;
    int gridLineColor = 16762503;
    int snapToGrid = 0;
    int formGridX = 16;
    int formGridY = 30;
    int pairGridX = 16;
    int pairGridY = 30;
    int reserved36 = 0;
    int reserved37 = 0;
    int undoLimit = 21; // undo depth plus one
    int reserved39 = 0;
    QString reservedText40 = QStringLiteral("dmy");
    std::array<PrintSetup, PrintKindCount> printSetups = defaultPrintSetups();
    std::array<int, 17> rowColors = settings_detail::filled<int, 17>(-1); // -1: none
    Rect searchWindow;
    int tableGridX = 16;
    int tableGridY = 30;
    std::array<QString, 5> restoreCaptions = {QStringLiteral("前回分を復元"), QStringLiteral("復元無し"),
                                              QStringLiteral("復元無し"), QStringLiteral("復元無し"),
                                              QStringLiteral("復元無し")};
    QString candidateMinAgeMonths = QStringLiteral("0");
    QString popupHiddenFlags = QString(29, u'0');
    QString candidateMinKinDegree = QStringLiteral("0");
    double lastBackupTime = 0; // days since 1899-12-30, time of day as the fraction
    QString dailyBackupTime = QStringLiteral("05:00");
    QString reservedText244 = QStringLiteral("dmy");
    QString reservedText245 = QStringLiteral("dmy");
    int eraStartDate = 20190501; // written, never read back

    bool operator==(const PetComSettings&) const = default;
};

struct SubComSettings
{
    QString subFlags = QStringLiteral("02020000203001000000000000000");
    QString columnFilePath;
    QString pairColumnFilePath;
    QString smallClassName;
    int smallClassIndex = 0;
    int dueSearchDays = 21;
    int reserved7 = 0;
    int dueColumnIndex = 3; // results-table column of the hatch or birth date
    Rect pairIndexWindow;
    Rect pairWindow{80, 140, 935, 747};
    Rect formWindow;
    std::array<Rect, 33> formCaptionBoxes{};
    std::array<Rect, 33> formInputBoxes{};
    Rect treeWindow;
    std::array<QString, 7> figureSubItems;
    Rect formPictureBox{140, 0, 0, 0}; // width 0: layout never saved
    int defaultIncubationDays = 0;
    int pairUseImages = 0;
    Rect selectWindow;
    std::array<QString, 21> managementItems = settings_detail::filled<QString, 21>(QStringLiteral("#")); // "#": empty
    Rect managementWindow;
    std::array<Rect, 33> managementLayoutA{};
    std::array<Rect, 33> managementLayoutB{};
    std::array<int, 12> managementValues = {140};
    QString figureTitle = QStringLiteral("個体系統図");
    std::array<int, 4> managementValues2{};
    std::array<int, 21> cageValues = settings_detail::filled<int, 21>(15);
    Rect mainWindow{0, 0, 900, 800};
    Rect cageWindow{20, 20, 900, 800};
    QString eggStartLabel = QStringLiteral("抱卵開始日");
    QString dueDateLabel = QStringLiteral("孵化予定日");
    QString reservedText643;
    Rect reserveWindow{60, 60, 800, 800};

    bool operator==(const SubComSettings&) const = default;
};

// The settings of a mid class that has none yet: the defaults, with the individual code as the first label
// sub-item of the lineage figures, so that their nodes tell the animals apart from the start.
SubComSettings newMidClassSettings();

struct MinComSettings
{
    QString minFlags = QStringLiteral("3000000R000000000000000000000");
    QString formPrintTitle = QStringLiteral("個体マスター");
    int formPrintLeft = 25;
    int formPrintTop = 25;
    int managementPrintLeft = 1;
    int managementPrintTop = 25;
    int lastPairPage = 1;
    int currentCage = 0;
    int cageCount = 0; // 1 or less: no breeding house set up
    QString managementTitle = QStringLiteral("個体系統管理表");
    QString reservedText11 = QStringLiteral("temp");
    int cageScrollX = 0;
    int cageScrollY = 0;
    int topRow = 1;
    int currentRow = 1;
    int dateMode = 0; // 0 Western dates, 1 era dates
    QString yearText = QStringLiteral("2020");
    std::array<int, 17> cageColors = settings_detail::filled<int, 17>(-1);
    int incubationDays = 0;
    std::array<int, 17> cageExtra = settings_detail::filled<int, 17>(-1);

    bool operator==(const MinComSettings&) const = default;
};

// Positions of the named switches (1-based).
namespace flag_pos {
constexpr int layoutGeneration = 2; // subFlags: "2" = 21 cage values in the file
constexpr int pairColumnLevel = 11; // subFlags
constexpr int pairDataLevel = 1;    // minFlags
constexpr int pageSelectMode = 5;   // minFlags
constexpr int eraLetter = 8;        // minFlags
constexpr int hideDissolvedPairs = 19; // optionFlags: the index and the pairing window skip dissolved pairs
} // namespace flag_pos

// Flags are addressed 1-based; a position beyond the string reads as '0'; setFlag pads with '0'.
QChar flagAt(const QString& flags, int pos);
void setFlag(QString& flags, int pos, QChar value);

// <root>/PetCom.ini, <root>/<big>/<mid>/subCom.ini, <root>/<big>/<mid>/<small>/minCom.ini
QString petComPath(const QString& root);
QString subComPath(const QString& root, const PetComSettings& pet);
QString minComPath(const QString& root, const PetComSettings& pet, const SubComSettings& sub);

// Each returns the messages to show (information icon, OK), in order; empty when all went well.
// A read that fails leaves the record as it was; a missing file is created with the defaults.

// fontName and fontSize are the window's current font, used for a new file.
QStringList readPetCom(const QString& root, PetComSettings& pet, const QString& fontName, int fontSize);
// Writes the record as it is; callers set dataVersion.
QStringList writePetCom(const QString& root, const PetComSettings& pet);
// pet.dataVersion tells which lines an older file holds. A missing or damaged file is written anew from
// newMidClassSettings().
QStringList readSubCom(const QString& root, const PetComSettings& pet, SubComSettings& sub);
// Writes only over an existing file; sets the layout generation of subFlags first.
QStringList writeSubCom(const QString& root, const PetComSettings& pet, SubComSettings& sub);
QStringList readMinCom(const QString& root, const PetComSettings& pet, const SubComSettings& sub, MinComSettings& min);
// Writes only over an existing file of a named small class.
QStringList writeMinCom(const QString& root, const PetComSettings& pet, const SubComSettings& sub,
                        const MinComSettings& min);

// Read-only counterparts of the reading functions, for tools that must leave the data root as it is: they
// never create, repair or write a file. A missing file leaves the record at what the reading function would
// write (found false); a file that cannot be read gives the message of the reading function above and leaves
// the record as it was. A subCom.ini or minCom.ini without its switch line gives the defaults, as the
// readers do, with replacedByDefaults set (the readers then write a new file).
struct SettingsLoad
{
    bool found = false;
    bool replacedByDefaults = false;
    QString error;
};

SettingsLoad loadPetCom(const QString& path, PetComSettings& pet);
// dataVersion is that of PetCom.ini: it tells which lines an older file holds.
SettingsLoad loadSubCom(const QString& path, int dataVersion, SubComSettings& sub);
SettingsLoad loadMinCom(const QString& path, const PetComSettings& pet, const SubComSettings& sub, MinComSettings& min);
