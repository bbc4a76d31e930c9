// A trend picture of a register log as PNG or SVG, and its atomic write.
// Needs a QGuiApplication (fonts); see preparePictureApplication().
#pragma once

#include "trendscene.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>

void paintTrendScene(QPainter *painter, const TrendScene &scene);
QImage paintTrendImage(const TrendScene &scene);
QImage renderTrendImage(const RegisterLog &log, const TrendOptions &options);
QByteArray renderTrendSvg(const RegisterLog &log, const TrendOptions &options);

// The picture's format from the file name: ".png" or ".svg" (any case).
bool isTrendPictureName(const QString &fileName);

// Replaces the file in one step (QSaveFile), so a viewer never reads half a
// picture. False with a reason when it cannot.
bool writeTrendPicture(const RegisterLog &log, const TrendOptions &options, const QString &fileName,
                       QString *error);

// Lets QPainter draw text without a display: call before the QGuiApplication
// is built.
void preparePictureApplication();
