// SPDX-License-Identifier: MIT
// palette.h - up to 256 colours for a part of the frame, for picture formats with a colour table.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/frame.h"

namespace zelvik::render {

struct Region {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class Palette {
public:
    using Rgb = std::array<std::uint8_t, 3>;

    // The colours of region (callers keep it inside the frame): all of them when there are no more
    // than maxColours (2..256), else maxColours chosen by median cut over cells of 5 bits a channel.
    Palette(const Frame& frame, Region region, int maxColours = 256);

    const std::vector<Rgb>& Colours() const { return colours_; }
    bool Exact() const { return exact_; }

    // The entry for a pixel given as blue, green, red bytes: its own colour when the palette is
    // exact, else the entry nearest to the mean colour of the pixel's cell.
    std::uint8_t IndexOf(const std::uint8_t* bgr);

private:
    void MedianCut(const Frame& frame, Region region, int maxColours);

    std::vector<Rgb> colours_;
    bool exact_ = true;
    std::unordered_map<std::uint32_t, std::uint8_t> exactIndex_;
    std::vector<std::array<std::uint64_t, 4>> cells_;  // count, sum of red, green, blue; empty when exact
    std::vector<std::int16_t> cellIndex_;              // -1 until first asked
};

}  // namespace zelvik::render
