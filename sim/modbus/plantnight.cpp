#include "modbus/plantnight.h"

#include <QtMath>

#include <cmath>
#include <initializer_list>

namespace {
constexpr double Minute = 60.0;
constexpr double Hour = 3600.0;

// Keep the hashed draws of the registers and their events apart.
constexpr quint64 ConcentrationNoise = 0x636f6e63;
constexpr quint64 TemperatureNoise = 0x74656d70;
constexpr quint64 RecipeChange = 0x72656369;
constexpr quint64 HeatExcursion = 0x68656174;
constexpr quint64 Fault = 0x6661756c;

double seconds(qint64 elapsedMs) { return double(elapsedMs) / 1000.0; }

// splitmix64's finaliser: neighbouring inputs give unrelated outputs, with
// no state, so any read of any moment gets the same draw.
quint64 mix(quint64 x)
{
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// A fraction in [0, 1) that belongs to one slot of time and one salt.
double draw(qint64 slot, quint64 salt)
{
    return double(mix(mix(quint64(slot)) ^ salt) >> 11) * 0x1.0p-53;
}

// A new reading each second, as the refractometer measures: within
// ±amplitude, gathered about the true value (a sum of two draws).
double noise(double t, quint64 salt, double amplitude)
{
    const qint64 second = qint64(std::floor(t));
    return amplitude * (draw(second, salt) + draw(second, ~salt) - 1.0);
}

struct Wave {
    double amplitude;
    double periodHours;
    double phase;
};

// Periods that share no simple ratio, so a night shows no repeating pattern.
double wander(double t, std::initializer_list<Wave> waves)
{
    double sum = 0.0;
    for (const Wave &wave : waves)
        sum += wave.amplitude * std::sin(2 * M_PI * t / (wave.periodHours * Hour) + wave.phase);
    return sum;
}

// The one event of the slot of `slotSeconds` that holds t: it begins at a
// drawn moment between `earliest` and `latest` into the slot, early enough
// to have settled before the next slot begins.
struct SlotEvent {
    qint64 slot;
    quint64 salt;
    double since; // seconds since the event began; negative before it

    // Further draws of the same event (its size, its length), from 1 on.
    double fraction(quint64 k) const { return draw(slot, salt + k); }
};

SlotEvent slotEvent(double t, double slotSeconds, double earliest, double latest, quint64 salt)
{
    const qint64 slot = qint64(std::floor(t / slotSeconds));
    const double start = earliest + (latest - earliest) * draw(slot, salt);
    return {slot, salt, t - double(slot) * slotSeconds - start};
}

// A first-order approach from 0 to 1 from the moment 0 on: the process's lag.
double settled(double since, double lagSeconds)
{
    return since <= 0.0 ? 0.0 : 1.0 - std::exp(-since / lagSeconds);
}

// Up or down by 0.8 to 1.6, and back after 15 to 60 minutes.
double recipeShift(double t)
{
    const SlotEvent change = slotEvent(t, 150 * Minute, 10 * Minute, 80 * Minute, RecipeChange);
    const double direction = change.fraction(1) < 0.5 ? -1.0 : 1.0;
    const double size = 0.8 + 0.8 * change.fraction(2);
    const double length = (15.0 + 45.0 * change.fraction(3)) * Minute;
    const double lag = 40.0;
    return direction * size * (settled(change.since, lag) - settled(change.since - length, lag));
}

// A rise within a minute and an exponential recovery; the shape peaks at
// about three quarters of `rise`.
double heatRise(double t)
{
    const SlotEvent excursion = slotEvent(t, 3 * Hour, 20 * Minute, 150 * Minute, HeatExcursion);
    if (excursion.since <= 0.0)
        return 0.0;
    const double rise = 1.4 + 1.2 * excursion.fraction(1);
    return rise * settled(excursion.since, 20.0) * std::exp(-excursion.since / (4 * Minute));
}
} // namespace

double plantConcentration(qint64 elapsedMs)
{
    const double t = seconds(elapsedMs);
    return 42.0 + wander(t, {{0.55, 5.3, 0.4}, {0.3, 2.2, 2.1}, {0.15, 0.8, 4.0}}) + recipeShift(t)
           + noise(t, ConcentrationNoise, 0.06);
}

double plantTemperature(qint64 elapsedMs)
{
    const double t = seconds(elapsedMs);
    return 65.0 + wander(t, {{0.35, 6.1, 5.0}, {0.2, 1.7, 1.0}}) + heatRise(t)
           + noise(t, TemperatureNoise, 0.03);
}

qint32 plantStatus(qint64 elapsedMs)
{
    const double t = seconds(elapsedMs);
    const SlotEvent fault = slotEvent(t, 8 * Hour, 1 * Hour, 7 * Hour, Fault);
    if (fault.since >= 0.0 && fault.since < (1.5 + 2.5 * fault.fraction(1)) * Minute)
        return 3;
    const double intoCycle = std::fmod(t, 2 * Hour);
    return intoCycle >= 40 * Minute && intoCycle < 43 * Minute ? 1 : 0;
}
