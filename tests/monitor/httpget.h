// HTTP for the monitor's tests: a GET through Qt's client while the test's
// event loop runs, and raw bytes for requests no client would send.
#pragma once

#include "harness/rununtil.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>

#include <memory>

struct HttpAnswer {
    int status = 0; // 0: no answer
    QByteArray body;
};

inline HttpAnswer httpGet(const QString &url,
                          const QList<QPair<QByteArray, QByteArray>> &headers = {},
                          int waitMs = 10000)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    for (const auto &header : headers)
        request.setRawHeader(header.first, header.second);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    runUntil([&] { return reply->isFinished(); }, waitMs);
    HttpAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    return answer;
}

// Sends `bytes` as they are and returns what came back until the server
// closed or `waitMs` passed.
inline QByteArray rawExchange(const QString &host, quint16 port, const QByteArray &bytes,
                              int waitMs = 5000)
{
    QTcpSocket socket;
    socket.connectToHost(host, port);
    if (!socket.waitForConnected(waitMs))
        return {};
    socket.write(bytes);
    QByteArray received;
    runUntil(
        [&] {
            received += socket.readAll();
            return socket.state() != QAbstractSocket::ConnectedState;
        },
        waitMs);
    return received + socket.readAll();
}
