#include "model/master/open_class.h"

#include "model/core/safe_write.h"

#include "model/core/file_utils.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

OpenClass::OpenClass(const DataRoot& dataRoot, Access how) : root(dataRoot), access(how) {}

QString OpenClass::midClassCode() const
{
    const int i = pet.midClassIndex;
    return i >= 0 && i < kindData.midClassList.size() ? kindData.midClassList[i] : QString();
}

QString OpenClass::classIndexPath() const
{
    const QString stored = root.anchoredPath(pet.classIndexPath);
    return stored.isEmpty() ? root.classIndex(pet.bigClassName, pet.midClassName) : stored;
}

void OpenClass::anchorStoredPaths()
{
    // Paths of the older Windows program stay as they are: they are mapped at every use.
    for (QString* stored : {&pet.masterPath, &pet.classIndexPath}) {
        const QString anchored = stored->startsWith(u'/') ? root.anchoredPath(*stored) : QString();
        if (!anchored.isEmpty())
            *stored = anchored;
    }
}

QString OpenClass::selectBig(int bigIndex)
{
    const int big = qBound(0, bigIndex, int(bigClasses().size()) - 1);
    pet.bigClassIndex = big;
    pet.bigClassName = bigClasses()[size_t(big)].name;
    pet.liveBearing = bigClasses()[size_t(big)].liveBearing;
    kindData = ReadKindData(root.path(), pet, false, !readOnly());
    if (kindData.midClassList.isEmpty()) {
        // No mid class to open: the table that shows is no class's.
        pet.midClassName = unregisteredMidName();
        pet.midClassIndex = 0;
        fNoList.clear();
        sub.smallClassIndex = 0;
        pet.masterPath.clear();
        pet.classIndexPath.clear();
        isOpen = false;
        masterUnreadable = columnsUnreadable = false;
    }
    return kindData.error;
}

QStringList OpenClass::selectMid(int index, const QString& name)
{
    pet.midClassIndex = qMax(0, index);
    pet.midClassName = name;
    QStringList messages;
    if (readOnly()) {
        const SettingsLoad load = loadSubCom(root.subCom(pet.bigClassName, pet.midClassName), pet.dataVersion, sub);
        if (!load.error.isEmpty())
            messages.append(load.error);
        return messages;
    }
    const QString kindError = writeKindFile(root.path(), pet, kindData);
    if (!kindError.isEmpty())
        messages.append(kindError);
    messages += readSubCom(root.path(), pet, sub);
    return messages;
}

ClassIndex OpenClass::selectSmall(const QString& name, int position)
{
    sub.pairColumnFilePath = root.pairColumnFile(pet.bigClassName, pet.midClassName);
    pet.classIndexPath = root.classIndex(pet.bigClassName, pet.midClassName);
    const ClassIndex index = readClassIndex(pet.classIndexPath, position);
    if (index.count > 0) {
        // The name decides, then a position within the list, else the first: the box, the settings and
        // files opened and the file number of the pairing files all name the same small class.
        const SmallClassChoice choice = chooseSmallClass(index, name, position);
        sub.smallClassIndex = choice.position;
        sub.smallClassName = choice.name;
        masterFnum = choice.fNo;
    } else {
        sub.smallClassIndex = position;
        sub.smallClassName = name;
    }
    sub.columnFilePath = smallColumnFile();
    fNoList = index.fNos;
    return index;
}

QStringList OpenClass::readSmallSettings()
{
    QStringList messages;
    if (readOnly()) {
        const SettingsLoad load = loadMinCom(root.minCom(names()), pet, sub, min);
        if (!load.error.isEmpty())
            messages.append(load.error);
    } else {
        messages = readMinCom(root.path(), pet, sub, min);
    }
    if (flagAt(min.minFlags, flag_pos::pairDataLevel) < u'3')
        messages.append(QStringLiteral("データ変換のためペアリング記録を行って下さい。"));
    return messages;
}

QString OpenClass::readColumns(double dpi)
{
    const ColumnFileResult col = readColumnFile(smallColumnFile(), midColumnFile(), dpi);
    sub.columnFilePath = smallColumnFile();
    columnsUnreadable = col.rc != 0;
    if (columnsUnreadable) {
        // Without its columns the master cannot be read rightly: nothing of the class is written.
        columnReadError = col.message;
        masterUnreadable = false;
        return col.message;
    }
    columnReadError.clear();
    columns = col.columns;
    positions = findColumnPositions(columns);
    return {};
}

OpenClass::MasterStep OpenClass::loadMaster(const QString& path)
{
    QString file = path;
    if (file.isEmpty()) {
        pet.masterPath = root.masterFile(names());
        file = pet.masterPath;
    }
    MasterStep step;
    master.reset({}, int(columns.size()));
    step.load = ::loadMaster(file, columns, min.dateMode, master);
    masterUnreadable = !step.load.error.isEmpty();
    if (step.load.extraColumns > 0) {
        // Cells beyond the column definitions get columns of their own instead of being lost. They come
        // again with every load: the columns are written with the class's next save, but opening the
        // class is no edit.
        appendExtraColumns(columns, step.load.extraColumns);
        positions = findColumnPositions(columns);
        step.addedColumns = true;
    }
    isOpen = true;
    return step;
}

