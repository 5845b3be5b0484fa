// SPDX-License-Identifier: MIT
// invariants.cpp - the checks the fuzzer runs after every event and every timer tick.
#include "invariants.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace zelvik::fuzz {

namespace {

// Compares the form's state with fixed rules and returns the first one broken, as a constant text
// for the rule and a second text with the values. InvariantChecker looks at new messages first and
// then at the frame, the drawing state, the menu and Timer1. MouseModel works in two halves around
// one step: Before notes what pen and capture should become, After compares. Its capture flag is
// carried from step to step, so each mouse step has to pass through it in order.
std::string Pair(long long a, long long b)
{
    return std::to_string(a) + "x" + std::to_string(b);
}

// Tests membership, not a range: a ColorStep of 6 lies between the allowed 5 and 8 and is still
// refused.
template <std::size_t N>
bool OneOf(std::int32_t value, const std::array<std::int32_t, N>& allowed)
{
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

}  // namespace

// Checks one menu level and then each submenu, so equal GroupIndex values under different parents
// are separate groups. Two checked items A and B in group 1 of a level named M give "M, group 1: A
// B checked".
std::optional<std::string> RadioGroupFault(const MenuItem& root)
{
    std::map<int, std::vector<std::string>> checked;  // by GroupIndex: the names of the checked items
    for (const MenuItem& item : root.Items)
        if (item.RadioItem) {
            // The lookup creates the group's entry even when this item isn't checked. Without
            // that, a group with nothing checked would never be seen below.
            std::vector<std::string>& names = checked[item.GroupIndex];
            if (item.Checked) names.push_back(item.Name);
        }
    for (const auto& [group, names] : checked) {
        if (names.size() == 1) continue;
        // A level without a caption is reported by its component name.
        const std::string& level = root.Caption.empty() ? root.Name : root.Caption;
        std::string fault = level + ", group " + std::to_string(group) + ":";
        for (const std::string& name : names) fault += " " + name;
        return fault + (names.empty() ? " none checked" : " checked");
    }
    // Reached only when this level is in order, so the fault nearest the root is reported first.
    for (const MenuItem& item : root.Items)
        if (std::optional<std::string> fault = RadioGroupFault(item)) return fault;
    return std::nullopt;
}

// Half the height, but for an odd height an odd half is raised to the next even number: 480 gives
// 240, 481 gives 240, 482 gives 241 and 483 gives 242. Heights 0 and 1 give 0.
int LastWipeRow(int clientHeight)
{
    int half = clientHeight / 2;
    if (clientHeight % 2 != 0 && half % 2 != 0) ++half;
    return half;
}

std::optional<Violation> InvariantChecker::Check(bool frameStepRan)
{
    // The error guard's box has the bare caption; the About box and the blur error box have their own.
    const auto& messages = host_.Messages();
    // Each message is looked at once across calls. This comes before the test for a closed window,
    // so an error shown just before closing is still reported.
    for (; messagesSeen_ < messages.size(); ++messagesSeen_)
        if (messages[messagesSeen_].caption == "Zelvik")
            return Violation{"an error escaped a handler", messages[messagesSeen_].text};
    if (host_.Closed()) return std::nullopt;  // the frame is freed; nothing else runs

    TForm1& form = host_.Form();
    const DrawState& s = form.State;
    const int w = s.FrameBitmap.Width();
    const int h = s.FrameBitmap.Height();
    // Comes before the rules on rows and pen, which take their limits from these sizes.
    if (w != host_.ClientWidth() || h != host_.ClientHeight())
        return Violation{"the frame is the client size",
                         "frame " + Pair(w, h) + ", client " + Pair(host_.ClientWidth(), host_.ClientHeight())};
    for (const std::int32_t channel : {s.InkRed, s.InkGreen, s.InkBlue})
        if (channel < 20 || channel > 255)
            return Violation{"ink channels lie in 20..255", "ink " + std::to_string(s.InkRed) + " " +
                                                                std::to_string(s.InkGreen) + " " +
                                                                std::to_string(s.InkBlue)};
    if (s.PeriodX < 10 || s.PeriodX > 500 || s.PeriodY < 10 || s.PeriodY > 500)
        return Violation{"periods lie in 10..500", "PeriodX " + std::to_string(s.PeriodX) + ", PeriodY " +
                                                       std::to_string(s.PeriodY)};
    const int lastRow = LastWipeRow(host_.ClientHeight());
    if (s.WipeRow < 0 || s.WipeRow > lastRow)
        return Violation{"WipeRow lies in 0..R",
                         "WipeRow " + std::to_string(s.WipeRow) + ", R " + std::to_string(lastRow)};
    // Row 0 stands for no wipe under way; any other row needs the timer that moves it on.
    if (s.WipeRow != 0 && !form.Timer4.Enabled())
        return Violation{"a wipe under way keeps Timer4 on", "WipeRow " + std::to_string(s.WipeRow)};
    // Tested only after a frame step, because a captured drag may legitimately leave the pen
    // outside until then. The limits W and H themselves are allowed.
    if (frameStepRan && (s.PenX < 0 || s.PenX > w || s.PenY < 0 || s.PenY > h))
        return Violation{"a frame step leaves the pen in 0..W x 0..H",
                         "pen " + std::to_string(s.PenX) + "," + std::to_string(s.PenY) + " in " + Pair(w, h)};

    static constexpr std::array<std::int32_t, 9> kColorSteps = {kColorChaos, -2, -1, 0, 2, 3, 4, 5, 8};
    static constexpr std::array<std::int32_t, 12> kMoveSteps = {
        kMoveTargetJumps, kMoveSineFigure, kMoveSineSteps, 0, 2, 3, 4, 5, 6, 7, 10, 15};
    // Steps come from lists with gaps, while brush shape and drip values are plain ranges, so a
    // new menu choice may need a change here.
    if (!OneOf(s.ColorStep, kColorSteps) || !OneOf(s.MoveStep, kMoveSteps) || s.BrushShape < kBrushDot ||
        s.BrushShape > kBrushBar || s.DripRepeat < 0 || s.DripRepeat > 10 || s.DripLength < 4 || s.DripLength > 10)
        return Violation{"settings hold values the menu offers",
                         "ColorStep " + std::to_string(s.ColorStep) + ", MoveStep " + std::to_string(s.MoveStep) +
                             ", BrushShape " + std::to_string(s.BrushShape) + ", DripRepeat " +
                             std::to_string(s.DripRepeat) + ", DripLength " + std::to_string(s.DripLength)};
    if (std::optional<std::string> fault = RadioGroupFault(form.PopupMenu1))
        return Violation{"each radio group has exactly one checked item", *fault};
    // Milliseconds per tick: 1000 is one frame a second, 20 is fifty.
    static constexpr std::array<std::int32_t, 8> kFramePeriods = {1000, 200, 100, 50, 33, 25, 20, 12};
    if (!form.Timer1.Enabled() || !OneOf(static_cast<std::int32_t>(form.Timer1.Interval()), kFramePeriods))
        return Violation{"Timer1 runs at a refresh rate of the menu",
                         "enabled " + std::to_string(form.Timer1.Enabled()) + ", interval " +
                             std::to_string(form.Timer1.Interval())};
    return std::nullopt;
}

// Must be called before the step is played, since it reads the pen's old place from the form.
// Steps other than press, drag and release leave nothing pending, and After then has nothing to
// compare.
void MouseModel::Before(VirtualHost& host, const render::Step& step)
{
    using render::StepKind;
    pending_ = false;
    if (host.Closed() || (step.kind != StepKind::Press && step.kind != StepKind::Drag && step.kind != StepKind::Release))
        return;
    const auto x = static_cast<std::int32_t>(step.numbers[0]);
    const auto y = static_cast<std::int32_t>(step.numbers[1]);
    // Right and bottom edges are outside: in a client width of 640, x 639 is over the area and 640
    // is not.
    const bool over = x >= 0 && y >= 0 && x < host.ClientWidth() && y < host.ClientHeight();
    const DrawState& s = host.Form().State;
    // The expectation starts as an unmoved pen, taken afresh from the form because timers may have
    // moved it since the last mouse step. The branches below change it only where a handler is
    // reached.
    penX_ = s.PenX;
    penY_ = s.PenY;
    pending_ = true;
    if (step.kind == StepKind::Release) {
        what_ = "a release leaves the pen and ends the capture";
        // The capture ends wherever the button is released, inside or outside the client area.
        captured_ = false;
    } else if (step.kind == StepKind::Press && !over) {
        what_ = "a press outside the client area reaches no handler and captures nothing";
    } else if (step.kind == StepKind::Press) {
        what_ = "a press over the client area puts the pen there and captures the mouse";
        // Only this branch starts a capture; a drag over the area moves the pen without one.
        penX_ = x, penY_ = y, captured_ = true;
    } else if (captured_ || over) {
        what_ = captured_ ? "a captured drag puts the pen anywhere" : "a drag over the client area puts the pen there";
        // With the mouse captured, coordinates are taken as they are, so a drag to -3,70 must put
        // the pen at -3,70.
        penX_ = x, penY_ = y;
    } else {
        what_ = "a drag outside the client area without a capture reaches no handler";
    }
}

// Call it right after the step, before a timer tick can move the pen. If the step closed the
// window, nothing is compared.
std::optional<Violation> MouseModel::After(VirtualHost& host)
{
    if (!pending_ || host.Closed()) return std::nullopt;
    pending_ = false;
    const DrawState& s = host.Form().State;
    // The capture is compared for each mouse step, so a drag that wrongly starts or ends one is
    // found as well.
    if (s.PenX != penX_ || s.PenY != penY_ || host.Captured() != captured_)
        return Violation{what_, "pen " + std::to_string(s.PenX) + "," + std::to_string(s.PenY) + " (model " +
                                    std::to_string(penX_) + "," + std::to_string(penY_) + "), captured " +
                                    std::to_string(host.Captured()) + " (model " + std::to_string(captured_) + ")"};
    return std::nullopt;
}

}  // namespace zelvik::fuzz
