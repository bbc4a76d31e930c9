#include "addressvalidators.h"
#include "strictintvalidator.h"

#include "link/addresstext.h"

#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

QValidator *createLanAddressValidator(QObject *parent)
{
    return new QRegularExpressionValidator(oneToFourOctetsPattern(), parent);
}

QValidator *createCurrentAddressValidator(QObject *parent)
{
    return new QRegularExpressionValidator(fourDigitGroupsPattern(), parent);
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
