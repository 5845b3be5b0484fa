// SPDX-License-Identifier: MIT
// window_images_test.cpp - the pair of window images: each fill leaves the exact converted frame,
// and the rows it reports as changed cover every pixel that differs from the image shown before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "app/frame.h"
#include "app/worker_pool.h"
#include "qt/window_images.h"

namespace zelvik {
namespace {

struct Size {
    int width;
    int height;
};

// Widths below, at and past the vector blocks (4 and 8 pixels, 32 at a time) and their tails.
constexpr Size kSizes[] = {{1, 1}, {2, 3}, {3, 2}, {5, 4}, {7, 3}, {8, 2}, {9, 5}, {11, 3},
                           {31, 4}, {33, 6}, {35, 3}, {100, 7}, {641, 9}};

std::uint32_t Word(const Frame& frame, int x, int y)
{
    const Colour c = frame.ReadPixel(x, y);
    return 0xFF000000u | (RedOf(c) << 16) | (GreenOf(c) << 8) | BlueOf(c);
}

// Checks the image just filled against the frame and the reported changes against the other
// image; returns the rows reported as changed.
int ExpectFilledExactly(const WindowImages& images, int filled, const Frame& frame)
{
    int changedRows = 0, wrongPixels = 0, uncovered = 0;
    for (int y = 0; y < frame.Height(); ++y) {
        const PixelSpan span = images.Differences()[static_cast<std::size_t>(y)];
        changedRows += span.Empty() ? 0 : 1;
        for (int x = 0; x < frame.Width(); ++x) {
            std::uint32_t now, other;
            std::memcpy(&now, images.Image(filled) + y * images.Stride() + 4 * x, 4);
            std::memcpy(&other, images.Image(1 - filled) + y * images.Stride() + 4 * x, 4);
            if (now != Word(frame, x, y)) ++wrongPixels;
            if (now != other && (x < span.first || x > span.last)) ++uncovered;
        }
    }
    EXPECT_EQ(wrongPixels, 0);
    EXPECT_EQ(uncovered, 0);
    return changedRows;
}

void Scatter(Frame& frame, std::mt19937& random, int pixels)
{
    for (int i = 0; i < pixels; ++i)
        frame.WritePixel(static_cast<int>(random() % static_cast<unsigned>(frame.Width())),
                         static_cast<int>(random() % static_cast<unsigned>(frame.Height())), random() & 0xFFFFFF);
}

// Fills in turns, as a window does: from whatever memory held, then after scattered changes, after
// none, and with rows handed on one at a time in a shuffled order or all left to Finish.
TEST(WindowImages, EveryFillIsTheFrameAndReportsWhatChanged)
{
    WorkerPool pool(3);
    std::mt19937 random(11);
    for (ConvertVariant variant : {ConvertVariant::Portable, ConvertVariant::Ssse3, ConvertVariant::Avx2}) {
        if (!ConvertVariantRuns(variant)) continue;
        for (Size size : kSizes) {
            SCOPED_TRACE(testing::Message() << "variant " << static_cast<int>(variant) << ", " << size.width << "x"
                                            << size.height);
            Frame frame;
            frame.SetSize(size.width, size.height);
            Scatter(frame, random, size.width * size.height);
            std::vector<std::uint8_t> first(std::size_t{4} * size.width * size.height, 0x3C);
            std::vector<std::uint8_t> second(first.size(), 0xC3);
            WindowImages images;
            images.SetImages(first.data(), second.data(), size.width, size.height, variant);
            std::vector<int> order(static_cast<std::size_t>(size.height));
            for (int round = 0; round < 8; ++round) {
                SCOPED_TRACE(testing::Message() << "round " << round);
                const int target = round % 2;
                if (round >= 2 && round % 3 != 0) Scatter(frame, random, 1 + round);
                images.Begin(target, frame);
                if (round % 2 == 1) {
                    for (int y = 0; y < size.height; ++y) order[static_cast<std::size_t>(y)] = y;
                    std::shuffle(order.begin(), order.end(), random);
                    for (int y : order) images.RowsFinal(frame, y, 1);
                }
                images.Finish(pool);
                const int changed = ExpectFilledExactly(images, target, frame);
                if (round >= 2 && round % 3 == 0) {
                    EXPECT_EQ(changed, 0) << "nothing changed";
                }
            }
        }
    }
}

// A mostly black picture, as the window's usually is, whose lit pixels come and go: each image
// remembers where it is lit, and every fill is still the frame.
TEST(WindowImages, MostlyBlackPicturesAreFilledExactly)
{
    WorkerPool pool(2);
    std::mt19937 random(23);
    for (Size size : {Size{9, 5}, Size{35, 3}, Size{641, 9}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        Frame frame;
        frame.SetSize(size.width, size.height);
        std::vector<std::uint8_t> first(std::size_t{4} * size.width * size.height, 0x3C);
        std::vector<std::uint8_t> second(first.size(), 0xC3);
        WindowImages images;
        images.SetImages(first.data(), second.data(), size.width, size.height);
        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE(testing::Message() << "round " << round);
            for (int i = 0; i < 3; ++i)  // a few pixels lit, a few put out
                frame.WritePixel(static_cast<int>(random() % static_cast<unsigned>(size.width)),
                                 static_cast<int>(random() % static_cast<unsigned>(size.height)),
                                 i == 0 ? 0 : random() & 0xFFFFFF);
            if (round == 6) frame.FillRect(0, 0, size.width, size.height, 0);
            images.Begin(round % 2, frame);
            if (round % 3 == 1) images.RowsFinal(frame, 0, size.height);
            images.Finish(pool);
            ExpectFilledExactly(images, round % 2, frame);
        }
    }
}

// The pair's memory may hold anything at first, even the frame's very words in the other image:
// the first fill still writes every pixel of the image it fills.
TEST(WindowImages, MemoryOfUnknownContentIsWrittenWhole)
{
    WorkerPool pool(1);
    Frame frame;
    frame.SetSize(37, 5);
    std::mt19937 random(3);
    Scatter(frame, random, 37 * 5);
    std::vector<std::uint8_t> first(4 * 37 * 5, 0x5A), second(4 * 37 * 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x) {
            const std::uint32_t word = Word(frame, x, y);
            std::memcpy(second.data() + 4 * (37 * y + x), &word, 4);
        }
    WindowImages images;
    images.SetImages(first.data(), second.data(), 37, 5);
    images.Begin(0, frame);
    images.Finish(pool);
    ExpectFilledExactly(images, 0, frame);
}

}  // namespace
}  // namespace zelvik
