// SPDX-License-Identifier: MIT
// scaled_frame.cpp - nearest-neighbour enlargement: each source row once, then copied factor - 1 times.
#include "headless/scaled_frame.h"

#include <cassert>
#include <cstring>
#include <stdexcept>
#include <string>

namespace zelvik::render {

// Builds the enlarged picture pixel by pixel for the first of each group of factor rows, then
// copies that finished row for the rest. The size check comes before target is touched, so a
// refused enlargement leaves target as it was.
void ScaleFrame(const Frame& source, int factor, std::uint64_t byteLimit, Frame& target)
{
    assert(factor >= 1 && factor <= 8 && "the parser keeps --scale in 1..8");
    const int width = source.Width() * factor;
    const int height = source.Height() * factor;
    const std::uint64_t bytes = Frame::BytesFor(width, height);
    if (bytes > byteLimit)
        throw std::runtime_error("at --scale " + std::to_string(factor) + " the " + std::to_string(source.Width()) +
                                 "x" + std::to_string(source.Height()) + " frame becomes a " + std::to_string(width) +
                                 "x" + std::to_string(height) + " picture of " + std::to_string(bytes) +
                                 " bytes, more than the " + std::to_string(byteLimit) + " allowed");
    // A target already of the right size is reused, which spares a SetSize for each frame of a
    // series.
    if (target.Width() != width || target.Height() != height) target.SetSize(width, height);
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    for (int y = 0; y < source.Height(); ++y) {
        const std::uint8_t* from = source.Bytes() + static_cast<std::ptrdiff_t>(y) * source.Stride();
        std::uint8_t* first = target.Row(y * factor).bytes;
        // With factor 3, source pixel x = 2 fills target pixels 6, 7 and 8, at byte offsets 18, 21
        // and 24.
        for (int x = 0; x < source.Width(); ++x)
            for (int k = 0; k < factor; ++k) std::memcpy(first + 3 * (x * factor + k), from + 3 * x, 3);
        for (int k = 1; k < factor; ++k) std::memcpy(target.Row(y * factor + k).bytes, first, rowBytes);
    }
}

}  // namespace zelvik::render
