// SPDX-License-Identifier: MIT
// The frame's conversion to the 32-bit words of a window image, on every instruction set, cached
// and streamed, on one thread and over the pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "app/pixel_conversion.h"
#include "app/worker_pool.h"

namespace zelvik {
namespace {

struct Size {
    int width;
    int height;
};

constexpr Size kSizes[] = {{1, 1}, {2, 2}, {3, 3}, {5, 5}, {17, 9}, {43, 3}, {641, 479}, {1283, 611}};

// The word of the pixel whose blue, green and red bytes start at p.
std::uint32_t Rgb32(const std::uint8_t* p)
{
    return 0xFF000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

// Each source row ends exactly at its 3 * width pixel bytes (the buffer ends with the last one), and
// each destination row is followed by guard bytes that must stay as they were.
TEST(PixelConversion, EveryVariantGivesOpaqueRgbWords)
{
    std::mt19937 random(7);
    for (Size size : kSizes) {
        const std::ptrdiff_t sourceStride = 3 * size.width + 1;
        const std::ptrdiff_t destinationStride = 4 * size.width + 12;
        std::vector<std::uint8_t> source((size.height - 1) * sourceStride + 3 * size.width);
        for (std::uint8_t& byte : source) byte = static_cast<std::uint8_t>(random());
        for (ConvertVariant variant : {ConvertVariant::Portable, ConvertVariant::Ssse3, ConvertVariant::Avx2}) {
            if (!ConvertVariantRuns(variant)) continue;
            SCOPED_TRACE(testing::Message() << "variant " << static_cast<int>(variant) << ", " << size.width << "x"
                                            << size.height);
            std::vector<std::uint8_t> destination(size.height * destinationStride, 0x5A);
            ConvertBgrToRgb32(variant, source.data(), sourceStride, destination.data(), destinationStride,
                              size.width, size.height);
            int wrong = 0;
            for (int y = 0; y < size.height; ++y) {
                const std::uint8_t* from = source.data() + y * sourceStride;
                const std::uint8_t* to = destination.data() + y * destinationStride;
                for (int x = 0; x < size.width; ++x) {
                    std::uint32_t word;
                    std::memcpy(&word, to + 4 * x, 4);
                    if (word != Rgb32(from + 3 * x)) ++wrong;
                }
                for (std::ptrdiff_t i = 4 * size.width; i < destinationStride; ++i)
                    if (to[i] != 0x5A) ++wrong;
            }
            EXPECT_EQ(wrong, 0);

            // Over the pool, and streamed past the caches (rows starting at every alignment): the same
            // bytes, the guards kept.
            WorkerPool pool(3);
            for (ConvertStores stores : {ConvertStores::Cached, ConvertStores::Streaming})
                for (int offset : {0, 4, 8, 12, 20, 1}) {
                    std::vector<std::uint8_t> other(size.height * destinationStride + 32, 0x5A);
                    ConvertBgrToRgb32Pooled(pool, variant, source.data(), sourceStride, other.data() + offset,
                                            destinationStride, size.width, size.height, stores);
                    EXPECT_TRUE(std::equal(destination.begin(), destination.end(), other.begin() + offset))
                        << "offset " << offset << (stores == ConvertStores::Streaming ? ", streamed" : "");
                }
        }
    }
}

// A picture that is mostly black, as the window's usually is: each round lights or blacks out a
// few pixels, often at a row's ends, and now and then lights or clears whole rows.
void ChangeSparsely(std::vector<std::uint8_t>& frame, std::ptrdiff_t stride, Size size, std::mt19937& random)
{
    const auto pixel = [&](int x, int y) { return frame.data() + y * stride + 3 * x; };
    for (int i = 0; i < 1 + size.width * size.height / 40; ++i) {
        const int y = static_cast<int>(random() % static_cast<unsigned>(size.height));
        int x = static_cast<int>(random() % static_cast<unsigned>(size.width));
        if (random() % 4 == 0) x = random() % 2 == 0 ? 0 : size.width - 1;
        const bool light = random() % 3 != 0;
        for (int c = 0; c < 3; ++c) pixel(x, y)[c] = light ? static_cast<std::uint8_t>(random() % 4 == 0 ? 0 : random()) : 0;
    }
    if (random() % 5 == 0) {
        const int y = static_cast<int>(random() % static_cast<unsigned>(size.height));
        const bool light = random() % 2 == 0;
        for (int x = 0; x < size.width; ++x)
            for (int c = 0; c < 3; ++c) pixel(x, y)[c] = light ? static_cast<std::uint8_t>(random()) : 0;
    }
}

// Fills two images in turns, as a window does, over a picture that changes sparsely: each fill
// leaves the image the converted frame to the last byte, the spans cover every pixel where the
// two images differ, and the lit spans every pixel of the image filled that is not black.
TEST(PixelConversion, RefreshRowsFillsExactlyOverSparsePictures)
{
    std::mt19937 random(19);
    for (Size size : {Size{1, 1}, Size{2, 3}, Size{7, 3}, Size{22, 4}, Size{33, 5}, Size{100, 7}, Size{641, 9}}) {
        const std::ptrdiff_t stride = 3 * size.width + 5;
        const std::ptrdiff_t imageStride = 4 * size.width;
        const auto rows = static_cast<std::size_t>(size.height);
        for (ConvertVariant variant : {ConvertVariant::Portable, ConvertVariant::Ssse3, ConvertVariant::Avx2}) {
            if (!ConvertVariantRuns(variant)) continue;
            SCOPED_TRACE(testing::Message() << "variant " << static_cast<int>(variant) << ", " << size.width << "x"
                                            << size.height);
            std::vector<std::uint8_t> frame((size.height - 1) * stride + 3 * size.width, 0);
            std::vector<std::uint8_t> images[2];
            for (std::vector<std::uint8_t>& image : images) {
                image.resize(rows * imageStride);
                for (std::uint8_t& byte : image) byte = static_cast<std::uint8_t>(random());  // unknown memory
            }
            const PixelSpan wholeRow{0, 1 << 30};
            std::vector<PixelSpan> spans(rows, wholeRow);
            std::vector<PixelSpan> lit[2] = {std::vector<PixelSpan>(rows, wholeRow), std::vector<PixelSpan>(rows, wholeRow)};
            for (int round = 0; round < 16; ++round) {
                SCOPED_TRACE(testing::Message() << "round " << round);
                const int target = round % 2;
                if (round > 0) ChangeSparsely(frame, stride, size, random);
                // Every third round the caller knows where the frame rows are lit, give or take.
                std::vector<PixelSpan> known(rows);
                for (int y = 0; y < size.height; ++y) {
                    PixelSpan& span = known[static_cast<std::size_t>(y)];
                    for (int x = 0; x < 3 * size.width; ++x)
                        if (frame[y * stride + x] != 0) {
                            if (span.Empty()) span.first = x / 3;
                            span.last = x / 3;
                        }
                    if (!span.Empty() || random() % 2 == 0) {
                        span.first = std::max(0, (span.Empty() ? 0 : span.first) - static_cast<int>(random() % 9));
                        span.last = std::min(size.width - 1, std::max(span.last, span.first) + static_cast<int>(random() % 9));
                    }
                }
                RefreshRows(variant, frame.data(), stride, images[target].data(), images[1 - target].data(), imageStride,
                            size.width, size.height, spans.data(), lit[1 - target].data(), lit[target].data(),
                            round % 3 == 2 ? known.data() : nullptr);
                int wrong = 0, uncovered = 0, unlit = 0;
                for (int y = 0; y < size.height; ++y)
                    for (int x = 0; x < size.width; ++x) {
                        std::uint32_t now, other;
                        std::memcpy(&now, images[target].data() + y * imageStride + 4 * x, 4);
                        std::memcpy(&other, images[1 - target].data() + y * imageStride + 4 * x, 4);
                        const PixelSpan span = spans[static_cast<std::size_t>(y)];
                        const PixelSpan shown = lit[target][static_cast<std::size_t>(y)];
                        wrong += now != Rgb32(frame.data() + y * stride + 3 * x);
                        uncovered += now != other && (x < span.first || x > span.last);
                        unlit += now != 0xFF000000u && (x < shown.first || x > shown.last);
                    }
                EXPECT_EQ(wrong, 0);
                EXPECT_EQ(uncovered, 0);
                EXPECT_EQ(unlit, 0);
            }
        }
    }
}

}  // namespace
}  // namespace zelvik
