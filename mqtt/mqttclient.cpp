#include "mqtt/mqttclient.h"

#include <QSysInfo>

#include <mosquitto.h>

#include <chrono>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int KeepAliveSeconds = 30;
// A connection that got no CONNACK within this is given up and tried again.
constexpr qint64 ConnectTimeoutMs = 10 * 1000;
// How long the client thread waits on the socket before it looks at the
// poll again: a period's messages go out at most this late.
constexpr int LoopMs = 50;
constexpr int SslVerifyNone = 0;

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// The library's texts end in a full stop; the log's line goes on after them.
QString reasonText(const char *text)
{
    QString reason = QString::fromUtf8(text);
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

QString clientId()
{
    return QStringLiteral("quorvel-monitor-%1-%2").arg(QSysInfo::machineHostName()).arg(::getpid());
}

} // namespace

MqttClient::MqttClient(MqttSettings settings, std::unique_ptr<PublishProfile> profile,
                       PlantSource plant, MonitorLog log)
    : settings(std::move(settings)), profile(std::move(profile)), plant(std::move(plant)),
      log(std::move(log))
{
    initLibrary();
    mosq = mosquitto_new(clientId().toUtf8().constData(), true, this);
}

MqttClient::~MqttClient()
{
    stop();
    mosquitto_destroy(mosq);
}

QString MqttClient::brokerName() const
{
    const BrokerUrl &broker = settings.broker;
    const QString host = broker.host.contains(QLatin1Char(':'))
                             ? QStringLiteral("[%1]").arg(broker.host)
                             : broker.host;
    return QStringLiteral("%1://%2:%3")
        .arg(broker.tls ? QStringLiteral("mqtts") : QStringLiteral("mqtt"), host)
        .arg(broker.port);
}

bool MqttClient::start(QString *error)
{
    if (!mosq) {
        *error = QStringLiteral("the MQTT client library could not be set up");
        return false;
    }
    const int rc = configure();
    if (rc != MOSQ_ERR_SUCCESS) {
        *error = QStringLiteral("MQTT: %1: %2")
                     .arg(settings.caFile.isEmpty() ? QStringLiteral("TLS") : settings.caFile,
                          reasonText(mosquitto_strerror(rc)));
        return false;
    }
    thread = std::thread([this] { run(); });
    return true;
}

// Everything but the will, on a client the library has just set up.
int MqttClient::configure()
{
    mosquitto_connect_callback_set(mosq, connectCallback);
    mosquitto_disconnect_callback_set(mosq, disconnectCallback);
    mosquitto_publish_callback_set(mosq, publishCallback);
    mosquitto_message_callback_set(mosq, messageCallback);
    int rc = MOSQ_ERR_SUCCESS;
    if (settings.broker.tls && !settings.caFile.isEmpty())
        rc = mosquitto_tls_set(mosq, settings.caFile.toLocal8Bit().constData(), nullptr, nullptr,
                               nullptr, nullptr);
    else if (settings.broker.tls)
        rc = mosquitto_int_option(mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
    if (rc == MOSQ_ERR_SUCCESS && settings.broker.tls && settings.insecure) {
        mosquitto_tls_insecure_set(mosq, true);
        rc = mosquitto_tls_opts_set(mosq, SslVerifyNone, nullptr, nullptr);
    }
    if (rc == MOSQ_ERR_SUCCESS && settings.credentials) {
        const QByteArray password = settings.credentials->password.toUtf8();
        rc = mosquitto_username_pw_set(mosq, settings.credentials->username.toUtf8().constData(),
                                       password.isEmpty() ? nullptr : password.constData());
    }
    return rc;
}

void MqttClient::stop()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable())
        thread.join();
}

// The plant is taken here, not on the client thread: that thread wakes
// only when its loop returns, by when the next period's first reads may
// have come in, and a value read in between would never go out.
void MqttClient::periodEnded()
{
    PlantView ended = plant();
    std::lock_guard lock(mutex);
    roundDue = std::move(ended);
    wake.notify_all();
}

PublisherCounters MqttClient::counters() const { return {up, published, dropped}; }

// While down it sleeps until the next attempt, woken by each period so
// that the profile's cache follows the plant and the drops are counted.
void MqttClient::run()
{
    for (;;) {
        std::optional<PlantView> due;
        {
            std::unique_lock lock(mutex);
            if (link == Link::Down)
                wake.wait_for(lock,
                              std::chrono::milliseconds(
                                  std::max<qint64>(0, nextAttemptMs - nowMs())),
                              [this] { return stopping || roundDue; });
            if (stopping)
                break;
            due = std::exchange(roundDue, std::nullopt);
        }
        if (due)
            publishRound(*due);
        if (link == Link::Down) {
            if (nowMs() >= nextAttemptMs)
                connect();
            continue;
        }
        const int rc = mosquitto_loop(mosq, LoopMs, 1);
        if (rc != MOSQ_ERR_SUCCESS && link != Link::Down)
            lost(reasonText(mosquitto_strerror(rc)));
        if (link == Link::Connecting && nowMs() - connectingSinceMs > ConnectTimeoutMs) {
            mosquitto_disconnect(mosq);
            lost(QStringLiteral("no answer within %1 s").arg(ConnectTimeoutMs / 1000));
        }
    }
    // A clean disconnect sends no will: the profile's goes out as a message.
    if (link == Link::Up) {
        publish({will});
        link = Link::Down; // the disconnect is no loss
        mosquitto_disconnect(mosq);
        mosquitto_loop(mosq, LoopMs, 1);
    }
    up = false;
}

