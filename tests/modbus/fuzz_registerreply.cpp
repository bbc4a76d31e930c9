// Any reply through the register decoder. The first byte picks the word and
// byte order and the number of descriptors, the next ones their types; the
// rest is the reply. Only pairs that lie wholly inside the reply may decode.
#include "modbus/registerframe.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int control = data[0];
    const BytePosition positions = bytePositionFor(control & 1, control & 2);
    const int count = control >> 2;
    size_t offset = 1;
    QList<qint32> types;
    for (int k = 0; k < count; ++k)
        types.append(offset < size ? qint32(data[offset++] % 3) : 0);
    const QByteArray reply(reinterpret_cast<const char *>(data + offset), qsizetype(size - offset));

    const QStringList texts = decodeRegisterValues(reply, positions, types);
    const qsizetype complete =
        reply.size() < RegisterFrame::DataOffset
            ? 0
            : (reply.size() - RegisterFrame::DataOffset) / RegisterFrame::PairLength;
    if (texts.size() != qMin<qsizetype>(complete, types.size()))
        std::abort();
    return 0;
}
