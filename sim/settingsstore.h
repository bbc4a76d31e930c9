// The simulated Converter's committed configuration and its state file. The
// file is replaced atomically, so a crash or kill leaves either the old or the
// new configuration, never half of one. The command link commits on its
// thread while the Modbus server reads the byte order on the main one.
#pragma once

#include "link/settingsrecord.h"

#include <QMutex>
#include <QString>

// A configuration that passes the assistant's checks, as shipped.
SettingsRecord factoryRecord();

class SettingsStore
{
public:
    // `initial` is the configuration of a Converter whose state file is
    // missing, and gives the fields a state file lacks.
    explicit SettingsStore(QString path, const SettingsRecord &initial = factoryRecord());

    // Reads the state file; a missing file gives the initial configuration.
    bool load(QString *error);
    bool commit(const SettingsRecord &record, QString *error);

    SettingsRecord current() const;
    QString path() const { return filePath; }

private:
    void replace(const SettingsRecord &newRecord);

    QString filePath;
    SettingsRecord initial;
    mutable QMutex lock;
    SettingsRecord record;
};
