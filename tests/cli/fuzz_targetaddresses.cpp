// Feeds arbitrary text to the reading of targets, as the lines of a targets
// file would come: whatever is taken has a prefix of one or two digits only,
// its addresses come once each, and no address both is asked and is named
// as left out.
#include "plant/scantargets.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>

namespace {

bool wellFormed(const QString &target)
{
    static const QRegularExpression form(QStringLiteral("^[0-9.]+(/[0-9]{1,2})?\\z"));
    return form.match(target).hasMatch();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QStringList targets = text.split(QLatin1Char('\n'));
    const Result<TargetAddresses> found = targetAddresses(targets);
    if (!found) {
        if (found.failure().message.isEmpty())
            __builtin_trap();
        return 0;
    }
    QSet<quint32> asked;
    for (const QString &target : targets)
        if (!wellFormed(target))
            __builtin_trap();
    for (const QHostAddress &address : found->addresses)
        asked.insert(address.toIPv4Address());
    if (asked.size() != found->addresses.size())
        __builtin_trap();
    for (const LeftOutAddress &left : found->leftOut)
        if (asked.contains(left.address.toIPv4Address()))
            __builtin_trap();
    return 0;
}
