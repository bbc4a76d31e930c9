/*
 * Passes the requests civetweb has parsed to one handler and writes its responses back. start()
 * registers serve() for every path with this object as its user data, so the object must outlive
 * the running context; the destructor therefore stops the server before it releases the library.
 * stop() needs the address and port that start() stored, because it connects to its own server to
 * hasten the end.
 */
#include "monitor/httpserver.h"

#include <civetweb.h>

#include <QTcpSocket>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>

namespace {

QByteArray listeningPort(const QHostAddress &address, quint16 port)
{
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(address.toString())
                             : address.toString();
    return QStringLiteral("%1:%2").arg(host).arg(port).toLatin1();
}

const char *reasonPhrase(int status)
{
    const char *text = mg_get_response_code_text(nullptr, status);
    return text ? text : "";
}

void send(mg_connection *connection, const HttpResponse &response, bool withBody)
{
    // The length is that of the body even when a HEAD response leaves it out. On a kept-alive
    // connection it tells the client where a GET response ends.
    mg_printf(connection,
              "HTTP/1.1 %d %s\r\nContent-Type: %s\r\nContent-Length: %lld\r\n"
              "Cache-Control: no-store\r\n\r\n",
              response.status, reasonPhrase(response.status), response.contentType.constData(),
              static_cast<long long>(response.body.size()));
    if (withBody)
        mg_write(connection, response.body.constData(), std::size_t(response.body.size()));
}

} // namespace

HttpServer::HttpServer(HttpHandler handler) : handler(std::move(handler)) { mg_init_library(0); }

HttpServer::~HttpServer()
{
    stop();
    mg_exit_library();
}

bool HttpServer::start(const QHostAddress &address, quint16 port, QString *error)
{
    // The options array holds bare pointers into these byte arrays, so they must be named
    // variables that live until mg_start2() returns.
    const QByteArray ports = listeningPort(address, port);
    const QByteArray threads = QByteArray::number(Threads);
    const QByteArray requestBytes = QByteArray::number(MostRequestBytes);
    // No document root: nothing but the handler's answers is ever served.
    const char *options[] = {"listening_ports",
                             ports.constData(),
                             "num_threads",
                             threads.constData(),
                             "max_request_size",
                             requestBytes.constData(),
                             "request_timeout_ms",
                             "10000",
                             "enable_keep_alive",
                             "yes",
                             "keep_alive_timeout_ms",
                             "500",
                             nullptr};
    mg_callbacks callbacks{};
    // civetweb's own log lines name the failure; start() reports it instead.
    callbacks.log_message = [](const mg_connection *, const char *) { return 1; };
    mg_init_data init{&callbacks, this, options};
    std::array<char, 256> text{};
    unsigned code = 0;
    mg_error_data failure{&code, text.data(), text.size()};
    context = mg_start2(&init, &failure);
    // The context stays null after a failed start, which makes a later stop() do nothing.
    if (!context) {
        *error = QString::fromLocal8Bit(text.data());
        return false;
    }
    mg_set_request_handler(context, "/", &HttpServer::serve, this);
    listenedAddress = address;
    listenedPort = port;
    return true;
}

// civetweb's listening thread looks at the stop flag only between waits of
// two seconds, or when a connection comes: connections come until it ends.
void HttpServer::stop()
{
    // Also covers a second call, such as the destructor's after an explicit stop().
    if (!context)
        return;
    std::atomic<bool> stopped = false;
    std::thread waker([this, &stopped] {
        while (!stopped) {
            QTcpSocket knock;
            knock.connectToHost(listenedAddress, listenedPort);
            knock.waitForConnected(50);
            knock.abort();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    // Returns once civetweb's threads have ended, so the waker has to keep knocking throughout and
    // is told to finish only afterwards.
    mg_stop(context);
    stopped = true;
    // The waker holds a reference to the local `stopped`, so it must end before this function
    // does.
    waker.join();
    context = nullptr;
}

int HttpServer::serve(mg_connection *connection, void *server)
{
    const mg_request_info *info = mg_get_request_info(connection);
    const bool head = std::strcmp(info->request_method, "HEAD") == 0;
    if (!head && std::strcmp(info->request_method, "GET") != 0) {
        // HEAD does not reach this branch, so the body can always be sent.
        send(connection, {405, "text/plain; charset=utf-8", "only GET and HEAD\n"}, true);
        return 405;
    }
    HttpRequest request;
    request.path = QString::fromUtf8(info->local_uri);
    request.query = QByteArray(info->query_string ? info->query_string : "");
    // Captures the connection, which is valid only while this request is served; a handler must
    // not keep the function for later.
    request.header = [connection](const char *name) {
        const char *value = mg_get_header(connection, name);
        return QByteArray(value ? value : "");
    };
    const HttpResponse response = static_cast<HttpServer *>(server)->handler(request);
    send(connection, response, !head);
    // A nonzero return tells civetweb that the request has been answered; with 0 it would go on to
    // handle the request itself.
    return response.status;
}
