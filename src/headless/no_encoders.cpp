// SPDX-License-Identifier: MIT
// no_encoders.cpp - builds without the library-backed encoders (ZELVIK_ENCODERS=OFF): PPM only.
#include <stdexcept>

#include "headless/animation_writer.h"
#include "headless/formats.h"
#include "headless/image_writer.h"

namespace zelvik::render {

namespace {

constexpr const char* kPpmOnly = "this zelvik-render was built without encoders and writes .ppm dumps only";

}  // namespace

bool HasEncoders()
{
    return false;
}

// An empty result means the format can be written. Unknown has its own text, since encoders would
// not help there.
std::string FormatUnavailable(ImageFormat format)
{
    if (format == ImageFormat::Ppm) return {};
    return format == ImageFormat::Unknown ? "no format" : kPpmOnly;
}

// Throws before looking at its arguments, so an empty frame or a bad keyword gives this
// runtime_error too, not std::invalid_argument.
std::vector<std::uint8_t> EncodePng(const Frame&, const std::vector<PngText>&)
{
    throw std::runtime_error(kPpmOnly);
}

std::unique_ptr<AnimationWriter> MakeAnimationWriter(ImageFormat, OutputFile&, int, int, int)
{
    throw std::runtime_error(kPpmOnly);
}

}  // namespace zelvik::render
