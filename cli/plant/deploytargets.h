// What a deploy sends where: each row's document, the template with the
// row's values, checked before anything is sent to any Converter, alone
// and against the other rows.
#pragma once

#include "plant/deploytable.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

struct DeployTarget {
    QHostAddress address;
    QJsonObject document;
};

// A target per row, or nothing with every fault in *errors as
// "NAME:LINE: field: rule": each document checked with the window's rules
// as far as they hold for any Converter, and no two rows giving the same
// LAN1 address or station name in PROFINET mode, nor one row another's
// current address as LAN1.
std::optional<QList<DeployTarget>> deployTargets(const QString &name,
                                                 const QJsonObject &templateDocument,
                                                 const QList<DeployRow> &rows, QStringList *errors);
