// SPDX-License-Identifier: MIT
// fuzz_steps.cpp - drawing random steps and writing them as zelvik-render reads them.
#include "fuzz_steps.h"

#include <algorithm>

#include "app/form.h"
#include "menu/item_path.h"
#include "menu/shortcut_text.h"

namespace zelvik::fuzz {

namespace {

// Draws random steps that suit the running form and turns steps into the words that the script
// parser reads. A StepGenerator collects the menu's commands and shortcuts once, then each call of
// Next picks a kind by weight and draws its values from the host as it is at that moment. Each
// drawn step should therefore be played before the next is asked for. The draws come from one
// seeded generator, and long waits are cut by an estimate of what the running timers cost.
render::Step Make(render::StepKind kind, std::string_view word)
{
    render::Step step;
    step.kind = kind;
    step.word = std::string(word);
    return step;
}

// Every command twice, by component name and by readable path, and every shortcut.
void CollectMenu(const MenuItem& root, const MenuItem& item, std::vector<std::string>& commands,
                 std::vector<std::uint16_t>& shortcuts)
{
    // Walks the tree depth first. The root is passed along unchanged because a readable path is
    // built from it, however deep the item lies.
    for (const MenuItem& child : item.Items) {
        // An item without a handler, such as one that only opens a submenu, adds no command, but
        // its children are still visited.
        if (child.OnClick != nullptr) {
            commands.push_back(child.Name);
            commands.push_back(ItemPath(child, root));
        }
        // Zero means the item has no shortcut.
        if (child.ShortCut != 0) shortcuts.push_back(child.ShortCut);
        CollectMenu(root, child, commands, shortcuts);
    }
}

// Maps the three low bits to modifiers, so 0..7 covers each combination once: 5 gives Shift and
// Alt.
ShiftState ModifierSet(unsigned bits)
{
    ShiftState shift = 0;
    if (bits & 1) shift |= ssShift;
    if (bits & 2) shift |= ssCtrl;
    if (bits & 4) shift |= ssAlt;
    return shift;
}

// Keys the form or the menu act on, and their neighbours; the rest of 0..255 is drawn as well.
std::vector<std::uint16_t> InterestingKeys()
{
    // A key listed more than once is drawn more often, since OtherKey picks an entry of the list
    // and not a distinct key.
    std::vector<std::uint16_t> keys = {vk::Escape, vk::Shift, vk::Control, vk::Menu, 8, 9, 13, 32, 34, 41,
                                       vk::OemPlus, vk::OemMinus, vk::Oem3, 186, 188, 190, 191, 255, 0};
    for (std::uint16_t k = vk::End; k <= vk::Down; ++k) keys.insert(keys.end(), 4, k);  // the window keys, often
    for (std::uint16_t k = '0'; k <= '9'; ++k) keys.push_back(k);
    for (std::uint16_t k = 'A'; k <= 'Z'; ++k) keys.push_back(k);
    for (std::uint16_t k = vk::F1; k < vk::F1 + 24; ++k) keys.push_back(k);
    return keys;
}

}  // namespace

// The text must read back as the same step: the fuzzer rebuilds a failing case from these strings,
// and a difference would shrink and replay something else.
std::string StepText(const render::Step& step)
{
    using render::StepKind;
    const auto number = [&](int i) { return std::to_string(step.numbers[i]); };
    switch (step.kind) {
    case StepKind::Wait: return "wait " + number(0);
    case StepKind::Key: return "key " + render::KeyComboText(step.key, step.shift);
    case StepKind::Click: return "click " + step.text;
    case StepKind::Press:
    case StepKind::Drag:
    case StepKind::Release:
    // These four share a form and take their first word from the step itself, so a step built by
    // hand needs the matching word: "resize 640 480".
    case StepKind::Resize: return step.word + " " + number(0) + " " + number(1);
    case StepKind::Color: return "color " + number(0) + " " + number(1) + " " + number(2);
    case StepKind::Cancel: return "cancel";
    case StepKind::Hold: return "hold " + number(0);
    case StepKind::Dump: return "dump " + step.text;
    case StepKind::Record: return StepCommand(step);  // never generated; only read back from scripts
    }
    return step.word;
}

render::Step WaitStep(std::uint64_t milliseconds)
{
    render::Step step = Make(render::StepKind::Wait, "wait");
    step.numbers[0] = static_cast<std::int64_t>(milliseconds);
    return step;
}

render::Step KeyStep(std::uint16_t key, ShiftState shift)
{
    render::Step step = Make(render::StepKind::Key, "key");
    step.key = key;
    step.shift = shift;
    return step;
}

// The text may be a component name or a readable menu path; CollectMenu gathers both.
render::Step ClickStep(const std::string& itemName)
{
    render::Step step = Make(render::StepKind::Click, "click");
    step.text = itemName;
    return step;
}

// Any kind other than Press and Drag gets the word release, so callers must pass one of the three
// mouse kinds.
render::Step PointStep(render::StepKind kind, int x, int y)
{
    const char* word = kind == render::StepKind::Press ? "press" : kind == render::StepKind::Drag ? "drag" : "release";
    render::Step step = Make(kind, word);
    step.numbers[0] = x;
    step.numbers[1] = y;
    return step;
}

render::Step ResizeStep(int width, int height)
{
    render::Step step = Make(render::StepKind::Resize, "resize");
    step.numbers[0] = width;
    step.numbers[1] = height;
    return step;
}

render::Step ColorAnswerStep(int red, int green, int blue)
{
    render::Step step = Make(render::StepKind::Color, "color");
    step.numbers = {red, green, blue};
    return step;
}

render::Step CancelAnswerStep()
{
    return Make(render::StepKind::Cancel, "cancel");
}

render::Step HoldStep(std::uint64_t milliseconds)
{
    render::Step step = Make(render::StepKind::Hold, "hold");
    step.numbers[0] = static_cast<std::int64_t>(milliseconds);
    return step;
}

// Adds up, for each ticking timer, the cost of one tick divided by its interval. A 640x480 frame
// has 921600 bytes; with only Timer1 ticking at 20 ms, blur on, ClearAlways off and DripRepeat 0,
// a tick costs 1000 + 660 + 3686400, which makes about 184403 per millisecond.
double WorkPerMillisecond(VirtualHost& host)
{
    TForm1& form = host.Form();
    const DrawState& s = form.State;
    const double bytes = 3.0 * s.FrameBitmap.Width() * s.FrameBitmap.Height();
    double work = 0;
    if (form.Timer1.Ticks()) {
        const std::uint32_t interval = form.Timer1.Interval();
        // A slower refresh rate means more points in one tick: 131 at 1000 ms, 41 at 200 ms, 11 at
        // 50 ms.
        const double points = interval >= 500 ? 131 : interval >= 100 ? 41 : 11;
        double step = 1000 + points * 60 * (1 + s.DripRepeat);
        if (s.BlurOn) step += 4 * bytes;
        if (s.ClearAlways) step += bytes;
        work += step / interval;
    }
    // One pass over the whole frame per tick.
    if (form.Timer2.Ticks()) work += bytes / form.Timer2.Interval();
    // This cost grows with the width alone, not with the height.
    if (form.Timer4.Ticks()) work += 6.0 * s.FrameBitmap.Width() / form.Timer4.Interval();
    return work;
}

// The menu is read once, here, and its names are copied. The host is kept by reference and must
// outlive the generator.
StepGenerator::StepGenerator(std::uint64_t seed, VirtualHost& host)
    : rng_(seed), host_(host), keys_(InterestingKeys())
{
    CollectMenu(host.Form().PopupMenu1, host.Form().PopupMenu1, commands_, shortcuts_);
}

render::Step StepGenerator::Next()
{
    using render::StepKind;
    // A step queued by Hold goes out before anything new is drawn, so that the two stay adjacent.
    if (!next_.empty()) {
        render::Step step = std::move(next_.back());
        next_.pop_back();
        return step;
    }
    // Out of 1000: 300 waits, 200 clicks, 100 shortcuts, 140 other keys, 50 presses, 80 drags, 30
    // releases, 60 resizes, 20 colours, 10 holds and 10 cancels. With an empty command or shortcut
    // list, its share falls through to the next kind of input.
    const std::uint64_t r = rng_.Below(1000);
    if (r < 300) return Wait();
    if (r < 500 && !commands_.empty()) return ClickStep(commands_[rng_.Below(commands_.size())]);
    if (r < 600 && !shortcuts_.empty()) {
        const std::uint16_t shortcut = shortcuts_[rng_.Below(shortcuts_.size())];
        // The low byte of a shortcut is the key; the modifiers are taken from the same value.
        return KeyStep(shortcut & 0xFF, ShiftOfShortCut(shortcut));
    }
    if (r < 740) return OtherKey();
    if (r < 790) return Point(StepKind::Press);
    if (r < 870) return Point(StepKind::Drag);
    if (r < 900) return Point(StepKind::Release);
    if (r < 960) return Resize();
    if (r < 980)
        return ColorAnswerStep(static_cast<int>(rng_.Below(256)), static_cast<int>(rng_.Below(256)),
                               static_cast<int>(rng_.Below(256)));
    if (r < 990) return Hold();
    return CancelAnswerStep();
}

// Ticks while a box is open: the About box or the colour dialog, by click or shortcut, held open.
render::Step StepGenerator::Hold()
{
    std::uint64_t ms = rng_.OneIn(4) ? rng_.Between(0, 50) : rng_.Between(50, 3000);
    const double work = WorkPerMillisecond(host_);
    if (work * static_cast<double>(ms) > kWaitWorkBudget) ms = static_cast<std::uint64_t>(kWaitWorkBudget / work);
    // Four times in five the step that opens a box is queued, to follow the hold returned below.
    // Next calls this only with an empty queue, so it never holds more than one step.
    if (!rng_.OneIn(5)) {
        static constexpr const char* kBoxes[] = {"About2", "backgroundcolor1"};
        const bool about = rng_.OneIn(2);
        // Each box is reached by click or by key: F1 for the About box, F5 for the colour dialog.
        next_.push_back(rng_.OneIn(2) ? ClickStep(kBoxes[about ? 0 : 1]) : KeyStep(about ? vk::F1 : vk::F1 + 4, 0));
    }
    return HoldStep(ms);
}

render::Step StepGenerator::Wait()
{
    // In percent: 10 no wait at all, 45 up to 100 ms, 25 up to 2 s, 16 up to a minute, 4 up to 15
    // minutes.
    const std::uint64_t r = rng_.Below(100);
    std::uint64_t ms = 0;
    if (r < 10) ms = 0;
    else if (r < 55) ms = rng_.Between(1, 100);
    else if (r < 80) ms = rng_.Between(100, 2000);
    else if (r < 96) ms = rng_.Between(2000, 60000);
    else ms = rng_.Between(60000, 900000);  // minutes: the wipe periods come round
    const double work = WorkPerMillisecond(host_);
    // At 184403 units per millisecond the budget of 4e7 allows 216 ms, so a drawn minute is cut to
    // that. With no timer ticking the work is 0, the test fails and nothing is divided by it.
    if (work * static_cast<double>(ms) > kWaitWorkBudget) ms = static_cast<std::uint64_t>(kWaitWorkBudget / work);
    return WaitStep(ms);
}

render::Step StepGenerator::OtherKey()
{
    // One draw in three is uniform over 0..255, so codes outside the list still turn up.
    const std::uint16_t key = rng_.OneIn(3) ? static_cast<std::uint16_t>(rng_.Below(256))
                                            : keys_[rng_.Below(keys_.size())];
    return KeyStep(key, ModifierSet(static_cast<unsigned>(rng_.Below(8))));
}

// Half of the draws fall in 0..extent, which includes the first position outside. The rest go to
// the borders, the limits of 16 bits, and places well outside or just below zero.
int StepGenerator::Coordinate(int extent)
{
    const int edges[] = {-1, 0, 1, extent - 1, extent, extent + 1};
    const int extremes[] = {-32768, -32767, 32766, 32767};
    std::int64_t value = 0;
    switch (rng_.Below(10)) {
    case 0: case 1: case 2: case 3: case 4: value = rng_.Between(0, extent); break;
    case 5: value = edges[rng_.Below(6)]; break;
    case 6: value = rng_.Between(-32768, 32767); break;
    case 7: value = extremes[rng_.Below(4)]; break;
    case 8: value = rng_.Between(-2 * std::int64_t{extent} - 10, 2 * std::int64_t{extent} + 10); break;
    default: value = rng_.Between(-50, -1); break;
    }
    // Keeps the result in the signed 16-bit range: with an extent of 20000, a drawn 40010 becomes
    // 32767.
    return static_cast<int>(std::clamp<std::int64_t>(value, -32768, 32767));
}

render::Step StepGenerator::Point(render::StepKind kind)
{
    // Two separate statements fix the order of the draws, so a seed gives the same x and y each
    // time.
    const int x = Coordinate(host_.ClientWidth());
    const int y = Coordinate(host_.ClientHeight());
    return PointStep(kind, x, y);
}

render::Step StepGenerator::Resize()
{
    const auto between = [&](int lo, int hi) { return static_cast<int>(rng_.Between(lo, hi)); };
    // 34 in 100 give a side of 0 or 1, where halving and row arithmetic meet their edge cases; 50
    // stay within 640x480 and 13 within 1920x1080.
    const std::uint64_t r = rng_.Below(100);
    if (r < 8) return ResizeStep(0, 0);
    if (r < 14) return ResizeStep(1, 1);
    if (r < 22) return ResizeStep(1, between(0, 1200));
    if (r < 30) return ResizeStep(between(0, 1200), 1);
    if (r < 34) return rng_.OneIn(2) ? ResizeStep(0, between(0, 1200)) : ResizeStep(between(0, 1200), 0);
    if (r < 84) return ResizeStep(between(2, 640), between(2, 480));
    if (r < 97) return ResizeStep(between(2, 1920), between(2, 1080));
    // Such a frame has 24883200 bytes, more than half the work budget in a single pass, so it
    // comes up in only about 1 of 100 resizes.
    if (rng_.OneIn(3)) return ResizeStep(3840, 2160);
    return ResizeStep(between(1, 3840), between(1, 2160));
}

}  // namespace zelvik::fuzz
