// SPDX-License-Identifier: MIT
// The popup menu's commands: what each family writes, the radio marks and the timer restarts.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "headless/virtual_host.h"

namespace zelvik {
namespace {

// Drives the popup menu of a form running in a virtual host and checks what each click leaves in
// the draw state, the check marks, the timers and the message list. Each fixture test gets its own
// host started from seed 4242, and clicks go by item name through the host to the form. Time moves
// only when a test calls Wait, so due times can be compared exactly and the pen stays put between
// clicks. The wet-effect tests build their own hosts, because drip values depend on the client
// size at the moment of the click.
class Commands : public ::testing::Test {
protected:
    Commands() { host.Start(4242); }

    // Looks the item up anew on each call and names it in the failure message, so a misspelt name
    // can be told from a wrong mark.
    MenuItem& Item(const char* name)
    {
        MenuItem* item = host.Form().PopupMenu1.Find(name);
        EXPECT_NE(item, nullptr) << name;
        return *item;
    }
    bool Checked(const char* name) { return Item(name).Checked; }
    // A reference to the live state, so a read after a click sees what that click wrote.
    DrawState& State() { return host.Form().State; }
    // Moves the pen off the centre so a restart of the picture shows.
    void MovePen() { host.MousePress(3, 4); }
    // True when the pen is back at the centre of the 160 x 160 client area, 160 / 2 = 80. The pen
    // also stands there after the start, so the answer means something only after MovePen.
    bool Restarted() { return State().PenX == 80 && State().PenY == 80; }

