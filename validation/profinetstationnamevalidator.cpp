#include "profinetstationnamevalidator.h"

ProfinetStationNameValidator::~ProfinetStationNameValidator() = default;

QValidator::State ProfinetStationNameValidator::validate(QString &, int &) const
{
    return Invalid; // The naming rules are built with the validation subsystem.
}
