// SPDX-License-Identifier: MIT
// ppm_writer.cpp - the frame as binary PPM: a short header, then the pixels as they are, no library.
#include "headless/image_writer.h"

#include <string>

namespace zelvik::render {

std::vector<std::uint8_t> EncodePpm(const Frame& frame)
{
    const std::string header =
        "P6\n" + std::to_string(frame.Width()) + " " + std::to_string(frame.Height()) + "\n255\n";
    std::vector<std::uint8_t> out(header.begin(), header.end());
    out.reserve(header.size() + 3 * static_cast<std::size_t>(frame.Width()) * static_cast<std::size_t>(frame.Height()));
    for (int y = 0; y < frame.Height(); ++y) {
        // Rows are addressed by the frame's stride: they are padded.
        const std::uint8_t* row = frame.Bytes() + static_cast<std::ptrdiff_t>(y) * frame.Stride();
        for (int x = 0; x < frame.Width(); ++x) {
            const std::uint8_t* pixel = row + 3 * x;
            out.insert(out.end(), {pixel[2], pixel[1], pixel[0]});
        }
    }
    return out;
}

}  // namespace zelvik::render
