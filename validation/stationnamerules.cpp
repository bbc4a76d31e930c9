/*
 * Judges a station name in two stages: first the shape of the whole text, then each label between
 * dots. The order matters, because the first stage removes the cases in which the typing allowance
 * of the second would reach beyond the last label.
 */
#include "stationnamerules.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
constexpr int MaxNameLength = 240;
constexpr int MaxLabelLength = 63;

const QLatin1String PunycodePrefix("xn--");

// Whole-text patterns, anchored at both ends of the text (not before a final
// line break, as "$" alone would allow).
bool isDottedNumbers(const QString &name)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}")));
    return pattern.match(name).hasMatch();
}

bool isPortName(const QString &name)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("port-[0-9]{3}")));
    return pattern.match(name).hasMatch();
}

bool hasForbiddenCharacter(const QString &label)
{
    static const QRegularExpression pattern(QStringLiteral("[^a-z0-9-]"));
    return pattern.match(label).hasMatch();
}

bool nameShapeRefused(const QString &name)
{
    // Refusing "..", a leading "." and "-." here means that only the last label can still be empty
    // or end in a hyphen when the labels are examined.
    return name.size() > MaxNameLength || isDottedNumbers(name)
           || name.contains(QLatin1String("..")) || name.startsWith(QLatin1Char('.'))
           || isPortName(name) || name.contains(QLatin1String("-."));
}

bool labelAccepted(QString label, bool manyLabels, bool cursorAtEnd)
{
    if (label.isEmpty())
        return cursorAtEnd; // a trailing "." while typing at the end
    // Applies only once there is a dot: a lone label may use all 240 characters, but adding a "."
    // to one of 64 makes two labels and refuses it.
    if (manyLabels && label.size() > MaxLabelLength)
        return false;
    if (hasForbiddenCharacter(label))
        return false;
    if (label.contains(QLatin1String("--"))) {
        if (!label.startsWith(PunycodePrefix))
            return false;
        // Changes the local copy only. The rest must obey the hyphen rules by itself: "xn--a--b"
        // fails on its second double hyphen and "xn---a" on the leading one.
        label.remove(0, PunycodePrefix.size());
        if (label.contains(QLatin1String("--")))
            return false;
    }
    if (label.startsWith(QLatin1Char('-')))
        return false;
    // "pump-" passes while the cursor is at the end and fails once the name is judged as finished.
    return cursorAtEnd || !label.endsWith(QLatin1Char('-'));
}
} // namespace

bool isAcceptableStationName(const QString &name, bool cursorAtEnd)
{
    if (name.isEmpty())
        return true;
    if (nameShapeRefused(name))
        return false;

    const QStringList labels = name.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    for (const QString &label : labels) {
        if (!labelAccepted(label, labels.size() > 1, cursorAtEnd))
            return false;
    }
    return true;
}
