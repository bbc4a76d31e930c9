// quorvelctl plot LOG.csv -o PICTURE [--size WxH] [--columns NAMES]
//                 [--from TIME] [--to TIME] [--latency]
#pragma once

#include <QStringList>

class QTextStream;

// arguments: what follows the command's name. Returns the exit code: 0 the
// picture was written, 1 it could not be written, 2 bad usage or a log that
// cannot be drawn (malformed, empty, nothing in the span).
int runPlotCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);
