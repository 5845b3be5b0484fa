// SPDX-License-Identifier: MIT
// pixel_conversion.h - the frame's 24-bit pixels as the 32-bit words of a window image (any host's).
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/pixel_span.h"

namespace zelvik {

class WorkerPool;

// The instruction sets the pixel conversion comes in; the presenters pick the best this processor runs.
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
// QImage::Format_RGB32 and of a 32-bit DIB. Reads only the 3 * width pixel bytes of each source row and writes only the
// 4 * width bytes of each destination row. The variant must be one that runs.
void ConvertBgrToRgb32(ConvertVariant variant, const std::uint8_t* source, std::ptrdiff_t sourceStride,
                       std::uint8_t* destination, std::ptrdiff_t destinationStride, int width, int height,
                       ConvertStores stores = ConvertStores::Cached);
// The same, its rows shared by the pool's threads; the same bytes.
void ConvertBgrToRgb32Pooled(WorkerPool& pool, ConvertVariant variant, const std::uint8_t* source,
                             std::ptrdiff_t sourceStride, std::uint8_t* destination, std::ptrdiff_t destinationStride,
                             int width, int height, ConvertStores stores = ConvertStores::Cached);


// Brings a window image up to date with the frame's rows without writing what it already holds.
// `shown` is the other image of a pair (the one on screen) and spans[y] covers where the two
// images' row y may differ (a whole row where that is unknown). For each row: finds where the
// converted frame row differs from `shown`, writes `target` there and where spans[y] says, and
// sets spans[y] to where the two images now differ, to a few pixels (a span may take in equal
// pixels at its ends). Images have 4 * width pixel bytes a row, imageStride bytes apart.
//
// The pictures are mostly black, and a big image's row costs a read from memory: shownLit[y]
// covers the pixels of `shown`'s row y that may be other than black (a whole row where that is
// unknown), and `shown` is read only where it or the frame row is lit. targetLit[y] gets the
// lit pixels of `target`'s row y as filled (those of the frame row). Where the caller knows more,
// sourceLit[y] covers every pixel of the frame row that is not black (null: nothing is known),
// and the frame row is read only there.
void RefreshRows(ConvertVariant variant, const std::uint8_t* source, std::ptrdiff_t sourceStride, std::uint8_t* target,
                 const std::uint8_t* shown, std::ptrdiff_t imageStride, int width, int rows, PixelSpan* spans,
                 const PixelSpan* shownLit, PixelSpan* targetLit, const PixelSpan* sourceLit = nullptr);

// The pixels of a frame row (blue, green, red bytes) from its first to its last that is not black,
// looked for among pixels within.first..within.last only; empty for a black row. Reads only those
// pixels' bytes.
PixelSpan LitPixels(ConvertVariant variant, const std::uint8_t* row, PixelSpan within);

}  // namespace zelvik
