// The Debian mosquitto broker for a test: on a free port of a loopback
// address, with a configuration of its own in the test's folder, no
// persistence, stopped at the end; and a mosquitto_sub that records what
// it receives. MOSQUITTO and MOSQUITTO_SUB name the programs.
#pragma once

#include "harness/endwithparent.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

#include <algorithm>
#include <memory>

class MosquittoBroker
{
public:
    // False, with `errors` saying why, when it does not listen within 10 s.
    bool start(const QString &address, const QDir &folder)
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress(address), 0))
            return fail(QStringLiteral("no free port on %1").arg(address));
        host = address;
        port = probe.serverPort();
        probe.close();
        QFile conf(folder.filePath(QStringLiteral("mosquitto.conf")));
        if (!conf.open(QIODevice::WriteOnly))
            return fail(QStringLiteral("cannot write %1").arg(conf.fileName()));
        conf.write(QStringLiteral("listener %1 %2\nallow_anonymous true\npersistence false\n"
                                  "log_dest stderr\n")
                       .arg(port)
                       .arg(address)
                       .toUtf8());
        conf.close();
        const pid_t test = ::getpid();
        broker.setChildProcessModifier([test] { endWithParent(test); });
        broker.setProcessChannelMode(QProcess::MergedChannels);
        broker.start(QStringLiteral(MOSQUITTO), {"-c", conf.fileName()});
        const bool running = QTest::qWaitFor(
            [this] {
                errors += QString::fromUtf8(broker.readAll());
                return errors.contains(QLatin1String(" running"))
                       || broker.state() == QProcess::NotRunning;
            },
            10000);
        return (running && broker.state() == QProcess::Running)
               || fail(
                   QStringLiteral("mosquitto (%1) did not start").arg(QStringLiteral(MOSQUITTO)));
    }
    ~MosquittoBroker()
    {
        broker.terminate();
        if (!broker.waitForFinished(5000))
            broker.kill(), broker.waitForFinished();
    }

    QString url() const { return QStringLiteral("mqtt://%1:%2").arg(host).arg(port); }

    QString host;
    quint16 port = 0;
    QString errors;

private:
    bool fail(const QString &why)
    {
        errors += why + QLatin1Char('\n');
        return false;
    }

    QProcess broker;
};

// mosquitto_sub on `filter`: every message received, as "TOPIC RETAIN HEX".
// MOSQUITTO_PUB names the program that tells when it listens.
class TopicRecorder
{
public:
    TopicRecorder(const MosquittoBroker &broker, const QString &filter)
    {
        const pid_t test = ::getpid();
        sub.setChildProcessModifier([test] { endWithParent(test); });
        sub.start(QStringLiteral(MOSQUITTO_SUB),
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
                QProcess::execute(QStringLiteral(MOSQUITTO_PUB),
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
