// The PROFINET station-name rules, applied keystroke by keystroke. An
// unfinished last label (a trailing "." or "-") may stand only while the
// cursor is at the end, so a check with the cursor at 0 sees the final name.
#pragma once

#include <QValidator>

class ProfinetStationNameValidator : public QValidator
{
public:
    ~ProfinetStationNameValidator() override;
    // Acceptable or Invalid only: a name either obeys the rules so far or the
    // keystroke is refused.
    State validate(QString &input, int &pos) const override;
};
