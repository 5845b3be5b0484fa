// SPDX-License-Identifier: MIT
// ppm_only_writers.cpp - the picture writers of zelvik-render for node, where only PPM can be written.
//
// The browser build has no zlib, giflib or libwebp: PNG dumps and recordings fail with one line
// that says so, and PPM dumps come out byte for byte as the native player writes them.
#include <stdexcept>
#include <string>

#include "headless/animation_writer.h"
#include "headless/image_writer.h"

namespace zelvik::render {

std::vector<std::uint8_t> EncodePpm(const Frame& frame)
{
    const std::string header =
        "P6\n" + std::to_string(frame.Width()) + " " + std::to_string(frame.Height()) + "\n255\n";
    std::vector<std::uint8_t> out(header.begin(), header.end());
    out.reserve(header.size() + 3 * static_cast<std::size_t>(frame.Width()) * static_cast<std::size_t>(frame.Height()));
    for (int y = 0; y < frame.Height(); ++y) {
        const std::uint8_t* row = frame.Bytes() + static_cast<std::ptrdiff_t>(y) * frame.Stride();
        for (int x = 0; x < frame.Width(); ++x) out.insert(out.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
    }
    return out;
}

std::vector<std::uint8_t> EncodePng(const Frame&, const std::vector<PngText>&)
{
    throw std::runtime_error("this zelvik-render writes .ppm dumps only; the native one writes .png");
}

std::unique_ptr<AnimationWriter> MakeAnimationWriter(ImageFormat, OutputFile&, int, int)
{
    throw std::runtime_error("this zelvik-render cannot record; the native one writes .gif and .webp");
}

}  // namespace zelvik::render
