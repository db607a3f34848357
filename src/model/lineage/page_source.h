#pragma once

#include "model/lineage/lineage.h"
#include "model/master/open_class.h"

// The pairing pages of the open small class as the lineage walk reads them: Pair.idx is read once, on the
// first lookup, and each page file at most once (ParentLinks asks for each pair code once).
namespace lineage {

// The page of a pair code in the pairing index of a small class folder (the first line with it).
struct PairPageFound
{
    int page = 0;         // 0: not found, or no page number
    int line = 0;         // its line in the index (the title line is line 0)
    bool badRow = false;  // that line has no valid row number: warn, and still use the page
    QString prefix;       // own-page mode: the pair code before its first "-"
    QString error;        // the index is there but cannot be read
};
// ownPageMode (the own pairing page command) also gives the prefix, and a page number that cannot be read
// counts as 1 there.
PairPageFound findPairPage(const QString& smallClassFolder, const QString& pairCode, bool ownPageMode = false);

// What a page file says about its pair. With code given, also whether that individual is the male or the
// female of the page (isParent; path is then the page file) and "kaisan" when it is and the pair has been
// dissolved.
struct PageParentsRead
{
    QString male;
    QString female;
    QString dissolved;
    bool isParent = false;
    QString path;
    QString kaisan;
    QString error; // the file is there but cannot be read
};
// level: the pairing-data level of the class. A missing file names no parents.
PageParentsRead readPageParents(const QString& path, QChar level, const QString& code = {});

// The parents named by the pages of the class. Only the class's own index and pages are read.
PageSource filePageSource(const OpenClass& open);

} // namespace lineage
