/*
 * Creates the validators that limit typing in the address and slave-ID fields, handing each the
 * parent it was given.
 */
#include "addressvalidators.h"
#include "strictintvalidator.h"

#include "validation/addressrules.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

QValidator *createLanAddressValidator(QObject *parent)
{
    return new QRegularExpressionValidator(AddressRules::octetTextPattern(), parent);
}

QValidator *createCurrentAddressValidator(QObject *parent)
{
    return new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}")),
        parent);
}

QIntValidator *createSlaveIdValidator(QObject *parent)
{
    auto *validator = new StrictIntValidator(parent);
    validator->setRange(1, 255);
    return validator;
}
