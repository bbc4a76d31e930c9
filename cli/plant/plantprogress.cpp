/*
 * Shows the progress of many Converters, reported by concurrent workers, as a block redrawn in
 * place or as a plain log. Each report takes the mutex, updates the list of running Converters and
 * then draws or logs; the private helpers take no lock and rely on the caller's. A Converter has
 * to be announced with started() before its status can show, and finished() removes it. The height
 * of the block last drawn is remembered, because the next redraw must climb exactly that far.
 */
#include "plant/plantprogress.h"

namespace {

// Redraws of the status alone at most this often: a transfer acknowledges
// thousands of chunks a second.
constexpr qint64 RedrawMs = 100;

// A dotted IPv4 address has at most four times three digits and three dots, which makes 15.
constexpr int AddressWidth = 15;

// A redrawn line must not wrap, or the block's height is no longer its count
// of lines; 80 columns is the narrowest terminal in use.
constexpr int BlockLineWidth = 79;

QString addressed(const QString &address, const QString &text)
{
    // The negative width pads on the right: an address of 8 characters gets 7 spaces, then the two
    // of the pattern.
    return QStringLiteral("%1  %2").arg(address, -AddressWidth).arg(text);
}

} // namespace

QString outcomeLine(const ConverterOutcome &outcome)
{
    return outcome.message.isEmpty()
               ? outcome.outcome
               : QStringLiteral("%1: %2").arg(outcome.outcome, outcome.message);
}

PlantProgress::PlantProgress(QTextStream &stream, bool terminal, int targets, qint64 logEveryMs)
    : stream(stream), terminal(terminal), targets(targets), logEveryMs(logEveryMs)
{
    // The timer must run before the first status() asks for its elapsed time.
    sinceDrawn.start();
}

void PlantProgress::started(const QHostAddress &converter)
{
    QMutexLocker lock(&mutex);
    Running line;
    line.address = converter.toString();
    line.text = QStringLiteral("started");
    line.sinceLogged.start();
    running.append(line);
    if (!terminal) {
        log(converter, running.last().text);
        return;
    }
    redraw(true);
}

void PlantProgress::event(const QHostAddress &converter, const QString &text)
{
    QMutexLocker lock(&mutex);
    setLine(converter, text);
    if (!terminal) {
        log(converter, text);
        return;
    }
    redraw(true);
}

void PlantProgress::status(const QHostAddress &converter, const QString &text, int percent)
{
    QMutexLocker lock(&mutex);
    setLine(converter, text);
    if (terminal) {
        redraw(false);
        return;
    }
    Running *line = runningAt(converter);
    // The tenth starts at 0, so 7 percent logs nothing until the time is up; 12 percent logs, 19
    // does not, and 20 does. A percentage that falls back to a lower tenth also logs.
    if (line && (percent / 10 != line->loggedTenth || line->sinceLogged.elapsed() >= logEveryMs)) {
        line->loggedTenth = percent / 10;
        log(converter, text);
    }
}

void PlantProgress::finished(const ConverterOutcome &outcome)
{
    QMutexLocker lock(&mutex);
    const QString address = outcome.address.toString();
    // The entry goes before the redraw, so that the block and its count no longer include this
    // Converter.
    running.removeIf([&](const Running &line) { return line.address == address; });
    ++done;
    if (!terminal) {
        stream << address << QStringLiteral(": ") << outcomeLine(outcome) << '\n';
        stream.flush();
        return;
    }
    // The finished line stays above the block of those still running.
    eraseBlock();
    // Not cut to BlockLineWidth: this line is above the block and is not redrawn, so it may wrap.
    stream << addressed(address, outcomeLine(outcome)) << '\n';
    redraw(true);
}

// The pointer leads into the list and holds only until an entry is added or removed.
PlantProgress::Running *PlantProgress::runningAt(const QHostAddress &converter)
{
    const QString address = converter.toString();
    for (Running &line : running)
        if (line.address == address)
            return &line;
    return nullptr;
}

void PlantProgress::log(const QHostAddress &converter, const QString &text)
{
    stream << converter.toString() << QStringLiteral(": ") << text << '\n';
    stream.flush();
    // Any logged line restarts the wait, so a status line follows an event only after a new tenth
    // or the full interval.
    if (Running *line = runningAt(converter))
        line->sinceLogged.start();
}

void PlantProgress::setLine(const QHostAddress &converter, const QString &text)
{
    if (Running *line = runningAt(converter))
        line->text = text;
}

QString PlantProgress::countsLine() const
{
    return QStringLiteral("%1 of %2 done, %3 running").arg(done).arg(targets).arg(running.size());
}

// The count is tested because terminals take a move up by 0 as a move by 1, which would eat a
// finished line.
void PlantProgress::eraseBlock()
{
    // Up to the block's first line, which the block then overwrites.
    if (drawnLines > 0)
        stream << QStringLiteral("\x1b[%1A").arg(drawnLines);
    // Back to the first column, then clear to the end of the screen, which also removes rows left
    // over when the new block is shorter.
    stream << QStringLiteral("\r\x1b[J");
    drawnLines = 0;
}

void PlantProgress::redraw(bool evenIfRecent)
{
    // A skipped status is not lost: its text is already in the list and appears with the next
    // redraw.
    if (!evenIfRecent && sinceDrawn.elapsed() < RedrawMs)
        return;
    eraseBlock();
    for (const Running &line : std::as_const(running))
        stream << addressed(line.address, line.text).left(BlockLineWidth) << '\n';
    stream << countsLine() << '\n';
    // One more for the line of counts: three running Converters make a block of four lines.
    drawnLines = int(running.size()) + 1;
    stream.flush();
    sinceDrawn.restart();
}
