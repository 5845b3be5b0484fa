// SPDX-License-Identifier: MIT
// state_json.cpp - the state object through nlohmann-json; keys in a fixed order so equal states give equal bytes.
#include "headless/state_json.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

namespace zelvik::render {

namespace {

using Json = nlohmann::ordered_json;

// Walks the menu depth first. The item passed in is never tested itself, only its descendants, so
// the root's name cannot appear. An unchecked submenu is still searched, because a checked item
// may sit below it.
void CollectChecked(const MenuItem& item, std::vector<std::string>& names)
{
    for (const MenuItem& child : item.Items) {
        if (child.Checked) names.push_back(child.Name);
        CollectChecked(child, names);
    }
}

// A value on one line: ", " between members, ": " after keys.
std::string Inline(const Json& value)
{
    // Recurses through nested values, so {"A": [1, 2]} comes out with the same spacing at every
    // depth. Empty containers give {} or [].
    std::string out;
    if (value.is_object()) {
        out = "{";
        for (auto it = value.begin(); it != value.end(); ++it)
            out += (it == value.begin() ? "" : ", ") + JsonString(it.key()) + ": " + Inline(it.value());
        return out + "}";
    }
    if (value.is_array()) {
        out = "[";
        for (std::size_t i = 0; i < value.size(); ++i) out += (i ? ", " : "") + Inline(value[i]);
        return out + "]";
    }
    // Scalars go to the library. Without the replace handler, dump throws on a string that is not
    // valid UTF-8.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The top level a member a line; an array of objects (the message boxes) an element a line.
std::string Layout(const Json& state)
{
    std::string out = "{";
    for (auto it = state.begin(); it != state.end(); ++it) {
        out += (it == state.begin() ? "\n  " : ",\n  ") + JsonString(it.key()) + ": ";
        const Json& value = it.value();
        // The emptiness test has to come before value[0], which must not be read on an empty
        // array. Only the first element is looked at, so arrays here must hold one kind of value.
        // An empty message list therefore prints as [] on the member's own line.
        if (value.is_array() && !value.empty() && value[0].is_object()) {
            out += "[";
            for (std::size_t i = 0; i < value.size(); ++i) out += (i ? ",\n    " : "\n    ") + Inline(value[i]);
            out += "\n  ]";
        } else {
            out += Inline(value);
        }
    }
    return out + "\n}\n";
}

}  // namespace

std::string JsonString(std::string_view text)
{
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string StateJson(VirtualHost& host)
{
    // The facts only borrow the message list by pointer, for the length of this call.
    return StateJson(host.Form(), {host.WindowCaption(), host.ClientWidth(), host.ClientHeight(), host.Bounds(),
                                   host.Closed(), &host.Messages()});
}

std::string StateJson(const TForm1& form, const WindowFacts& window)
{
    const DrawState& s = form.State;
    // Each inner pair, a string and a value, becomes an object member, and ordered_json keeps
    // insertion order. Moving an entry, or an assignment below, therefore changes the output
    // bytes.
    Json state = {
        {"WipeRow", s.WipeRow},
        {"PenX", s.PenX},
        {"PenY", s.PenY},
        {"TargetX", s.TargetX},
        {"TargetY", s.TargetY},
        {"InkRed", s.InkRed},
        {"InkGreen", s.InkGreen},
        {"InkBlue", s.InkBlue},
        {"ColorStep", s.ColorStep},
        {"MoveStep", s.MoveStep},
        {"BrushShape", s.BrushShape},
        {"DripRepeat", s.DripRepeat},
        {"DripLength", s.DripLength},
        {"WetOn", s.WetOn},
        {"ClearAlways", s.ClearAlways},
        {"BlurOn", s.BlurOn},
        {"MirrorOn", s.MirrorOn},
        {"SharpColor", s.SharpColor},
        {"RandomBackground", s.RandomBackground},
        {"BackColor", s.BackColor},
        {"StepCount", s.StepCount},
        {"PeriodX", s.PeriodX},
        {"PeriodY", s.PeriodY},
        {"FrameWidth", s.FrameBitmap.Width()},
        {"FrameHeight", s.FrameBitmap.Height()},
        {"Caption", window.caption},
        {"ClientWidth", window.clientWidth},
        {"ClientHeight", window.clientHeight},
    };
    const WindowBounds& bounds = window.bounds;
    state["Left"] = bounds.left;
    state["Top"] = bounds.top;
    state["Width"] = bounds.width;
    state["Height"] = bounds.height;

    Json timers = Json::object();
    for (int i = 0; i < kTimerCount; ++i) {
        const FormTimer& timer = *form.Timers()[static_cast<std::size_t>(i)];
        // Names count from 1 while the array counts from 0: index 0 is written as "Timer1".
        timers["Timer" + std::to_string(i + 1)] = {{"Enabled", timer.Enabled()}, {"Interval", timer.Interval()}};
    }
    state["Timers"] = timers;

    std::vector<std::string> checked;
    CollectChecked(form.PopupMenu1, checked);
    // Sorting makes the list independent of the menu's order; equal names stay as duplicates.
    std::sort(checked.begin(), checked.end());
    state["Checked"] = checked;

    state["Closed"] = window.closed;
    state["RandomState"] = form.Random.State();

    // Made an array explicitly: a default value would print as null when there is no message, or
    // no list at all.
    Json messages = Json::array();
    if (window.messages != nullptr)
        for (const RecordedMessage& m : *window.messages) messages.push_back({{"Caption", m.caption}, {"Text", m.text}});
    state["Messages"] = messages;
    return Layout(state);
}

}  // namespace zelvik::render
