// SPDX-License-Identifier: MIT
// animation_writer.h - frames of the run streamed into an animated GIF or a lossless animated WebP.
#pragma once

#include <cstdint>
#include <memory>

#include "app/frame.h"
#include "headless/output_file.h"
#include "headless/script.h"

namespace zelvik::render {

class AnimationWriter {
public:
    virtual ~AnimationWriter() = default;

    // One frame, shown from startMs to endMs after the animation's start; frames come in order
    // and all have the size the writer was made for. Throws std::runtime_error.
    virtual void AddFrame(const Frame& frame, std::uint64_t startMs, std::uint64_t endMs) = 0;

    // Writes what is left to the file; the caller then commits it. Throws std::runtime_error.
    virtual void Finish(std::uint64_t endMs) = 0;
};

// A writer of the given format (Gif or WebP) into file, for frames of width x height. Throws
// std::runtime_error for a size the format cannot hold.
std::unique_ptr<AnimationWriter> MakeAnimationWriter(ImageFormat format, OutputFile& file, int width, int height);

std::unique_ptr<AnimationWriter> MakeGifWriter(OutputFile& file, int width, int height);
std::unique_ptr<AnimationWriter> MakeWebPWriter(OutputFile& file, int width, int height);

}  // namespace zelvik::render
