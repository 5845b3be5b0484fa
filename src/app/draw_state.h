// SPDX-License-Identifier: MIT
// draw_state.h - the drawing variables every handler of the form reads and writes.
#pragma once

#include <cstdint>

#include "app/colour.h"
#include "app/frame.h"

namespace zelvik {

// The values of the mode fields below that select something other than a plain number. The fields
// stay plain integers: the menu items store these values in their Tag, and the state is written
// out as numbers.

// MoveStep: 0 or more is the bound of the random walk's steps (0: the pen stands still); these
// select the motions of sine_motion.cpp.
constexpr std::int32_t kMoveSineSteps = -1;    // "Experimental1": steps of a sine and a cosine, periods redrawn
constexpr std::int32_t kMoveSineFigure = -2;   // "Experimental2": the pen on a sine figure over the window
constexpr std::int32_t kMoveTargetJumps = -3;  // "Experimental3": to the random target each frame step, then sine steps

// ColorStep: 0 or more is the bound of the colour walk's steps, a negative value has each
// channel's bound drawn anew; this one also draws every channel afresh at every point.
constexpr std::int32_t kColorChaos = -10;  // "&Chaos"

// BrushShape: the stamp of PutBrush.
constexpr std::int32_t kBrushDot = 0;       // one pixel
constexpr std::int32_t kBrushCross = 1;     // a plus of 5 pixels
constexpr std::int32_t kBrushAsterisk = 2;  // a diagonal cross of 5 pixels ("&asteric")
constexpr std::int32_t kBrushBar = 3;       // the full 3 x 3 block

// Fields in their declaration order. The initialisers are the values at process start (all zero
// but the two periods); FormCreate then assigns the working start values.
struct DrawState {
    Frame FrameBitmap;
    std::int32_t WipeRow = 0;
    std::int32_t PenX = 0;
    std::int32_t PenY = 0;
    std::int32_t TargetX = 0;
    std::int32_t TargetY = 0;
    std::int32_t InkRed = 0;
    std::int32_t InkGreen = 0;
    std::int32_t InkBlue = 0;
    std::int32_t ColorStep = 0;
    std::int32_t MoveStep = 0;
    std::int32_t BrushShape = 0;
    std::int32_t DripRepeat = 0;
    std::int32_t DripLength = 0;
    bool WetOn = false;
    bool ClearAlways = false;
    bool BlurOn = false;
    bool MirrorOn = false;
    bool SharpColor = false;
    bool RandomBackground = false;
    Colour BackColor = 0;
    std::int32_t StepCount = 0;
    std::int32_t PeriodX = 27;
    std::int32_t PeriodY = 30;
};

}  // namespace zelvik
