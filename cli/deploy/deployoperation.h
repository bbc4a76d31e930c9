// One Converter's part of a deploy: read it, plan the write as set plans it,
// and then list the changes (a dry run) or write, commit and read back.
#pragma once

#include "deploy/deploytargets.h"
#include "plant/converteroutcome.h"
#include "plant/plantprogress.h"
#include "settings/writeoptions.h"

#include "linkclient/sharedcommandport.h"

#include <QJsonObject>

struct DeployJob {
    WriteChoices choices;
    int timeoutMs = 1000;
    int retries = 2;
    // Write a row whose Converter cannot store some of its fields, without them.
    bool allowDroppedFields = false;
};

// The outcome's details: "changes", "errors", "warnings", "ignored",
// "written", "verified", "differences", as set reports them, and "dropped":
// the row's fields that the Converter's software cannot store. Without
// allowDroppedFields such a row is written to no Converter. A read-back at
// a new LAN1 address takes a channel of its own on `port`.
ConverterOutcome deployTo(SharedCommandPort &port, ConverterChannel &channel,
                          PlantProgress &progress, const DeployTarget &target,
                          const DeployJob &job);
