// Any text through the descriptor parser: no crash, no hang, and never more
// records than entry starts in the text.
#include "modbus/descriptorparser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<RegisterDescriptor> records = parseRegisterDescriptors(text);
    if (records.size() > removeWhitespace(text).count(QStringLiteral("\"register\":{")))
        std::abort();
    return 0;
}
