// SPDX-License-Identifier: MIT
// wet_effect.cpp - paint that runs down: drip attempts at random spots and the trailing drip.
#include <cstdint>

#include "app/form.h"
#include "app/wrap.h"

namespace zelvik {

void TForm1::DripAttempts()
{
    DrawState& s = State;
    Frame& frame = s.FrameBitmap;
    // 64-bit counters: DripRepeat and the smear length are plain fields, so no sum may overflow.
    for (std::int64_t attempt = 0; attempt <= static_cast<std::int64_t>(s.DripRepeat); ++attempt) {
        const std::int32_t x = RandomInt(frame.Width());
        const std::int32_t y = RandomInt(frame.Height());
        const std::int32_t length = RandomInt(s.DripLength);

        // A spot of the background mostly ends the whole call; all 32 bits are compared.
        if (frame.ReadPixel(x, y) == s.BackColor && RandomInt(10) > 0) return;

        // Each copy reads the one before it, so the run takes the colour above the spot; above
        // the top row that is the invalid colour, which is written as black. Pixels below the
        // frame are skipped, and nothing further down can change, so the run stops there.
        const std::int64_t height = frame.Height();
        for (std::int64_t k = 0; k <= length && y + k < height; ++k) {
            const int row = static_cast<int>(y + k);
            frame.WritePixel(x, row, frame.ReadPixel(x, row - 1));
        }

        // The detached drop, one pixel clear of the run.
        if (RandomInt(WrapAdd(WrapSub(s.DripLength, length), 4)) == 0) {
            const std::int64_t dropRow = static_cast<std::int64_t>(y) + length + 2;
            if (dropRow >= 0 && dropRow < height) frame.WritePixel(x, static_cast<int>(dropRow), frame.ReadPixel(x, y));
        }
    }
}

void TForm1::TrailingDrip(Colour pointColor)
{
    if (RandomInt(5) != 0) return;
    const std::int32_t last = RandomInt(4);
    for (std::int32_t k = 0; k <= last; ++k)
        State.FrameBitmap.WritePixel(State.PenX, WrapAdd(State.PenY, k), pointColor);
}

}  // namespace zelvik
