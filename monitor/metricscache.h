// /metrics' text, shared by every scrape as it is. Building 32,000 samples
// costs tens of milliseconds, so one text serves every scrape for a period;
// what must never lag (which targets there are, which of them are up, the
// descriptors) is compared on each scrape, and a change waits for a new text.
// Texts are built on one thread of the cache's own, so that the memory of a
// build stays in one allocator arena rather than in each of civetweb's.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class MetricsCache
{
public:
    struct Shown {
        // What the text may not lag behind; the text is served while the
        // key of the moment is the same.
        QByteArray key;
        QByteArray text;
    };
    using KeyOfNow = std::function<QByteArray()>;
    using Build = std::function<Shown()>;

    MetricsCache(KeyOfNow keyOfNow, Build build, std::chrono::milliseconds period);
    ~MetricsCache();
    MetricsCache(const MetricsCache &) = delete;
    MetricsCache &operator=(const MetricsCache &) = delete;

    // The text of the last build when it is younger than a period and its
    // key still holds; otherwise that of a build started after this call,
    // which concurrent callers share.
    QByteArray text();

private:
    void buildWhenAsked();

    const KeyOfNow keyOfNow;
    const Build build;
    const qint64 periodMs;
    QElapsedTimer clock;

    std::mutex mutex;
    std::condition_variable asked;
    std::condition_variable built;
    Shown shown;
    qint64 shownBuiltAtMs = -1; // when its build began
    bool wanted = false;
    bool stopping = false;
    quint64 buildsStarted = 0;
    quint64 buildsEnded = 0;
    std::thread builder;
};
