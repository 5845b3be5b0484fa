// SPDX-License-Identifier: MIT
// frame_presenter.cpp - the frame converted to 32-bit pixels with byte shuffles and drawn in one go.
//
// Window backing stores are 32-bit; letting Qt draw a 24-bit image means a conversion inside the
// draw. When the painter is the raster engine painting into an image of such a format (the raster
// backing store, a grab into a pixmap), the frame is converted straight into it: one pass instead
// of a conversion and a copy. That write happens between beginNativePainting() and
// endNativePainting(), the painter's documented bracket for drawing on its device behind its
// back, and only where drawImage would have put the same pixels: the painter's state must leave an
// opaque image unchanged, and only the part inside the target, the system clip (the region being
// repainted) and the painter's clip is written. Anything else goes through a kept image of the
// same format and drawImage, which leaves the draw a plain row copy.
#include "qt/frame_presenter.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZELVIK_X86_CONVERT 1
#endif

#include "app/frame.h"
#include "app/worker_pool.h"

namespace zelvik {

namespace {

void ConvertRowPortable(const std::uint8_t* source, std::uint8_t* destination, int first, int width)
{
    for (int x = first; x < width; ++x) {
        const std::uint8_t* p = source + std::ptrdiff_t{3} * x;
        const std::uint32_t pixel = 0xFF000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
        std::memcpy(destination + std::ptrdiff_t{4} * x, &pixel, 4);
    }
}

#ifdef ZELVIK_X86_CONVERT

// The pixels before the first one whose word starts on an `alignment`-byte boundary: streaming
// stores need aligned addresses. None when the row's words are not even 4-byte aligned (then the
// row is written with plain stores).
int PixelsBeforeAligned(const std::uint8_t* destination, int width, std::uintptr_t alignment)
{
    const auto address = reinterpret_cast<std::uintptr_t>(destination);
    if (address % 4 != 0) return 0;
    return std::min(width, static_cast<int>(((alignment - address % alignment) % alignment) / 4));
}

// Four pixels: bytes 0..11 of the source into four words, the fourth byte of each set to 0xFF.
// Streaming stores bypass the caches: the window's image is not read back, and a big one would
// otherwise push the frame out of the cache and cost a read of every line it writes.
template <bool kStream>
__attribute__((target("ssse3"))) void ConvertRowSsse3(const std::uint8_t* source, std::uint8_t* destination,
                                                     int width)
{
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const std::ptrdiff_t bytes = std::ptrdiff_t{3} * width;
    const bool stream = kStream && reinterpret_cast<std::uintptr_t>(destination) % 4 == 0;
    const auto store = [stream](__m128i* at, __m128i v) {
        if (stream) _mm_stream_si128(at, v);
        else _mm_storeu_si128(at, v);
    };
    int x = stream ? PixelsBeforeAligned(destination, width, 16) : 0;
    ConvertRowPortable(source, destination, 0, x);
    // A 16-byte load serves 4 pixels (12 bytes), so it must end inside the row.
    for (; std::ptrdiff_t{3} * x + 36 + 16 <= bytes; x += 16) {
        const std::uint8_t* p = source + std::ptrdiff_t{3} * x;
        __m128i* q = reinterpret_cast<__m128i*>(destination + std::ptrdiff_t{4} * x);
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12 * k));
            store(q + k, _mm_or_si128(_mm_shuffle_epi8(v, spread), alpha));
        }
    }
    for (; std::ptrdiff_t{3} * x + 16 <= bytes; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + std::ptrdiff_t{3} * x));
        store(reinterpret_cast<__m128i*>(destination + std::ptrdiff_t{4} * x),
              _mm_or_si128(_mm_shuffle_epi8(v, spread), alpha));
    }
    ConvertRowPortable(source, destination, x, width);
}

