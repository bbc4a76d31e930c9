// The settings exchanges of the command link as blocking steps, each bounded
// by the caller's timeout.
#pragma once

#include "commandlink/commandlinkclient.h"
#include "commandparser.h"

#include <QByteArray>
#include <QHostAddress>

#include <functional>
#include <optional>

// Binds the command link; when it cannot, says why on err.
bool openLink(CommandLinkClient &link, Console &console);

// requestStoredSettings, asked again up to `retries` times while nothing
// comes, each retry said on err; when nothing came at all, says so for
// `command`. Stops asking on Ctrl-C.
std::optional<QByteArray> readConverter(CommandLink &link, const QHostAddress &converter,
                                        int timeoutMs, const QString &command, Console &console,
                                        int retries = 0);

// As readConverter, but each retry (1 to `retries`) goes to `retrying` and
// the silence at the end is the caller's to report: for a worker of a run on
// many Converters, which must not write to a console.
std::optional<QByteArray> readConverterRetrying(CommandLink &link, const QHostAddress &converter,
                                                int timeoutMs, int retries,
                                                const std::function<void(int retry)> &retrying);

// "no Converter answered at ADDRESS within N ms": why a read came back empty.
QString silenceText(const QHostAddress &converter, int timeoutMs);

// The Converter's StoredSettings reply (a whole datagram of at least the
// record's length), or nothing when none came in time.
std::optional<QByteArray> requestStoredSettings(CommandLink &link, const QHostAddress &converter,
                                                int timeoutMs);

// Asks once per timeout until the Converter answers or `waitMs` have passed,
// for a Converter that restarts after a commit; stops early on Ctrl-C.
std::optional<QByteArray> waitForStoredSettings(CommandLink &link, const QHostAddress &converter,
                                                qint64 waitMs, int timeoutMs);
