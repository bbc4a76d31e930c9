// quorvelctl monitor's MQTT options: the broker, the profile and its
// settings, checked together so that a combination that cannot work is a
// usage error rather than a publisher that does something else.
#pragma once

#include "commandparser.h"

#include "mqtt/mqttclient.h"

#include <QCommandLineOption>

#include <memory>
#include <optional>

// What read() hands on once the options have passed their checks. It carries the settings of both
// profiles, and publishProfile() uses those that `sparkplug` selects.
struct MqttPublishing {
    MqttSettings settings;
    bool sparkplug = false;
    // Holds the default even with the sparkplug profile, where publishProfile() does not use it.
    QString prefix; // the plain profile's
    // This and the node are empty with the plain profile, because giving either option is then
    // refused.
    QString group;  // the Sparkplug profile's
    QString node;
};

// The options are members so that describe() and read() share one definition of each name and
// default.
struct MqttOptions {
    // The switch for all the others: each option below is refused when this one is not given.
    const QCommandLineOption url{QStringLiteral("mqtt"),
                                 QStringLiteral("Publish to the broker at mqtt://HOST:PORT or "
                                                "mqtts://HOST:PORT (TLS)."),
                                 QStringLiteral("URL")};
    // Because of the default, value() is never empty just for want of the option; the checks use
    // isSet() to see whether it was given.
    const QCommandLineOption prefix{QStringLiteral("mqtt-prefix"),
                                    QStringLiteral("The plain profile's first topic levels "
                                                   "(default quorvel)."),
                                    QStringLiteral("PREFIX"), QStringLiteral("quorvel")};
    // The name must match exactly, in lower case; anything else is a usage error.
    const QCommandLineOption profile{QStringLiteral("mqtt-profile"),
                                     QStringLiteral("plain (default) or sparkplug."),
                                     QStringLiteral("PROFILE"), QStringLiteral("plain")};
    // Takes a file's path, so the password itself does not stand among the arguments.
    const QCommandLineOption credentials{QStringLiteral("mqtt-credentials"),
                                         QStringLiteral("username=NAME and password=SECRET "
                                                        "lines to log in with (else "
                                                        "QUORVEL_MQTT_USERNAME and "
                                                        "QUORVEL_MQTT_PASSWORD)."),
                                         QStringLiteral("FILE")};
    const QCommandLineOption ca{QStringLiteral("mqtt-ca"),
                                QStringLiteral("Verify the mqtts:// broker against these CA "
                                               "certificates (default: the system's)."),
                                QStringLiteral("FILE")};
    // Without a value name this is a plain switch, read with isSet().
    const QCommandLineOption insecure{QStringLiteral("mqtt-insecure"),
                                      QStringLiteral("Do not verify the mqtts:// broker's "
                                                     "certificate (warned on every connect).")};
    // The sparkplug profile needs both this and the node; neither has a default, so leaving one
    // out is noticed.
    const QCommandLineOption group{QStringLiteral("sparkplug-group"),
                                   QStringLiteral("The Sparkplug group id."), QStringLiteral("G")};
    const QCommandLineOption node{QStringLiteral("sparkplug-node"),
                                  QStringLiteral("The Sparkplug edge node id."),
                                  QStringLiteral("N")};

    // Call this before the parser processes the arguments, or it will not know these options.
    void describe(CommandParser &command) const;
    // Nothing without --mqtt; bad usage when the options cannot work.
    Result<std::optional<MqttPublishing>> read(const CommandParser &command) const;
};

// The profile the options name.
std::unique_ptr<PublishProfile> publishProfile(const MqttPublishing &publishing);
