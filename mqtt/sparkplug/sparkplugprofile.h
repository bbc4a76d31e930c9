// The Sparkplug B profile: the monitor as an edge node of GROUP named NODE,
// each Converter one of its devices, named as the plain profile names its
// topic level.
//
// A session is one connection: its will is an NDEATH with that connection's
// bdSeq (0-255, one more on every connect), and it opens with an NBIRTH (seq
// 0) and a DBIRTH per device. After it, every message carries the next seq
// (255 wraps to 0): DDATA with the metrics that changed, DDEATH when a
// Converter stops being a device, DBIRTH when it is one again. An NCMD that
// sets Node Control/Rebirth starts the births over on the same connection.
#pragma once

#include "mqtt/publishprofile.h"
#include "mqtt/sparkplug/sparkplugmetric.h"
#include "mqtt/sparkplug/sparkplugnames.h"
#include "mqtt/sparkplug/sparkplugpayload.h"

#include <QMap>

class SparkplugProfile : public PublishProfile
{
public:
    // The ids must be valid (sparkplugSettingsProblem() empty).
    explicit SparkplugProfile(SparkplugSettings settings);

    MqttMessage will() override;
    QStringList subscriptions() const override;
    QList<MqttMessage> connected(const PlantView &plant, const QDateTime &now) override;
    QList<MqttMessage> update(const PlantView &plant, const QDateTime &now) override;
    QList<MqttMessage> received(const MqttMessage &message, const PlantView &plant,
                                const QDateTime &now) override;

private:
    // A device whose DBIRTH the session has published, and the metrics it
    // last published.
    struct Device {
        QString id;
        QList<SparkplugMetric> metrics;
    };

    QList<MqttMessage> births(const PlantView &plant, qint64 ms);
    QList<MqttMessage> deaths(const PlantView &plant, const QStringList &ids, qint64 ms);
    MqttMessage deviceBirth(const QString &address, const QString &id,
                            QList<SparkplugMetric> metrics, qint64 ms);
    MqttMessage sequenced(const char *messageType, const QString &device,
                          const QList<SparkplugMetric> &metrics, MetricForm form, qint64 ms);

    const SparkplugSettings settings;
    int nextBdSeq = 0;
    int bdSeq = 0;                 // the current connection's
    int seq = 0;                   // the next message's
    bool inSession = false;        // an NBIRTH has been published on this connection
    QMap<QString, Device> devices; // by the Converter's address
};
