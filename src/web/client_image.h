// SPDX-License-Identifier: MIT
// client_image.h - what the client canvas holds: the frame as the canvas's RGBA image, kept here
// so that each display frame sends the canvas only the rectangles that changed since the last.
#pragma once

#include <cstdint>
#include <vector>

#include "app/frame.h"
#include "app/pixel_conversion.h"
#include "app/worker_pool.h"

namespace zelvik::web {

class ClientImage {
public:
    enum class Shown { Frame, Cleared, Refused };

    // Brings the canvas up to the frame: the changed rectangles, or all of it for a new size, or
    // nothing for an empty frame (the canvas is cleared). Refused: no image of this size could be
    // allocated, so the canvas cannot show such a frame.
    Shown Show(const Frame& frame, WorkerPool& pool);
    // The canvas holds something else now: the next Show sends the whole frame.
    void Forget() { width_ = height_ = 0; }

private:
    std::vector<std::uint8_t> image_;  // as the canvas holds it, 4 bytes a pixel
    std::vector<PixelSpan> spans_;     // per row: the pixels the last Show changed
    int width_ = 0;
    int height_ = 0;
};

}  // namespace zelvik::web
