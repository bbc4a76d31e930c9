/*
 * Turns the outcomes of a run into a text table, a JSON report and one exit code. Absent addresses
 * are kept apart in all three: they get no row, have a list of their own in the JSON, and affect
 * the exit code only when no other outcome exists.
 */
#include "plant/plantreport.h"

#include "exitcode.h"

#include <QJsonArray>

#include <algorithm>

namespace {

struct Column {
    const char *heading;
    int width;
};

// The order must match the cells that printPlantTable() passes to row(). The last column needs no
// width, as nothing after it has to line up.
const Column Columns[] = {
    {"ADDRESS", 15}, {"OUTCOME", 16}, {"EXIT", 4}, {"BEFORE", 9}, {"AFTER", 9}, {"TIME", 0},
};

QString versionsCell(const std::optional<ConverterVersions> &versions)
{
    return versions ? versions->text() : QStringLiteral("-");
}

qsizetype absentCount(const QList<ConverterOutcome> &outcomes)
{
    return std::count_if(outcomes.begin(), outcomes.end(),
                         [](const ConverterOutcome &o) { return o.absent; });
}

// The order of the tests matters for an empty run: with nothing present and nothing absent it
// reads "0 of 0", not that no Converter answered.
QString countLine(int good, qsizetype present, qsizetype absent)
{
    if (absent == 0)
        return QStringLiteral("%1 of %2 Converter(s) done.\n").arg(good).arg(present);
    if (present == 0)
        return QStringLiteral("No Converter answered; %1 range address(es) absent.\n").arg(absent);
    return QStringLiteral("%1 of %2 Converter(s) done, %3 range address(es) absent.\n")
        .arg(good)
        .arg(present)
        .arg(absent);
}

// Takes at most as many cells as there are Columns, since the index is not checked. A cell longer
// than its width is not cut; it pushes the rest of its row to the right. Trimming removes the
// padding after the last cell.
QString row(const QStringList &cells)
{
    QStringList padded;
    for (qsizetype i = 0; i < cells.size(); ++i)
        padded << cells.at(i).leftJustified(Columns[i].width);
    return padded.join(QLatin1Char(' ')).trimmed() + QLatin1Char('\n');
}

} // namespace

void printPlantTable(QTextStream &out, const QList<ConverterOutcome> &outcomes,
                     const QList<LeftOutAddress> &leftOut)
{
    QStringList headings;
    for (const Column &column : Columns)
        headings << QLatin1String(column.heading);
    out << row(headings);
    int good = 0;
    for (const ConverterOutcome &o : outcomes) {
        if (o.absent)
            continue;
        // The time is shown to a tenth of a second: 12340 ms becomes "12.3 s".
        out << row({o.address.toString(), o.outcome, QString::number(o.exitCode),
                    versionsCell(o.before), versionsCell(o.after),
                    QStringLiteral("%1 s").arg(double(o.elapsedMs) / 1000, 0, 'f', 1)});
        good += o.exitCode == ExitDone;
    }
    // A second pass puts the messages below the table, where their length cannot disturb the
    // columns.
    for (const ConverterOutcome &o : outcomes)
        if (!o.message.isEmpty())
            out << QStringLiteral("%1: %2\n").arg(o.address.toString(), o.message);
    for (const LeftOutAddress &address : leftOut)
        out << address.text() << '\n';
    const qsizetype absent = absentCount(outcomes);
    // With ten outcomes, four of them absent and five good, this says 5 of 6 done and 4 absent.
    out << countLine(good, outcomes.size() - absent, absent);
}

QJsonObject plantReportJson(const QList<ConverterOutcome> &outcomes,
                            const QList<LeftOutAddress> &leftOut)
{
    QJsonArray converters;
    QJsonArray absent;
    for (const ConverterOutcome &outcome : outcomes)
        if (outcome.absent)
            absent.append(outcome.address.toString());
        else
            converters.append(outcome.json());
    // Holds the same code that reportPlant() returns.
    return {{QStringLiteral("exitCode"), plantExitCode(outcomes)},
            {QStringLiteral("converters"), converters},
            {QStringLiteral("absent"), absent},
            {QStringLiteral("leftOut"), leftOutJson(leftOut)}};
}

int plantExitCode(const QList<ConverterOutcome> &outcomes)
{
    // Absent outcomes carry ExitDone, so without this test a range where nobody answered would end
    // as a success. The test for an empty list is needed because 0 equals 0 there; an empty run
    // ends with ExitDone.
    if (!outcomes.isEmpty() && absentCount(outcomes) == outcomes.size())
        return ExitNoAnswer;
    // Success ranks lowest in worseExitCode(), so it is the neutral start: one refusal among many
    // successes decides the result.
    int worst = ExitDone;
    for (const ConverterOutcome &outcome : outcomes)
        worst = worseExitCode(worst, outcome.exitCode);
    return worst;
}
