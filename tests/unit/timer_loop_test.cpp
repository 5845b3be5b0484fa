// SPDX-License-Identifier: MIT
// The loop of a host that runs the timer queue itself, over a clock of the test's: ticks that take
// longer than their period still leave the host its events and its stop request after each one.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/form.h"
#include "app/frame.h"
#include "app/timer_loop.h"
#include "app/timer_queue.h"
#include "menu/menu_item.h"

namespace zelvik {
namespace {

// A window whose every frame step takes stepCost milliseconds of its clock: the time goes by in
// its present, as a big screen's copy to the window does.
class SlowWindow final : public Host {
public:
    explicit SlowWindow(std::uint64_t stepCost) : stepCost_(stepCost) {}

    std::uint64_t now = 0;
    TimerQueue queue;
    TForm1* form = nullptr;
    bool started = false;

    int ClientWidth() const override { return 160; }
    int ClientHeight() const override { return 160; }
    WindowBounds Bounds() const override { return {0, 0, 162, 185}; }
    void SetLeft(int) override {}
    void SetTop(int) override {}
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    ScreenSize PrimaryScreen() const override { return {1024, 768}; }
    void SetCaption(const std::string&) override {}
    void PresentFrame(const Frame&) override { now += stepCost_; }
    void Close() override {}
    void ShowMessageBox(const std::string&, const std::string&) override {}
    void ShowErrorBox(const std::string&) override {}
    std::optional<Colour> ExecuteColorDialog(Colour, const std::array<Colour, 15>&) override { return {}; }
    // The host's way into the form for a tick, as a session gives it.
    auto Ticker()
    {
        return [this](TimerId id) { form->Guarded([&] { form->TimerTick(id); }); };
    }
    void TimerChanged(TimerId id) override
    {
        if (started) queue.Restart(form->TimerById(id), now);
        else queue.Stop(id);
    }

private:
    std::uint64_t stepCost_;
};

struct Tick {
    TimerId id;
    std::uint64_t start;  // the clock when it ran
    int turn;             // the loop's turn it ran in
};

// The screensaver's loop on the window's clock: each turn looks at the stop request (raised at
// stopAt) and the events, runs one due tick, then waits until the next is due.
struct LoopRun {
    std::vector<Tick> ticks;
    int turns = 0;
    std::uint64_t stopSeenAt = 0;
};

LoopRun RunLoop(SlowWindow& window, std::uint64_t stopAt)
{
    LoopRun run;
    for (;; ++run.turns) {
        if (window.now >= stopAt) {
            run.stopSeenAt = window.now;
            return run;
        }
        const std::uint64_t start = window.now;
        if (const std::optional<TimerId> id = RunDueTick(window.queue, window.now, window.Ticker()))
            run.ticks.push_back({*id, start, run.turns});
        const std::optional<std::uint64_t> wait = MillisecondsToNextTick(window.queue, window.now);
        if (!wait) return run;
        window.now += *wait;
    }
}

TEST(TimerLoop, ATickSlowerThanItsPeriodLeavesTheHostItsEventsAndItsStopRequest)
{
    SlowWindow window(20);  // a frame step takes 20 ms, its period is 12 ms
    TForm1 form(window);
    window.form = &form;
    form.FormCreate(1234);
    form.Click(*form.PopupMenu1.Find("N80fps1"));
    form.Click(*form.PopupMenu1.Find("Veryfast2"));  // the fade, every 100 ms
    ASSERT_EQ(form.Timer1.Interval(), 12u);
    ASSERT_EQ(form.Timer2.Interval(), 100u);
    window.started = true;
    for (const FormTimer* timer : form.Timers()) window.queue.Restart(*timer, 0);

    const LoopRun run = RunLoop(window, 1000);
    // One tick a turn: the stop request and the events come between any two ticks, and the stop
    // request ends the loop before the next tick, one step's time after it was raised at most.
    for (std::size_t i = 1; i < run.ticks.size(); ++i) EXPECT_GT(run.ticks[i].turn, run.ticks[i - 1].turn);
    EXPECT_LE(run.stopSeenAt, 1000u + 20u);
    ASSERT_FALSE(run.ticks.empty());
    EXPECT_LT(run.ticks.back().start, 1000u);

    int steps = 0, fades = 0;
    for (const Tick& tick : run.ticks) {
        steps += tick.id == TimerId::Timer1;
        fades += tick.id == TimerId::Timer2;
    }
    // The late frame step gets one tick each time, not the ones it missed: back to back at its
    // cost, and the fade still gets its tick every period in between.
    EXPECT_GE(steps, 45);
    EXPECT_LE(steps, 1000 / 20);
    EXPECT_GE(fades, 9);
    EXPECT_LE(fades, 10);
}

TEST(TimerLoop, NoTickIsRunBeforeItIsDueAndTheWaitSaysWhenItIs)
{
    SlowWindow window(0);
    TForm1 form(window);
    window.form = &form;
    form.FormCreate(1);
    window.started = true;
    for (FormTimer* timer : form.Timers()) timer->SetEnabled(false);
    EXPECT_FALSE(MillisecondsToNextTick(window.queue, 0)) << "no timer runs: wait for events only";
    EXPECT_FALSE(RunDueTick(window.queue, 1000, window.Ticker()));

    form.Timer1.SetInterval(50);
    form.Timer1.SetEnabled(true);  // restarted at 0
    EXPECT_EQ(MillisecondsToNextTick(window.queue, 20), 30u);
    EXPECT_FALSE(RunDueTick(window.queue, 49, window.Ticker()));
    EXPECT_EQ(RunDueTick(window.queue, 75, window.Ticker()), TimerId::Timer1);
    EXPECT_EQ(MillisecondsToNextTick(window.queue, 75), 25u) << "on time: the period follows the due time";
    EXPECT_EQ(MillisecondsToNextTick(window.queue, 130), 0u) << "due already: go round at once";
}

}  // namespace
}  // namespace zelvik