    VirtualHost host;
};

// All rows run on one host, so their order matters: each row expects the mark where the previous
// row of its family left it. Ray1 takes it from nomove1, which took it from the start mark
// minimum1. A row inserted or moved needs its neighbours' uncheckedBefore adjusted.
TEST_F(Commands, ValueItemsStoreTheirSettingAndMoveTheMark)
{
    struct Case {
        const char* item;
        const char* uncheckedBefore;  // the mark it takes over
        std::function<std::int32_t(const DrawState&)> field;
        std::int32_t value;
    };
    const Case cases[] = {
        {"nomove1", "minimum1", [](const DrawState& s) { return s.MoveStep; }, 0},
        {"Ray1", "nomove1", [](const DrawState& s) { return s.MoveStep; }, 7},
        {"Nonsense1", "Ray1", [](const DrawState& s) { return s.MoveStep; }, 15},
        {"Experimental31", "Nonsense1", [](const DrawState& s) { return s.MoveStep; }, -3},
        {"Chaos1", "Normal2", [](const DrawState& s) { return s.ColorStep; }, -10},
        {"Nochange1", "Chaos1", [](const DrawState& s) { return s.ColorStep; }, 0},
        {"asteric1", "dot1", [](const DrawState& s) { return s.BrushShape; }, 2},
        {"bar1", "asteric1", [](const DrawState& s) { return s.BrushShape; }, 3},
        {"dot1", "bar1", [](const DrawState& s) { return s.BrushShape; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        host.Click(c.item);
        EXPECT_EQ(c.field(State()), c.value);
        EXPECT_TRUE(Checked(c.item));
        EXPECT_FALSE(Checked(c.uncheckedBefore));
    }
}

// The group index alone doesn't decide which marks are cleared; the submenu counts too. Slow1
// takes the mark from Normal2 and leaves minimum1, then Crazy1 takes it from minimum1 and leaves
// Slow1.
TEST_F(Commands, SubmenusSharingAGroupIndexAreSeparateGroups)
{
    host.Click("Slow1");  // Color speed, GroupIndex 1 like Moving speed
    EXPECT_EQ(State().ColorStep, -1);
    EXPECT_TRUE(Checked("minimum1"));
    EXPECT_FALSE(Checked("Normal2"));
    host.Click("Crazy1");
    EXPECT_TRUE(Checked("Slow1"));
    EXPECT_FALSE(Checked("minimum1"));
}

// A mark is no proof of the value in force. N15min1 is marked from the start while Timer3 runs at
// 100000, and clicking the already marked item still stores 120000.
TEST_F(Commands, StartMarksThatDisagreeWithTheStartValues)
{
    EXPECT_TRUE(Checked("Normal2"));
    EXPECT_EQ(State().ColorStep, 4);
    EXPECT_TRUE(Checked("N15min1"));
    EXPECT_EQ(host.Form().Timer3.Interval(), 100000u);
    host.Click("N15min1");
    EXPECT_EQ(host.Form().Timer3.Interval(), 120000u);
}

// A restart counts the new interval from the current time, while an unchanged interval keeps the
// old due time. The clock stands at 20, then 30, then 35 as the waits add up, and the expected due
// times are built from those.
TEST_F(Commands, TimersRestartOnlyWhenTheirSettingChanges)
{
    host.Wait(20);
    host.Click("N20fps1");  // already in force: the period runs on
    EXPECT_EQ(host.NextDue(TimerId::Timer1), 50u);
    // 50 to 100 is a change, so the period begins again at 20 and ends at 20 + 100 = 120.
    host.Click("N10fps1");
    EXPECT_EQ(host.Form().Timer1.Interval(), 100u);
    EXPECT_EQ(host.NextDue(TimerId::Timer1), 120u);
    host.Click("N80fps1");
    EXPECT_EQ(host.Form().Timer1.Interval(), 12u);
    EXPECT_TRUE(Checked("N80fps1"));
    EXPECT_FALSE(Checked("N10fps1"));

    host.Click("N15min1");  // 100000 -> 120000 is a change
    EXPECT_EQ(host.NextDue(TimerId::Timer3), 20u + 120000u);
    host.Wait(10);
    // The clock is now 30, so a restart would show as 30 + 120000; the due time from the first
    // click must stand.
    host.Click("N15min1");
    EXPECT_EQ(host.NextDue(TimerId::Timer3), 20u + 120000u);
    // This choice leaves the timer enabled and gives it a very long interval instead, so it still
    // has a due time, counted from 30.
    host.Click("none1");
    EXPECT_EQ(host.Form().Timer3.Interval(), 999999999u);
    EXPECT_TRUE(host.Form().Timer3.Enabled());
    EXPECT_EQ(host.NextDue(TimerId::Timer3), 30u + 999999999u);

    host.Click("Slow2");
    EXPECT_EQ(host.NextDue(TimerId::Timer2), 30u + 900u);
    // Moves the clock to 35 so that a second Slow2 click that wrongly restarted would give 935 and
    // not 930.
    host.Wait(5);
    host.Click("Slow2");
    EXPECT_EQ(host.NextDue(TimerId::Timer2), 30u + 900u);
    host.Click("Normal3");
    EXPECT_EQ(host.NextDue(TimerId::Timer2), 35u + 400u);
}

// Fading and clearing on every tick are alternatives: each click turns on at most one of them.
// Stopping the fade keeps the last interval, so Clearallways1 after Fast2 still reads 250, and
// none2 still reads the 100 set by Veryfast2. The rows depend on that order.
TEST_F(Commands, BlackOutSpeedsAndClearAlwaysExcludeEachOther)
{
    struct Case {
        const char* item;
        bool fading;
        std::uint32_t interval;
        bool clearAlways;
    };
    const Case cases[] = {
        {"Fast2", true, 250, false},          {"Clearallways1", false, 250, true},
        {"Veryfast2", true, 100, false},      {"Clearallways1", false, 100, true},
        {"none2", false, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        host.Click(c.item);
        EXPECT_TRUE(Checked(c.item));
        EXPECT_EQ(host.Form().Timer2.Enabled(), c.fading);
        EXPECT_EQ(host.Form().Timer2.Interval(), c.interval);
        EXPECT_EQ(State().ClearAlways, c.clearAlways);
        // The twin item in the other menu is no part of this radio group, yet its mark must follow
        // the flag.
        EXPECT_EQ(Checked("Clearallways2"), c.clearAlways);
    }
}

// Clearallways2 is a toggle, whereas Clearallways1 is a radio choice. Both change the same flag,
// but the toggle leaves the black-out radio marks alone, so those can differ from what is running.
TEST_F(Commands, ClearAlwaysOfTheClearScreenMenuLeavesTheBlackOutMark)
{
    host.Click("Slow2");
    host.Click("Clearallways2");
    EXPECT_TRUE(Checked("Clearallways2"));
    EXPECT_TRUE(State().ClearAlways);
    EXPECT_FALSE(host.Form().Timer2.Enabled());
    EXPECT_TRUE(Checked("Slow2"));
    EXPECT_TRUE(Checked("N15min1"));  // not a radio item: the period mark stays

    // Switching off again doesn't bring the fade back: Timer2 stays stopped with no due time,
    // although Slow2 keeps its mark.
    host.Click("Clearallways2");
    EXPECT_FALSE(Checked("Clearallways2"));
    EXPECT_FALSE(State().ClearAlways);
    EXPECT_FALSE(host.Form().Timer2.Enabled());
    EXPECT_FALSE(host.NextDue(TimerId::Timer2).has_value());
    EXPECT_TRUE(Checked("Slow2"));
    EXPECT_FALSE(Checked("none2"));

    // The radio choice also checks Clearallways2, so the next click on that item toggles the flag
    // off. The mark stays on Clearallways1 and doesn't pass to none2.
    host.Click("Clearallways1");
    host.Click("Clearallways2");
    EXPECT_FALSE(Checked("Clearallways2"));
    EXPECT_FALSE(State().ClearAlways);
    EXPECT_TRUE(Checked("Clearallways1"));
    EXPECT_FALSE(Checked("none2"));
}

TEST_F(Commands, ClearNowRestartsAndDrawsRedGreenBlueWhenRandom)
{
    MovePen();
    host.Click("Clearnow1");
    EXPECT_TRUE(Restarted());
    EXPECT_EQ(State().BackColor, 0u);

    host.Click("Randombackground1");
    EXPECT_EQ(State().BackColor, 0u);  // no colour until the next clear
    // A copy, so drawing from it leaves the form's generator untouched. It must be taken before
    // the clear, so that both start from the same state.
    RandomGenerator expected = host.Form().Random;
    // One draw per statement fixes the order as red, green, blue. Written as arguments of a single
    // call, the draws could run in any order, since C++ leaves argument evaluation unsequenced.
    const int red = expected.RandomInt(256);
    const int green = expected.RandomInt(256);
    const int blue = expected.RandomInt(256);
    MovePen();
    host.Click("Clearnow1");
    EXPECT_EQ(State().BackColor, MakeColour(red, green, blue));
    // A corner far from the centre shows that the fill reached the edge of the frame.
    EXPECT_EQ(State().FrameBitmap.ReadPixel(159, 0), MakeColour(red, green, blue));
    EXPECT_TRUE(Restarted());
    // Equal states mean the clear took exactly these three draws and that moving the pen took
    // none.
    EXPECT_EQ(host.Form().Random.State(), expected.State());
}

// Two rounds flip each switch and flip it back, so every row starts from the form's initial
// settings and both directions are checked. The mark and the field must agree after each click.
TEST_F(Commands, SwitchesToggleAndOnlyMirrorRestarts)
{
    struct Case {
        const char* item;
        std::function<bool(const DrawState&)> field;
        bool restarts;
    };
    const Case cases[] = {
        {"Mirror1", [](const DrawState& s) { return s.MirrorOn; }, true},
        {"Sharpcolor1", [](const DrawState& s) { return s.SharpColor; }, false},
        {"Blur2", [](const DrawState& s) { return s.BlurOn; }, false},
        {"Randombackground1", [](const DrawState& s) { return s.RandomBackground; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        for (int round = 0; round < 2; ++round) {
            const bool before = Checked(c.item);
            MovePen();
            host.Click(c.item);
            EXPECT_EQ(Checked(c.item), !before);
            EXPECT_EQ(c.field(State()), !before);
            EXPECT_EQ(Restarted(), c.restarts);
        }
    }
    // Random and fixed background share one mark between them: turning random off hands it back to
    // backgroundcolor1.
    host.Click("Randombackground1");
    EXPECT_FALSE(Checked("backgroundcolor1"));
    host.Click("Randombackground1");
    EXPECT_TRUE(Checked("backgroundcolor1"));
}

// Choosing the item ends random background even when the dialog is cancelled; a restart needs a
// confirmed colour that differs from the current one.
TEST_F(Commands, BackgroundColourRestartsOnlyForANewColour)
{
    // The samples fit a ramp of 15 greys, entry i holding (i + 1) * 0x111111: index 9 gives
    // 0xAAAAAA and index 14 gives 0xFFFFFF.
    EXPECT_EQ(host.Form().ColorDialog1.CustomColors.front(), 0x111111u);
    EXPECT_EQ(host.Form().ColorDialog1.CustomColors[9], 0xAAAAAAu);
    EXPECT_EQ(host.Form().ColorDialog1.CustomColors.back(), 0xFFFFFFu);

    host.Click("Randombackground1");
    // An empty answer stands for a cancelled dialog. An answer stays in force for later dialogs
    // until it is replaced.
    host.AnswerColorDialog(std::nullopt);
    MovePen();
    host.Click("backgroundcolor1");
    EXPECT_FALSE(Restarted());
    EXPECT_TRUE(Checked("backgroundcolor1"));
    EXPECT_FALSE(Checked("Randombackground1"));
    EXPECT_FALSE(State().RandomBackground);

    host.AnswerColorDialog(0x0000FFu);
    host.Click("backgroundcolor1");
    EXPECT_TRUE(Restarted());
    EXPECT_EQ(State().BackColor, 0x0000FFu);
    EXPECT_EQ(State().FrameBitmap.ReadPixel(0, 159), 0x0000FFu);
    EXPECT_EQ(host.Form().ColorDialog1.Color, 0x0000FFu);

    MovePen();
    host.Click("backgroundcolor1");  // the same colour confirmed again
    EXPECT_FALSE(Restarted());
    host.AnswerColorDialog(std::nullopt);
    host.Click("backgroundcolor1");
    EXPECT_EQ(host.Form().ColorDialog1.Color, 0x0000FFu);  // kept from the last confirmation
}

// The width and height enter only as their product in whole thousands: 2999 x 1 gives 2 and
// matches the empty window, 3000 x 1 gives 3 and has longer drips. From 211 thousand the values
// stay at 5 and 10 for low, 10 and 9 for high.
TEST(WetEffectCommands, DripSettingsFollowTheClientAreaInThousands)
{
    struct Case {
        int width, height;
        int lowRepeat, lowLength, highRepeat, highLength;
    };
    const Case cases[] = {
        {0, 0, 0, 4, 1, 7},        {2999, 1, 0, 4, 1, 7},   {3000, 1, 0, 5, 1, 8},
        {160, 160, 0, 8, 2, 7},    {65, 1000, 1, 5, 2, 8},  {210999, 1, 4, 4, 5, 6},
        {211000, 1, 5, 10, 10, 9}, {640, 480, 5, 10, 10, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        VirtualHost host({.clientWidth = c.width, .clientHeight = c.height});
        host.Start(1);
        const DrawState& s = host.Form().State;
        host.Click("low1");
        EXPECT_TRUE(s.WetOn);
        EXPECT_EQ(s.DripRepeat, c.lowRepeat);
        EXPECT_EQ(s.DripLength, c.lowLength);
        host.Click("high1");
        EXPECT_EQ(s.DripRepeat, c.highRepeat);
        EXPECT_EQ(s.DripLength, c.highLength);
        // Turning the effect off clears only WetOn; the repeat and length of the last choice
        // remain.
        host.Click("none3");
        EXPECT_FALSE(s.WetOn);
        EXPECT_EQ(s.DripRepeat, c.highRepeat);
        EXPECT_EQ(s.DripLength, c.highLength);
    }
}

TEST(WetEffectCommands, ValuesAreFixedUntilChosenAgain)
{
    VirtualHost host;
    host.Start(1);
    host.Click("high1");
    // The area goes from 25600 to 307200, yet DripRepeat keeps the 2 computed for the old size
    // until high1 is clicked again.
    host.ResizeClient(640, 480);
    EXPECT_EQ(host.Form().State.DripRepeat, 2);
    host.Click("high1");
    EXPECT_EQ(host.Form().State.DripRepeat, 10);
}

// A window too large to hold a frame: only the wet commands run, which read nothing but the sizes.
class HugeWindow final : public Host {
public:
    // The size is fixed here, as the setters below ignore their arguments.
    HugeWindow(int width, int height) : width_(width), height_(height) {}
    int ClientWidth() const override { return width_; }
    int ClientHeight() const override { return height_; }
    WindowBounds Bounds() const override { return {}; }
    void SetLeft(int) override {}
    void SetTop(int) override {}
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    ScreenSize PrimaryScreen() const override { return {}; }
    void SetCaption(const std::string&) override {}
    void PresentFrame(const Frame&) override {}
    void Close() override {}
    void ShowMessageBox(const std::string&, const std::string&) override {}
    void ShowErrorBox(const std::string&) override {}
    // An empty optional, the same answer as a cancelled dialog.
    std::optional<Colour> ExecuteColorDialog(Colour, const std::array<Colour, 15>&) override { return {}; }
    void TimerChanged(TimerId) override {}

private:
    int width_, height_;
};

// 2^32 is the telling row: a 64-bit product would lie far above 211 thousand and give 5 and 10,
// while the wrapped 0 gives the values of an empty window.
TEST(WetEffectCommands, AreaProductWrapsIn32Bits)
{
    struct Case {
        int width, height;
        int lowRepeat, lowLength;
    };
    const Case cases[] = {
        {65536, 32768, 5, 10},  // 2^31 wraps negative: the last row
        {65536, 65536, 0, 4},   // 2^32 wraps to 0
    };
    for (const Case& c : cases) {
        HugeWindow window(c.width, c.height);
        // Built directly on the window without a start, so no frame of this size is requested. The
        // window is declared first and therefore outlives the form.
        TForm1 form(window);
        form.Click(*form.PopupMenu1.Find("low1"));
        EXPECT_EQ(form.State.DripRepeat, c.lowRepeat);
        EXPECT_EQ(form.State.DripLength, c.lowLength);
    }
}

TEST_F(Commands, AboutShowsItsBoxAndExitCloses)
{
    host.Click("About2");
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].caption, "Zelvik 1.5");
    const std::string& text = host.Messages()[0].text;
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // Without a carriage return, find gives npos and adding 1 wraps to 0. The check for more than
    // 1 catches that as well as an empty first line.
    const std::size_t second = text.find('\r') + 1;
    EXPECT_GT(second, 1u);
    EXPECT_EQ(text.substr(second), "Use arrow key, Home with Ctrl and Shift!\rAlt-PrintScreen - me to clipboard");
    EXPECT_FALSE(host.Closed());
    host.Click("exit1");
    EXPECT_TRUE(host.Closed());
}

}  // namespace
}  // namespace zelvik
