// SPDX-License-Identifier: MIT
// Playing scenarios: the virtual clock's tick order, the state object and closing.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "headless/runner.h"
#include "headless/state_json.h"
#include "render_files.h"

namespace zelvik::render {
namespace {

using Tick = std::pair<TimerId, std::uint64_t>;

using testing::ReadAll;
using testing::TempFolder;

// Three timers with periods of 30, 20 and 60 ms all come due at 60 ms, where the tie must be
// settled by timer number and not by which was due or set first.
TEST(RenderClock, TicksFireByDueTimeThenTimerOrder)
{
    VirtualHost host;
    host.Start(1);
    TForm1& form = host.Form();
    form.Timer1.SetInterval(30);
    form.Timer2.SetInterval(20);
    // Only Timer2 needs enabling: Timer1 and Timer3 already run after Start.
    form.Timer2.SetEnabled(true);
    form.Timer3.SetInterval(60);
    std::vector<Tick> ticks;
    // The observer notes the clock at each tick, so the list shows that the clock stands at the
    // tick's due time while it fires and not at the end of the wait.
    host.SetTickObserver([&](TimerId id) { ticks.emplace_back(id, host.Now()); });

    // Stops 1 ms short of the shared due time: the clock moves the whole 59 ms, and the three
    // ticks at 60 stay pending.
    host.Wait(59);
    EXPECT_EQ(host.Now(), 59u);
    host.Wait(1);  // a tick due exactly at the end of the wait fires in it
    const std::vector<Tick> expected = {
        {TimerId::Timer2, 20}, {TimerId::Timer1, 30}, {TimerId::Timer2, 40},
        {TimerId::Timer1, 60}, {TimerId::Timer2, 60}, {TimerId::Timer3, 60},
    };
    EXPECT_EQ(ticks, expected);
    EXPECT_EQ(host.Now(), 60u);
}

// Timer1 keeps its 50 ms period, and its ticks at 50 and 100 serve as moments at which to change
// Timer2 from outside. Timer2 fires at 40 and would be due at 80, but the change at 50 moves that
// to 50 + 70 = 120. Had the repeated value at 100 restarted it, the tick would come at 170
// instead. The change made in its own tick counts from 120: 145, then 170.
TEST(RenderClock, ATimerChangedInAHandlerStartsAFullPeriodFromThatTick)
{
    VirtualHost host;
    host.Start(1);
    TForm1& form = host.Form();
    form.Timer2.SetInterval(40);
    form.Timer2.SetEnabled(true);
    std::vector<Tick> ticks;
    host.SetTickObserver([&](TimerId id) {
        ticks.emplace_back(id, host.Now());
        if (id == TimerId::Timer1 && host.Now() == 50) form.Timer2.SetInterval(70);  // a real change: restart
        if (id == TimerId::Timer1 && host.Now() == 100) form.Timer2.SetInterval(70);  // the same value: nothing
        if (id == TimerId::Timer2 && host.Now() == 120) form.Timer2.SetInterval(25);  // its own tick
    });
    host.Wait(175);
    std::vector<std::uint64_t> timer2;
    // The list also holds Timer1's ticks, which are dropped here.
    for (const Tick& tick : ticks)
        if (tick.first == TimerId::Timer2) timer2.push_back(tick.second);
    EXPECT_EQ(timer2, (std::vector<std::uint64_t>{40, 120, 145, 170}));
    // The last tick in the wait was at 170, and the period is still 25.
    EXPECT_EQ(host.NextDue(TimerId::Timer2), 195u);
}

TEST(RenderState, HoldsTheStartValues)
{
    Runner runner(Options{});
    // The seed is the generator's state until a number is drawn, which is why RandomState below
    // reads 12345.
    runner.Start(12345);
    const std::string json = StateJson(runner.Host());
    // Each part is matched as exact text, so indentation and line breaks are checked along with
    // the values, and parts that span lines also fix which members are neighbours. The numbers
    // hang together: the window is 8 wider and 27 higher than its 160 x 160 client area, and Top
    // is (768 - 187) / 2 = 290, rounded down.
    for (const char* part : {
             "{\n  \"WipeRow\": 0,\n  \"PenX\": 80,\n  \"PenY\": 80,\n",
             "\"InkRed\": 196,", "\"MirrorOn\": true,", "\"BlurOn\": false,", "\"PeriodY\": 30,",
             "\"FrameWidth\": 160,\n  \"FrameHeight\": 160,",
             "\"Caption\": \"(n) Zelvik  { size = 160x160 }\",",
             "\"ClientWidth\": 160,\n  \"ClientHeight\": 160,",
             "\"Left\": 428,\n  \"Top\": 290,\n  \"Width\": 168,\n  \"Height\": 187,",
             "\"Timers\": {\"Timer1\": {\"Enabled\": true, \"Interval\": 50}, "
             "\"Timer2\": {\"Enabled\": false, \"Interval\": 1000}, "
             "\"Timer3\": {\"Enabled\": true, \"Interval\": 100000}, "
             "\"Timer4\": {\"Enabled\": false, \"Interval\": 50}},",
             "\"Closed\": false,", "\"RandomState\": 12345,", "\"Messages\": []\n}\n"})
        EXPECT_NE(json.find(part), std::string::npos) << part << "\nin\n" << json;

    // It parses, its members in the order written.
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json);
    // ordered_json keeps members as they stand in the text; plain json would sort them by name and
    // hide a change of order.
    std::vector<std::string> keys;
    for (const auto& member : parsed.items()) keys.push_back(member.key());
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "WipeRow", "PenX", "PenY", "TargetX", "TargetY", "InkRed", "InkGreen", "InkBlue",
                        "ColorStep", "MoveStep", "BrushShape", "DripRepeat", "DripLength", "WetOn", "ClearAlways",
                        "BlurOn", "MirrorOn", "SharpColor", "RandomBackground", "BackColor", "StepCount", "PeriodX",
                        "PeriodY", "FrameWidth", "FrameHeight", "Caption", "ClientWidth", "ClientHeight", "Left",
                        "Top", "Width", "Height", "Timers", "Checked", "Closed", "RandomState", "Messages"}));
    EXPECT_EQ(parsed["Timers"]["Timer3"]["Interval"], 100000);

    // The generator's state is unsigned: it soon needs all 32 bits.
    runner.Host().Wait(1000);
    // Read from the generator itself, after a second of ticks has drawn from it, so the test
    // doesn't depend on the generator's exact sequence.
    const std::uint32_t state = runner.Host().Form().Random.State();
    EXPECT_NE(StateJson(runner.Host()).find("\"RandomState\": " + std::to_string(state) + ","), std::string::npos);

    // The message boxes shown, one a line.
    runner.Host().ShowMessageBox("Zelvik 1.5", "a\rb");
    // An error box is given no caption by its caller, yet is listed with "Zelvik". The quotes and
    // the carriage return test the escaping inside the list.
    runner.Host().ShowErrorBox("boom \"quoted\"");
    const std::string tail = "\"Messages\": [\n    {\"Caption\": \"Zelvik 1.5\", \"Text\": \"a\\rb\"},\n"
                             "    {\"Caption\": \"Zelvik\", \"Text\": \"boom \\\"quoted\\\"\"}\n  ]\n}\n";
    const std::string withMessages = StateJson(runner.Host());
    // Messages is the last member, so the tail runs through the closing brace of the whole object.
    EXPECT_TRUE(withMessages.ends_with(tail)) << withMessages;
}

