// An update of one Converter as the person at the terminal follows it: the
// transfer's bar (or a line per 10 % in a log) and a line per retry.
#pragma once

#include "commandparser.h"
#include "softwareupdate/transferprogressview.h"

#include "linkclient/updateobserver.h"

#include <optional>

class ConsoleUpdateView : public UpdateObserver
{
public:
    ConsoleUpdateView(Console &console, qint64 size) : console(console), size(size) {}

    void sendingStarted() override;
    void chunkSent(qint64 sent) override { progress->show(sent); }
    void fileSent() override { progress->showEnd(); }
    void sendingEnded() override;
    void retrying(const QString &reason, int retry, int retries) override;

private:
    Console &console;
    const qint64 size;
    // While the chunks go out.
    std::optional<TransferProgressView> progress;
};