// Eight pixels: one 32-byte load, its words 3..6 moved to the upper half, then the same shuffle in both halves.
template <bool kStream>
__attribute__((target("avx2"))) void ConvertRowAvx2(const std::uint8_t* source, std::uint8_t* destination, int width)
{
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                            0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i halves = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const std::ptrdiff_t bytes = std::ptrdiff_t{3} * width;
    const bool stream = kStream && reinterpret_cast<std::uintptr_t>(destination) % 4 == 0;
    const auto store = [stream](__m256i* at, __m256i v) __attribute__((target("avx2"))) {
        if (stream) _mm256_stream_si256(at, v);
        else _mm256_storeu_si256(at, v);
    };
    int x = stream ? PixelsBeforeAligned(destination, width, 32) : 0;
    ConvertRowPortable(source, destination, 0, x);
    for (; std::ptrdiff_t{3} * x + 72 + 32 <= bytes; x += 32) {
        const std::uint8_t* p = source + std::ptrdiff_t{3} * x;
        __m256i* q = reinterpret_cast<__m256i*>(destination + std::ptrdiff_t{4} * x);
        for (int k = 0; k < 4; ++k) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 24 * k));
            store(q + k, _mm256_or_si256(_mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(v, halves), spread), alpha));
        }
    }
    for (; std::ptrdiff_t{3} * x + 32 <= bytes; x += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + std::ptrdiff_t{3} * x));
        store(reinterpret_cast<__m256i*>(destination + std::ptrdiff_t{4} * x),
              _mm256_or_si256(_mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(v, halves), spread), alpha));
    }
    ConvertRowPortable(source, destination, x, width);
}

#endif

}  // namespace

bool ConvertVariantRuns(ConvertVariant variant)
{
    switch (variant) {
    case ConvertVariant::Portable: return true;
#ifdef ZELVIK_X86_CONVERT
    case ConvertVariant::Ssse3: return __builtin_cpu_supports("ssse3");
    case ConvertVariant::Avx2: return __builtin_cpu_supports("avx2");
#else
    case ConvertVariant::Ssse3:
    case ConvertVariant::Avx2: return false;
#endif
    }
    return false;
}

ConvertVariant BestConvertVariant()
{
    if (ConvertVariantRuns(ConvertVariant::Avx2)) return ConvertVariant::Avx2;
    if (ConvertVariantRuns(ConvertVariant::Ssse3)) return ConvertVariant::Ssse3;
    return ConvertVariant::Portable;
}

void ConvertBgrToRgb32(ConvertVariant variant, const std::uint8_t* source, std::ptrdiff_t sourceStride,
                       std::uint8_t* destination, std::ptrdiff_t destinationStride, int width, int height,
                       ConvertStores stores)
{
    const bool stream = stores == ConvertStores::Streaming;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = source + y * sourceStride;
        std::uint8_t* to = destination + y * destinationStride;
        switch (variant) {
#ifdef ZELVIK_X86_CONVERT
        case ConvertVariant::Avx2:
            if (stream) ConvertRowAvx2<true>(from, to, width);
            else ConvertRowAvx2<false>(from, to, width);
            break;
        case ConvertVariant::Ssse3:
            if (stream) ConvertRowSsse3<true>(from, to, width);
            else ConvertRowSsse3<false>(from, to, width);
            break;
#endif
        default: ConvertRowPortable(from, to, 0, width); break;
        }
    }
#ifdef ZELVIK_X86_CONVERT
    if (stream) _mm_sfence();  // the streamed lines reach memory before anyone is told they are done
#endif
}

void ConvertBgrToRgb32Pooled(WorkerPool& pool, ConvertVariant variant, const std::uint8_t* source,
                             std::ptrdiff_t sourceStride, std::uint8_t* destination, std::ptrdiff_t destinationStride,
                             int width, int height, ConvertStores stores)
{
    pool.RunRowBlocks(height, std::ptrdiff_t{4} * width, [&](int first, int count) {
        ConvertBgrToRgb32(variant, source + first * sourceStride, sourceStride, destination + first * destinationStride,
                          destinationStride, width, count, stores);
    });
}

