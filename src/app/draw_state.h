// SPDX-License-Identifier: MIT
// draw_state.h - the drawing variables every handler of the form reads and writes.
#pragma once

#include <cstdint>

#include "app/colour.h"
#include "app/frame.h"

namespace zelvik {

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