// Each connection on a client set up anew: the library would otherwise send
// again, after the profile's fresh messages, what the last connection had
// not yet delivered, and an old value would overwrite the latest.
void MqttClient::connect()
{
    mosquitto_reinitialise(mosq, clientId().toUtf8().constData(), true, this);
    configure();
    will = profile->will();
    const QByteArray topic = will.topic.toUtf8();
    mosquitto_will_set(mosq, topic.constData(), int(will.payload.size()), will.payload.constData(),
                       will.qos, will.retain);
    const int rc = mosquitto_connect_async(mosq, settings.broker.host.toUtf8().constData(),
                                           settings.broker.port, KeepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS)
        return lost(rc == MOSQ_ERR_ERRNO ? QString::fromLocal8Bit(std::strerror(errno))
                                         : reasonText(mosquitto_strerror(rc)));
    link = Link::Connecting;
    connectingSinceMs = nowMs();
}

// The first failure of an outage is logged, not every attempt after it.
void MqttClient::lost(const QString &reason)
{
    const bool wasUp = link == Link::Up;
    link = Link::Down;
    up = false;
    nextAttemptMs = nowMs() + retryMs;
    if (wasUp)
        log(QStringLiteral("MQTT: connection to %1 lost: %2; connecting again in %3 s")
                .arg(brokerName(), reason)
                .arg(retryMs / 1000.0));
    else if (!outageSaid)
        log(QStringLiteral("MQTT: cannot connect to %1: %2; trying again, at most %3 s apart")
                .arg(brokerName(), reason)
                .arg(LongestRetryMs / 1000));
    outageSaid = true;
    retryMs = std::min(2 * retryMs, LongestRetryMs);
}

void MqttClient::publish(const QList<MqttMessage> &messages)
{
    for (const MqttMessage &message : messages) {
        const int rc = mosquitto_publish(mosq, nullptr, message.topic.toUtf8().constData(),
                                         int(message.payload.size()), message.payload.constData(),
                                         message.qos, message.retain);
        if (rc != MOSQ_ERR_SUCCESS)
            ++dropped;
    }
}

void MqttClient::publishRound(const PlantView &ended)
{
    const QList<MqttMessage> due = profile->update(ended, QDateTime::currentDateTimeUtc());
    if (link == Link::Up)
        publish(due);
    else
        dropped += quint64(due.size());
}

void MqttClient::onConnect(int code)
{
    if (code != 0)
        return lost(reasonText(mosquitto_connack_string(code)));
    link = Link::Up;
    up = true;
    retryMs = FirstRetryMs;
    outageSaid = false;
    log(QStringLiteral("MQTT: connected to %1").arg(brokerName()));
    if (settings.broker.tls && settings.insecure)
        log(QStringLiteral("MQTT: warning: the certificate of %1 was not verified "
                           "(--mqtt-insecure)")
                .arg(brokerName()));
    for (const QString &topic : profile->subscriptions())
        mosquitto_subscribe(mosq, nullptr, topic.toUtf8().constData(), 1);
    publish(profile->connected(plant(), QDateTime::currentDateTimeUtc()));
}

void MqttClient::onDisconnect(int code)
{
    if (link != Link::Down)
        lost(code == 0 ? QStringLiteral("disconnected") : reasonText(mosquitto_strerror(code)));
}

void MqttClient::onMessage(const mosquitto_message &message)
{
    const MqttMessage received{QString::fromUtf8(message.topic),
                               QByteArray(static_cast<const char *>(message.payload),
                                          message.payloadlen),
                               message.qos, message.retain};
    const QList<MqttMessage> answer =
        profile->received(received, plant(), QDateTime::currentDateTimeUtc());
    if (link == Link::Up)
        publish(answer);
}

void MqttClient::connectCallback(mosquitto *, void *client, int code)
{
    static_cast<MqttClient *>(client)->onConnect(code);
}

void MqttClient::disconnectCallback(mosquitto *, void *client, int code)
{
    static_cast<MqttClient *>(client)->onDisconnect(code);
}

void MqttClient::publishCallback(mosquitto *, void *client, int)
{
    ++static_cast<MqttClient *>(client)->published;
}

void MqttClient::messageCallback(mosquitto *, void *client, const mosquitto_message *message)
{
    static_cast<MqttClient *>(client)->onMessage(*message);
}
