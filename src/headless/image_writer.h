// image_writer.h - the frame as a picture file: binary PPM and PNG, both RGB with 8 bits a channel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/frame.h"

namespace zelvik::render {

// "P6", maxval 255, the pixels in R, G, B order row by row from the top. An empty frame gives a
// header with a zero size and no pixels.
std::vector<std::uint8_t> EncodePpm(const Frame& frame);

// Truecolour PNG, no interlace, filter 0 on every row. PNG cannot hold an empty picture: a frame
// with no pixels throws std::invalid_argument.
std::vector<std::uint8_t> EncodePng(const Frame& frame);

}  // namespace zelvik::render
