// Shared by the window tests of the command link: the real window, driven by
// its widgets, and a scripted Converter on real loopback sockets.
#pragma once

#include "link/peercontract.h"
#include "mainwindow.h"
#include "tests/support/childwidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

// The window under test with short-hands for reaching its form.
class WindowUnderTest
{
public:
    template <typename T> T *child(const char *name) const
    {
        return childOrFail<T>(window, QLatin1String(name));
    }
    QString text(const char *label) const { return child<QLabel>(label)->text(); }
    QLineEdit *edit(const char *name) const { return child<QLineEdit>(name); }

    void connectTo(const QString &address)
    {
        edit("leCurrentLan1Ip")->setText(address);
        child<QPushButton>("btnConnect")->click();
    }
    void setConfiguration() { child<QPushButton>("btnSetConfig")->click(); }

    QUdpSocket *linkSocket() const { return window.findChild<QUdpSocket *>(); }
    // Both timers of the window: the command timer and the Modbus trace timer.
    bool anyTimerRunning() const
    {
        const auto timers = window.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
        return std::any_of(timers.begin(), timers.end(), [](QTimer *t) { return t->isActive(); });
    }
    // Waits until the window has taken every datagram waiting for it.
    bool drained() const
    {
        return QTest::qWaitFor([this] { return !linkSocket()->hasPendingDatagrams(); }, 5000);
    }

    MainWindow window;
};

// Plays the Converter: receives the window's requests on the command port and
// answers to the window's port, from a chosen loopback address.
class ScriptedConverter
{
public:
    explicit ScriptedConverter(const QHostAddress &address = QHostAddress::LocalHost,
                               quint16 port = Peer::ConverterCommandPort)
    {
        if (!socket.bind(address, port))
            qFatal("cannot bind %s:%u: %s", qPrintable(address.toString()), port,
                   qPrintable(socket.errorString()));
    }

    void reply(const QByteArray &datagram)
    {
        socket.writeDatagram(datagram, QHostAddress::LocalHost, Peer::AssistantCommandPort);
    }

    // The next request, or a null array when none comes in time. The wait
    // runs the event loop, so the window can answer replies meanwhile.
    QByteArray nextRequest(int timeoutMs = 2000)
    {
        if (!QTest::qWaitFor([this] { return socket.hasPendingDatagrams(); }, timeoutMs))
            return QByteArray();
        return socket.receiveDatagram().data();
    }
    bool nothingReceived(int waitMs = 200)
    {
        QTest::qWait(waitMs);
        return !socket.hasPendingDatagrams();
    }
    void discardReceived()
    {
        while (socket.hasPendingDatagrams())
            socket.receiveDatagram();
    }

private:
    QUdpSocket socket;
};
