// The user name and password the monitor logs in to its broker with: from a
// file or the environment, never from the command line, where the process
// list would show them.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct BrokerCredentials {
    QString username;
    QString password;
};

// The environment's names for them.
extern const char UsernameVariable[]; // QUORVEL_MQTT_USERNAME
extern const char PasswordVariable[]; // QUORVEL_MQTT_PASSWORD

// "username=NAME" and "password=SECRET" lines ('#' starts a comment, space
// around the name and the value is dropped); nothing with the reason when a
// line is neither or the user name is missing.
std::optional<BrokerCredentials> credentialsFromText(const QByteArray &text, QString *error);

// From `file` when given, else from the environment when it names a user;
// `error` set and nothing when the file cannot be read or is refused.
std::optional<BrokerCredentials> readCredentials(const QString &file, QString *error);
