// SPDX-License-Identifier: MIT
// wipe.cpp - the periodic clear: Timer3 (the wipe period) arms a wipe, Timer4 (the wipe rows) paints it
// from top and bottom.
#include <cstdint>

#include "app/form.h"
#include "app/wrap.h"

namespace zelvik {

namespace {

// The index of a wipe's last step: half the height, an exact half going to the even neighbour.
std::int32_t LastWipeStep(std::int32_t height)
{
    std::int32_t half = height / 2;
    if (height % 2 != 0 && half % 2 != 0) half += height > 0 ? 1 : -1;
    return half;
}

}  // namespace

void TForm1::Timer3Timer()
{
    // Switching on a timer that is already on keeps its period running.
    WipeRowsTimer().SetEnabled(true);
    if (State.WipeRow != 0) return;  // a wipe is under way and goes on unchanged
    if (State.RandomBackground) State.BackColor = RandomBackColor();
}

void TForm1::Timer4Timer()
{
    DrawState& s = State;
    Frame& frame = s.FrameBitmap;
    const std::int32_t width = ClientWidth();
    const std::int32_t height = ClientHeight();
    frame.SetPenColour(s.BackColor);
    frame.MoveTo(0, s.WipeRow);
    frame.LineTo(width, s.WipeRow);
    // At the first step this is the row just below the frame, so only row 0 is painted.
    const std::int32_t bottomRow = WrapSub(height, s.WipeRow);
    frame.MoveTo(0, bottomRow);
    frame.LineTo(width, bottomRow);

    s.WipeRow = WrapAdd(s.WipeRow, 1);
    if (s.WipeRow > LastWipeStep(height)) {
        s.WipeRow = 0;
        WipeRowsTimer().SetEnabled(false);
    }
}

}  // namespace zelvik
