// SPDX-License-Identifier: MIT
// frame_presenter.h - hands the form's frame to Qt: converts and draws it at the client's (0, 0).
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>

class QPainter;

namespace zelvik {

class Frame;

// The instruction sets the pixel conversion comes in; Paint picks the best this processor runs.
enum class ConvertVariant {
    Portable,
    Ssse3,
    Avx2,
};

bool ConvertVariantRuns(ConvertVariant variant);
ConvertVariant BestConvertVariant();

// Writes width x height pixels of blue, green, red bytes as 32-bit 0xFFRRGGBB words, the layout of
// QImage::Format_RGB32. Reads only the 3 * width pixel bytes of each source row and writes only the
// 4 * width bytes of each destination row. The variant must be one that runs.
void ConvertBgrToRgb32(ConvertVariant variant, const std::uint8_t* source, std::ptrdiff_t sourceStride,
                       std::uint8_t* destination, std::ptrdiff_t destinationStride, int width, int height);

class FramePresenter {
public:
    // Draws the frame's W x H pixels unscaled at (0, 0), as drawImage would: converted straight into
    // the painter's 32-bit target image when the painter allows it, else through a kept image.
    void Paint(QPainter& painter, const Frame& frame);

private:
    QImage image_;  // reused between calls; reallocated only when the frame size changes
};

}  // namespace zelvik
