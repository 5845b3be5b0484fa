// SPDX-License-Identifier: MIT
// window_images.h - the two 32-bit images a window is shown from in turns, each brought up to date
// with the frame only where it must change.
//
// One image is on screen while the other is filled with the next frame. The pair keeps, row by
// row, where the two may differ, so a fill writes only what changed since that image was last
// filled and tells which rows of the window need the new image at all: on a picture that settles,
// most of them do not.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/host.h"
#include "app/pixel_conversion.h"

namespace zelvik {

class Frame;
class WorkerPool;

class WindowImages final : public FrameRowSink {
public:
    // Memory for two width x height images of 4 * width bytes a row, owned by the caller. Their
    // contents count as unknown: the first fills write every pixel. Allocates. Tests name the
    // conversion's variant; it must be one that runs.
    void SetImages(std::uint8_t* first, std::uint8_t* second, int width, int height,
                   ConvertVariant variant = BestConvertVariant());
    int Width() const { return width_; }
    int Height() const { return height_; }
    std::ptrdiff_t Stride() const { return std::ptrdiff_t{4} * width_; }
    std::uint8_t* Image(int index) const { return images_[index]; }

    // Starts filling image `index` (0 or 1) from a frame of the images' size; no row is done yet.
    void Begin(int index, const Frame& frame);
    // Fills those rows of the image begun (any thread; rows handed on once each), reading the frame
    // rows only where `lit` says they may be lit.
    void RowsFinal(const Frame& frame, int first, int count) override;
    void RowsFinalLit(const Frame& frame, int first, int count, const PixelSpan* lit) override;
    // Fills the rows not handed on since Begin, on the pool's threads.
    void Finish(WorkerPool& pool);

    // Row by row, where the image filled last differs from the other one (empty: the same).
    const std::vector<PixelSpan>& Differences() const { return differences_; }

private:
    void Fill(int first, int count, const PixelSpan* lit = nullptr);

    std::uint8_t* images_[2] = {nullptr, nullptr};
    int width_ = 0;
    int height_ = 0;
    int target_ = 0;
    const Frame* frame_ = nullptr;
    ConvertVariant variant_ = ConvertVariant::Portable;
    std::vector<PixelSpan> differences_;
    std::vector<PixelSpan> lit_[2];  // row by row, where each image may be other than black
    std::vector<std::uint8_t> done_;  // rows filled since Begin, one flag a row
    std::atomic<int> doneRows_{0};
};

}  // namespace zelvik
