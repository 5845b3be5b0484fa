// SPDX-License-Identifier: MIT
// The due-time queue on its own: order by time then timer number, one tick for a late timer, and
// a restart replacing the period, as a host driven by an outside clock sees them.
#include <gtest/gtest.h>

#include <vector>

#include "app/timer_queue.h"

namespace zelvik {
namespace {

// Every tick due at `now`, popped in order: what a host does when it reads its clock once.
std::vector<std::pair<TimerId, std::uint64_t>> PopAll(TimerQueue& queue, std::uint64_t now)
{
    std::vector<std::pair<TimerId, std::uint64_t>> ticks;
    while (const std::optional<DueTick> tick = queue.PopDue(now)) ticks.emplace_back(tick->id, tick->due);
    return ticks;
}

TEST(TimerQueue, DueTicksComeByTimeThenByTimerNumber)
{
    TimerQueue queue;
    // Restarted out of number order, so the order below is the queue's, not the calls'.
    queue.Restart(FormTimer(TimerId::Timer4, true, 30), 0);
    queue.Restart(FormTimer(TimerId::Timer2, true, 20), 10);
    queue.Restart(FormTimer(TimerId::Timer1, true, 30), 0);
    queue.Restart(FormTimer(TimerId::Timer3, true, 25), 0);
    EXPECT_EQ(queue.EarliestDue(), 25u);
    EXPECT_FALSE(queue.PopDue(24)) << "nothing is due before the earliest due time";

    // Each popped on time, as a clock that stops at every due time does.
    using T = TimerId;
    const std::vector<std::pair<TimerId, std::uint64_t>> expected = {
        {T::Timer3, 25}, {T::Timer1, 30}, {T::Timer2, 30}, {T::Timer4, 30}, {T::Timer2, 50}, {T::Timer3, 50}};
    std::vector<std::pair<TimerId, std::uint64_t>> ticks;
    while (ticks.size() < expected.size()) {
        const std::uint64_t now = *queue.EarliestDue();
        const std::optional<DueTick> tick = queue.PopDue(now);
        ASSERT_TRUE(tick);
        ticks.emplace_back(tick->id, tick->due);
    }
    EXPECT_EQ(ticks, expected);
    EXPECT_EQ(queue.Due(T::Timer1), 60u) << "on time: the next period follows the last due time";
}

TEST(TimerQueue, ALateTimerGetsOneTickThenAFullPeriodFromNow)
{
    TimerQueue queue;
    queue.Restart(FormTimer(TimerId::Timer1, true, 50), 0);
    queue.Restart(FormTimer(TimerId::Timer2, true, 40), 0);

    // Late by less than a period: the tick keeps its rhythm.
    EXPECT_EQ(PopAll(queue, 70), (std::vector<std::pair<TimerId, std::uint64_t>>{{TimerId::Timer2, 40},
                                                                                 {TimerId::Timer1, 50}}));
    EXPECT_EQ(queue.Due(TimerId::Timer2), 80u);
    EXPECT_EQ(queue.Due(TimerId::Timer1), 100u);

    // A busy host reads its clock again only at 1000: one tick each, not the twenty they missed.
    EXPECT_EQ(PopAll(queue, 1000), (std::vector<std::pair<TimerId, std::uint64_t>>{{TimerId::Timer2, 80},
                                                                                   {TimerId::Timer1, 100}}));
    EXPECT_EQ(queue.Due(TimerId::Timer2), 1040u);
    EXPECT_EQ(queue.Due(TimerId::Timer1), 1050u);

    // A period that ends exactly at the time of popping is one already missed.
    queue.StopAll();
    queue.Restart(FormTimer(TimerId::Timer3, true, 10), 2000);
    ASSERT_TRUE(queue.PopDue(2020));
    EXPECT_EQ(queue.Due(TimerId::Timer3), 2030u);
}

TEST(TimerQueue, ARestartReplacesThePeriodAndATimerThatDoesNotTickStops)
{
    TimerQueue queue;
    EXPECT_FALSE(queue.EarliestDue());
    EXPECT_FALSE(queue.PopDue(1u << 30));

    queue.Restart(FormTimer(TimerId::Timer1, true, 50), 0);
    const std::optional<DueTick> tick = queue.PopDue(50);
    ASSERT_TRUE(tick);
    // The handler of that tick changes its own timer: the change wins over the period just set.
    queue.Restart(FormTimer(TimerId::Timer1, true, 12), 50);
    EXPECT_EQ(queue.Due(TimerId::Timer1), 62u);
    ASSERT_TRUE(queue.PopDue(62));
    EXPECT_EQ(queue.Due(TimerId::Timer1), 74u) << "the new interval drives the following periods";

    queue.Restart(FormTimer(TimerId::Timer1, false, 12), 70);
    EXPECT_FALSE(queue.Due(TimerId::Timer1)) << "disabled";
    queue.Restart(FormTimer(TimerId::Timer2, true, 0), 70);
    EXPECT_FALSE(queue.Due(TimerId::Timer2)) << "an interval of 0 gives no ticks";
    EXPECT_FALSE(queue.EarliestDue());

    queue.Restart(FormTimer(TimerId::Timer3, true, 5), 70);
    queue.Restart(FormTimer(TimerId::Timer4, true, 5), 70);
    queue.Stop(TimerId::Timer3);
    EXPECT_EQ(PopAll(queue, 75), (std::vector<std::pair<TimerId, std::uint64_t>>{{TimerId::Timer4, 75}}));
    queue.StopAll();
    EXPECT_FALSE(queue.EarliestDue());
}

}  // namespace
}  // namespace zelvik
