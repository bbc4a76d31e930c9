// Loopback addresses that belong to the tests which start simulators on
// addresses of their own. Developers run simulators by hand on 127.0.0.x
// (127.0.0.2 above all), where a test's simulator could not bind its ports.
#pragma once

#include <QString>

namespace OwnedLoopback {

// Host `n` of 127.0.100.0/24.
inline QString host(int n) { return QStringLiteral("127.0.100.%1").arg(n); }

// `host(first)` with the prefix length of a scanned range.
inline QString range(int first, int prefixLength)
{
    return QStringLiteral("%1/%2").arg(host(first)).arg(prefixLength);
}

} // namespace OwnedLoopback
