// An integer validator that refuses a keystroke taking a number past its top,
// as line edits did before QIntValidator began to let such numbers through as
// Intermediate.
#pragma once

#include <QIntValidator>

class StrictIntValidator : public QIntValidator
{
public:
    using QIntValidator::QIntValidator;
    ~StrictIntValidator() override;
    State validate(QString &input, int &pos) const override;
};