OpenClass::OpenResult OpenClass::open(const ClassNames& names, double dpi)
{
    OpenResult r;
    auto fail = [&r](const QString& error) {
        r.error = error;
        return r;
    };
    // Until the new class is read, the rows held are no class's: a failed open leaves nothing to save.
    isOpen = false;
    const int big = bigClassIndexOf(names.big);
    if (big < 0)
        return fail(QStringLiteral("大分類「") + names.big + QStringLiteral("」は有りません。"));

    if (readOnly()) {
        const SettingsLoad load = loadPetCom(root.petCom(), pet);
        if (!load.error.isEmpty())
            r.notes.append(load.error);
    } else {
        r.notes += readPetCom(root.path(), pet, QString(), 0);
    }
    pet.midClassName = names.mid;
    pet.smallClassName = names.small;

    const QString kindError = selectBig(big);
    if (!kindError.isEmpty())
        return fail(kindError);
    const qsizetype midAt = kindData.midClassList.isEmpty() ? -1 : kindData.midNames.indexOf(names.mid);
    if (midAt < 0 || midAt >= kindData.midClassList.size())
        return fail(QStringLiteral("中分類「") + DataRoot::join(names.big, names.mid) +
                    QStringLiteral("」は登録されていません。"));
    r.notes += selectMid(int(midAt), names.mid);

    const ClassIndex listed = readClassIndex(root.classIndex(names.big, names.mid), 0);
    if (!listed.error.isEmpty())
        return fail(listed.error);
    const qsizetype smallAt = listed.count > 0 ? listed.names.indexOf(names.small) : -1;
    if (smallAt < 0)
        return fail(QStringLiteral("小分類「") + DataRoot::join(DataRoot::join(names.big, names.mid), names.small) +
                    QStringLiteral("」は登録されていません。"));
    selectSmall(names.small, int(smallAt));
    pet.smallClassName = sub.smallClassName;
    r.notes += readSmallSettings();

    const QString columnError = readColumns(dpi);
    if (!columnError.isEmpty())
        return fail(columnError);
    MasterStep step = loadMaster();
    if (!step.load.error.isEmpty())
        return fail(step.load.error);
    r.notes += step.load.messages;
    return r;
}

std::optional<codes::MasterError> OpenClass::validate(bool strict)
{
    return codes::validateMaster(master, columns, positions, codeClass(), pet.optionFlags, strict);
}

OpenClass::SaveResult OpenClass::saveMasterAndColumns(int dataVersion)
{
    QList<std::pair<QString, QByteArray>> files;
    SaveResult r = masterSaveFiles(dataVersion, files);
    if (r.outcome != SaveResult::Saved)
        return r;
    if (const safe_write::Result written = safe_write::writeFiles(files); !written) {
        r.outcome = SaveResult::Failed;
        r.error = written.error;
        return r;
    }
    save1On = 0;
    return r;
}

OpenClass::SaveResult OpenClass::masterSaveFiles(int dataVersion, QList<std::pair<QString, QByteArray>>& files)
{
    SaveResult r;
    auto fail = [&r](const QString& error) {
        r.outcome = SaveResult::Failed;
        r.error = error;
        return r;
    };
    if (masterUnreadable || columnsUnreadable) // never write over a file that could not be read
        return fail(columnsUnreadable ? columnReadError : QString());
    if (readOnly())
        return fail(QString());
    if (!isOpen) {
        r.outcome = SaveResult::NothingToSave; // no small class is open: no file the table belongs to
        return r;
    }
    if (pet.classIndexPath.isEmpty())
        pet.classIndexPath = root.classIndex(pet.bigClassName, pet.midClassName);
    if (countMaxMline(master, positions.wcod()) == 0) {
        r.outcome = SaveResult::NothingToSave; // nothing is written, the column file neither
        return r;
    }
    const QString indexPath = classIndexPath();
    if (!file_utils::exists(indexPath)) {
        const QString error = createClassIndex(indexPath, midClassCode(), pet, min.dateMode, QDate::currentDate());
        if (!error.isEmpty())
            return fail(error);
    }
    QString path = storedMasterPath();
    if (path.isEmpty() || !file_utils::exists(path)) {
        path = root.masterFile(names());
        pet.masterPath = path;
    }
    // The master and its column file are written together or not at all.
    QDir().mkpath(QFileInfo(smallColumnFile()).absolutePath());
    if (const QString error = encodeMasterAndColumnFiles(path, master, smallColumnFile(), columns, dataVersion, files);
        !error.isEmpty())
        return fail(error); // names a character the file cannot hold, so the user can correct it
    return r;
}
