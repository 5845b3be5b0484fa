// SPDX-License-Identifier: MIT
// animation_writer.h - frames of the run streamed into an animation or video file.
//
// Each format lives in a file of its own behind this interface (gif_writer.cpp, webp_writer.cpp,
// video_writer.cpp); builds without the encoders have none of them.
#pragma once

#include <cstdint>
#include <memory>

#include "app/colour.h"
#include "app/frame.h"
#include "headless/formats.h"
#include "headless/output_file.h"

namespace zelvik::render {

class AnimationWriter {
public:
    virtual ~AnimationWriter() = default;

    // One frame, shown from startMs to endMs after the animation's start; frames come in order,
    // one every 1000 / framesPerSecond ms (the last may last longer), and all have the size the
    // writer was made for. background is the form's background colour at that moment, for
    // formats that must pad the picture. Throws std::runtime_error (OutputError for the file).
    virtual void AddFrame(const Frame& frame, Colour background, std::uint64_t startMs, std::uint64_t endMs) = 0;

    // Writes what is left to the file and closes it; the caller then commits it. Throws as AddFrame.
    virtual void Finish(std::uint64_t endMs) = 0;
};

// A writer of an animation format into file, for frames of width x height at framesPerSecond.
// Throws std::runtime_error for a size the format cannot hold or an encoder that fails to start.
std::unique_ptr<AnimationWriter> MakeAnimationWriter(ImageFormat format, OutputFile& file, int width, int height,
                                                     int framesPerSecond);

std::unique_ptr<AnimationWriter> MakeGifWriter(OutputFile& file, int width, int height);
std::unique_ptr<AnimationWriter> MakeWebPWriter(OutputFile& file, int width, int height);
// Mp4 (H.264), WebM (VP9) or Mkv (FFV1) through FFmpeg's libraries.
std::unique_ptr<AnimationWriter> MakeVideoWriter(ImageFormat format, OutputFile& file, int width, int height,
                                                 int framesPerSecond);
// Empty when the installed FFmpeg libraries hold the muxer and encoder of format, else why not.
std::string VideoFormatUnavailable(ImageFormat format);

}  // namespace zelvik::render
