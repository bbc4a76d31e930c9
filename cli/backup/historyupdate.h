// What one backup run changes in a configuration history: the files to write
// and remove, and the commit message that lists each Converter and field that
// changed. A file holds only what the Converter holds, so it changes only when
// the Converter's configuration or versions do.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One target of the run: the StoredSettings it sent, or nothing when it did
// not answer.
struct HistoryReading {
    QHostAddress address;
    std::optional<QByteArray> storedSettings;
};

struct HistoryUpdate {
    QMap<QString, QByteArray> written;
    // Files of Converters whose name changed with their station name.
    QStringList removed;
    // "ADDRESS (STATION): field old -> new; ...", one per Converter whose file
    // changed or that kept its file without an answer.
    QStringList lines;
    int answered = 0;
    int changed = 0;
    int silent = 0;

    bool changes() const { return !written.isEmpty() || !removed.isEmpty(); }
    // The commit message: a subject, the lines, and the run's time and
    // quorvelctl's version as trailers, which no file holds.
    QString message(const QDateTime &taken) const;
};

// The file of a Converter in a history, as get writes its document.
QByteArray historyFileContent(const QByteArray &storedSettings);

// From the files of the last commit to what the readings make of them.
HistoryUpdate historyUpdate(const QMap<QString, QByteArray> &committed,
                            const QList<HistoryReading> &readings);
