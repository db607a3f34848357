#pragma once

#include "model/core/data_root.h"

#include <QDate>
#include <QString>
#include <QStringList>

class OpenClass;

// The first-run setup: the user picks a big, mid and small class from preset lists (or types new
// names), the classes are registered, and the Bengalese-finch sample class is installed from the
// program folder, so that every command can be tried at once.
namespace first_run_setup {

// The sample class delivered with the program.
ClassNames sampleClass();
constexpr int kSampleBigIndex = 6;

// Preset mid classes of a big class (index 0..8), in list order.
QStringList presetMidClasses(int bigIndex);
// Preset small classes of a big class and the 1-based position of a mid class in its list; empty when
// that position has none (a mid class typed by the user never has presets).
QStringList presetSmallClasses(int bigIndex, int midPosition);

// What the setup dialog shows and the user chose.
struct Choice
{
    int bigIndex = 0;
    QStringList midClasses;
    int midSelected = -1;
    QStringList smallClasses;
    int smallSelected = -1;
    // The data root held its PetKind folder when the dialog opened: nothing is registered.
    bool alreadySetUp = false;

    QString midName() const { return midSelected >= 0 ? midClasses.value(midSelected) : QString(); }
    QString smallName() const { return smallSelected >= 0 ? smallClasses.value(smallSelected) : QString(); }

    // Offers the big class's mid classes, selects the first and offers its small classes, selecting the
    // first of them.
    void chooseBig(int index);
    // Offers the small classes of the mid class at index; none is selected.
    void chooseMid(int index);
    // "作成": a typed name is appended and selected (a mid class offers no small classes); an empty
    // name changes nothing.
    void addMid(const QString& name);
    void addSmall(const QString& name);
};

// True when the data root holds the folder of any big class.
bool holdsClasses(const DataRoot& root);

// The choice as the dialog opens: big class 0 chosen, the flag set when <root>/PetKind exists.
Choice open(const DataRoot& root);

struct Result
{
    // The step that stopped, with the system's reason; the steps before it stay done.
    QString error;
    // Information messages to show, in order.
    QStringList messages;
    bool ok() const { return error.isEmpty(); }
};

// "④摘要": registers the chosen classes, then installs the sample from systemDir and leaves the
// class settings of cls naming the sample (PetCom.ini and the sample's subCom.ini written). Does
// nothing when the data root was already set up. While it runs, a marker in the data root names the
// folders it makes and keeps a copy of PetCom.ini, so that a setup cut off can be taken back whole.
Result apply(const Choice& choice, OpenClass& cls, const QString& systemDir, const QDate& today = QDate::currentDate());

// The marker of a setup under way.
QString setupMarkerPath(const DataRoot& root);
// A setup cut off (its marker is there): the folders it made are removed and PetCom.ini is as before it,
// so that the next start offers the setup again. Returns the message to show, empty when there was none;
// a step that fails keeps the marker for the next start.
QString undoInterruptedSetup(const DataRoot& root);
// Copies the sample's delivered files from systemDir into the sample class of root, each only when
// present, overwriting. Returns the first failure as "path: reason", empty on success.
QString copySampleFiles(const QString& systemDir, const DataRoot& root);

// The names of the sample files delivered in the program folder; "*.txt" and "*.jpg" stand for every
// file whose lower-case name holds that ending.
QStringList deliveredSampleFiles();

// Automatic registration of a mid class in its big class's kind file: the name goes into the first free
// row (the placeholder row of an empty list included) with the first free code, and the big and mid
// folders are made. leaveFirstCode: a name put into row 1 takes the code ending "B", so that the sample
// of the same big class finds "A". A name already listed is kept as it is. Returns the message of a
// failure.
QString registerMidClass(const DataRoot& root, int bigIndex, const QString& midName, bool leaveFirstCode);

// Automatic registration of the first small class of a mid class: a new class index with the name
// (or "無題"), the code midCode + "1", today's date and file number 1, and an empty master file. An
// existing index is only completed: every coded row gets its mark. Returns the message of a failure.
QString registerSmallClass(const DataRoot& root, const ClassNames& names, const QString& midCode, int dateMode,
                           int eraBaseYear, const QDate& today);

} // namespace first_run_setup
