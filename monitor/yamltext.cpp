/*
 * Turns a JSON value into YAML by walking it recursively and handing libyaml one event at a time.
 * The stream and document events frame the walk, and each mapping or sequence start is matched by
 * its end after the children. The library passes its output to a callback that appends to the
 * emitter object's own buffer, which is returned once the stream has ended. String values are
 * first tested for looking like another type, which decides whether they may stand unquoted.
 */
#include "monitor/yamltext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <yaml.h>

namespace {

// Whether YAML may read the text written plain as something other than a
// string: a number, a flag, null, a date. A duration ("5m") stays plain.
bool mayReadAsOtherType(const QString &text)
{
    static const QRegularExpression other(QStringLiteral(
        "^(?:|[-+]?\\.?[0-9].*|[-+]?\\.(?:inf|Inf|INF)|\\.(?:nan|NaN|NAN)|~|null|Null|NULL|"
        "[yYnN]|yes|Yes|YES|no|No|NO|true|True|TRUE|false|False|FALSE|on|On|ON|off|Off|OFF|<<|=)"
        "$"));
    // Excuses a single number and unit from the digit rule above: 5m stays plain, while 5 and
    // 1h30m do not match and are quoted.
    static const QRegularExpression duration(QStringLiteral("^[0-9]+(?:ms|s|m|h|d|w|y)$"));
    return other.match(text).hasMatch() && !duration.match(text).hasMatch();
}

class Emitter
{
public:
    Emitter()
    {
        yaml_emitter_initialize(&emitter);
        yaml_emitter_set_output(&emitter, &Emitter::append, &text);
        yaml_emitter_set_unicode(&emitter, 1);
        // Long expressions stay on one line, as people write them.
        yaml_emitter_set_width(&emitter, -1);
    }
    ~Emitter() { yaml_emitter_delete(&emitter); }
    // Not copyable: libyaml holds the address of this object's text, and the destructor frees the
    // emitter's buffers.
    Emitter(const Emitter &) = delete;
    Emitter &operator=(const Emitter &) = delete;

    QByteArray document(const QJsonValue &value)
    {
        yaml_event_t event;
        yaml_stream_start_event_initialize(&event, YAML_UTF8_ENCODING);
        put(event);
        yaml_document_start_event_initialize(&event, nullptr, nullptr, nullptr, 1);
        put(event);
        node(value);
        yaml_document_end_event_initialize(&event, 1);
        put(event);
        yaml_stream_end_event_initialize(&event);
        // The library buffers its output, so text is read only after the stream end has been
        // emitted.
        put(event);
        return text;
    }

private:
    static int append(void *data, unsigned char *buffer, size_t size)
    {
        static_cast<QByteArray *>(data)->append(reinterpret_cast<const char *>(buffer),
                                                qsizetype(size));
        return 1;
    }

    // The events are made by this file from well-formed values: a failure
    // is a fault of this file, not of its input.
    void put(yaml_event_t &event)
    {
        // The library takes over the event's memory here, so callers reuse their event variable
        // without deleting it.
        if (!yaml_emitter_emit(&emitter, &event))
            qFatal("libyaml: %s", emitter.problem ? emitter.problem : "cannot emit");
    }

    void scalar(const QByteArray &value, bool plainIsString)
    {
        yaml_event_t event;
        auto *bytes = reinterpret_cast<yaml_char_t *>(const_cast<char *>(value.constData()));
        // With plainIsString false, libyaml may not choose the plain style for an untagged scalar
        // and quotes it. With true it still quotes where the syntax demands it. The bytes are
        // copied into the event, so a temporary value is enough.
        yaml_scalar_event_initialize(&event, nullptr, nullptr, bytes, int(value.size()),
                                     plainIsString, 1, YAML_ANY_SCALAR_STYLE);
        put(event);
    }

    // Recurses once per nesting level. QJsonDocument holds only arrays and objects, so a bare
    // number is wrapped first: 3.5 becomes [3.5], and the brackets are then cut off.
    void node(const QJsonValue &value)
    {
        yaml_event_t event;
        if (value.isObject()) {
            yaml_mapping_start_event_initialize(&event, nullptr, nullptr, 1,
                                                YAML_BLOCK_MAPPING_STYLE);
            put(event);
            const QJsonObject object = value.toObject();
            for (auto member = object.begin(); member != object.end(); ++member) {
                scalar(member.key().toUtf8(), true);
                node(member.value());
            }
            yaml_mapping_end_event_initialize(&event);
            put(event);
        } else if (value.isArray()) {
            yaml_sequence_start_event_initialize(&event, nullptr, nullptr, 1,
                                                 YAML_BLOCK_SEQUENCE_STYLE);
            put(event);
            for (const QJsonValue &item : value.toArray())
                node(item);
            yaml_sequence_end_event_initialize(&event);
            put(event);
        } else if (value.isString()) {
            scalar(value.toString().toUtf8(), !mayReadAsOtherType(value.toString()));
        } else {
            // A number, flag or null as JSON writes it, which YAML reads alike.
            scalar(
                QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1),
                true);
        }
    }

    yaml_emitter_t emitter;
    QByteArray text;
};

} // namespace

QByteArray yamlText(const QJsonValue &value) { return Emitter().document(value); }
