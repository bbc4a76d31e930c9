// The monitor's HTTP server: civetweb's threads parse the requests (and
// refuse malformed or oversized ones themselves); each well-formed GET or
// HEAD goes to one handler, which may run on several threads at once.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <functional>

struct mg_context;
struct mg_connection;

struct HttpRequest {
    QString path;
    QByteArray query;
    // Another header of the request, looked up on demand.
    std::function<QByteArray(const char *name)> header;
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType = "text/plain; charset=utf-8";
    QByteArray body;
};

using HttpHandler = std::function<HttpResponse(const HttpRequest &request)>;

class HttpServer
{
public:
    // The largest request accepted, headers included; civetweb answers a
    // larger one with an error and closes the connection.
    static constexpr int MostRequestBytes = 16384;
    // Scrapes served at once; more wait in the listen queue.
    static constexpr int Threads = 16;

    explicit HttpServer(HttpHandler handler);
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    // Listens on address:port; false with civetweb's reason in *error.
    bool start(const QHostAddress &address, quint16 port, QString *error);
    // Finishes the requests being served and closes the port.
    void stop();

private:
    static int serve(mg_connection *connection, void *server);

    const HttpHandler handler;
    mg_context *context = nullptr;
    QHostAddress listenedAddress;
    quint16 listenedPort = 0;
};
