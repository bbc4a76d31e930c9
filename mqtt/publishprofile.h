// What the monitor publishes to an MQTT broker, as one profile of topics and
// payloads (plain JSON, Sparkplug B): pure, no sockets. The client owns the
// connection and calls a profile from one thread only.
//
// The client calls connected() on every connection, update() after every
// poll round, connected or not, and received() for each message on a topic
// of subscriptions(). Nothing is handed to the library while disconnected:
// what update() returns then is counted as dropped, and connected() on the
// next connection republishes the latest of every topic from the cache, so
// an outage costs memory bounded by the topics, never a growing queue.
#pragma once

#include "modbus/registerdescriptor.h"
#include "monitor/convertersnapshot.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct MqttMessage {
    QString topic;
    QByteArray payload;
    int qos = 1;
    bool retain = false;
};

// The monitor's cache at one moment, as a profile reads it.
struct PlantView {
    QList<ConverterSnapshot> converters;   // in the targets' order
    QList<RegisterDescriptor> descriptors; // what each snapshot's values are
    QString descriptorFile;
};

class PublishProfile
{
public:
    virtual ~PublishProfile() = default;

    // The last will of the next connection; asked before every connect.
    virtual MqttMessage will() = 0;
    // Topics to subscribe to on every connection (at QoS 1).
    virtual QStringList subscriptions() const = 0;
    // Everything a subscriber that joins now needs: the monitor's and each
    // Converter's status, identity and values (or the births).
    virtual QList<MqttMessage> connected(const PlantView &plant, const QDateTime &now) = 0;
    // What is due since the last call: changed values, the periodic
    // refresh, status changes (or data, deaths and births).
    virtual QList<MqttMessage> update(const PlantView &plant, const QDateTime &now) = 0;
    // A message on a subscribed topic; what to publish in answer.
    virtual QList<MqttMessage> received(const MqttMessage &message, const PlantView &plant,
                                        const QDateTime &now) = 0;
};
