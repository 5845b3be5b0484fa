// SPDX-License-Identifier: MIT
// pooled_passes_test.cpp - the whole-frame passes on the worker pool with Windows threads: a long
// run of pooled frame steps (blur, fade, wet paint) ends, and its picture is the one-thread picture.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "app/form.h"
#include "app/frame.h"

namespace zelvik {
namespace {

// A window of 1920 x 1080 that shows nothing and is never closed.
class StillHost final : public Host {
public:
    int ClientWidth() const override { return 1920; }
    int ClientHeight() const override { return 1080; }
    WindowBounds Bounds() const override { return {0, 0, 1928, 1107}; }
    void SetLeft(int) override {}
    void SetTop(int) override {}
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    ScreenSize PrimaryScreen() const override { return {1928, 1107}; }
    void SetCaption(const std::string&) override {}
    void PresentFrame(const Frame&) override {}
    void Close() override {}
    void ShowMessageBox(const std::string&, const std::string&) override {}
    void ShowErrorBox(const std::string& message) override { ADD_FAILURE() << message; }
    std::optional<Colour> ExecuteColorDialog(Colour, const std::array<Colour, 15>&) override { return std::nullopt; }
    void TimerChanged(TimerId) override {}
};

std::vector<std::uint8_t> Picture(int threads, int steps)
{
    StillHost host;
    TForm1 form(host);
    form.Workers.SetThreadCount(threads);
    form.FormCreate(777);
    form.Click(*form.PopupMenu1.Find("Blur2"));
    form.Click(*form.PopupMenu1.Find("high1"));
    form.Click(*form.PopupMenu1.Find("Super1"));
    for (int i = 0; i < steps; ++i) {
        form.Timer1Timer();
        if (i % 4 == 0) form.Timer2Timer();  // the fade's pass too
    }
    const Frame& frame = form.State.FrameBitmap;
    return std::vector<std::uint8_t>(frame.Bytes(), frame.Bytes() + frame.Stride() * frame.Height());
}

TEST(PooledPasses, RunToTheEndAndPaintTheOneThreadPicture)
{
    constexpr int kSteps = 300;  // a hang of the bands' waits showed within a hundred steps
    std::future<std::vector<std::uint8_t>> pooled = std::async(std::launch::async, [] { return Picture(8, kSteps); });
    if (pooled.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
        ADD_FAILURE() << "the pooled frame steps did not end";
        std::fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 3);  // the stuck threads cannot be joined
    }
    const std::vector<std::uint8_t> single = Picture(1, kSteps);
    EXPECT_TRUE(pooled.get() == single) << "the pooled picture differs from the one-thread picture";
}

}  // namespace
}  // namespace zelvik
