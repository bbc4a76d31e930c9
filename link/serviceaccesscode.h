// The code that, typed into the address field, opens the service mode. It is
// a setting so that it can be changed without a new build; it is never logged.
#pragma once

#include <QString>

// From QSettings("Quorvel", "Quorvel"), key "service/accessCode", with the
// code of earlier releases as default. An empty value turns the service mode
// off rather than opening it on an empty address field.
QString serviceAccessCode();

bool isServiceAccessCode(const QString &typed);
