// Runs the event loop until a condition holds or the time is up. Unlike
// QTest::qWaitFor, which sleeps 10 ms between rounds of events, it handles
// each event as it comes and looks at the condition every few milliseconds,
// so a lock-step exchange over loopback pays no sleep per datagram.
#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

inline bool runUntil(const std::function<bool()> &done, int timeoutMs, int checkEveryMs = 5)
{
    QEventLoop loop;
    QTimer check;
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    check.start(checkEveryMs);
    if (!done())
        loop.exec();
    return done();
}
