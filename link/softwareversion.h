// Which parts of the settings record and which updates a Converter software
// version has. Versions are (major, minor) pairs of signed bytes; -1 means
// that no version has been reported.
#pragma once

#include "peercontract.h"

#include <QString>

#include <optional>

namespace Peer {

// "2.3", as documents, messages and the window show a version.
QString versionText(Version v);
// The inverse: two numbers that each fit a signed byte, as the wire carries
// them; nothing for any other text.
std::optional<Version> versionFromText(const QString &text);

// What follows the fixed part of the settings record.
enum class SettingsTail {
    None,
    StationName,
    SshAndStationName,
};

constexpr SettingsTail settingsTail(Version v)
{
    if (v.major == StationNameOnlyVersion.major && v.minor == StationNameOnlyVersion.minor)
        return SettingsTail::StationName;
    if (v.major == FirstSshVersion.major && v.minor >= FirstSshVersion.minor)
        return SettingsTail::SshAndStationName;
    return SettingsTail::None;
}

// The versions whose record layout is known: 1.0 to 1.3 and the 2.x line.
// Any other (0.1, 1.4, 3.0) is read and written by settingsTail all the
// same, which then is an assumption worth telling.
constexpr bool isKnownVersion(Version v)
{
    return (v.major == StationNameOnlyVersion.major && v.minor >= 0
            && v.minor <= StationNameOnlyVersion.minor)
           || (v.major == FirstSshVersion.major && v.minor >= 0);
}

// Only the 2.x line from 2.3 on reports its factory-reset tool version.
constexpr bool carriesFactoryResetToolVersion(Version v)
{
    return v.major == FirstFactoryResetToolVersion.major
           && v.minor >= FirstFactoryResetToolVersion.minor;
}

// Every version from 2.3 on, including later major versions, is offered the
// factory-reset tool update.
constexpr bool offersFactoryResetToolUpdate(Version v)
{
    return v.major > FirstFactoryResetToolVersion.major
           || (v.major == FirstFactoryResetToolVersion.major
               && v.minor >= FirstFactoryResetToolVersion.minor);
}

} // namespace Peer
