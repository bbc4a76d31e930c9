/*
 * Looks up a code's name in a fixed table and builds the message text on that lookup.
 */
#include "modbus/exceptionname.h"

#include <iterator>

namespace {
// Indexed by code; 0, 7 and 9 have no standard name.
const char *const Names[] = {nullptr,
                             "illegal function",
                             "illegal data address",
                             "illegal data value",
                             "server device failure",
                             "acknowledge",
                             "server device busy",
                             nullptr,
                             "memory parity error",
                             nullptr,
                             "gateway path unavailable",
                             "gateway target device failed to respond"};
} // namespace

QString modbusExceptionName(quint8 code)
{
    // The table ends at 11, so higher codes must not index it; for 0, 7 and 9 the null entry
    // becomes a null QString, which also counts as empty.
    return code < std::size(Names) ? QString::fromLatin1(Names[code]) : QString();
}

QString modbusExceptionText(quint8 code)
{
    // An empty name covers both the table's gaps and codes past its end.
    const QString name = modbusExceptionName(code);
    const QString text = QStringLiteral("exception %1").arg(code);
    return name.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, name);
}
