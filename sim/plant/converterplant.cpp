/*
 * Builds the Converters and the command servers they share, then starts them in two passes.
 * Converters are dealt out in turn: with 4 servers, Converters 0, 4 and 8 go to the first.
 */
#include "plant/converterplant.h"

#include "plant/openfilelimit.h"
#include "plant/plantmember.h"

#include <QThread>

#include <algorithm>

ConverterPlant::ConverterPlant(const SimOptions &options) : options(options)
{
    const int count = options.plant->count;
    // The count must be at least 1, as std::clamp needs its lower bound no higher than its upper.
    const int threads = std::clamp(QThread::idealThreadCount(), 1, count);
    for (int i = 0; i < threads; ++i)
        servers.push_back(std::make_unique<CommandServer>(options.replyPort, options.faults,
                                                          options.quiet, true));
    for (int n = 0; n < count; ++n)
        converters.push_back(
            std::make_unique<ConverterSim>(plantMemberOptions(options, n), plantMemberSeed(n)));
}

bool ConverterPlant::start(QString *error)
{
    // Each Converter holds a command socket, a Modbus listener and its clients.
    raiseOpenFileLimit();
    for (size_t n = 0; n < converters.size(); ++n)
        if (!converters[n]->start(*servers[n % servers.size()], error))
            return false;
    // Started only once each Converter has started, so a failure above returns before this.
    for (const std::unique_ptr<CommandServer> &server : servers)
        server->start();
    return true;
}
