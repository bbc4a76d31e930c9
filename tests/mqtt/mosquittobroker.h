// The real mosquitto broker for a test: on a loopback address and a free
// port, with a configuration and data of its own in a temporary folder, and
// optionally TLS (a CA and server certificate made here with openssl) or a
// password file (made with mosquitto_passwd). Stopped at the end.
#pragma once

#include "tests/monitor/httpget.h"
#include "tests/monitor/monitorprocess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class MosquittoBroker
{
public:
    enum class Security {
        None,
        Tls,
        Passwords
    };

    MosquittoBroker(const QString &host, Security security) : host(host), security(security) {}

    // Writes the configuration (and certificates or passwords), starts the
    // broker and waits until it listens; false with the reason in `problem`.
    bool start()
    {
        if (port == 0 && !prepare())
            return false;
        process = std::make_unique<Service>();
        process->start(QStringLiteral(MOSQUITTO), {"-c", path("mosquitto.conf")});
        if (!process->process.waitForStarted(5000))
            return fail(QStringLiteral("mosquitto (Debian: mosquitto) did not start: ")
                        + process->process.errorString());
        const bool listening = QTest::qWaitFor(
            [&] {
                QTcpSocket socket;
                socket.connectToHost(host, port);
                return socket.waitForConnected(200);
            },
            10000);
        return listening || fail(QStringLiteral("mosquitto is not listening: ") + process->errors);
    }
    // Stops it (SIGTERM) and waits; nothing is kept, persistence is off.
    void stop() { process.reset(); }

    QString path(const QString &name) const { return dir.filePath(name); }

    const QString host;
    const Security security;
    quint16 port = 0;
    QString problem;
    static constexpr char User[] = "monitor";
    static constexpr char Password[] = "s3cret-Tank-7";

private:
    bool fail(const QString &why)
    {
        problem = why;
        return false;
    }

    bool run(const QString &program, const QStringList &arguments)
    {
        QProcess tool;
        tool.setWorkingDirectory(dir.path());
        tool.start(program, arguments);
        if (tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit
            && tool.exitCode() == 0)
            return true;
        return fail(QStringLiteral("%1 %2 failed: %3 %4")
                        .arg(program, arguments.join(' '), tool.errorString(),
                             QString::fromUtf8(tool.readAllStandardError())));
    }

    // A CA and a server certificate for the broker's address.
    bool makeCertificates()
    {
        const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        QFile extension(path("san.cnf"));
        return run("openssl", QStringList{"req", "-x509"} + ec
                                  + QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
                                                "-subj", "/CN=Quorvel test CA"})
               && run("openssl", QStringList{"req"} + ec
                                     + QStringList{"-keyout", "server.key", "-out", "server.csr",
                                                   "-subj", "/CN=" + host})
               && extension.open(QIODevice::WriteOnly)
               && extension.write(("subjectAltName=IP:" + host + "\n").toUtf8()) > 0
               && (extension.close(), true)
               && run("openssl", {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey",
                                  "ca.key", "-CAcreateserial", "-out", "server.pem", "-days", "2",
                                  "-extfile", "san.cnf"});
    }

    bool prepare()
    {
        if (!dir.isValid())
            return fail(QStringLiteral("no temporary folder"));
        port = freePort(host);
        // As root, mosquitto would become the mosquitto user, who cannot
        // read this folder.
        QByteArray config = "persistence false\nuser root\nlog_dest stderr\n";
        config += QStringLiteral("listener %1 %2\n").arg(port).arg(host).toUtf8();
        if (security == Security::Tls) {
            if (!makeCertificates())
                return false;
            config += "cafile ca.pem\ncertfile server.pem\nkeyfile server.key\n";
        }
        if (security == Security::Passwords) {
            if (!run("mosquitto_passwd", {"-b", "-c", path("passwords"), User, Password}))
                return false;
            config += "allow_anonymous false\npassword_file " + path("passwords").toUtf8() + "\n";
        } else {
            config += "allow_anonymous true\n";
        }
        config.replace("ca.pem", path("ca.pem").toUtf8())
            .replace("server.pem", path("server.pem").toUtf8())
            .replace("server.key", path("server.key").toUtf8());
        QFile file(path("mosquitto.conf"));
        return (file.open(QIODevice::WriteOnly) && file.write(config) == config.size())
               || fail(QStringLiteral("cannot write the configuration"));
    }

    QTemporaryDir dir;
    std::unique_ptr<Service> process;
};

// mosquitto_sub on the broker: every message as "RETAINED TOPIC PAYLOAD",
// RETAINED 1 for what the broker kept, 0 for what came live.
class MqttSubscriber
{
public:
    MqttSubscriber(const MosquittoBroker &broker, const QString &topics,
                   const QStringList &extra = {})
    {
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [this] {
            while (process.canReadLine())
                lines.append(QString::fromUtf8(process.readLine()).chopped(1));
        });
        process.start(QStringLiteral("mosquitto_sub"),
                      QStringList{"-h", broker.host, "-p", QString::number(broker.port), "-q", "1",
                                  "-t", topics, "-F", "%r %t %p"}
                          + extra);
    }
    ~MqttSubscriber()
    {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill(), process.waitForFinished();
    }

    // Waits until `line` came; false after `waitMs`.
    bool waitFor(const QString &line, int waitMs = 15000)
    {
        return runUntil([&] { return lines.contains(line); }, waitMs);
    }
    // The lines of `topic`, in order.
    QStringList of(const QString &topic) const
    {
        QStringList found;
        for (const QString &line : lines)
            if (line.section(QLatin1Char(' '), 1, 1) == topic)
                found.append(line);
        return found;
    }

    QProcess process;
    QStringList lines;
};
