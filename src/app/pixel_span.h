// SPDX-License-Identifier: MIT
// pixel_span.h - a run of pixels in one row of a picture.
#pragma once

namespace zelvik {

// Pixels first..last of a row; empty when last < first.
struct PixelSpan {
    int first = 0;
    int last = -1;
    bool Empty() const { return last < first; }
};

}  // namespace zelvik
