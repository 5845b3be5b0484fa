// SPDX-License-Identifier: MIT
// colour.h - colour values 0x00BBGGRR, red in the low byte.
#pragma once

#include <cstdint>

namespace zelvik {

using Colour = std::uint32_t;

constexpr Colour kInvalidColour = 0xFFFFFFFFu;  // what a pixel read outside the frame gives

constexpr Colour MakeColour(int red, int green, int blue)
{
    return static_cast<Colour>(red) | (static_cast<Colour>(green) << 8) | (static_cast<Colour>(blue) << 16);
}
constexpr int RedOf(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

}  // namespace zelvik
