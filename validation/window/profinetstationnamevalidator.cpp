/*
 * Turns the shared station-name check into a keystroke verdict.
 */
#include "profinetstationnamevalidator.h"

#include "validation/stationnamerules.h"

ProfinetStationNameValidator::~ProfinetStationNameValidator() = default;

QValidator::State ProfinetStationNameValidator::validate(QString &input, int &pos) const
{
    // Empty text counts as cursor-at-end even at position 0, since its size is 0.
    return isAcceptableStationName(input, pos == input.size()) ? Acceptable : Invalid;
}
