/*
 * Holds one settings record in memory and mirrors it in a JSON file. load() fills the record from
 * the file, commit() writes the file and then the record, and both store through replace(), which
 * shares a mutex with current(). When load() or commit() returns false, *error says why and the
 * record in memory is the one from before the call.
 */
#include "settingsstore.h"

#include "legacystatefile.h"

#include "link/settingsjson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// The record starts as a copy of the initial one, so current() has a full answer even before
// load().
SettingsStore::SettingsStore(QString path, const SettingsRecord &initial)
    : filePath(std::move(path)), initial(initial), record(initial)
{}

bool SettingsStore::load(QString *error)
{
    QFile file(filePath);
    if (!file.exists()) {
        replace(initial);
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read state file %1: %2").arg(filePath, file.errorString());
        return false;
    }
    QStringList errors;
    std::optional<SettingsDocument> loaded;
    // Text that is not a JSON object leaves `loaded` empty, and both steps add to the same list,
    // so one message below covers either failure.
    if (const auto object = jsonObjectFromText(file.readAll(), &errors)) {
        // Fields the file lacks keep their initial values.
        loaded = settingsFromJsonObject(upgradeLegacyStateFile(*object), &initial, &errors);
    }
    if (!loaded) {
        *error = QStringLiteral("state file %1 is damaged: %2")
                     .arg(filePath, errors.join(QLatin1String("; ")));
        return false;
    }
    replace(loaded->record);
    return true;
}

bool SettingsStore::commit(const SettingsRecord &newRecord, QString *error)
{
    // The result goes unchecked because a directory that could not be made shows up as a failed
    // open() below.
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(settingsToJson({newRecord, {}, {}})) < 0
        || !file.commit()) {
        *error = QStringLiteral("cannot write state file %1: %2").arg(filePath, file.errorString());
        return false;
    }
    // Memory follows only after the file is in place, so a failed write cannot leave current()
    // ahead of the disk.
    replace(newRecord);
    return true;
}

void SettingsStore::replace(const SettingsRecord &newRecord)
{
    const QMutexLocker locked(&lock);
    record = newRecord;
}

SettingsRecord SettingsStore::current() const
{
    // The returned copy is made before the locker releases the mutex, so a commit on another
    // thread cannot change it halfway.
    const QMutexLocker locked(&lock);
    return record;
}

SettingsRecord factoryRecord()
{
    SettingsRecord r;
    r.lan1Ip = {192, 168, 1, 100};
    r.lan1Netmask = {255, 255, 255, 0};
    r.lan1Gateway = {192, 168, 1, 1};
    r.lan2Ip = {192, 168, 2, 100};
    r.lan2Netmask = {255, 255, 255, 0};
    r.lan2Gateway = {192, 168, 2, 1};
    r.refIp1 = {192, 168, 2, 11};
    r.refIp2 = {192, 168, 2, 12};
    r.mode = 1;
    r.slaveId = 1;
    r.baudRate = 9600;
    r.parity = 0;
    r.dataBits = 8;
    r.stopBits = 1;
    r.serialInterface = 1; // RS-485 2-wire
    r.stationName = "converter";
    return r;
}
