/*
 * Sets up a temporary data root for tests: it copies the root_finch fixture under data, makes
 * empty program and docs folders beside it, and writes pet settings pointing at the 十姉妹 master
 * plus sub settings naming that small class. boxItems returns a combo box's item texts in order.
 */
#pragma once

#include "model/core/file_utils.h"
#include "ui/master/main_window.h"
#include "model/core/settings_files.h"
#include "test_support.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>

// A copy of the finch data root with its settings: 鳥類 / フィンチ / 十姉妹 open, 3 animals.
struct FinchRoot
{
    // Removed when the FinchRoot is destroyed, so each instance works on its own copy.
    QTemporaryDir dir;
    StartupPaths paths;

    FinchRoot()
    {
        paths.systemDir = dir.filePath(QStringLiteral("program"));
        paths.dataRoot = dir.filePath(QStringLiteral("data"));
        paths.documentsDir = dir.filePath(QStringLiteral("docs"));
        QDir().mkpath(paths.systemDir);
        QDir().mkpath(paths.documentsDir);
        file_utils::copyFolderTree(test_support::fixturePath(QStringLiteral("root_finch")), paths.dataRoot);
        PetComSettings pet;
        pet.dataVersion = kRunningVersion;
        pet.midClassIndex = 1;
        pet.masterPath = root(QStringLiteral("鳥類/フィンチ/十姉妹.csv"));
        pet.classIndexPath = QStringLiteral("C:\\Users\\u\\Documents\\Korvening\\鳥類\\フィンチ\\フィンチ.idx");
        writePetCom(paths.dataRoot, pet);
        SubComSettings sub;
        // Read back after the pet settings are written, so what the copied fixture holds stays and
        // only the small class name changes.
        readSubCom(paths.dataRoot, pet, sub);
        sub.smallClassName = QStringLiteral("十姉妹");
        writeSubCom(paths.dataRoot, pet, sub);
    }
    // rel should not start with '/', or the path gets a doubled separator.
    QString root(const QString& rel) const { return paths.dataRoot + u'/' + rel; }
};

inline QStringList boxItems(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}
