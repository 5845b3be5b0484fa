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

}  // namespace
}  // namespace zelvik
