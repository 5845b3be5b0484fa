// SPDX-License-Identifier: MIT
// The timer rule on the virtual clock: same value no restart, a real change restarts the period,
// interval 0 gives no ticks; the form's timers start at the show.
#include <gtest/gtest.h>

#include "headless/virtual_host.h"

namespace zelvik {
namespace {

// Checks when the form's timers come due, as absolute times on a clock that the test moves with
// Wait. Start leaves that clock at 0, so a running timer's first due time equals its interval, and
// NextDue is empty for one that will not tick.
TEST(Timers, StartAtTheShowWithTheFormsSettings)
{
    VirtualHost host;
    host.Start(3);
    EXPECT_EQ(host.NextDue(TimerId::Timer1), 50u);
    EXPECT_FALSE(host.NextDue(TimerId::Timer2));
    EXPECT_EQ(host.NextDue(TimerId::Timer3), 100000u);
    EXPECT_FALSE(host.NextDue(TimerId::Timer4)) << "FormCreate's resize processing switched Timer4 off";
    EXPECT_EQ(host.Form().Timer2.Interval(), 1000u);
    EXPECT_EQ(host.Form().Timer4.Interval(), 50u);
}

TEST(Timers, OnlyARealChangeRestartsThePeriod)
{
    VirtualHost host;
    host.Start(3);
    FormTimer& timer = host.Form().Timer1;
    host.Wait(35);
    timer.SetInterval(50);
    timer.SetEnabled(true);
    EXPECT_EQ(host.NextDue(TimerId::Timer1), 50u) << "unchanged values keep the running period";
    timer.SetInterval(40);
    EXPECT_EQ(host.NextDue(TimerId::Timer1), 75u) << "a new full period from the change";
    timer.SetInterval(0);
    EXPECT_FALSE(host.NextDue(TimerId::Timer1)) << "interval 0 gives no ticks";
    timer.SetEnabled(false);
    // The clock still reads 35. An interval set while the timer is off schedules nothing;
    // switching it on then starts a full period, 35 + 100 = 135.
    timer.SetInterval(100);
    EXPECT_FALSE(host.NextDue(TimerId::Timer1));
    timer.SetEnabled(true);
    EXPECT_EQ(host.NextDue(TimerId::Timer1), 135u);
}

TEST(Timers, WaitFiresEveryDueTickInOrder)
{
    VirtualHost host;
    host.Start(3);
    const std::int32_t before = host.Form().State.StepCount;
    host.Wait(49);
    EXPECT_EQ(host.Form().State.StepCount, before);
    host.Wait(1);
    EXPECT_EQ(host.Form().State.StepCount, before + 11);
    // Timer1 ticks at 100, 150 and so on up to and including 1050: 20 more ticks of 11 steps each.
    host.Wait(1000);
    EXPECT_EQ(host.Form().State.StepCount, before + 21 * 11);
    EXPECT_EQ(host.Now(), 1050u);
}

}  // namespace
}  // namespace zelvik
