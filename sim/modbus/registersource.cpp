#include "modbus/registersource.h"

#include "modbus/demoregisters.h"
#include "modbus/descriptorfile.h"
#include "modbus/descriptorparser.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <memory>

std::optional<ModbusRegisterServer::RegisterSource> registerSource(const QString &descriptorFile,
                                                                   DemoPace pace, QString *error)
{
    if (descriptorFile.isEmpty()) {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        return [clock, pace] { return demoRegisters(clock->elapsed(), pace); };
    }
    if (!QFileInfo(descriptorFile).isReadable()) {
        *error = QStringLiteral("cannot read register file \"%1\"").arg(descriptorFile);
        return std::nullopt;
    }
    const QList<RegisterDescriptor> registers =
        parseRegisterDescriptors(readDescriptorFileText(descriptorFile));
    if (registers.isEmpty()) {
        *error =
            QStringLiteral("register file \"%1\" has no \"register\" entry").arg(descriptorFile);
        return std::nullopt;
    }
    return [registers] { return registers; };
}
