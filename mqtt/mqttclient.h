// The monitor's MQTT client: one thread that owns the libmosquitto
// connection and the profile, woken once a period by the poll. It never
// hands a message to the library while disconnected (the profile's cache
// holds the latest of each topic for the next connection), and reconnects
// with a back-off from 1 s, doubling, to at most 30 s.
#pragma once

#include "mqtt/brokercredentials.h"
#include "mqtt/brokerurl.h"
#include "mqtt/publishprofile.h"

#include "monitor/converterstate.h"
#include "monitor/pollobserver.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

struct mosquitto;
struct mosquitto_message;

struct MqttSettings {
    BrokerUrl broker;
    QString caFile;        // empty: the system's store
    bool insecure = false; // TLS without verifying the broker's certificate
    std::optional<BrokerCredentials> credentials;
};

// The monitor's cache as the profile is to see it now.
using PlantSource = std::function<PlantView()>;

class MqttClient : public PollObserver
{
public:
    static constexpr int FirstRetryMs = 1000;
    static constexpr int LongestRetryMs = 30 * 1000;

    MqttClient(MqttSettings settings, std::unique_ptr<PublishProfile> profile, PlantSource plant,
               MonitorLog log);
    ~MqttClient() override;
    MqttClient(const MqttClient &) = delete;
    MqttClient &operator=(const MqttClient &) = delete;

    // Sets up TLS and the login and starts connecting; false with the reason
    // when the library refuses the settings (a CA file it cannot load).
    bool start(QString *error);
    // Publishes the last will itself when connected (a clean end sends no
    // will), and disconnects.
    void stop();

    void periodEnded() override;
    PublisherCounters counters() const override;

private:
    enum class Link {
        Down,
        Connecting,
        Up
    };

    int configure();
    void run();
    void connect();
    void lost(const QString &reason);
    void publish(const QList<MqttMessage> &messages);
    void publishRound(const PlantView &ended);
    QString brokerName() const;

    void onConnect(int code);
    void onDisconnect(int code);
    void onMessage(const mosquitto_message &message);

    static void connectCallback(mosquitto *, void *client, int code);
    static void disconnectCallback(mosquitto *, void *client, int code);
    static void publishCallback(mosquitto *, void *client, int mid);
    static void messageCallback(mosquitto *, void *client, const mosquitto_message *message);

    const MqttSettings settings;
    const std::unique_ptr<PublishProfile> profile;
    const PlantSource plant;
    const MonitorLog log;
    mosquitto *mosq = nullptr;

    // The client thread's own.
    Link link = Link::Down;
    bool outageSaid = false;
    int retryMs = FirstRetryMs;
    qint64 connectingSinceMs = 0;
    qint64 nextAttemptMs = 0;
    MqttMessage will;

    std::mutex mutex;
    std::condition_variable wake;
    std::optional<PlantView> roundDue; // the plant as the last period left it
    bool stopping = false;
    std::thread thread;

    std::atomic<bool> up = false;
    std::atomic<quint64> published = 0;
    std::atomic<quint64> dropped = 0;
};
