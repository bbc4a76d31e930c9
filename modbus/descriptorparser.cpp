#include "modbus/descriptorparser.h"

#include <QtNumeric>

#include <algorithm>

namespace {

constexpr QStringView EntryStart = u"\"register\":{";

// Conversions of a member's value text; anything that does not convert gives 0.
qint32 toInteger(QStringView text) { return text.toInt(nullptr, 10); }

float toFloat(QStringView text)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    // Out of the float range (including the inf Qt reports for overflow) is 0.
    return ok && qIsFinite(value) ? value : 0.0f;
}

bool isBraceOrQuote(QChar c) { return c == u'{' || c == u'}' || c == u'"'; }

// The field with every brace and quote deleted. Those at either end are cut
// off the view; only a field with more of them inside is copied into scratch.
QStringView withoutBracesAndQuotes(QStringView field, QString &scratch)
{
    while (!field.isEmpty() && isBraceOrQuote(field.front()))
        field = field.sliced(1);
    while (!field.isEmpty() && isBraceOrQuote(field.back()))
        field.chop(1);
    if (std::none_of(field.begin(), field.end(), isBraceOrQuote))
        return field;
    scratch.resize(field.size());
    QChar *out = scratch.data();
    for (QChar c : field) {
        if (!isBraceOrQuote(c))
            *out++ = c;
    }
    return QStringView(scratch.constData(), out - scratch.constData());
}

// Deleting braces and quotes never adds or removes a comma or a colon, so the
// member is cut first and each field is cleaned on its own.
void applyMember(QStringView member, RegisterDescriptor &working)
{
    const qsizetype keyEnd = member.indexOf(u':');
    if (keyEnd < 0)
        return;
    QStringView valueField = member.sliced(keyEnd + 1);
    // Fields after a second colon are dropped.
    const qsizetype valueEnd = valueField.indexOf(u':');
    if (valueEnd >= 0)
        valueField = valueField.first(valueEnd);

    QString keyScratch;
    QString valueScratch;
    const QStringView key = withoutBracesAndQuotes(member.first(keyEnd), keyScratch);
    const QStringView value = withoutBracesAndQuotes(valueField, valueScratch);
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

// Each entry's object, braces included, in file order.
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

// The members of one object, cut at commas, applied to the working values.
void applyDescriptorMembers(QStringView object, RegisterDescriptor &working)
{
    QStringView rest = object;
    for (;;) {
        const qsizetype comma = rest.indexOf(u',');
        applyMember(comma < 0 ? rest : rest.first(comma), working);
        if (comma < 0)
            break;
        rest = rest.sliced(comma + 1);
    }
}

} // namespace

// In place: the text is usually a temporary as large as the file, and the
// copy it would take is the largest cost of a parse.
QString removeWhitespace(QString text)
{
    QChar *out = text.data();
    for (const QChar *in = out, *end = in + text.size(); in != end; ++in) {
        if (!in->isSpace())
            *out++ = *in;
    }
    text.truncate(out - text.constData());
    return text;
}

QList<RegisterDescriptor>
parseRegisterDescriptors(QString text, const std::function<void(QStringView object)> &onEntry)
{
    const QString compact = removeWhitespace(std::move(text));
    const QList<QStringView> objects = descriptorObjects(compact);
    QList<RegisterDescriptor> records;
    records.reserve(objects.size());
    RegisterDescriptor working;
    for (QStringView object : objects) {
        if (onEntry)
            onEntry(object);
        applyDescriptorMembers(object, working);
        records.append(working);
    }
    return records;
}
