#pragma once

#include "model/core/data_root.h"
#include "model/master/master_file.h"
#include "model/master/open_class.h"

// The open bird class 鳥類 / フィンチ / 十姉妹 (mid code BA, file number 1) in dataRoot. withColumns: the
// default columns and their positions too.
inline void openFinchClass(OpenClass& c, const QString& dataRoot, bool withColumns = true)
{
    c.root = DataRoot(dataRoot);
    c.pet.bigClassName = QStringLiteral("鳥類");
    c.pet.midClassName = QStringLiteral("フィンチ");
    c.sub.smallClassName = QStringLiteral("十姉妹");
    c.kindData.midClassList = {QStringLiteral("BA")};
    c.pet.midClassIndex = 0;
    c.masterFnum = QStringLiteral("1");
    c.isOpen = true;
    if (withColumns) {
        c.columns = buildDefaultColumns(96);
        c.positions = findColumnPositions(c.columns);
    }
}
