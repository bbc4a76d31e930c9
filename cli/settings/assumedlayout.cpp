#include "settings/assumedlayout.h"

#include "link/settingsjson.h"
#include "link/softwareversion.h"

std::optional<FieldFault> assumedLayoutWarning(Peer::Version software)
{
    if (Peer::isKnownVersion(software))
        return std::nullopt;
    // The record of a version outside the known lines ends without a tail.
    return FieldFault{SoftwareVersionKey,
                      QStringLiteral("software %1 is not a version quorvelctl knows; the layout "
                                     "of 1.2 and 2.0 is assumed (no station name, no SSH flag)")
                          .arg(Peer::versionText(software))};
}

QString assumedLayoutLine(const QString &command, const QString &address, const FieldFault &warning)
{
    return QStringLiteral("quorvelctl %1: warning: %2: %3\n").arg(command, address, warning.rule);
}
