// SPDX-License-Identifier: MIT
// brush_pictures.cpp - the dot, cross, asteric and bar pictures, built once as constant tables.
#include "menu/brush_pictures.h"

#include <cstddef>

#include "app/draw_state.h"

namespace zelvik {
namespace {

constexpr Colour kWhite = MakeColour(255, 255, 255);
constexpr Colour kBlack = MakeColour(0, 0, 0);
constexpr Colour kPale = MakeColour(255, 248, 255);

// A size x size picture with a 1-pixel white frame; inside(x, y) colours the field, where x and y
// count from 0 at the field's top-left pixel.
template <class Inside>
BrushPicture Framed(int size, Inside inside)
{
    BrushPicture picture{size, size, std::vector<Colour>(static_cast<std::size_t>(size) * size, kWhite)};
    for (int y = 1; y < size - 1; ++y)
        for (int x = 1; x < size - 1; ++x) picture.pixels[static_cast<std::size_t>(y) * size + x] = inside(x - 1, y - 1);
    return picture;
}

bool Middle5(int i) { return i >= 5 && i < 10; }  // of the 15 field columns or rows

}  // namespace

const BrushPicture& BrushPictureFor(int brushShape)
{
    // Immutable tables, built on first use.
    static const BrushPicture dot = Framed(7, [](int, int) { return kBlack; });
    static const BrushPicture cross =
        Framed(17, [](int x, int y) { return Middle5(x) || Middle5(y) ? kBlack : kPale; });
    static const BrushPicture asteric = Framed(17, [](int x, int y) {
        const int block = (y / 5) * 3 + x / 5;  // 0..8, row by row
        return block % 2 == 0 ? kBlack : kPale;  // corners 0, 2, 6, 8 and the centre 4
    });
    static const BrushPicture bar = Framed(17, [](int, int) { return kBlack; });
    switch (brushShape) {
    case kBrushCross: return cross;
    case kBrushAsterisk: return asteric;
    case kBrushBar: return bar;
    default: return dot;
    }
}

}  // namespace zelvik
