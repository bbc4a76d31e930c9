#include "modbus/exceptionname.h"

QString modbusExceptionName(quint8 code)
{
    switch (code) {
    case 1:
        return QStringLiteral("illegal function");
    case 2:
        return QStringLiteral("illegal data address");
    case 3:
        return QStringLiteral("illegal data value");
    case 4:
        return QStringLiteral("server device failure");
    case 5:
        return QStringLiteral("acknowledge");
    case 6:
        return QStringLiteral("server device busy");
    case 8:
        return QStringLiteral("memory parity error");
    case 10:
        return QStringLiteral("gateway path unavailable");
    case 11:
        return QStringLiteral("gateway target device failed to respond");
    default:
        return QString();
    }
}

QString modbusExceptionText(quint8 code)
{
    const QString name = modbusExceptionName(code);
    const QString text = QStringLiteral("exception %1").arg(code);
    return name.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, name);
}
