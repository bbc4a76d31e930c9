// A Sparkplug payload as `protoc --decode` reads it with the schema the
// library compiles, so that the tests check the bytes on the wire and not
// the generated code's own view of them. PROTOC and SPARKPLUG_PROTO name the
// compiler and the schema.
#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTest>

struct DecodedPayload {
    bool decoded = false;
    QMap<QString, QString> fields; // the payload's own: timestamp, seq
    // Each metric's fields as protoc names them (name, datatype, int_value,
    // ...); a string value without its quotes.
    QList<QMap<QString, QString>> metrics;

    // "name=value" per metric, the value in whichever field holds it.
    QStringList metricValues() const
    {
        QStringList values;
        for (const QMap<QString, QString> &metric : metrics)
            for (auto field = metric.cbegin(); field != metric.cend(); ++field)
                if (field.key().endsWith(QLatin1String("_value")))
                    values.append(metric.value(QStringLiteral("name")) + QLatin1Char('=')
                                  + field.value());
        return values;
    }
};

inline QString protocText(const QString &value)
{
    if (!value.startsWith(QLatin1Char('"')))
        return value;
    QString text = value.mid(1, value.size() - 2);
    text.replace(QLatin1String("\\\""), QLatin1String("\""));
    text.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    return text;
}

// protoc's text format of the payload, or its error output.
inline QByteArray runProtoc(const QStringList &arguments, const QByteArray &input, bool *ok)
{
    const QFileInfo schema(QStringLiteral(SPARKPLUG_PROTO));
    QProcess protoc;
    protoc.start(QStringLiteral(PROTOC),
                 QStringList{QStringLiteral("--proto_path=") + schema.absolutePath()}
                     << arguments << schema.fileName());
    protoc.write(input);
    protoc.closeWriteChannel();
    *ok = protoc.waitForFinished(10000) && protoc.exitStatus() == QProcess::NormalExit
          && protoc.exitCode() == 0;
    return *ok ? protoc.readAllStandardOutput() : protoc.readAllStandardError();
}

inline DecodedPayload decodeSparkplug(const QByteArray &payload)
{
    DecodedPayload decoded;
    const QByteArray text =
        runProtoc({QStringLiteral("--decode=org.eclipse.tahu.protobuf.Payload")}, payload,
                  &decoded.decoded);
    if (!decoded.decoded) {
        qWarning("protoc --decode failed: %s", text.constData());
        return decoded;
    }
    QMap<QString, QString> *metric = nullptr;
    for (const QByteArray &rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line == QLatin1String("metrics {")) {
            decoded.metrics.append(QMap<QString, QString>{});
            metric = &decoded.metrics.last();
        } else if (line == QLatin1String("}")) {
            metric = nullptr;
        } else if (const qsizetype colon = line.indexOf(QLatin1String(": ")); colon > 0) {
            (metric ? *metric : decoded.fields)
                .insert(line.left(colon), protocText(line.mid(colon + 2)));
        }
    }
    return decoded;
}

// A payload written in protoc's text format, encoded by protoc.
inline QByteArray encodeSparkplug(const QByteArray &text)
{
    bool ok = false;
    const QByteArray payload =
        runProtoc({QStringLiteral("--encode=org.eclipse.tahu.protobuf.Payload")}, text, &ok);
    if (!ok)
        qFatal("protoc --encode failed: %s", payload.constData());
    return payload;
}
