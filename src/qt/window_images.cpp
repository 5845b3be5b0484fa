// SPDX-License-Identifier: MIT
// window_images.cpp - filling the image that is not on screen, row by row or whatever is left.
#include "qt/window_images.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "app/frame.h"
#include "app/worker_pool.h"

namespace zelvik {

// One unusable argument empties the pair: null images and a size of 0 x 0, so no later fill has
// rows to write. Every row starts out as different and lit over its full width, because nothing is
// known of the memory yet.
void WindowImages::SetImages(std::uint8_t* first, std::uint8_t* second, int width, int height,
                             ConvertVariant variant)
{
    const bool none = first == nullptr || second == nullptr || width <= 0 || height <= 0;
    images_[0] = none ? nullptr : first;
    images_[1] = none ? nullptr : second;
    width_ = none ? 0 : width;
    height_ = none ? 0 : height;
    // An end beyond any image width stands for "to the end of the row".
    const PixelSpan wholeRow{0, std::numeric_limits<int>::max()};
    differences_.assign(static_cast<std::size_t>(height_), wholeRow);
    for (std::vector<PixelSpan>& lit : lit_) lit.assign(static_cast<std::size_t>(height_), wholeRow);
    done_.assign(static_cast<std::size_t>(height_), 0);
    doneRows_.store(0, std::memory_order_relaxed);
    frame_ = nullptr;
    variant_ = variant;
}

// Keeps a pointer to the frame, which must live until the last fill. The differences and lit spans
// stay, since they describe what the images hold from earlier fills.
void WindowImages::Begin(int index, const Frame& frame)
{
    assert(frame.Width() == width_ && frame.Height() == height_ && "images are sized for the frame first");
    assert((index == 0 || index == 1) && "a pair has images 0 and 1");
    target_ = index;
    frame_ = &frame;
    std::fill(done_.begin(), done_.end(), std::uint8_t{0});
    doneRows_.store(0, std::memory_order_relaxed);
}

void WindowImages::RowsFinal(const Frame& frame, int first, int count)
{
    // A null `lit` means that nothing is known about where these rows are lit.
    RowsFinalLit(frame, first, count, nullptr);
}

void WindowImages::RowsFinalLit(const Frame& frame, int first, int count, const PixelSpan* lit)
{
    assert(&frame == frame_ && first >= 0 && count >= 0 && first + count <= height_ &&
           "rows of the frame begun, inside it");
    (void)frame;
    Fill(first, count, lit);
    // The flags are whole bytes, so threads with different rows write to different memory.
    for (int y = first; y < first + count; ++y) done_[static_cast<std::size_t>(y)] = 1;
    doneRows_.fetch_add(count, std::memory_order_relaxed);
}

// Call it after the threads handing on rows are done. With rows 3 to 5 of 10 done, a single block
// would fill 0 to 2 and then 6 to 9.
void WindowImages::Finish(WorkerPool& pool)
{
    assert(frame_ != nullptr && "Begin comes first");
    if (doneRows_.load(std::memory_order_relaxed) == height_) return;
    pool.RunRowBlocks(height_, Stride(), [&](int first, int count) {
        // Runs of rows not done yet, each in one go.
        for (int y = first; y < first + count;) {
            if (done_[static_cast<std::size_t>(y)] != 0) {
                ++y;
                continue;
            }
            int end = y + 1;
            while (end < first + count && done_[static_cast<std::size_t>(end)] == 0) ++end;
            Fill(y, end - y);
            y = end;
        }
    });
    doneRows_.store(height_, std::memory_order_relaxed);  // a second Finish has nothing to fill
}

// Moves every pointer on to row `first`, the spans too, so calls for separate rows touch separate
// data. `1 - target_` is the image not being filled.
void WindowImages::Fill(int first, int count, const PixelSpan* lit)
{
    const std::ptrdiff_t stride = Stride();
    RefreshRows(variant_, frame_->Bytes() + first * frame_->Stride(), frame_->Stride(),
                images_[target_] + first * stride, images_[1 - target_] + first * stride, stride, width_, count,
                differences_.data() + first, lit_[1 - target_].data() + first, lit_[target_].data() + first, lit);
}

}  // namespace zelvik
