// SPDX-License-Identifier: MIT
// The whole program on any number of threads: the same scenario gives the same picture and state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "headless/state_json.h"
#include "headless/virtual_host.h"

namespace zelvik {
namespace {

struct Outcome {
    std::vector<std::uint8_t> frame;
    std::string state;
    std::uint64_t presents;
};

// Every whole-frame effect at the top rate, on frames large enough for the pool, through resizes
// that move the band edges.
Outcome Play(int threads)
{
    VirtualHostOptions options;
    options.clientWidth = 1001;
    options.clientHeight = 419;
    options.screenWidth = 1920;
    options.screenHeight = 1080;
    options.threads = threads;
    VirtualHost host(options);
    host.Start(24680);
    for (const char* item : {"Blur2", "high1", "Crazy1", "Veryfast2", "N80fps1", "Sharpcolor1"}) host.Click(item);
    host.Wait(1500);
    host.ResizeClient(1283, 611);
    host.Wait(1000);
    host.ResizeClient(640, 67);
    host.Wait(700);
    const Frame& frame = host.Form().State.FrameBitmap;
    Outcome outcome;
    outcome.frame.assign(frame.Bytes(), frame.Bytes() + frame.Stride() * frame.Height());
    outcome.state = render::StateJson(host);
    outcome.presents = host.PresentCount();
    return outcome;
}

TEST(PooledScenario, EveryThreadCountGivesTheSamePictureAndState)
{
    const Outcome expected = Play(1);
    EXPECT_GT(expected.presents, 200u);
    for (int threads : {2, 3, 8}) {
        const Outcome actual = Play(threads);
        EXPECT_TRUE(actual.frame == expected.frame) << threads << " threads";
        EXPECT_EQ(actual.state, expected.state) << threads << " threads";
        EXPECT_EQ(actual.presents, expected.presents) << threads << " threads";
    }
}

}  // namespace
}  // namespace zelvik
