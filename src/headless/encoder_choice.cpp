// SPDX-License-Identifier: MIT
// encoder_choice.cpp - which writer makes which format, in builds with the library-backed encoders.
#include <cassert>

#include "headless/animation_writer.h"
#include "headless/formats.h"

namespace zelvik::render {

// Answers which formats can be written in a build with the library-backed encoders, and creates
// the matching animation writer. PPM, PNG, GIF and WebP count as available at once, while the
// video formats depend on a check of the installed FFmpeg libraries.
bool HasEncoders()
{
    return true;
}

std::string FormatUnavailable(ImageFormat format)
{
    switch (format) {
    case ImageFormat::Unknown: return "no format";
    case ImageFormat::Ppm:
    case ImageFormat::Png:
    case ImageFormat::Gif:
    case ImageFormat::WebP: return {};
    case ImageFormat::Mp4:
    case ImageFormat::WebM:
    case ImageFormat::Mkv: return VideoFormatUnavailable(format);
    }
    return "no format";
}

// The GIF and WebP makers take no frame rate, because every AddFrame call carries its own start
// and end times.
std::unique_ptr<AnimationWriter> MakeAnimationWriter(ImageFormat format, OutputFile& file, int width, int height,
                                                     int framesPerSecond)
{
    switch (format) {
    case ImageFormat::Gif: return MakeGifWriter(file, width, height);
    case ImageFormat::WebP: return MakeWebPWriter(file, width, height);
    case ImageFormat::Mp4:
    case ImageFormat::WebM:
    case ImageFormat::Mkv: return MakeVideoWriter(format, file, width, height, framesPerSecond);
    case ImageFormat::Unknown:
    case ImageFormat::Ppm:
    case ImageFormat::Png: break;
    }
    assert(false && "an animation format, checked by the parser and FormatUnavailable");
    // Reached for Unknown and the picture formats when NDEBUG removes the assert; the caller then
    // gets a null pointer.
    return nullptr;
}

}  // namespace zelvik::render
