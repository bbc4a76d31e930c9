// What --json prints when a command ends before it has anything else to
// report (no answer, a refused input): the outcome is data all the same.
#pragma once

#include <QJsonObject>
#include <QStringList>

// {"exitCode": N, "errors": ["why", ...]}
QJsonObject errorsReport(int exitCode, const QStringList &errors);
