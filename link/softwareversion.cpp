/*
 * Writes versions as dotted text and reads them back, refusing text that the wire's two signed
 * bytes could not carry.
 */
#include "softwareversion.h"

#include <QRegularExpression>

namespace Peer {

QString versionText(Version v) { return QStringLiteral("%1.%2").arg(v.major).arg(v.minor); }

std::optional<Version> versionFromText(const QString &text)
{
    // \z refuses a trailing newline, which $ would let through. Three digits at most keep toInt
    // from overflowing.
    static const QRegularExpression pattern(QStringLiteral("^(-?[0-9]{1,3})\\.(-?[0-9]{1,3})\\z"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int major = match.captured(1).toInt();
    const int minor = match.captured(2).toInt();
    // Three digits still allow too much: "2.300" matches the pattern and is refused here.
    const auto isSignedByte = [](int n) { return n >= -128 && n <= 127; };
    if (!isSignedByte(major) || !isSignedByte(minor))
        return std::nullopt;
    return Version{major, minor};
}

} // namespace Peer
