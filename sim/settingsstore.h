// The simulated Converter's committed configuration and its state file. The
// file is replaced atomically, so a crash or kill leaves either the old or the
// new configuration, never half of one.
#pragma once

#include "link/convertersettings.h"

#include <QString>

class SettingsStore
{
public:
    explicit SettingsStore(QString path);

    // Reads the state file; a missing file gives the factory configuration.
    bool load(QString *error);
    bool commit(const ConverterSettings &settings, QString *error);

    const ConverterSettings &current() const { return settings; }
    QString path() const { return filePath; }

private:
    QString filePath;
    ConverterSettings settings;
};

// A configuration that passes the assistant's checks, as shipped.
ConverterSettings factorySettings();
