#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// A change that spans several files (a master with its column file; a page, its index row and the master;
// every page of a mid class) is made through an intent log, so that a crash or a failed call between two
// of its steps never leaves a mix of old and new files:
//
//   1. every new content is written and synced under a temporary name beside its target;
//   2. the journal, naming each temporary file and its target, is written safely into the data root;
//   3. the temporary files are renamed over their targets, and the journal is removed.
//
// A change may also rename files or folders (a class and its folder renamed with the lists that name it):
// those steps come first in the journal and are made in its order, each to a name not yet taken.
//
// Before the journal exists nothing has changed, and a failure removes the temporary files. Once it exists
// the change is decided: every file it names was complete before it was written, so whoever opens the
// data root next (the program at its start, every korvena-cli command) rolls it forward and says so.
// A journal only ever renames files inside the data root that holds it.
namespace journal {

// The data root whose journal the multi-file writes of this process use; empty: none (every target is
// then put back by the writer itself when a later one fails, as for files outside a data root).
void setDataRoot(const QString& dataRoot);
QString dataRoot();
// The journal of a data root.
QString path(const QString& dataRoot);

struct Step
{
    QString from; // a temporary file; for a rename, the file or folder renamed
    QString to;   // the file it replaces; for a rename, the new name (beside the old one, not taken)
    bool rename = false;
};

// The journal's content: one "temporary<TAB>target" line per file, "mv<TAB>from<TAB>to" per rename, paths
// relative to the data root.
QByteArray encode(const QString& dataRoot, const QList<Step>& steps);
// The steps of a journal; false when it is not one (then nothing is done with it).
bool decode(const QString& dataRoot, const QByteArray& bytes, QList<Step>& steps);

struct Recovery
{
    bool found = false;   // a journal was there
    QStringList finished; // the targets put in place
    QString error;        // a step that could not be finished; the journal stays for the next opening
};

// Finishes a journal left in dataRoot: in its order, each rename whose old name is still there is made
// and each temporary file still there is renamed over its target; then the journal is removed. A rename
// whose new name is taken by then is not made: the journal stays and the error names it.
Recovery recover(const QString& dataRoot);
// The message that names what a recovery finished (empty when there was nothing to do).
QString recoveryMessage(const Recovery& r);

} // namespace journal
