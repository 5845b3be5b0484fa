// SPDX-License-Identifier: MIT
// How the bands of a pooled blur wait for each other: long waits sleep and are woken, and a slot
// that a later band reuses never holds a band back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "effects/band_progress.h"

namespace zelvik::detail {
namespace {

// The band above publishes long after the wait began, far past the spinning: the waiter must be
// woken by the publish, and see it.
TEST(BandProgress, ALongWaitIsWokenByThePublish)
{
    for (int round = 0; round < 5; ++round) {
        BandRing ring;
        std::atomic<bool> returned{false};
        std::thread below([&] {
            BandLink link(ring, 1);
            link.WaitAbove(100);
            returned = true;
        });
        BandLink above(ring, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        above.Publish(99);  // not enough yet
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(returned.load());
        above.Publish(100);
        below.join();
        EXPECT_TRUE(returned.load());
    }
}

TEST(BandProgress, CompleteAndLaterBandsSatisfyEveryWait)
{
    BandRing ring;
    BandLink first(ring, 0);
    first.PublishComplete();
    BandLink second(ring, 1);
    second.WaitAbove(1 << 30);
    second.WaitAboveComplete();

    // Band kSlots reuses band 0's slot only once band 0 is done: whatever it holds then lets band 1 on.
    BandLink reuse(ring, BandRing::kSlots);
    reuse.Publish(0);
    BandLink third(ring, 1);
    third.WaitAboveComplete();
    BandLink top(ring, 0);
    top.WaitAbove(5);  // the first band waits for nobody
}

}  // namespace
}  // namespace zelvik::detail
