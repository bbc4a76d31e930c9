// The settings exchanges of the command link as blocking steps, each bounded
// by the caller's timeout.
#pragma once

#include "commandlink/commandlinkclient.h"
#include "commandlink/stepreport.h"
#include "commandparser.h"

#include <QByteArray>
#include <QHostAddress>

#include <optional>

// Binds the command link; when it cannot, says why on err (and in `error`).
bool openLink(CommandLinkClient &link, Console &console, QString *error = nullptr);

// requestStoredSettings, asked again up to `retries` times while nothing
// comes, each retry said on err; when nothing came at all, says so for
// `command`. Stops asking on Ctrl-C.
std::optional<QByteArray> readConverter(CommandLink &link, const QHostAddress &converter,
                                        int timeoutMs, const QString &command, Console &console,
                                        int retries = 0);
// The same, each retry told to `steps` and the silence left to the caller.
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
