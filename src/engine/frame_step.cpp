// SPDX-License-Identifier: MIT
// frame_step.cpp - Timer1Timer: one frame step of points, and PutBrush, the brush stamp.
#include <cstdint>
#include <cstdlib>

#include "app/form.h"
#include "app/wrap.h"

namespace zelvik {

namespace {

// The ink as one colour: all three channels, or only the strongest in its own byte (ties go to
// the earlier channel, so red beats an equal green and green an equal blue).
Colour ComposePointColor(const DrawState& s)
{
    if (!s.SharpColor)
        return static_cast<Colour>(s.InkRed) + 256u * static_cast<Colour>(s.InkGreen) +
               65536u * static_cast<Colour>(s.InkBlue);
    std::uint32_t value = static_cast<std::uint32_t>(s.InkRed);
    std::uint32_t factor = 1;
    if (s.InkGreen > static_cast<std::int32_t>(value)) {
        value = static_cast<std::uint32_t>(s.InkGreen);
        factor = 256;
    }
    if (s.InkBlue > static_cast<std::int32_t>(value)) {
        value = static_cast<std::uint32_t>(s.InkBlue);
        factor = 65536;
    }
    return value * factor;
}

std::int32_t ClampChannel(std::int32_t value)
{
    if (value < 20) return 20;
    if (value > 255) return 255;
    return value;
}

}  // namespace

void TForm1::Timer1Timer()
{
    DrawState& s = State;
    if (s.ClearAlways) s.FrameBitmap.FillRect(0, 0, ClientWidth(), ClientHeight(), s.BackColor);

    if (RandomInt(20) == 0) {
        s.TargetX = RandomInt(ClientWidth());
        s.TargetY = RandomInt(ClientHeight());
    }
    if (s.MoveStep == kMoveTargetJumps) {
        s.PenX = s.TargetX;
        s.PenY = s.TargetY;
    }

    // A slower refresh gets more points per step: 11, 41 or 131.
    const std::uint32_t interval = FrameStepTimer().Interval();
    int count = 10;
    if (interval >= 500) count += 90;
    if (interval >= 100) count += 30;
    for (int point = 0; point <= count; ++point) RunPoint();

    DriftPeriods();
    if (s.BlurOn) BlurFrame();
    host_.PresentFrame(s.FrameBitmap);
}

void TForm1::RunPoint()
{
    DrawState& s = State;
    const Colour pointColor = ComposePointColor(s);

    // Keep the pen out of the rows a running wipe has already painted.
    if (WipeRunning() && (s.PenY <= s.WipeRow || s.PenY >= ClientHeight() - s.WipeRow))
        s.PenY = s.WipeRow + 2 + (s.BrushShape != kBrushDot ? 1 : 0);

    PutBrush(s.PenX, s.PenY, pointColor, s.BrushShape);
    if (s.MirrorOn) {
        // Mirrored about the client size itself, so column 0 mirrors to column ClientWidth.
        const Colour k = s.SharpColor ? 0 : 1;
        const std::int32_t mirrorX = WrapSub(ClientWidth(), s.PenX);
        const std::int32_t mirrorY = WrapSub(ClientHeight(), s.PenY);
        PutBrush(mirrorX, s.PenY, pointColor - 5 * k, s.BrushShape);
        PutBrush(s.PenX, mirrorY, pointColor - 10 * k, s.BrushShape);
        PutBrush(mirrorX, mirrorY, pointColor - 14 * k, s.BrushShape);
    }

    if (s.WetOn && !WipeRunning()) DripAttempts();

    // The ink walk. A negative step draws each channel's bound first; its argument is taken as
    // unsigned, so kColorChaos (-10) asks RandomInt(2^32 - 6) and its sums may wrap.
    for (std::int32_t* channel : {&s.InkRed, &s.InkGreen, &s.InkBlue}) {
        const std::int32_t bound = s.ColorStep >= 0 ? s.ColorStep : RandomInt(WrapAdd(s.ColorStep, 4));
        const std::int32_t added = RandomInt(bound);
        *channel = WrapAdd(*channel, added);
        const std::int32_t subtracted = RandomInt(bound);
        *channel = WrapSub(*channel, subtracted);
    }
    if (s.ColorStep == kColorChaos) {
        s.InkRed = 20 + RandomInt(226);
        s.InkGreen = 20 + RandomInt(226);
        s.InkBlue = 20 + RandomInt(226);
    }
    s.InkRed = ClampChannel(s.InkRed);
    s.InkGreen = ClampChannel(s.InkGreen);
    s.InkBlue = ClampChannel(s.InkBlue);

    if (s.MoveStep >= 0) {
        s.PenX = WrapAdd(s.PenX, RandomInt(s.MoveStep));
        s.PenX = WrapSub(s.PenX, RandomInt(s.MoveStep));
        s.PenY = WrapAdd(s.PenY, RandomInt(s.MoveStep));
        s.PenY = WrapSub(s.PenY, RandomInt(s.MoveStep));
    } else if (s.MoveStep == kMoveSineSteps || s.MoveStep == kMoveSineFigure || s.MoveStep == kMoveTargetJumps) {
        SineMotion();
    }

    s.StepCount = WrapAdd(s.StepCount, 1);

    // Eight tests in order, each on what the ones before left. A pen far off to the left or right
    // ends at x = 0, far above at y = H, far below at y = 0.
    const std::int32_t w = s.FrameBitmap.Width();
    const std::int32_t h = s.FrameBitmap.Height();
    if (s.PenX < 0) s.PenX = WrapAdd(s.PenX, w);
    if (s.PenX > w) s.PenX = WrapSub(s.PenX, w);
    if (s.PenY < 0) s.PenY = WrapAdd(s.PenY, h);
    if (s.PenY > h) s.PenY = WrapSub(s.PenY, h);
    if (s.PenX < 0) s.PenX = WrapSub(w, s.PenX);
    if (s.PenX > w) s.PenX = 0;
    if (s.PenY < 0) s.PenY = h;
    if (s.PenY > h) s.PenY = 0;

    if (s.WetOn && !WipeRunning()) TrailingDrip(pointColor);
}

void TForm1::PutBrush(std::int32_t x, std::int32_t y, Colour colour, std::int32_t shape)
{
    // Hold the stamps back while the wipe is within one row of the middle.
    if (WipeRunning() && std::abs(State.WipeRow - ClientHeight() / 2) < 2) return;

    Frame& frame = State.FrameBitmap;
    const std::int32_t left = WrapSub(x, 1), right = WrapAdd(x, 1);
    const std::int32_t up = WrapSub(y, 1), down = WrapAdd(y, 1);
    frame.WritePixel(x, y, colour);
    if (shape == kBrushCross || shape == kBrushBar) {
        frame.WritePixel(right, y, colour);
        frame.WritePixel(x, down, colour);
        frame.WritePixel(left, y, colour);
        frame.WritePixel(x, up, colour);
    }
    if (shape == kBrushAsterisk || shape == kBrushBar) {
        frame.WritePixel(right, down, colour);
        frame.WritePixel(left, up, colour);
        frame.WritePixel(right, up, colour);
        frame.WritePixel(left, down, colour);
    }
}

}  // namespace zelvik
