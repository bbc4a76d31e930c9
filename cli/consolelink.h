// The command link of a command on one Converter, told on the console: why
// it cannot be opened, each retry and the silence at the end.
#pragma once

#include "commandparser.h"

#include "linkclient/commandlinkclient.h"

#include <QByteArray>
#include <QHostAddress>

#include <optional>

// Binds the command link; no answer can come when it cannot, and why.
Result<void> openLink(CommandLinkClient &link);

// readStoredSettings, each retry said on err; when nothing came at all, says
// so for `command`.
std::optional<QByteArray> readConverter(CommandLink &link, const QHostAddress &converter,
                                        int timeoutMs, const QString &command, Console &console,
                                        int retries = 0);
