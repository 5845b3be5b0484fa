// SPDX-License-Identifier: MIT
// brush_pictures.h - the small pictures shown beside the Brush style items.
#pragma once

#include <cstddef>
#include <vector>

#include "app/colour.h"

namespace zelvik {

struct BrushPicture {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;  // row-major, top row first, 0x00BBGGRR

    Colour Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // Pixels of this colour are not drawn: the bottom-left pixel's (the white frame).
    Colour TransparentColour() const { return Pixel(0, height - 1); }
};

// The picture of a BrushShape (kBrushDot..kBrushBar). Other values give the dot.
const BrushPicture& BrushPictureFor(int brushShape);

}  // namespace zelvik
