#include "modbus/registersource.h"

#include "modbus/demoregisters.h"
#include "modbus/descriptorfile.h"
#include "modbus/descriptorparser.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <memory>

namespace {
QList<RegisterDescriptor> raised(QList<RegisterDescriptor> registers, float offset)
{
    for (RegisterDescriptor &descriptor : registers)
        descriptor.value += offset;
    return registers;
}
} // namespace

std::optional<ModbusRegisterServer::RegisterSource>
registerSource(const QString &descriptorFile, DemoPace pace, float offset, QString *error)
{
    if (descriptorFile.isEmpty()) {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        return
            [clock, pace, offset] { return raised(demoRegisters(clock->elapsed(), pace), offset); };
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
    return [fixed = raised(registers, offset)] { return fixed; };
}
