// SPDX-License-Identifier: MIT
// animation_writer.cpp - the choice of animation format.
#include "headless/animation_writer.h"

#include <cassert>

namespace zelvik::render {

std::unique_ptr<AnimationWriter> MakeAnimationWriter(ImageFormat format, OutputFile& file, int width, int height)
{
    assert((format == ImageFormat::Gif || format == ImageFormat::WebP) && "an animation is a GIF or a WebP");
    return format == ImageFormat::Gif ? MakeGifWriter(file, width, height) : MakeWebPWriter(file, width, height);
}

}  // namespace zelvik::render
