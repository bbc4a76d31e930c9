/*
 * Turns the finished outcomes of a run into text and JSON, without changing them. The table is
 * built row by row through one padding helper, so the headings and the cells line up, and the
 * reasons follow below it where their length cannot disturb the columns. The JSON report takes its
 * exit code from the same function that callers can use alone.
 */
#include "plant/plantreport.h"

#include "exitcode.h"

#include <QJsonArray>

namespace {

struct Column {
    const char *heading;
    int width;
};

const Column Columns[] = {
    {"ADDRESS", 15}, {"OUTCOME", 16}, {"EXIT", 4}, {"BEFORE", 9}, {"AFTER", 9}, {"TIME", 0},
};

QString versionsCell(const std::optional<ConverterVersions> &versions)
{
    return versions ? versions->text() : QStringLiteral("-");
}

// Cell i takes the width of Columns[i], so a row may hold no more cells than there are columns. A
// cell longer than its width is not cut but pushes the rest of its row right.
QString row(const QStringList &cells)
{
    QStringList padded;
    for (qsizetype i = 0; i < cells.size(); ++i)
        padded << cells.at(i).leftJustified(Columns[i].width);
    return padded.join(QLatin1Char(' ')).trimmed() + QLatin1Char('\n');
}

} // namespace

void printPlantTable(QTextStream &out, const QList<ConverterOutcome> &outcomes)
{
    QStringList headings;
    for (const Column &column : Columns)
        headings << QLatin1String(column.heading);
    out << row(headings);
    int good = 0;
    for (const ConverterOutcome &o : outcomes) {
        out << row({o.address.toString(), o.outcome, QString::number(o.exitCode),
                    versionsCell(o.before), versionsCell(o.after),
                    QStringLiteral("%1 s").arg(double(o.elapsedMs) / 1000, 0, 'f', 1)});
        good += o.exitCode == ExitDone;
    }
    for (const ConverterOutcome &o : outcomes)
        if (!o.message.isEmpty())
            out << QStringLiteral("%1: %2\n").arg(o.address.toString(), o.message);
    out << QStringLiteral("%1 of %2 Converter(s) done.\n").arg(good).arg(outcomes.size());
}

QJsonObject plantReportJson(const QList<ConverterOutcome> &outcomes)
{
    QJsonArray converters;
    for (const ConverterOutcome &outcome : outcomes)
        converters.append(outcome.json());
    return {{QStringLiteral("exitCode"), plantExitCode(outcomes)},
            {QStringLiteral("converters"), converters}};
}

int plantExitCode(const QList<ConverterOutcome> &outcomes)
{
    // Starting from ExitDone makes an empty run count as done.
    int worst = ExitDone;
    for (const ConverterOutcome &outcome : outcomes)
        worst = worseExitCode(worst, outcome.exitCode);
    return worst;
}
