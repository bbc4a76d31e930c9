/*
 * Turns reads into CSV lines and pushes each line towards the disk before the next is built.
 * writeHeader comes first on a new log, then writeRow once per read; both end in writeLine, which
 * joins, writes, flushes and syncs. registerLogHeader and writeRow walk the descriptors in the
 * same order with the same raw setting, which keeps names above their values.
 */
#include "registers/registerlogwriter.h"

#include "modbus/registerframe.h"

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {
// Only a regular file can be synced; a pipe or terminal has nothing to keep.
void syncData(int descriptor)
{
#ifdef Q_OS_WIN
    ::_commit(descriptor);
#else
    ::fdatasync(descriptor);
#endif
}
} // namespace

// The file is held by reference, while descriptors, order and source are copies that later changes
// by the caller do not reach.
RegisterLogWriter::RegisterLogWriter(QFile &file, const QList<RegisterDescriptor> &descriptors,
                                     const BytePosition &order, bool raw,
                                     const RegisterLogSource &source)
    : file(file), descriptors(descriptors), order(order), raw(raw), source(source)
{}

bool RegisterLogWriter::writeHeader()
{
    // If the source line fails, the header row is not attempted.
    return writeLine(registerLogSourceFields(source))
           && writeLine(registerLogHeader(descriptors, raw));
}

bool RegisterLogWriter::writeRow(const RegisterRead &read)
{
    // These three fields stand under registerLogLeadingColumns and must keep its order. A time of
    // 12.3456 is written as 12.346, and a missing one as an empty field.
    QStringList fields{read.started.toString(Qt::ISODateWithMs),
                       read.responseMs ? QString::number(*read.responseMs, 'f', 3) : QString(),
                       read.status};
    for (int k = 0; k < descriptors.size(); ++k) {
        const std::optional<quint32> bits = read.bits(k, order);
        // An unread value still takes up its field; leaving it out would shift the later columns.
        fields << (bits ? registerLogValue(*bits, descriptors.at(k).type) : QString());
        // The hex shows the bytes as received, before the order is applied.
        if (raw)
            fields << QString::fromLatin1(read.pairs.value(k).toHex());
    }
    return writeLine(fields);
}

bool RegisterLogWriter::writeLine(const QStringList &fields)
{
    const QByteArray line = csvRecord(fields) + "\r\n";
    // flush hands Qt's buffer to the system, so it has to come before the sync. The sync's own
    // result is not looked at, so a log on a pipe still counts as written.
    if (file.write(line) != line.size() || !file.flush())
        return false;
    syncData(file.handle());
    return true;
}

QStringList registerLogHeader(const QList<RegisterDescriptor> &descriptors, bool raw)
{
    QStringList fields = registerLogLeadingColumns();
    for (const RegisterDescriptor &descriptor : descriptors) {
        fields << descriptor.source;
        if (raw)
            fields << rawColumnName(descriptor.source);
    }
    return fields;
}

RegisterLogSource registerLogSource(const QString &converter, quint16 port, quint8 unit,
                                    const QList<RegisterDescriptor> &descriptors)
{
    RegisterLogSource source;
    // An IPv6 address contains colons itself; the brackets keep its end apart from the port.
    const QString host =
        converter.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(converter) : converter;
    source.converter = QStringLiteral("%1:%2").arg(host).arg(port);
    source.unit = QString::number(unit);
    for (const RegisterDescriptor &descriptor : descriptors)
        source.types << (descriptor.type == RegisterFrame::FloatType ? QStringLiteral("float")
                                                                     : QStringLiteral("int"));
    return source;
}

QByteArray csvRecord(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted << csvField(field);
    return quoted.join(QLatin1Char(',')).toUtf8();
}

QString csvField(const QString &text)
{
    static const QString needsQuotes = QStringLiteral(",\"\r\n");
    bool quote = false;
    for (QChar c : text)
        quote = quote || needsQuotes.contains(c);
    if (!quote)
        return text;
    // Inner quotes are doubled before the outer ones are added, so the outer pair stays single:
    // a"b becomes "a""b".
    QString inner = text;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}
