// The settings exchanges of the command link as blocking steps, each bounded
// by the caller's timeout.
#pragma once

#include "linkclient/commandlink.h"
#include "linkclient/stepreport.h"

#include <QByteArray>
#include <QHostAddress>

#include <optional>

// requestStoredSettings, asked again up to `retries` times while nothing
// comes, each retry told to `steps` and the silence left to the caller.
// Stops asking on Ctrl-C.
std::optional<QByteArray> readStoredSettings(CommandLink &link, const QHostAddress &converter,
                                             int timeoutMs, int retries, StepReport &steps);
// "no Converter answered at ADDRESS within N ms"
QString noAnswerAt(const QHostAddress &converter, int timeoutMs);

// The Converter's StoredSettings reply (a whole datagram of at least the
// record's length), or nothing when none came in time.
std::optional<QByteArray> requestStoredSettings(CommandLink &link, const QHostAddress &converter,
                                                int timeoutMs);

// Asks once per timeout until the Converter answers or `waitMs` have passed,
// for a Converter that restarts after a commit; stops early on Ctrl-C.
std::optional<QByteArray> waitForStoredSettings(CommandLink &link, const QHostAddress &converter,
                                                qint64 waitMs, int timeoutMs);
