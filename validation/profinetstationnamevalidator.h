// The PROFINET station-name rules, applied keystroke by keystroke.
#pragma once

#include <QValidator>

class ProfinetStationNameValidator : public QValidator
{
public:
    ~ProfinetStationNameValidator() override;
    State validate(QString &input, int &pos) const override;
};
