// SPDX-License-Identifier: MIT
// canvas_rows.h - the frame's pixels as a canvas's image data (red, green, blue, alpha bytes),
// brought up to date row by row, and the rectangles that changed.
#pragma once

#include <cstdint>
#include <vector>

#include "app/frame.h"
#include "app/pixel_conversion.h"
#include "app/pixel_span.h"

namespace zelvik::web {

// Rows first..first + count - 1 of `image` (4 * width bytes a row, rows back to back, alpha 255)
// take the frame's pixels; spans[y] is set to the pixels of row y that were written, empty where
// the row already held them. A span may take in equal pixels at its ends. Reads only the pixel
// bytes of each frame row.
void RefreshCanvasRows(const Frame& frame, int first, int count, std::uint8_t* image, PixelSpan* spans);

struct CanvasRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The changed rows as a few rectangles: runs of rows with changes at most `gap` unchanged rows
// apart, each as wide as the changes in it; at most `most` of them (beyond that, one around all).
std::vector<CanvasRect> ChangedRects(const PixelSpan* spans, int rows, int gap, int most);

}  // namespace zelvik::web
