// SPDX-License-Identifier: MIT
// The frame's conversion to 32-bit pixels on every variant, and what Paint leaves in a window image.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstring>
#include <random>
#include <vector>

#include "app/frame.h"
#include "qt/frame_presenter.h"

namespace zelvik {
namespace {

struct Size {
    int width;
    int height;
};

constexpr Size kSizes[] = {{1, 1}, {2, 2}, {3, 3}, {5, 5}, {17, 9}, {43, 3}, {641, 479}};

// Each source row ends exactly at its 3 * width pixel bytes (the buffer ends with the last one), and
// each destination row is followed by guard bytes that must stay as they were.
TEST(FramePresenter, EveryConversionVariantGivesOpaqueRgbWords)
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
                    if (word != qRgb(from[3 * x + 2], from[3 * x + 1], from[3 * x])) ++wrong;
                }
                for (std::ptrdiff_t i = 4 * size.width; i < destinationStride; ++i)
                    if (to[i] != 0x5A) ++wrong;
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

Frame MakeFrame(Size size)
{
    Frame frame;
    frame.SetSize(size.width, size.height);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) frame.WritePixel(x, y, MakeColour(x * 7, y * 23, (x + y) * 3));
    return frame;
}

// The window image must show the frame at (offset) and keep everything else white.
void ExpectFrameAt(const QImage& window, const Frame& frame, QPoint offset)
{
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x) {
            const Colour c = frame.ReadPixel(x - offset.x(), y - offset.y());
            const QRgb expected = c == kInvalidColour ? qRgb(255, 255, 255) : qRgb(RedOf(c), GreenOf(c), BlueOf(c));
            ASSERT_EQ(window.pixel(x, y), expected) << x << "," << y << " format " << window.format();
        }
}

// The 32-bit formats are written straight; RGB888 goes through the kept image and drawImage.
TEST(FramePresenter, PaintShowsTheFrameInTheWindowFormats)
{
    FramePresenter presenter;
    for (Size size : {Size{37, 5}, Size{6, 11}, Size{37, 5}}) {  // the kept image follows size changes
        const Frame frame = MakeFrame(size);
        for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888}) {
            QImage window(size.width + 2, size.height + 2, format);
            window.fill(Qt::white);
            {
                QPainter painter(&window);
                presenter.Paint(painter, frame);
            }
            ExpectFrameAt(window, frame, {0, 0});
        }
    }
}

// A painter moved or clipped (a widget inside its window's backing store) or a frame larger than
// the target: only the target's pixels inside the clip change.
TEST(FramePresenter, PaintHonoursTranslationClipAndTargetSize)
{
    FramePresenter presenter;
    const Frame frame = MakeFrame({30, 20});
    QImage window(25, 12, QImage::Format_RGB32);
    window.fill(Qt::white);
    {
        QPainter painter(&window);
        painter.translate(3, 2);
        presenter.Paint(painter, frame);
    }
    ExpectFrameAt(window, frame, {3, 2});

    window.fill(Qt::white);
    {
        QPainter painter(&window);
        painter.setClipRect(QRect(4, 1, 5, 3));
        presenter.Paint(painter, frame);
    }
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x) {
            const bool inside = x >= 4 && x < 9 && y >= 1 && y < 4;
            const Colour c = frame.ReadPixel(x, y);
            ASSERT_EQ(window.pixel(x, y), inside ? qRgb(RedOf(c), GreenOf(c), BlueOf(c)) : qRgb(255, 255, 255))
                << x << "," << y;
        }
}

// A scaled window image: a painter that undid the scale gets the frame pixel for pixel; one that
// did not draws it scaled, as drawImage does, and not straight into the image.
TEST(FramePresenter, PaintOnAScaledImageFollowsThePainterTransform)
{
    FramePresenter presenter;
    const Frame frame = MakeFrame({9, 7});
    QImage window(11, 9, QImage::Format_RGB32);
    window.setDevicePixelRatio(2.0);
    window.fill(Qt::white);
    {
        QPainter painter(&window);
        painter.scale(0.5, 0.5);
        presenter.Paint(painter, frame);
    }
    ExpectFrameAt(window, frame, {0, 0});

    window.fill(Qt::white);
    {
        QPainter painter(&window);
        presenter.Paint(painter, frame);
    }
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x) {
            const Colour c = frame.ReadPixel(x / 2, y / 2);
            ASSERT_EQ(window.pixel(x, y), qRgb(RedOf(c), GreenOf(c), BlueOf(c))) << x << "," << y;
        }
}

TEST(FramePresenter, AnEmptyFrameDrawsNothing)
{
    FramePresenter presenter;
    Frame frame;
    frame.SetSize(0, 4);
    QImage window(3, 3, QImage::Format_RGB32);
    window.fill(Qt::white);
    QPainter painter(&window);
    presenter.Paint(painter, frame);
    painter.end();
    EXPECT_EQ(window.pixel(0, 0), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace zelvik
