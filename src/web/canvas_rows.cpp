// SPDX-License-Identifier: MIT
// canvas_rows.cpp - blue, green, red to red, green, blue, alpha, written only where it changed.
#include "web/canvas_rows.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

namespace zelvik::web {

namespace {

// Pixels from..width-1 of one row; widens `span` by those that changed.
void RefreshPixels(const std::uint8_t* in, std::uint8_t* out, int from, int width, PixelSpan& span)
{
    for (int x = from; x < width; ++x) {
        const std::uint8_t* p = in + std::ptrdiff_t{3} * x;
        std::uint8_t* q = out + std::ptrdiff_t{4} * x;
        const std::uint8_t pixel[4] = {p[2], p[1], p[0], 255};
        // A fresh image is all zeros, alpha included, so even a black pixel differs from its new
        // value with alpha 255 and counts as changed.
        if (std::memcmp(q, pixel, 4) == 0) continue;
        std::memcpy(q, pixel, 4);
        // x only rises, so first is set once and last moves with each change.
        if (span.Empty()) span.first = x;
        span.last = x;
    }
}

PixelSpan RefreshRow(const std::uint8_t* in, std::uint8_t* out, int width)
{
    PixelSpan span;
    int x = 0;
#ifdef __wasm_simd128__
    // A 16-byte load serves four pixels (12 bytes), so it must end inside the row.
    const std::ptrdiff_t bytes = std::ptrdiff_t{3} * width;
    // Each group swaps blue and red; an index of -1 is out of range and yields 0, which the OR
    // with alpha turns into 255.
    const v128_t order = wasm_i8x16_make(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const v128_t alpha = wasm_i32x4_splat(static_cast<int>(0xFF000000u));
    // With width 10 a row has 30 bytes: loads at x = 0 and 4 end at bytes 16 and 28, but one at 8
    // would end at 40, so pixels 8 and 9 go to RefreshPixels.
    for (; std::ptrdiff_t{3} * x + 16 <= bytes; x += 4) {
        const v128_t pixels = wasm_v128_or(wasm_i8x16_swizzle(wasm_v128_load(in + std::ptrdiff_t{3} * x), order), alpha);
        std::uint8_t* at = out + std::ptrdiff_t{4} * x;
        if (!wasm_v128_any_true(wasm_v128_xor(pixels, wasm_v128_load(at)))) continue;
        wasm_v128_store(at, pixels);
        if (span.Empty()) span.first = x;
        // The four pixels are compared as one, so all of them join the span even if a single one
        // differs.
        span.last = x + 3;
    }
#endif
    RefreshPixels(in, out, x, width, span);
    return span;
}

}  // namespace

// Calls for separate blocks of rows can run at once, as each touches only its own rows of image
// and its own spans.
void RefreshCanvasRows(const Frame& frame, int first, int count, std::uint8_t* image, PixelSpan* spans)
{
    const int width = frame.Width();
    for (int y = first; y < first + count; ++y)
        spans[y] = RefreshRow(frame.Bytes() + static_cast<std::ptrdiff_t>(y) * frame.Stride(),
                              image + std::ptrdiff_t{4} * width * y, width);
}

std::vector<CanvasRect> ChangedRects(const PixelSpan* spans, int rows, int gap, int most)
{
    std::vector<CanvasRect> rects;
    ForEachChangedRun(spans, rows, gap, [&](int top, int count, int left, int right) {
        // right is the last changed column, hence the + 1: columns 3 to 7 are 5 wide.
        rects.push_back({left, top, right - left + 1, count});
    });
    if (static_cast<int>(rects.size()) > most) {
        CanvasRect all = rects.front();
        int allRight = all.left + all.width;
        for (const CanvasRect& r : rects) {
            all.left = std::min(all.left, r.left);
            allRight = std::max(allRight, r.left + r.width);
        }
        all.width = allRight - all.left;
        // The runs come from top to bottom, so the first and last give the height; only left and
        // right need the search above.
        all.height = rects.back().top + rects.back().height - all.top;
        rects.assign(1, all);
    }
    return rects;
}

}  // namespace zelvik::web
