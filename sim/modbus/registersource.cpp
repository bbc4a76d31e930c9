/*
 * Picks the closure that supplies register values, which the server then calls for each read. File
 * errors are reported before a closure is made, and the file is not read again afterwards, so
 * later edits to it do not show.
 */
#include "modbus/registersource.h"

#include "modbus/demoregisters.h"
#include "modbus/descriptorfile.h"
#include "modbus/descriptorparser.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <memory>

namespace {
constexpr qint64 RampPeriodMs = 60 * 1000;

// Works on its own copy, so the list a closure holds stays as it was and offsets do not pile up
// from read to read.
QList<RegisterDescriptor> raised(QList<RegisterDescriptor> registers, float offset)
{
    for (RegisterDescriptor &descriptor : registers)
        descriptor.value += offset;
    return registers;
}

// The remainder is taken in integers, before float could lose milliseconds in a long run: 90 s
// gives 30000 / 60000 = 0.5.
float ramp(qint64 elapsedMs) { return float(elapsedMs % RampPeriodMs) / float(RampPeriodMs); }

// Shared, because copying a std::function copies its closure: the copies then count from the same
// start.
std::shared_ptr<QElapsedTimer> startedClock()
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    return clock;
}
} // namespace

std::optional<ModbusRegisterServer::RegisterSource> registerSource(const QString &descriptorFile,
                                                                   FileValues fileValues,
                                                                   DemoPace pace, float offset,
                                                                   QString *error)
{
    if (descriptorFile.isEmpty())
        return [clock = startedClock(), pace, offset] {
            return raised(demoRegisters(clock->elapsed(), pace), offset);
        };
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
    // The offset is added once, the ramp on each read: file value 10 with offset 2 reads 12.5
    // after 30 s.
    if (fileValues == FileValues::Moving)
        return [clock = startedClock(), fixed = raised(registers, offset)] {
            return raised(fixed, ramp(clock->elapsed()));
        };
    return [fixed = raised(registers, offset)] { return fixed; };
}
