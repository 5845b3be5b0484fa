// SPDX-License-Identifier: MIT
// The black-out fade.
#include <gtest/gtest.h>

#include "headless/virtual_host.h"

namespace zelvik {
namespace {

// Fills a frame by hand, runs the fade handler directly and compares every byte, so that the fade
// is seen to halve pixel bytes, rounding down, and to skip row padding; a second test runs it on
// frames without pixels.
TEST(Fade, HalvesEveryPixelByteAndNoPadding)
{
    // 3 pixels a row: 9 pixel bytes and 3 bytes of padding in every row.
    VirtualHost host({3, 2});
    host.Start(1);
    Frame& frame = host.Form().State.FrameBitmap;
    FrameView view = frame.View();
    // 9 pixel bytes round up to 12, the next multiple of 4.
    ASSERT_EQ(view.stride, 12);
    for (int y = 0; y < view.height; ++y)
        for (int i = 0; i < view.stride; ++i) view.bytes[y * view.stride + i] = i < 9 ? 255 : 0xAB;

    // 255 halves to 127, then 63, and reaches 0 on the eighth tick; the ninth shows that 0 stays
    // 0.
    const int want[] = {127, 63, 31, 15, 7, 3, 1, 0, 0};
    for (int tick = 0; tick < 9; ++tick) {
        host.Form().Timer2Timer();
        for (int y = 0; y < view.height; ++y)
            for (int i = 0; i < view.stride; ++i)
                ASSERT_EQ(view.bytes[y * view.stride + i], i < 9 ? want[tick] : 0xAB)
                    << "tick " << tick + 1 << " row " << y << " byte " << i;
    }
    EXPECT_TRUE(host.Messages().empty());
}

TEST(Fade, EmptyFramesAreHarmless)
{
    const struct {
        int width, height;
    } sizes[] = {{0, 0}, {0, 4}, {4, 0}};
    for (const auto& size : sizes) {
        VirtualHost host({size.width, size.height});
        host.Start(1);
        host.Form().Timer2Timer();
        EXPECT_TRUE(host.Messages().empty());
    }
}

}  // namespace
}  // namespace zelvik
