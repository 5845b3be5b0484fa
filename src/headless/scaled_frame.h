// SPDX-License-Identifier: MIT
// scaled_frame.h - the frame enlarged a whole number of times, each pixel a square block, for files.
#pragma once

#include "app/frame.h"

namespace zelvik::render {

// target becomes source enlarged factor times (1..8) with nearest neighbour. Throws
// std::runtime_error when the result would pass byteLimit bytes; target then keeps its size.
void ScaleFrame(const Frame& source, int factor, std::uint64_t byteLimit, Frame& target);

}  // namespace zelvik::render
