#include "addressvalidators.h"
#include "strictintvalidator.h"

#include "validation/addressrules.h"

#include <QLocale>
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
    // The rules and the record read the text as plain ASCII digits. In the
    // system's locale the validator would pass native digits ("٢٠٠") or a
    // group separator ("1,0") that they read as 0.
    QLocale asciiDigits = QLocale::c();
    asciiDigits.setNumberOptions(QLocale::RejectGroupSeparator);
    validator->setLocale(asciiDigits);
    return validator;
}
