// Sends arbitrary datagrams from the Converter's address to the real window
// over loopback and lets it dispatch them; after each one that unlocked the
// form, the form is also written back, so the encoder sees whatever the
// decoder put into the widgets.
#include "mainwindow.h"

#include "link/peercontract.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QUdpSocket>

#include <cstddef>
#include <cstdint>

namespace {
struct Harness {
    QApplication *app = nullptr;
    MainWindow *window = nullptr;
    QUdpSocket *converter = nullptr;
    QUdpSocket *link = nullptr;
};
Harness harness;

constexpr size_t MaxDatagram = 65507;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    harness.app = new QApplication(*argc, *argv);
    harness.window = new MainWindow;
    harness.link = harness.window->findChild<QUdpSocket *>();
    if (!harness.link || harness.link->state() != QAbstractSocket::BoundState)
        qFatal("the window could not bind its command port; is another test holding it?");
    harness.converter = new QUdpSocket;
    if (!harness.converter->bind(QHostAddress::LocalHost, 0))
        qFatal("cannot bind the Converter's socket");
    harness.window->findChild<QLineEdit *>(QStringLiteral("leCurrentLan1Ip"))->setText("127.0.0.1");
    harness.window->findChild<QPushButton *>(QStringLiteral("btnConnect"))->click();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > MaxDatagram)
        return -1;
    harness.converter->writeDatagram(reinterpret_cast<const char *>(data), qint64(size),
                                     QHostAddress::LocalHost, Peer::AssistantCommandPort);
    do {
        QCoreApplication::processEvents();
    } while (harness.link->hasPendingDatagrams());
    QWidget *settings = harness.window->findChild<QWidget *>(QStringLiteral("twSettings"));
    if (settings->isEnabled())
        harness.window->findChild<QPushButton *>(QStringLiteral("btnSetConfig"))->click();
    return 0;
}
