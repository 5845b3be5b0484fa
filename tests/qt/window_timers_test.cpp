// SPDX-License-Identifier: MIT
// window_timers_test.cpp - the form's timer rule on QTimers: no ticks before the show, an
// unchanged value keeps the running period, 0 and off mean no ticks.
#include <gtest/gtest.h>

#include <QTest>

#include "qt/window_timers.h"
#include "test_app.h"

namespace zelvik {
namespace {

// Four form timers wired to the QTimer scheduler as the window wires them.
struct TimerRig : TimerScheduler {
    TimerRig() : timers([this](TimerId id) { ++ticks[static_cast<int>(id)]; })
    {
        for (FormTimer* timer : {&t1, &t2, &t3, &t4}) timer->Attach(this);
    }
    void TimerChanged(TimerId id) override
    {
        const FormTimer* all[] = {&t1, &t2, &t3, &t4};
        timers.Changed(*all[static_cast<int>(id)]);
    }
    void Start() { timers.Start({&t1, &t2, &t3, &t4}); }

    FormTimer t1{TimerId::Timer1, true, 50};
    FormTimer t2{TimerId::Timer2, false, 1000};
    FormTimer t3{TimerId::Timer3, true, 0};
    FormTimer t4{TimerId::Timer4, true, 100000};
    WindowTimers timers;
    int ticks[kTimerCount] = {};
};

TEST(WindowTimers, StartAtTheShowWithTheirOwnPeriods)
{
    TestApp();
    TimerRig rig;
    rig.t1.SetInterval(40);
    for (int i = 0; i < kTimerCount; ++i) EXPECT_FALSE(rig.timers.Timer(static_cast<TimerId>(i)).isActive());

    rig.Start();
    const QTimer& timer1 = rig.timers.Timer(TimerId::Timer1);
    EXPECT_TRUE(timer1.isActive());
    EXPECT_EQ(timer1.interval(), 40);
    EXPECT_EQ(timer1.timerType(), Qt::PreciseTimer);
    EXPECT_FALSE(rig.timers.Timer(TimerId::Timer2).isActive());  // off
    EXPECT_FALSE(rig.timers.Timer(TimerId::Timer3).isActive());  // on, but interval 0
    EXPECT_TRUE(rig.timers.Timer(TimerId::Timer4).isActive());
}

TEST(WindowTimers, UnchangedValueKeepsThePeriodAndChangesRestartIt)
{
    TestApp();
    TimerRig rig;
    rig.Start();
    const QTimer& timer4 = rig.timers.Timer(TimerId::Timer4);
    const int running = timer4.timerId();
    rig.t4.SetInterval(100000);
    rig.t4.SetEnabled(true);
    EXPECT_EQ(timer4.timerId(), running);  // the same QTimer period goes on

    rig.t4.SetInterval(0);
    EXPECT_FALSE(timer4.isActive());
    rig.t4.SetInterval(5);
    EXPECT_TRUE(timer4.isActive());
    EXPECT_EQ(timer4.interval(), 5);
    rig.t4.SetEnabled(false);
    EXPECT_FALSE(timer4.isActive());

    rig.t2.SetEnabled(true);
    rig.t2.SetInterval(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.ticks[1] > 0; }, 10000));
    EXPECT_EQ(rig.ticks[2], 0);

    rig.timers.StopAll();
    rig.t2.SetInterval(2);
    EXPECT_FALSE(rig.timers.Timer(TimerId::Timer2).isActive());  // closed for good
}

}  // namespace
}  // namespace zelvik
