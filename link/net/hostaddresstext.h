// The address fields as socket addresses. Only a text that names an address
// gives one, so no socket call ever falls back to a host-name lookup.
#pragma once

#include <QHostAddress>
#include <QString>

// The address of fourGroupsAddress's reading, or a null address when the
// text names none.
QHostAddress hostAddressFromText(const QString &text);
