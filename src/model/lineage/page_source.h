#pragma once

#include "model/lineage/lineage.h"
#include "model/master/open_class.h"

// The pairing pages of the open small class as the lineage walk reads them: Pair.idx is read once, on the
// first lookup, and each page file at most once (ParentLinks asks for each pair code once).
namespace lineage {

// The page number of a pair code: the decimal number after its last "-"; 0 when there is none.
int pageNumberOf(const QString& pairCode);

// The parents named by the pages of the class. Only the class's own index and pages are read.
PageSource filePageSource(const OpenClass& open);

} // namespace lineage
