// An address and port as people write them: 127.0.0.1:50025, [::1]:50025.
#pragma once

#include <QHostAddress>
#include <QString>

QString endpointText(const QHostAddress &address, quint16 port);