namespace {

constexpr std::int64_t kStreamingBytes = 8 * 1024 * 1024;

// Where drawImage(0, 0) of an opaque image would land on the painter's device, when the frame may
// be written there directly: the device's image and the device pixels to write. Null otherwise.
struct DirectTarget {
    QImage* image = nullptr;
    QRegion area;
    QPoint offset;  // device position of frame pixel (0, 0)
};

DirectTarget FindDirectTarget(QPainter& painter, const QRect& frameRect)
{
    QPaintEngine* engine = painter.paintEngine();
    // The raster engine draws at once into the image's memory; other engines keep their own
    // pipelines (OpenGL, PDF, a picture) and must be handed the image.
    if (engine == nullptr || engine->type() != QPaintEngine::Raster) return {};
    QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) return {};
    QImage* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied &&
        image->format() != QImage::Format_ARGB32)
        return {};
    // The engine made the image's pixels its own when painting began (and QImage deep-copies an
    // image a painter is active on instead of sharing it), so bits() is the painter's memory.
    // Should the image be shared all the same, bits() would copy it away from the painter.
    if (!image->isDetached()) return {};
    // An opaque image drawn at full opacity in these modes replaces the pixels under it.
    if (painter.opacity() != 1.0) return {};
    const QPainter::CompositionMode mode = painter.compositionMode();
    if (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source) return {};
    // Whole device pixels only: on a scaled image the painter must have undone the scale.
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate) return {};
    const QPoint offset(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    if (offset.x() != transform.dx() || offset.y() != transform.dy()) return {};

    QRegion area(frameRect.translated(offset) & image->rect());
    const QRegion system = engine->systemClip();  // device pixels; empty when not in use
    if (!system.isEmpty()) area &= system;
    if (painter.hasClipping()) area &= transform.map(painter.clipRegion());
    return {image, area, offset};
}

}  // namespace

void FramePresenter::Paint(QPainter& painter, const Frame& frame, WorkerPool& pool)
{
    wroteDirectly_ = false;
    const int width = frame.Width();
    const int height = frame.Height();
    if (width <= 0 || height <= 0) return;
    const ConvertVariant variant = BestConvertVariant();
    // A window image of more than a few megabytes is not kept in the cache anyway.
    const ConvertStores stores = std::int64_t{4} * width * height >= kStreamingBytes ? ConvertStores::Streaming
                                                                                     : ConvertStores::Cached;

    const DirectTarget target = FindDirectTarget(painter, QRect(0, 0, width, height));
    if (target.image != nullptr) {
        painter.beginNativePainting();
        const std::ptrdiff_t stride = target.image->bytesPerLine();
        std::uint8_t* pixels = target.image->bits();
        for (const QRect& rect : target.area) {
            const QPoint from = rect.topLeft() - target.offset;
            ConvertBgrToRgb32Pooled(pool, variant,
                                    frame.Bytes() + from.y() * frame.Stride() + std::ptrdiff_t{3} * from.x(),
                                    frame.Stride(), pixels + rect.top() * stride + std::ptrdiff_t{4} * rect.left(),
                                    stride, rect.width(), rect.height(), stores);
        }
        painter.endNativePainting();
        wroteDirectly_ = true;
        return;
    }

    // Blending modes and opacity are drawImage's business, on the frame itself.
    const QPainter::CompositionMode mode = painter.compositionMode();
    if (painter.opacity() != 1.0 ||
        (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source)) {
        painter.drawImage(0, 0, QImage(frame.Bytes(), width, height, frame.Stride(), QImage::Format_BGR888));
        return;
    }
    if (image_.width() != width || image_.height() != height) {
        image_ = QImage(width, height, QImage::Format_RGB32);
        if (image_.isNull()) return;  // out of memory: nothing is shown this time
    }
    ConvertBgrToRgb32Pooled(pool, variant, frame.Bytes(), frame.Stride(), image_.bits(), image_.bytesPerLine(), width,
                            height, stores);
    painter.drawImage(0, 0, image_);
}

}  // namespace zelvik
