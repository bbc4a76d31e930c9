#include "modbus/descriptorparser.h"

#include <QtNumeric>

namespace {

constexpr QStringView EntryStart = u"\"register\":{";

// Conversions of a member's value text; anything that does not convert gives 0.
qint32 toInteger(QStringView text)
{
    return text.toInt(nullptr, 10);
}

float toFloat(QStringView text)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    // Out of the float range (including the inf Qt reports for overflow) is 0.
    return ok && qIsFinite(value) ? value : 0.0f;
}

QString withoutBracesAndQuotes(QStringView object)
{
    QString stripped;
    stripped.reserve(object.size());
    for (QChar c : object) {
        if (c != u'{' && c != u'}' && c != u'"')
            stripped.append(c);
    }
    return stripped;
}

void applyMember(QStringView member, RegisterDescriptor &working)
{
    const qsizetype keyEnd = member.indexOf(u':');
    if (keyEnd < 0)
        return;
    const QStringView key = member.first(keyEnd);
    QStringView value = member.sliced(keyEnd + 1);
    // Fields after a second colon are dropped.
    const qsizetype valueEnd = value.indexOf(u':');
    if (valueEnd >= 0)
        value = value.first(valueEnd);

    if (key == u"address")
        working.address = toInteger(value);
    else if (key == u"source")
        working.source = value.toString();
    else if (key == u"value")
        working.value = toFloat(value);
    else if (key == u"type")
        working.type = toInteger(value);
    else if (key == u"isrw")
        working.isrw = value == u"true";
}

} // namespace

QString removeWhitespace(QStringView text)
{
    QString compact;
    compact.reserve(text.size());
    for (QChar c : text) {
        if (!c.isSpace())
            compact.append(c);
    }
    return compact;
}

QList<QStringView> descriptorObjects(QStringView compactText)
{
    QList<QStringView> objects;
    qsizetype position = compactText.indexOf(EntryStart);
    while (position >= 0) {
        const qsizetype objectStart = position + EntryStart.size() - 1;
        const qsizetype objectEnd = compactText.indexOf(u'}', objectStart);
        // An entry needs a closing brace; none after this start means none
        // after any later start either.
        if (objectEnd < 0)
            break;
        objects.append(compactText.sliced(objectStart, objectEnd + 1 - objectStart));
        position = compactText.indexOf(EntryStart, objectEnd + 1);
    }
    return objects;
}

void applyDescriptorMembers(QStringView object, RegisterDescriptor &working)
{
    const QString members = withoutBracesAndQuotes(object);
    QStringView rest(members);
    for (;;) {
        const qsizetype comma = rest.indexOf(u',');
        applyMember(comma < 0 ? rest : rest.first(comma), working);
        if (comma < 0)
            break;
        rest = rest.sliced(comma + 1);
    }
}

QList<RegisterDescriptor> parseRegisterDescriptors(QStringView text)
{
    const QString compact = removeWhitespace(text);
    QList<RegisterDescriptor> records;
    RegisterDescriptor working;
    for (QStringView object : descriptorObjects(compact)) {
        applyDescriptorMembers(object, working);
        records.append(working);
    }
    return records;
}
