/*
 * Turns a count of sent bytes into progress output on the given text stream. Calls of show and
 * showEnd meet in draw, which either prints a log line for a new tenth or redraws the bar in place
 * with the text from barLine. The clock starts with the object, so rate and time left count from
 * its construction.
 */
#include "softwareupdate/transferprogressview.h"

#include "update/transferprogress.h"

namespace {
constexpr int BarWidth = 30;
// A terminal is redrawn at most this often, however fast the chunks go.
constexpr qint64 RedrawMs = 100;
} // namespace

TransferProgressView::TransferProgressView(QTextStream &stream, bool terminal, qint64 size)
    : stream(stream), terminal(terminal), size(size)
{
    clock.start();
}

void TransferProgressView::show(qint64 sent) { draw(sent, transferProgress(size, size - sent)); }

void TransferProgressView::showEnd() { draw(size, 100); }

void TransferProgressView::draw(qint64 sent, int percent)
{
    if (!terminal) {
        const int decile = percent / 10;
        // With percent 9 and then 27, lines come out for deciles 0 and 2; the skipped tenth gets
        // none.
        if (decile > lastDecile) {
            lastDecile = decile;
            stream << QStringLiteral("%1 % (%2 of %3 bytes)\n").arg(percent).arg(sent).arg(size);
            stream.flush();
        }
        return;
    }
    const qint64 now = clock.elapsed();
    // 100 % ignores the interval, so the last state is not dropped.
    if (lastDrawMs >= 0 && now - lastDrawMs < RedrawMs && percent < 100)
        return;
    lastDrawMs = now;
    stream << '\r' << barLine(sent, percent);
    stream.flush();
}

void TransferProgressView::finish()
{
    if (terminal && lastDrawMs >= 0)
        stream << '\n';
    stream.flush();
}

QString TransferProgressView::barLine(qint64 sent, int percent) const
{
    // 45 % fills 13 of the 30 cells, since 13.5 is cut.
    const int filled = BarWidth * percent / 100;
    // At least 1 ms is assumed, so the rate never divides by zero.
    const double seconds = double(qMax<qint64>(clock.elapsed(), 1)) / 1000;
    const double rate = double(sent) / seconds;
    const QString left =
        rate > 0 ? QStringLiteral("%1 s left").arg(double(size - sent) / rate, 0, 'f', 0)
                 : QStringLiteral("-- s left");
    return QStringLiteral("[%1%2] %3 % %4/%5 bytes %6 kB/s %7 ")
        .arg(QString(filled, QLatin1Char('#')), QString(BarWidth - filled, QLatin1Char('.')))
        .arg(percent, 3)
        .arg(sent)
        .arg(size)
        .arg(rate / 1000, 0, 'f', 1)
        .arg(left);
}
