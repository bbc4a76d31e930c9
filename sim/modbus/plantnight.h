// The demo registers' plant pace: what a refractometer on a running process
// reports over hours. Each value is a pure function of the time since the
// simulator started, so a log made twice is the same log.
#pragma once

#include <QtGlobal>

// Concentration in % w/w: around 42, wandering over hours, with a recipe
// change every two and a half hours that moves the level for 15 to 60
// minutes, and a little measurement noise.
double plantConcentration(qint64 elapsedMs);

// Temperature in °C: around 65, wandering over hours, with a heat excursion
// every three hours that peaks 1 to 2 °C up and settles over several minutes.
double plantTemperature(qint64 elapsedMs);

// 0 measuring; 1 cleaning the prism, three minutes every two hours; 3 a
// fault of a few minutes, once in each eight hours.
qint32 plantStatus(qint64 elapsedMs);
