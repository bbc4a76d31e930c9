#include "settingsstore.h"

#include "settingsjson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

SettingsStore::SettingsStore(QString path) : filePath(std::move(path)), settings(factorySettings())
{
}

bool SettingsStore::load(QString *error)
{
    QFile file(filePath);
    if (!file.exists()) {
        replace(factorySettings());
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read state file %1: %2").arg(filePath, file.errorString());
        return false;
    }
    QString formatError;
    const auto loaded = settingsFromJson(file.readAll(), factorySettings(), &formatError);
    if (!loaded) {
        *error = QStringLiteral("state file %1 is damaged: %2").arg(filePath, formatError);
        return false;
    }
    replace(*loaded);
    return true;
}

bool SettingsStore::commit(const ConverterSettings &newSettings, QString *error)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(settingsToJson(newSettings)) < 0
        || !file.commit()) {
        *error = QStringLiteral("cannot write state file %1: %2").arg(filePath, file.errorString());
        return false;
    }
    replace(newSettings);
    return true;
}

void SettingsStore::replace(const ConverterSettings &newSettings)
{
    const QMutexLocker locked(&lock);
    settings = newSettings;
}

ConverterSettings SettingsStore::current() const
{
    const QMutexLocker locked(&lock);
    return settings;
}

ConverterSettings factorySettings()
{
    ConverterSettings s;
    s.lan1Ip = QStringLiteral("192.168.1.100");
    s.lan1Netmask = QStringLiteral("255.255.255.0");
    s.lan1Gateway = QStringLiteral("192.168.1.1");
    s.lan2Ip = QStringLiteral("192.168.2.100");
    s.lan2Netmask = QStringLiteral("255.255.255.0");
    s.lan2Gateway = QStringLiteral("192.168.2.1");
    s.refIp1 = QStringLiteral("192.168.2.11");
    s.refIp2 = QStringLiteral("192.168.2.12");
    s.mode = 1;
    s.slaveId = QStringLiteral("1");
    s.baudRate = QStringLiteral("9600");
    s.parityIndex = 0;
    s.dataBitsIndex = 3; // 8 data bits
    s.stopBitsIndex = 0; // 1 stop bit
    s.interfaceIndex = 1; // RS-485 2-wire
    s.stationName = QStringLiteral("converter");
    return s;
}
