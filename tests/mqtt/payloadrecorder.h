// A subscriber for binary payloads: mosquitto_sub on the broker of
// mosquittobroker.h, every message kept whole (written as hex by
// mosquitto_sub, so that a payload may hold any byte), with its retain flag.
#pragma once

#include "mosquittobroker.h"

#include "harness/endwithparent.h"

#include <QProcess>
#include <QTest>

#include <algorithm>

// mosquitto_sub on `filter`: every message received, as "TOPIC RETAIN HEX".
class TopicRecorder
{
public:
    TopicRecorder(const MosquittoBroker &broker, const QString &filter)
    {
        const pid_t test = ::getpid();
        sub.setChildProcessModifier([test] { endWithParent(test); });
        sub.start(QStringLiteral("mosquitto_sub"),
                  {"-h", broker.host, "-p", QString::number(broker.port), "-q", "1", "-t", filter,
                   "-F", "%t %r %x"});
    }
    ~TopicRecorder()
    {
        sub.kill();
        sub.waitForFinished();
    }

    struct Message {
        QString topic;
        bool retained = false;
        QByteArray payload;
    };

    // Publishes to `probe`, a topic the filter takes, until the message
    // comes back: from then on nothing published is missed.
    bool waitUntilSubscribed(const MosquittoBroker &broker, const QString &probe)
    {
        return QTest::qWaitFor(
            [&] {
                QProcess::execute(QStringLiteral("mosquitto_pub"),
                                  {"-h", broker.host, "-p", QString::number(broker.port), "-t",
                                   probe, "-m", "probe"});
                return std::any_of(messages().begin(), messages().end(),
                                   [&](const Message &m) { return m.topic == probe; });
            },
            10000);
    }

    // Every message until now.
    const QList<Message> &messages()
    {
        while (sub.canReadLine()) {
            const QList<QByteArray> parts = sub.readLine().trimmed().split(' ');
            if (parts.size() == 3)
                received.append({QString::fromUtf8(parts.at(0)), parts.at(1) == "1",
                                 QByteArray::fromHex(parts.at(2))});
        }
        return received;
    }

    QProcess sub;

private:
    QList<Message> received;
};
