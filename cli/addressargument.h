// A Converter address typed on the command line: four decimal groups, as the
// window reads its address field. No host name is ever looked up.
#pragma once

#include <QHostAddress>
#include <QString>

#include <optional>

std::optional<QHostAddress> converterAddress(const QString &text);

// The message for a text that is no address, naming what was given.
QString notAnAddressMessage(const QString &what, const QString &text);
