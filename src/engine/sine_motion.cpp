// SPDX-License-Identifier: MIT
// sine_motion.cpp - the sine, cosine and target moving modes and the drift of their periods.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/form.h"
#include "app/wrap.h"

namespace zelvik {

namespace {

// A finite real to a 32-bit integer that wraps like the rest of the logic; out-of-range or
// non-finite values cannot come from the motion's own inputs, but must not be undefined.
std::int32_t WrapToInt32(double value)
{
    if (!(std::fabs(value) < 9.0e18)) return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(value)));
}

// A new period of kMoveSineSteps: nine draws in this exact order, giving 10..229 with small values
// far more likely than large ones.
std::int32_t DrawPeriod(RandomGenerator& random)
{
    const std::int32_t r1 = random.RandomInt(15);
    const std::int32_t r2 = random.RandomInt(15);
    const std::int32_t r3 = random.RandomInt(15);
    const std::int32_t r4 = random.RandomInt(14);
    const std::int32_t r5 = random.RandomInt(94) + 45;
    const std::int32_t r6 = random.RandomInt(r5) + 30;
    const std::int32_t r7 = random.RandomInt(r6);
    const std::int32_t r8 = random.RandomInt(r3 + r4 + r7);
    return random.RandomInt(r1 + r2 + r8) + 10;
}

}  // namespace

void TForm1::SineMotion()
{
    DrawState& s = State;
    // Real quotients of the count before this point's increment, in radians.
    const double count = static_cast<double>(s.StepCount);
    const double sine = std::sin(count / static_cast<double>(s.PeriodX));
    const double cosine = std::cos(count / static_cast<double>(s.PeriodY));

    if (s.MoveStep == kMoveSineFigure) {
        // Absolute: centred, the whole width, and vertically the band between the wipe rows.
        const std::int32_t width = ClientWidth();
        const std::int32_t height = ClientHeight();
        s.PenX = WrapAdd(width / 2, WrapToInt32(std::nearbyint(sine * width / 2.0)));
        double amplitude = height / 2.0 - static_cast<double>(s.WipeRow);
        if (amplitude == 0.0) amplitude = 1.0;
        s.PenY = WrapAdd(height / 2, WrapToInt32(std::nearbyint(cosine * amplitude)));
        return;
    }
    // kMoveSineSteps and kMoveTargetJumps: relative steps of -6..6, cut toward zero.
    s.PenX = WrapAdd(s.PenX, WrapToInt32(std::trunc(6.0 * sine)));
    s.PenY = WrapAdd(s.PenY, WrapToInt32(std::trunc(6.0 * cosine)));
}

void TForm1::DriftPeriods()
{
    DrawState& s = State;
    if (s.MoveStep == kMoveSineSteps) {
        if (RandomInt(30) == 0) s.PeriodX = DrawPeriod(Random);
        if (RandomInt(40) == 0) s.PeriodY = DrawPeriod(Random);
        return;
    }
    if (s.MoveStep != kMoveSineFigure) return;

    if (RandomInt(100) != 0) return;
    if (RandomInt(30) == 0) s.PeriodX = WrapAdd(s.PeriodX, RandomInt(2));
    if (RandomInt(100) == 0) s.PeriodX = WrapAdd(s.PeriodX, RandomInt(5));
    s.PeriodX = std::clamp(s.PeriodX, 30, 500);
    if (RandomInt(1000) == 0) s.PeriodX = RandomInt(491) + 10;
    // PeriodY grows on every passing tick: its step has no gate of its own.
    s.PeriodY = WrapAdd(s.PeriodY, RandomInt(2));
    if (RandomInt(100) == 0) s.PeriodY = WrapAdd(s.PeriodY, RandomInt(5));
    s.PeriodY = std::clamp(s.PeriodY, 30, 500);
    if (RandomInt(1000) == 0) s.PeriodY = RandomInt(491) + 10;
}

}  // namespace zelvik
