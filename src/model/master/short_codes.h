#pragma once

#include <QString>
#include <QStringList>

class CellTable;
class OpenClass;
struct ColumnPositions;

namespace class_registration {
class MidClassRegistration;
}

// The code conversion of the mid-class registration window: the four-letter class codes of the open
// small class become two-letter ones ("BRDA" → "BA") in its pairing pages, its master, its pairing index,
// the mid class's class index and the kind file.
//
// Order of the writes, so that a stop anywhere leaves a class that the same command finishes: the pages
// first (each moved to its new name on its own), then the master, then the class index, the kind file and
// Pair.idx together, all or nothing. Pair.idx is what tells a converted class, so it changes last; every
// step leaves a code that was shortened before as it is, so running the command again after a stop only
// does what is left. Nothing is written before every file it needs could be read.
namespace short_codes {

// A class code of the class index made under a four-letter mid-class code ("BRDA12", its first digit the
// fifth character) loses the second and third characters ("BA12"); any other code stays.
QString shortenedClassCode(const QString& code);
// The two-letter form of a mid-class code: its first and last character ("BRDA" → "BA").
QString shortenedMidCode(const QString& code);

// Shortens the individual codes (wcod) and the two pair codes (wpco, wmco) of every row. Returns true
// when a cell changed.
bool shortenMasterCodes(CellTable& master, const ColumnPositions& positions);

struct Check
{
    QString refusal;   // to show; empty when the conversion may run
    bool done = false; // the class was converted before: the button goes off
};
// Whether the conversion may run for the open class (reads its Pair.idx).
Check check(const OpenClass& c);

// The question asked before converting, and the closing note.
QString question(const QString& smallName);
QString doneMessage(const QString& smallName);

struct Result
{
    bool ok = true;
    QStringList messages; // to show, in order: notes on the way, then the failure or the closing note
};

// Converts the open small class. mid is the list the registration window shows: the open mid class's
// code cell follows the kind file. The class's master in memory follows its file; the master's top and
// current row are set to 1 in the small class's settings.
Result convert(OpenClass& c, class_registration::MidClassRegistration& mid);

} // namespace short_codes
