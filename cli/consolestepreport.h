// The steps of a single Converter's command, told on the console.
#pragma once

#include "commandparser.h"

#include "linkclient/stepreport.h"

// Retries on the error stream, beginnings on standard output, as
// "quorvelctl COMMAND: ..." where they are messages.
class ConsoleStepReport : public StepReport
{
public:
    ConsoleStepReport(Console &console, const QString &command);

    void retrying(const QString &reason, int retry, int retries) override;
    void begins(const QString &text) override;

private:
    Console &console;
    const QString command;
};
