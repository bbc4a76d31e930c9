// The command link of a command on one Converter, told on the console: why
// it cannot be opened, each retry and the silence at the end.
#pragma once

#include "commandparser.h"

#include "linkclient/commandlinkclient.h"

#include <QByteArray>
#include <QHostAddress>

#include <optional>

// Binds the command link; when it cannot, says why on err (and in `error`).
bool openLink(CommandLinkClient &link, Console &console, QString *error = nullptr);

// readStoredSettings, each retry said on err; when nothing came at all, says
// so for `command`.
std::optional<QByteArray> readConverter(CommandLink &link, const QHostAddress &converter,
                                        int timeoutMs, const QString &command, Console &console,
                                        int retries = 0);
