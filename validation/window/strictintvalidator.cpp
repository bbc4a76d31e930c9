#include "strictintvalidator.h"

#include <QLocale>

namespace {
bool readInteger(const QLocale &locale, const QString &text, qlonglong &value)
{
    bool ok = false;
    value = locale.toLongLong(text, &ok);
    if (!ok)
        value = QLocale::c().toLongLong(text, &ok);
    return ok;
}
} // namespace

StrictIntValidator::~StrictIntValidator() = default;

QValidator::State StrictIntValidator::validate(QString &input, int &pos) const
{
    const State state = QIntValidator::validate(input, pos);
    if (state != Intermediate)
        return state;
    // A number above the top that cannot turn into one inside the range by
    // typing a sign last stays refused; 0 below a bottom of 1 may still
    // become 01, so it remains Intermediate.
    qlonglong entered = 0;
    if (readInteger(locale(), input, entered) && entered > top() && -entered < bottom())
        return Invalid;
    return state;
}
