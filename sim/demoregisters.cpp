#include "demoregisters.h"

#include <cmath>

namespace {
constexpr double Pi = 3.14159265358979323846;

// A slow sine around a base value, period in seconds.
float drift(qint64 elapsedMs, double base, double amplitude, double periodSeconds)
{
    return float(base + amplitude * std::sin(2 * Pi * double(elapsedMs) / 1000.0 / periodSeconds));
}

RegisterDescriptor demoRegister(qint32 address, const char *source, float value, qint32 type)
{
    RegisterDescriptor descriptor;
    descriptor.address = address;
    descriptor.source = QString::fromLatin1(source);
    descriptor.value = value;
    descriptor.type = type;
    return descriptor;
}
} // namespace

QList<RegisterDescriptor> demoRegisters(qint64 elapsedMs)
{
    // Status: 0 measuring, 1 cleaning the prism; a short cleaning every minute.
    const qint32 status = (elapsedMs / 1000) % 60 < 5 ? 1 : 0;
    return {
        demoRegister(0, "Concentration", drift(elapsedMs, 42.0, 1.5, 60), 1),
        demoRegister(2, "Temperature", drift(elapsedMs, 65.0, 0.8, 90), 1),
        demoRegister(4, "Status", float(status), 0),
    };
}
