// Where `quorvelctl update` takes the service access code from. A code on the
// command line shows in every process list, so the environment variable
// QUORVEL_SERVICE_CODE and a file are offered too.
#pragma once

#include <QString>

#include <optional>

struct ServiceCodeSources {
    std::optional<QString> option;   // --service-code CODE
    std::optional<QString> fileName; // --service-code-file FILE
    std::optional<QString> environment;
};

struct ServiceCodeInput {
    std::optional<QString> code;
    // Why there is none: not given at all, given twice, or the file unreadable.
    QString problem;
};

// The code from exactly one of the option and the file, else from the
// environment. The code itself is never part of a message.
ServiceCodeInput readServiceCode(const ServiceCodeSources &sources);

// The environment variable, when it is set.
std::optional<QString> serviceCodeFromEnvironment();
