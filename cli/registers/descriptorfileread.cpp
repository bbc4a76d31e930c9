#include "registers/descriptorfileread.h"

#include "boundedinput.h"

#include "modbus/descriptorfile.h"
#include "modbus/descriptorparser.h"
#include "modbus/registerblocks.h"

#include <QFileInfo>

std::optional<QList<RegisterDescriptor>> readDescriptorFile(const QString &fileName, QString *error)
{
    if (!QFileInfo(fileName).isReadable()) {
        *error = QStringLiteral("%1: cannot read the descriptor file").arg(fileName);
        return std::nullopt;
    }
    const std::optional<QByteArray> text =
        readBoundedFile(fileName, DescriptorFileMostMegabytes, error);
    if (!text)
        return std::nullopt;
    const QList<RegisterDescriptor> descriptors =
        parseRegisterDescriptors(descriptorFileText(*text));
    const QString problem =
        descriptors.isEmpty()
            ? QStringLiteral("no register entry (\"register\": { ... }) in the descriptor file")
            : descriptorCountProblem(descriptors.size());
    if (problem.isEmpty())
        return descriptors;
    *error = QStringLiteral("%1: %2").arg(fileName, problem);
    return std::nullopt;
}
