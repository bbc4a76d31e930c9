// The plain profile: one retained JSON message per register, an info and a
// status topic per Converter, and the monitor's own status as the last will.
//
//   PREFIX/monitor/status          online; offline as the last will
//   PREFIX/CONVERTER/info          the identity, on connect and on change
//   PREFIX/CONVERTER/status        online or offline, as the Converter's reads go
//   PREFIX/CONVERTER/REGISTER      {"ts": ..., "value": ..., "quality": ...}
//
// Everything retained at QoS 1. A value goes out when it changes and at
// least once a minute while its Converter is up; when the Converter goes
// offline, its last values once more as "bad".
#pragma once

#include "mqtt/publishprofile.h"

#include <QHash>
#include <QMap>

#include <optional>

class PlainProfile : public PublishProfile
{
public:
    // A value unchanged for this long is published again.
    static constexpr qint64 RefreshMs = 60 * 1000;

    explicit PlainProfile(const QString &prefix);

    MqttMessage will() override;
    QStringList subscriptions() const override { return {}; }
    QList<MqttMessage> connected(const PlantView &plant, const QDateTime &now) override;
    QList<MqttMessage> update(const PlantView &plant, const QDateTime &now) override;
    QList<MqttMessage> received(const MqttMessage &, const PlantView &, const QDateTime &) override
    {
        return {};
    }

private:
    // What a topic last carried and when it was due.
    struct Published {
        QByteArray sameAs; // the payload without its time: equal means unchanged
        QDateTime at;
        MqttMessage message;
    };
    // What the profile remembers of a Converter once the cache shows it
    // down without identity or values.
    struct Remembered {
        std::optional<ConverterIdentity> identity;
        QList<double> values;
    };
    // The messages that one Converter makes due now.
    struct Round {
        const PlantView &plant;
        const QDateTime &now;
        QStringList registerLevels;
        QList<MqttMessage> due;
        QMap<QString, Published> kept; // every topic the plant has now
    };

    void offer(Round &round, const QString &topic, const QByteArray &payload,
               const QByteArray &sameAs, qint64 refreshMs);
    void updateConverter(Round &round, const ConverterSnapshot &converter, const QString &level);
    void offerValues(Round &round, const QString &base, const QList<double> &values,
                     const QDateTime &ts, bool good);
    MqttMessage message(const QString &topic, const QByteArray &payload) const;
    QString monitorStatusTopic() const;

    const QString prefix;
    QMap<QString, Published> latest;       // by topic
    QHash<QString, Remembered> remembered; // by address
};
