// Loopback addresses that belong to the tests which start simulators on
// addresses of their own. Developers run simulators by hand on 127.0.0.x
// (scripts/run on 127.0.0.1, others on 127.0.0.2 above all), where a test's
// simulator could not bind its ports.
#pragma once

#include <QString>

namespace OwnedLoopback {

// Host `n` of 127.0.100.0/24, quorvelctl's.
inline QString host(int n) { return QStringLiteral("127.0.100.%1").arg(n); }

// Host `n` of 127.0.103.0/24, the monitor's tests': their simulators, the
// monitor and the Prometheus server that scrapes it.
inline QString monitorHost(int n) { return QStringLiteral("127.0.103.%1").arg(n); }

// Host `n` (1-127) of 127.0.105.0/24, the MQTT publisher's tests': the
// broker, the simulators and the monitor. The Sparkplug tests have 128-254.
inline QString mqttHost(int n) { return QStringLiteral("127.0.105.%1").arg(n); }

// Host `n` of 127.0.107.0/24, the drift and alert tests': their simulators,
// the monitor and the Prometheus server that evaluates its alert rules.
inline QString driftHost(int n) { return QStringLiteral("127.0.107.%1").arg(n); }

// `host(first)` with the prefix length of a scanned range.
inline QString range(int first, int prefixLength)
{
    return QStringLiteral("%1/%2").arg(host(first)).arg(prefixLength);
}

// Host `n` of 127.0.102.0/24, the plant tests': a converter-sim --plant puts
// its Converters on consecutive hosts of it.
inline QString plantHost(int n) { return QStringLiteral("127.0.102.%1").arg(n); }

// Host `n` (128-254) of 127.0.105.0/24, the Sparkplug tests': their
// simulators, the monitor and the broker it publishes to.
inline QString sparkplugHost(int n) { return QStringLiteral("127.0.105.%1").arg(n); }

// Host `n` of 127.0.109.0/24, bench_mqtt's: its plant, the monitor and the
// broker (bench_monitor keeps 127.0.104.0/24 and 127.0.108.1).
inline QString mqttBenchHost(int n) { return QStringLiteral("127.0.109.%1").arg(n); }

// Host `n` of 127.0.106.0/24, the configuration history's and diff's tests'.
inline QString historyHost(int n) { return QStringLiteral("127.0.106.%1").arg(n); }

// The test programs that put a Converter on the protocol's ports for the
// window (or for quorvelctl through the window's proxy). Each has a host of
// 127.0.101.0/24 to itself, so that two of them never meet on one address.
enum class Program {
    WindowWithSim = 1,
    UpdateTransfer,
    LateReplies,
    TransferSoak,
    HostileUpdates,
    RegisterMonitor,
    CtlFaults
};

inline QString converterOf(Program program)
{
    return QStringLiteral("127.0.101.%1").arg(int(program));
}

} // namespace OwnedLoopback
