// SPDX-License-Identifier: MIT
// client_image.cpp - the frame's changed rows converted by the pool and sent as a few rectangles.
#include "web/client_image.h"

#include <new>

#include "web/canvas_rows.h"
#include "web/page_bridge.h"

namespace zelvik::web {

namespace {

// Changed rows this close together go to the canvas as one rectangle; past this many rectangles,
// one around all of them.
constexpr int kRectGap = 8;
constexpr int kMostRects = 16;

}  // namespace

ClientImage::Shown ClientImage::Show(const Frame& frame, WorkerPool& pool)
{
    const int width = frame.Width(), height = frame.Height();
    if (width <= 0 || height <= 0) {
        PageClearClient();
        width_ = height_ = 0;
        return Shown::Cleared;
    }
    if (width != width_ || height != height_) {
        // A fresh image: every pixel counts as changed, since the canvas starts out blank.
        try {
            const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
            std::vector<std::uint8_t>(4 * pixels).swap(image_);
            spans_.assign(static_cast<std::size_t>(height), PixelSpan{});
        } catch (const std::bad_alloc&) {
            std::vector<std::uint8_t>().swap(image_);
            width_ = height_ = 0;
            return Shown::Refused;
        }
        PageFrameSize(width, height);
        width_ = width;
        height_ = height;
    }
    pool.RunRowBlocks(height, std::ptrdiff_t{4} * width, [&](int first, int count) {
        RefreshCanvasRows(frame, first, count, image_.data(), spans_.data());
    });
    for (const CanvasRect& rect : ChangedRects(spans_.data(), height, kRectGap, kMostRects))
        PagePutRect(image_.data(), width, height, rect.left, rect.top, rect.width, rect.height);
    return Shown::Frame;
}

}  // namespace zelvik::web
