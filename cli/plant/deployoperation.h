// One Converter's part of a deploy: read it, plan the write as set plans it,
// and then list the changes (a dry run) or write, commit and read back.
#pragma once

#include "plant/converteroutcome.h"
#include "plant/plantprogress.h"
#include "plant/sharedcommandport.h"
#include "settings/writeoptions.h"

#include <QJsonObject>

struct DeployJob {
    WriteChoices choices;
    int timeoutMs = 1000;
    int retries = 2;
};

// The outcome's details: "changes", "errors", "warnings", "ignored",
// "written", "verified", "differences", as set reports them. A read-back at
// a new LAN1 address takes a channel of its own on `port`.
ConverterOutcome deployTo(SharedCommandPort &port, ConverterChannel &channel,
                          PlantProgress &progress, const QJsonObject &document,
                          const DeployJob &job);
