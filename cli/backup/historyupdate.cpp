/*
 * Compares what the Converters sent with the files of the last commit and collects the writes,
 * removals and message lines for the next one. historyUpdate hands each reading to addAnswer or
 * addSilence, which add to one shared HistoryUpdate; message then turns its counts and lines into
 * the commit text. Nothing here touches a disk or a repository.
 */
#include "backup/historyupdate.h"

#include "backup/backupfile.h"

#include "link/convertersettings.h"
#include "link/settingsdocument.h"

#include <QJsonDocument>

namespace {

// The files of the history that belong to `converter`: by its address alone,
// or its address and a station name.
QStringList filesOf(const QMap<QString, QByteArray> &committed, const QHostAddress &converter)
{
    const QString address = converter.toString();
    QStringList names;
    for (const QString &name : committed.keys())
        if (name == address + QStringLiteral(".json")
            || (name.startsWith(address + QLatin1Char('_'))
                && name.endsWith(QLatin1String(".json"))))
            names << name;
    return names;
}

QString label(const QHostAddress &converter, const QJsonObject &document)
{
    const QString station = document.value(QLatin1String("stationName")).toString();
    return station.isEmpty() ? converter.toString()
                             : QStringLiteral("%1 (%2)").arg(converter.toString(), station);
}

// The contents can differ as bytes, or the file can get a new name, without a difference in any
// field. The line then says "file rewritten" instead of ending after the colon.
QString changesText(const QJsonObject &before, const QJsonObject &after, bool wasThere)
{
    if (!wasThere)
        return QStringLiteral("first backup");
    QStringList parts;
    for (const FieldChange &change : documentDifferences(before, after))
        parts << change.plainText();
    return parts.isEmpty() ? QStringLiteral("file rewritten") : parts.join(QStringLiteral("; "));
}

void addAnswer(HistoryUpdate &update, const QMap<QString, QByteArray> &committed,
               const QHostAddress &converter, const QByteArray &storedSettings)
{
    ++update.answered;
    const QString stationName = decodeStoredSettings(storedSettings).settings.stationName;
    const QString name = backupFileName(converter, stationName);
    const QByteArray content = historyFileContent(storedSettings);
    QStringList own = filesOf(committed, converter);
    const QString previous = own.contains(name) ? name : own.value(0);
    own.removeAll(name);
    // Equal content is not enough: a leftover file under another name still has to be removed. A
    // file that is not committed reads as empty bytes, which no document equals.
    if (own.isEmpty() && committed.value(name) == content)
        return;
    ++update.changed;
    update.written.insert(name, content);
    update.removed << own;
    const QJsonObject after = QJsonDocument::fromJson(content).object();
    update.lines << QStringLiteral("%1: %2").arg(
        label(converter, after),
        changesText(QJsonDocument::fromJson(committed.value(previous)).object(), after,
                    !previous.isEmpty()));
}

// A silent Converter without a file in the history is left out altogether, so `silent` counts just
// those whose file is kept.
void addSilence(HistoryUpdate &update, const QMap<QString, QByteArray> &committed,
                const QHostAddress &converter)
{
    const QStringList own = filesOf(committed, converter);
    if (own.isEmpty())
        return;
    ++update.silent;
    update.lines << QStringLiteral("%1: no answer; its file is kept")
                        .arg(label(converter,
                                   QJsonDocument::fromJson(committed.value(own.first())).object()));
}

} // namespace

// QJsonDocument writes an object's keys in sorted order, so equal documents give equal bytes.
// addAnswer relies on this when it compares content.
QByteArray historyFileContent(const QByteArray &storedSettings)
{
    return QJsonDocument(storedSettingsDocument(storedSettings)).toJson(QJsonDocument::Indented);
}

HistoryUpdate historyUpdate(const QMap<QString, QByteArray> &committed,
                            const QList<HistoryReading> &readings)
{
    HistoryUpdate update;
    for (const HistoryReading &reading : readings) {
        if (reading.storedSettings)
            addAnswer(update, committed, reading.address, *reading.storedSettings);
        else
            addSilence(update, committed, reading.address);
    }
    return update;
}

QString HistoryUpdate::message(const QDateTime &taken) const
{
    QString subject = QStringLiteral("%1 of %2 Converters changed").arg(changed).arg(answered);
    if (silent > 0)
        subject += QStringLiteral(", %1 did not answer").arg(silent);
    // All four texts go into one arg call, which does not search inserted text again, so a "%1" in
    // a station name stays as it is. The empty line before "Backup-Time" sets the trailers apart
    // as a paragraph of their own.
    return QStringLiteral("%1\n\n%2\n\nBackup-Time: %3\nBacked-Up-By: quorvelctl %4\n")
        .arg(subject, lines.join(QLatin1Char('\n')), taken.toUTC().toString(Qt::ISODate),
             QStringLiteral(QUORVEL_VERSION));
}
