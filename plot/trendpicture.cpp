/*
 * Paints a finished TrendScene with QPainter and uses that one routine for both a raster image and
 * an SVG document, so the two share one layout. Writing a picture checks the name's ending first,
 * renders into a QSaveFile, and replaces the target only when the commit succeeds. The paint order
 * matters throughout, since later shapes cover earlier ones: grid lines, panels, failure marks,
 * then texts.
 */
#include "trendpicture.h"

#include <QBuffer>
#include <QSaveFile>
#include <QSvgGenerator>

namespace {
const QColor Background(Qt::white);
const QColor GridColor(0xe3, 0xe6, 0xea);
const QColor FrameColor(0x9a, 0xa0, 0xa6);
const QColor TextColor(0x20, 0x24, 0x28);
const QColor LineColor(0x1f, 0x5f, 0xa8);
const QColor BandColor(0xbf, 0xd3, 0xec);
const QColor LatencyColor(0xc0, 0x5a, 0x00);
const QColor LatencyBandColor(0xf1, 0xd2, 0xb5);
const QColor FailureColor(0xd0, 0x10, 0x10);

// The band goes under the median line so that it cannot hide it. The brush is cleared again before
// the line, because drawPath would otherwise fill the open path as if its ends were joined.
void paintPanel(QPainter *painter, const TrendPanel &panel)
{
    painter->setPen(QPen(FrameColor, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(panel.plot);
    painter->setPen(Qt::NoPen);
    painter->setBrush(panel.latency ? LatencyBandColor : BandColor);
    painter->drawPath(panel.band);
    painter->setBrush(Qt::NoBrush);
    QPen line(panel.latency ? LatencyColor : LineColor, 1);
    line.setCapStyle(Qt::RoundCap);
    line.setJoinStyle(Qt::RoundJoin);
    painter->setPen(line);
    painter->drawPath(panel.line);
}
} // namespace

void paintTrendScene(QPainter *painter, const TrendScene &scene)
{
    painter->setRenderHint(QPainter::Antialiasing);
    // A new QImage holds undefined pixels, so this fill has to cover the whole picture before
    // anything else is drawn.
    painter->fillRect(QRect(QPoint(), scene.size), Background);
    painter->setPen(QPen(GridColor, 1));
    painter->drawLines(scene.gridLines);
    for (const TrendPanel &panel : scene.panels)
        paintPanel(painter, panel);
    painter->setRenderHint(QPainter::Antialiasing, false); // marks a pixel wide stay sharp
    for (const QRectF &mark : scene.failureMarks)
        painter->fillRect(mark, FailureColor);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(TextColor);
    for (const TrendText &text : scene.texts) {
        // Each text starts from the scene's font again, so bold does not carry over to the next.
        // TextDontClip keeps glyphs whole where they reach past a tightly measured rectangle.
        QFont font = scene.font;
        font.setBold(text.bold);
        painter->setFont(font);
        painter->drawText(text.rect, int(text.alignment) | Qt::TextDontClip, text.text);
    }
}

QImage paintTrendImage(const TrendScene &scene)
{
    QImage image(scene.size, QImage::Format_RGB32);
    QPainter painter(&image);
    paintTrendScene(&painter, scene);
    return image;
}

QImage renderTrendImage(const RegisterLog &log, const TrendOptions &options)
{
    return paintTrendImage(buildTrendScene(log, options));
}

QByteArray renderTrendSvg(const RegisterLog &log, const TrendOptions &options)
{
    QBuffer buffer;
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(options.size);
    generator.setViewBox(QRect(QPoint(), options.size));
    generator.setResolution(96); // a pixel of the PNG is a CSS pixel
    generator.setTitle(QStringLiteral("Register log"));
    QPainter painter(&generator);
    paintTrendScene(&painter, buildTrendScene(log, options));
    // The generator completes the document when painting ends, so the buffer may be read only
    // after this.
    painter.end();
    return buffer.data();
}

bool isTrendPictureName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)
           || fileName.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
}

bool writeTrendPicture(const RegisterLog &log, const TrendOptions &options, const QString &fileName,
                       QString *error)
{
    if (!isTrendPictureName(fileName)) {
        *error = QStringLiteral("%1: the picture's name must end in .png or .svg").arg(fileName);
        return false;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: %2").arg(fileName, file.errorString());
        return false;
    }
    const bool written = fileName.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)
                             ? file.write(renderTrendSvg(log, options)) >= 0
                             : renderTrendImage(log, options).save(&file, "PNG");
    // After a failed write commit() is not called, and the QSaveFile drops its temporary file when
    // destroyed, which leaves an earlier picture in place.
    if (!written || !file.commit()) {
        *error = QStringLiteral("%1: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

void preparePictureApplication()
{
    // The offscreen platform is set only when all three variables are empty, so a display or a
    // platform the user has chosen is kept.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
