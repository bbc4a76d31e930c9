// converter-sim run as a child process on the fixed command port, with its
// one-line-per-datagram log kept so a test can see what reached the Converter.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

class ConverterSimProcess
{
public:
    ConverterSimProcess() = default;
    ~ConverterSimProcess();
    ConverterSimProcess(const ConverterSimProcess &) = delete;
    ConverterSimProcess &operator=(const ConverterSimProcess &) = delete;

    // State file and received update files go to `directory`; `options` adds
    // fault injection. True once the simulator listens.
    bool start(const QString &directory, const QStringList &options = {});

    // How many requests of this kind ("FileData") the simulator has received.
    int received(const QString &kindName);

private:
    QProcess process;
    QByteArray log;
};
