#pragma once

#include <QList>
#include <QRect>
#include <QString>

class OpenClass;

// The pictures of the male and the female of a pairing page: the files named in the image cells of
// their master rows. A parent without a code, without a master row or with an empty image cell has no
// picture and nothing is said about it; a named file that is not there is reported, and the pictures
// after it are not loaded.
namespace pairing {

struct ParentPictures
{
    QString male; // the file to show, empty: none
    QString female;
    QString message; // the missing file, for the window to show
};

// With pictures in use and an image column in the master; else nothing.
ParentPictures parentPictures(const OpenClass& c, const QString& maleCode, const QString& femaleCode);

// A stored image cell as a file of this machine: Windows drive and separators accepted, a path into
// the old data folder mapped onto the data root. Empty when the cell is empty.
QString pictureFile(const OpenClass& c, const QString& stored);

struct FullPicture
{
    QString path;    // the file to show, empty: none
    QString message; // the file is missing
};

// A double-click on the picture of the parent with this code.
FullPicture fullPicture(const OpenClass& c, const QString& code);

// Where the pictures go on the page panel: each keeps its stored place unless it would cover one of
// the shown captions and boxes (occupied); then it goes to the right of them, the next one beside it.
QList<QRect> placePictures(const QList<QRect>& occupied, const QList<QRect>& pictures);

} // namespace pairing
