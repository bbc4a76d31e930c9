/*
 * Turns a file name into register descriptors in three steps: the file must be readable, its bytes
 * within the limit, and its parsed entries neither none nor too many. The first step that fails
 * decides the failure.
 */
#include "registers/descriptorfileread.h"

#include "boundedinput.h"

#include "modbus/descriptorfile.h"
#include "modbus/descriptorparser.h"
#include "modbus/registerblocks.h"

#include <QFileInfo>

Result<QList<RegisterDescriptor>> readDescriptorFile(const QString &fileName)
{
    if (!QFileInfo(fileName).isReadable())
        return Failure{ExitBadInput,
                       QStringLiteral("%1: cannot read the descriptor file").arg(fileName)};
    const Result<QByteArray> text = readBoundedFile(fileName, DescriptorFileMostMegabytes);
    if (!text)
        return text.failure();
    const QList<RegisterDescriptor> descriptors =
        parseRegisterDescriptors(descriptorFileText(*text));
    // descriptorCountProblem is asked only about one entry or more; an empty answer means the
    // count fits.
    const QString problem =
        descriptors.isEmpty()
            ? QStringLiteral("no register entry (\"register\": { ... }) in the descriptor file")
            : descriptorCountProblem(descriptors.size());
    if (problem.isEmpty())
        return descriptors;
    return Failure{ExitBadInput, QStringLiteral("%1: %2").arg(fileName, problem)};
}
