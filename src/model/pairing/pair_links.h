#pragma once

#include <QString>
#include <QStringList>

// The small files around the pairing pages: the links of page slots to the male's or the female's
// master row (pEditList.ini of the small class), and the memory boxes of the mid class (remembered
// values of a results-table column, MemoryBox/<kind>.par, and the entries of the cage-kind and
// cage-size boxes, MemoryBox/ComboBox1.ini and ComboBox2.ini).
namespace pairing {

// One link: the code box, the caption and the input box of a slot ("eblEdit4&pLabel3&eblEdit3": the
// box of slot 3 shows what the male's master row holds under the caption of slot 3).
struct EditLink
{
    QString codeBox;
    QString caption;
    QString box;

    bool operator==(const EditLink&) const = default;
};

EditLink parseEditLink(const QString& line);
QString editLinkLine(const EditLink& link);

struct EditLinksRead
{
    QStringList lines; // as in the file, one link per line
    bool found = false;
    QString error; // there but unreadable: never written over
};
EditLinksRead readEditLinks(const QString& path);

// When no line has the caption pLabel3, adds "eblEdit4&pLabel3&eblEdit3" and
// "eblEdit6&pLabel5&eblEdit5". Returns true when lines were added (the file is then to be written).
bool addDefaultEditLinks(QStringList& lines);
// The links of older data: "Edit" becomes "eblEdit" and "Label" becomes "pLabel" in every line.
QStringList upgradedEditLinks(const QStringList& lines);
// Writes the links; an empty list deletes the file. Returns the failure reason, empty on success.
QString writeEditLinks(const QString& path, const QStringList& lines);

// A memory box or drop-down entry file: one value per line, newest first. Missing or unreadable: none;
// unreadable is set for a file that is there but could not be read (it is then never written over).
QStringList readMemoryBox(const QString& path, bool* unreadable = nullptr);
// Written only when there is something to keep (the folder is created); returns the failure reason.
QString writeMemoryBox(const QString& path, const QStringList& values);

} // namespace pairing
