// What a deploy sends where: each row's document, the template with the
// row's values, checked before anything is sent to any Converter, alone
// and against the other rows.
#pragma once

#include "deploy/deploytable.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

struct DeployTarget {
    QHostAddress address;
    QJsonObject document;
    // The fields the row gives: what it asks of its Converter in particular.
    QStringList rowFields;
};

// How the two inputs are named in messages.
struct DeploySources {
    QString templateName;
    QString table;
};

// A target per row, or nothing with every fault in *errors: each document
// checked with the window's rules as far as they hold for any Converter, and
// no two rows giving the same LAN1 address or station name in PROFINET mode
// (named or as code 5), nor one row another's current address as LAN1. A
// fault in a field the row takes from the template, which the template has
// on its own, is the template's: "TEMPLATE: field: rule", once; the others
// are "TABLE:LINE: field: rule".
std::optional<QList<DeployTarget>> deployTargets(const DeploySources &sources,
                                                 const QJsonObject &templateDocument,
                                                 const QList<DeployRow> &rows, QStringList *errors);
