#include "monitor/metricscache.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

MetricsCache::MetricsCache(KeyOfNow keyOfNow, Build build, std::chrono::milliseconds period)
    : keyOfNow(std::move(keyOfNow)), build(std::move(build)), periodMs(period.count())
{
    clock.start();
    builder = std::thread([this] { buildWhenAsked(); });
}

MetricsCache::~MetricsCache()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    asked.notify_all();
    built.notify_all();
    builder.join();
}

QByteArray MetricsCache::text()
{
    const QByteArray key = keyOfNow();
    std::unique_lock lock(mutex);
    if (shownBuiltAtMs >= 0 && shown.key == key && clock.elapsed() - shownBuiltAtMs < periodMs)
        return shown.text;
    // A build under way may have taken its records before this call.
    const quint64 ticket = buildsStarted + 1;
    wanted = true;
    asked.notify_one();
    built.wait(lock, [&] { return stopping || buildsEnded >= ticket; });
    return shown.text;
}

void MetricsCache::buildWhenAsked()
{
    std::unique_lock lock(mutex);
    for (;;) {
        asked.wait(lock, [this] { return stopping || wanted; });
        if (stopping)
            return;
        wanted = false;
        ++buildsStarted;
        const qint64 startedAtMs = clock.elapsed();
        lock.unlock();
        Shown fresh = build();
        lock.lock();
        shown = std::move(fresh);
        shownBuiltAtMs = startedAtMs;
        ++buildsEnded;
        built.notify_all();
#ifdef __GLIBC__
        lock.unlock();
        // The slices of a large plant are serialized on threads of their
        // own, and glibc keeps each thread's arena at its peak: give the
        // freed pages back, or every slice thread holds megabytes.
        malloc_trim(0);
        lock.lock();
#endif
    }
}
