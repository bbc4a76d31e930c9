// State files of earlier simulators stored the configuration in the form's
// terms (lowWordFirst, parityIndex, slaveId as text, ...). This turns such a
// file's object into the settings record's JSON, so a restart after an
// upgrade serves what was committed before it.
#pragma once

#include <QJsonObject>

// An object without the earlier keys comes back unchanged.
QJsonObject upgradeLegacyStateFile(QJsonObject object);
