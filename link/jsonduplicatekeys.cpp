/*
 * Walks the JSON text once with a stack of open objects and arrays. A string is decoded and
 * skipped as a whole, so brackets and colons inside it are not taken for structure. It counts as a
 * key when the innermost open value is an object and a colon follows. Each object has its own set
 * of keys, so the same key in two objects is no repeat.
 */
#include "jsonduplicatekeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <vector>

namespace {
// The keys met so far in each object that is open; arrays hold no keys.
struct OpenValue {
    bool object;
    QSet<QString> keys;
};

// The string token that starts at `start` (a quote), escapes decoded.
QString stringToken(const QByteArray &json, qsizetype start, qsizetype *end)
{
    qsizetype i = start + 1;
    // A backslash skips the next byte too, so an escaped quote does not end the token.
    while (i < json.size() && json.at(i) != '"')
        i += json.at(i) == '\\' ? 2 : 1;
    *end = i + 1;
    const QByteArray token = json.mid(start, *end - start);
    return QJsonDocument::fromJson('[' + token + ']').array().at(0).toString();
}

char nextNonSpace(const QByteArray &json, qsizetype from)
{
    while (from < json.size() && QByteArrayView(" \t\r\n").contains(json.at(from)))
        ++from;
    return from < json.size() ? json.at(from) : '\0';
}
} // namespace

QStringList duplicateJsonKeys(const QByteArray &json)
{
    QStringList duplicates;
    std::vector<OpenValue> open;
    for (qsizetype i = 0; i < json.size();) {
        const char c = json.at(i);
        if (c == '{' || c == '[') {
            open.push_back({c == '{', {}});
        } else if (c == '}' || c == ']') {
            if (!open.empty())
                open.pop_back();
        } else if (c == '"') {
            qsizetype end = 0;
            const QString text = stringToken(json, i, &end);
            const bool isKey =
                !open.empty() && open.back().object && nextNonSpace(json, end) == ':';
            if (isKey && open.back().keys.contains(text) && !duplicates.contains(text))
                duplicates << text;
            if (isKey)
                open.back().keys.insert(text);
            i = end;
            continue;
        }
        ++i;
    }
    return duplicates;
}
