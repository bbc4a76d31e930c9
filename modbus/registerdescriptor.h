// One entry of the register descriptor file.
#pragma once

#include <QString>

struct RegisterDescriptor {
    QString source;
    qint32 address = 0;
    float value = 0.0f;
    bool isrw = false;
    qint32 type = 0;
};
