// The lock that keeps two backup runs off one history repository: a file in
// the repository's git folder, held with flock for the run's life, so that a
// run that was killed leaves nothing that blocks the next one. It says which
// run holds it, for the one that is refused.
#pragma once

#include "linkclient/failure.h"

#include <QString>

#include <memory>

class HistoryLock
{
public:
    // The lock on `lockFile`, taken at once or not at all; else a refusal
    // naming the run that holds it ("pid 4242 on plant-pc since
    // 2026-12-15T02:00:00Z") or why the file cannot be used.
    static Result<std::unique_ptr<HistoryLock>> take(const QString &lockFile);

    ~HistoryLock();
    HistoryLock(const HistoryLock &) = delete;
    HistoryLock &operator=(const HistoryLock &) = delete;

private:
    explicit HistoryLock(int descriptor) : descriptor(descriptor) {}
    int descriptor;
};
