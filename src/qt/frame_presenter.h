// SPDX-License-Identifier: MIT
// frame_presenter.h - hands the form's frame to Qt: converts and draws it at the client's (0, 0).
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>

class QPainter;

namespace zelvik {

class Frame;
class WorkerPool;

// The instruction sets the pixel conversion comes in; Paint picks the best this processor runs.
enum class ConvertVariant {
    Portable,
    Ssse3,
    Avx2,
};

bool ConvertVariantRuns(ConvertVariant variant);
ConvertVariant BestConvertVariant();

// How the converted pixels are written: through the caches, or streamed past them to memory (for
// images too big to stay in the cache; the same bytes either way).
enum class ConvertStores {
    Cached,
    Streaming,
};

// Writes width x height pixels of blue, green, red bytes as 32-bit 0xFFRRGGBB words, the layout of
// QImage::Format_RGB32. Reads only the 3 * width pixel bytes of each source row and writes only the
// 4 * width bytes of each destination row. The variant must be one that runs.
void ConvertBgrToRgb32(ConvertVariant variant, const std::uint8_t* source, std::ptrdiff_t sourceStride,
                       std::uint8_t* destination, std::ptrdiff_t destinationStride, int width, int height,
                       ConvertStores stores = ConvertStores::Cached);
// The same, its rows shared by the pool's threads; the same bytes.
void ConvertBgrToRgb32Pooled(WorkerPool& pool, ConvertVariant variant, const std::uint8_t* source,
                             std::ptrdiff_t sourceStride, std::uint8_t* destination, std::ptrdiff_t destinationStride,
                             int width, int height, ConvertStores stores = ConvertStores::Cached);

class FramePresenter {
public:
    // Draws the frame's W x H pixels unscaled at (0, 0), exactly as drawImage of the frame would,
    // converting on the pool's threads. Where the painter is the raster engine on a plain 32-bit
    // image, with nothing in its state that changes an opaque image's pixels (a whole-pixel
    // translation, full opacity, a source or source-over mode), the frame is converted straight
    // into that image, inside the painter's clip; otherwise into a kept image that is then drawn.
    void Paint(QPainter& painter, const Frame& frame, WorkerPool& pool);

    // True when the last Paint wrote straight into the painter's image (for tests).
    bool WroteDirectly() const { return wroteDirectly_; }

private:
    QImage image_;  // reused between calls; reallocated only when the frame size changes
    bool wroteDirectly_ = false;
};

}  // namespace zelvik
