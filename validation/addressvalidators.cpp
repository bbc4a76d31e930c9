#include "addressvalidators.h"
#include "strictintvalidator.h"

#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

QValidator *createLanAddressValidator(QObject *parent)
{
    const QString octet = QStringLiteral("(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])");
    // "\z", not "$": in QRegularExpression "$" also matches before a final
    // line break, which would let a pasted "1.2.3.4\n" stand as Intermediate.
    const QString pattern = "^" + octet + "(\\." + octet + ")?" + "(\\." + octet + ")?" + "(\\."
                            + octet + ")?\\z";
    return new QRegularExpressionValidator(QRegularExpression(pattern), parent);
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
