// The steps of one Converter's operation told as events of a run on many.
#pragma once

#include "plant/plantprogress.h"

#include "linkclient/stepreport.h"

class ProgressStepReport : public StepReport
{
public:
    ProgressStepReport(PlantProgress &progress, const QHostAddress &converter)
        : progress(progress), converter(converter)
    {}

    void retrying(const QString &reason, int retry, int retries) override
    {
        progress.event(converter,
                       QStringLiteral("%1; retry %2 of %3").arg(reason).arg(retry).arg(retries));
    }
    void begins(const QString &text) override { progress.event(converter, text); }

private:
    PlantProgress &progress;
    const QHostAddress converter;
};
