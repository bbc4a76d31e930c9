#include "convertersim.h"

ConverterSim::ConverterSim(const SimOptions &options)
    : options(options), store(options.stateFile),
      settings(store, options.software, options.factoryResetTool), files(options.filesDirectory),
      server(dispatcher, options.faults, options.quiet)
{
    settings.registerWith(dispatcher, commits);
    files.registerWith(dispatcher, commits);
    commits.registerWith(dispatcher);
}

bool ConverterSim::start(QString *error)
{
    return store.load(error) && server.listen(options.bindAddress, options.commandPort, error);
}
