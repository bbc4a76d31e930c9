// How a Converter's configuration differs from the one it is expected to
// hold (a backup, or a deploy's row): the fields it carries, as the document
// names them, without the versions, which no write changes.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>

#include <optional>

// The fields of the StoredSettings reply whose values differ from
// `expected`; a field that `expected` leaves out, or that the Converter's
// software does not carry, is not compared. Nothing when `expected` is no
// configuration.
std::optional<QStringList> driftedFields(const QJsonObject &expected,
                                         const QByteArray &storedSettings);
