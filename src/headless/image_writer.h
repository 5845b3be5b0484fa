// SPDX-License-Identifier: MIT
// image_writer.h - the frame as a picture file: binary PPM and PNG, both RGB with 8 bits a channel.
//
// PPM needs no library and is always there; PNG (libpng) exists only in builds with the encoders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/frame.h"

namespace zelvik::render {

// "P6", maxval 255, the pixels in R, G, B order row by row from the top. An empty frame gives a
// header with a zero size and no pixels.
std::vector<std::uint8_t> EncodePpm(const Frame& frame);

// A text note in a PNG: a tEXt chunk when the text is printable ASCII (every reader knows it),
// else an uncompressed iTXt chunk with no language tag, where bytes of text that are not UTF-8
// are read as Latin-1. The keyword is 1 to 79 printable ASCII characters.
struct PngText {
    std::string keyword;
    std::string text;
};

// Truecolour PNG, no interlace, the texts between the header and the pixels. PNG cannot hold an
// empty picture: a frame with no pixels throws std::invalid_argument; a bad keyword as well.
std::vector<std::uint8_t> EncodePng(const Frame& frame, const std::vector<PngText>& texts = {});

}  // namespace zelvik::render
