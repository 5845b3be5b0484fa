// SPDX-License-Identifier: MIT
// The fuzzer's own parts: its steps must replay in zelvik-render, its checks must see a fault.
#include <gtest/gtest.h>

#include <sstream>

#include "fuzz/fuzz_steps.h"
#include "fuzz/invariants.h"

namespace zelvik {
namespace {

// Tests the fuzzer from two sides: that a generated step survives the trip through its
// command-line text, and that the checks report a host broken on purpose. For the first, a step is
// turned into text and read back here by splitting at white space and parsing the words, which
// must give exactly one step; if they give none, an empty step comes back so that the caller can
// still compare. For the second, a started host is damaged, or a mouse step goes wrong, and the
// matching rule must be named.
render::Step ReadBack(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    const render::Scenario scenario = render::ParseCommandLine(words);
    EXPECT_EQ(scenario.steps.size(), 1u) << text;
    return scenario.steps.empty() ? render::Step{} : scenario.steps[0];
}

TEST(FuzzSteps, EveryGeneratedStepReadsBackAsItself)
{
    VirtualHost host;
    host.Start(99);
    fuzz::StepGenerator generator(7, host);
    // The extremes are added by hand, as a random run may miss them: key codes 0 and 255, F24 as
    // F1 + 23, and a point at both ends of the signed 16-bit range.
    std::vector<render::Step> steps = {
        fuzz::KeyStep(0, ssShift | ssCtrl | ssAlt), fuzz::KeyStep(255, 0), fuzz::KeyStep(vk::F1 + 23, ssAlt),
        fuzz::PointStep(render::StepKind::Release, -32768, 32767)};
    for (int i = 0; i < 3000; ++i) steps.push_back(generator.Next());
    for (const render::Step& step : steps) {
        const std::string text = fuzz::StepText(step);
        const render::Step back = ReadBack(text);
        EXPECT_EQ(back.kind, step.kind) << text;
        EXPECT_EQ(back.numbers, step.numbers) << text;
        EXPECT_EQ(back.key, step.key) << text;
        EXPECT_EQ(back.shift, step.shift) << text;
        EXPECT_EQ(back.text, step.text) << text;
    }
}

TEST(FuzzInvariants, EachBrokenRuleIsSeen)
{
    struct Case {
        const char* invariant;
        void (*breakIt)(VirtualHost&);
    };
    // Where a rule is a range, the value lies just outside it, such as ink 19 where 20 is the
    // lowest. WipeRow 81 is one past half of the 160-pixel height, and Timer4 is switched on with
    // it because a wipe with that timer off would break a second rule.
    const Case cases[] = {
        {"ink channels lie in 20..255", [](VirtualHost& h) { h.Form().State.InkBlue = 19; }},
        {"periods lie in 10..500", [](VirtualHost& h) { h.Form().State.PeriodY = 9; }},
        {"WipeRow lies in 0..R", [](VirtualHost& h) { h.Form().Timer4.SetEnabled(true), h.Form().State.WipeRow = 81; }},
        {"a wipe under way keeps Timer4 on", [](VirtualHost& h) { h.Form().State.WipeRow = 3; }},
        {"a frame step leaves the pen in 0..W x 0..H", [](VirtualHost& h) { h.Form().State.PenX = 161; }},
        {"the frame is the client size", [](VirtualHost& h) { h.Form().State.FrameBitmap.SetSize(160, 159); }},
        {"an error escaped a handler", [](VirtualHost& h) { h.ShowErrorBox("boom"); }},
        {"settings hold values the menu offers", [](VirtualHost& h) { h.Form().State.MoveStep = 1; }},
        {"Timer1 runs at a refresh rate of the menu", [](VirtualHost& h) { h.Form().Timer1.SetInterval(51); }},
        {"each radio group has exactly one checked item",
         [](VirtualHost& h) { h.Form().PopupMenu1.Find("N15min1")->Checked = false; }},
        {"each radio group has exactly one checked item",
         [](VirtualHost& h) { h.Form().PopupMenu1.Find("Slow2")->Checked = true; }},
    };
    for (const Case& c : cases) {
        VirtualHost host;
        host.Start(5);
        fuzz::InvariantChecker checker(host);
        // A plain message box must not count as an error, and the check must pass before the
        // damage, or the violation found afterwards would prove nothing.
        host.ShowMessageBox("Zelvik 1.5", "the About box is no error");
        ASSERT_FALSE(checker.Check(true)) << c.invariant;
        c.breakIt(host);
        const std::optional<fuzz::Violation> violation = checker.Check(true);
        ASSERT_TRUE(violation) << c.invariant;
        EXPECT_EQ(violation->invariant, c.invariant);
    }
    // R rounds an exact half to the even neighbour.
    const int heightsAndRows[][2] = {{0, 0}, {1, 0}, {3, 2}, {5, 2}, {7, 4}, {481, 240}, {483, 242}};
    // Height 3 has the half 1.5 and goes up to 2, while 5 has 2.5 and goes down to 2; 483 has
    // 241.5 and gives 242.
    for (const auto& [height, last] : heightsAndRows) EXPECT_EQ(fuzz::LastWipeRow(height), last) << height;
}

// The mouse model sees a host that lets a press outside through, and one that drops a press inside.
TEST(FuzzInvariants, TheMouseModelSeesTheWindowSystemBroken)
{
    VirtualHost host;
    host.Start(5);
    fuzz::MouseModel model;
    const auto step = [](render::StepKind kind, int x, int y) { return fuzz::PointStep(kind, x, y); };

    model.Before(host, step(render::StepKind::Press, 200, 5));
    host.Form().FormMouseDown(MouseButton::Left, ssLeft, 200, 5);  // as if the press had reached the form
    std::optional<fuzz::Violation> violation = model.After(host);
    ASSERT_TRUE(violation);
    EXPECT_EQ(violation->invariant, "a press outside the client area reaches no handler and captures nothing");

    model.Before(host, step(render::StepKind::Press, 5, 6));  // never delivered
    violation = model.After(host);
    ASSERT_TRUE(violation);
    EXPECT_EQ(violation->invariant, "a press over the client area puts the pen there and captures the mouse");

    // The same model must then accept a proper sequence: a press inside, a drag far outside while
    // the mouse is captured, the release, and a drag after it. Before is told of a step ahead of
    // its delivery, and After is asked once it is done.
    for (const render::Step& s : {step(render::StepKind::Press, 5, 6), step(render::StepKind::Drag, -7, 900),
                                  step(render::StepKind::Release, 0, 0), step(render::StepKind::Drag, -7, 3)}) {
        model.Before(host, s);
        if (s.kind == render::StepKind::Press) host.MousePress(5, 6);
        if (s.kind == render::StepKind::Drag) host.MouseDrag(static_cast<int>(s.numbers[0]), static_cast<int>(s.numbers[1]));
        if (s.kind == render::StepKind::Release) host.MouseRelease(0, 0);
        EXPECT_FALSE(model.After(host)) << fuzz::StepText(s);
    }
}

}  // namespace
}  // namespace zelvik