TEST(RenderState, EscapesStringsIntoValidJson)
{
    // Texts with a control character or NUL are built with a length, since a plain literal would
    // end at the NUL. In the last row E9 is followed by a space and C3 by the end of the text;
    // neither completes a sequence, so each becomes one replacement character.
    const std::pair<std::string, std::string> cases[] = {
        {"plain (n) Zelvik", "\"plain (n) Zelvik\""},
        {"a\"b\\c/", "\"a\\\"b\\\\c/\""},
        {"line\r\nnext\ttab", "\"line\\r\\nnext\\ttab\""},
        {std::string("\x01\x1f\x7f\b\f", 5), "\"\\u0001\\u001f\x7f\\b\\f\""},  // DEL needs no escape
        {std::string("nul\0!", 5), "\"nul\\u0000!\""},
        {"caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},  // valid UTF-8 stays
        {"caf\xe9 \xc3", "\"caf\xef\xbf\xbd \xef\xbf\xbd\""},          // stray bytes become U+FFFD
    };
    for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json);
}

// Steps are run one by one here, so that the window can be closed between two of them. Run tells
// by its result whether the scenario goes on.
TEST(RenderRun, ClosingSkipsTheRemainingStepsAndStillWritesTheState)
{
    TempFolder folder;
    const Scenario scenario = ParseCommandLine(std::vector<std::string>{"wait", "100", "dump", folder / "a.ppm"});
    Runner runner(scenario.options);
    runner.Start(7);
    EXPECT_TRUE(runner.Run(scenario.steps[0]));
    runner.Host().CloseWindow();
    EXPECT_FALSE(runner.Run(scenario.steps[1]));
    // Counted before the state is written, since that adds a file of its own.
    EXPECT_EQ(folder.Count(), 0u);
    runner.WriteState(folder / "state.json", std::cout);
    const std::string json = ReadAll(folder / "state.json");
    EXPECT_NE(json.find("\"Closed\": true,"), std::string::npos) << json;
    // The frame is empty after closing, although it was 160 wide at the start.
    EXPECT_NE(json.find("\"FrameWidth\": 0,"), std::string::npos) << json;
}

}  // namespace
}  // namespace zelvik::render
