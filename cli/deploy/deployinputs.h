// A deploy's two inputs read together: the template and the table, each
// row's document checked as deploy checks it before it sends anything.
#pragma once

#include "deploy/deploytargets.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A target per row, or nothing with every fault in *errors, each naming
// the file it is in. Either name may be "-", standard input.
std::optional<QList<DeployTarget>> readDeployInputs(const QString &templateFile,
                                                    const QString &tableFile, QStringList *errors);
