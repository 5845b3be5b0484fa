// SPDX-License-Identifier: MIT
// state_json.cpp - writing the state object; keys in a fixed order so equal states give equal bytes.
#include "headless/state_json.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace zelvik::render {

namespace {

// Length of the valid UTF-8 sequence at text[i], or 0.
std::size_t Utf8Length(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07u;
    else return 0;
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

void CollectChecked(const MenuItem& item, std::vector<std::string>& names)
{
    for (const MenuItem& child : item.Items) {
        if (child.Checked) names.push_back(child.Name);
        CollectChecked(child, names);
    }
}

class ObjectWriter {
public:
    explicit ObjectWriter(std::string& out) : out_(out) {}
    void Key(std::string_view key)
    {
        out_ += first_ ? "\n  " : ",\n  ";
        first_ = false;
        out_ += JsonString(key);
        out_ += ": ";
    }
    void Number(std::string_view key, long long value)
    {
        Key(key);
        out_ += std::to_string(value);
    }
    void Bool(std::string_view key, bool value)
    {
        Key(key);
        out_ += value ? "true" : "false";
    }
    void String(std::string_view key, std::string_view value)
    {
        Key(key);
        out_ += JsonString(value);
    }
    void Raw(std::string_view key, std::string_view json)
    {
        Key(key);
        out_ += json;
    }

private:
    std::string& out_;
    bool first_ = true;
};

}  // namespace

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
            }
            ++i;
            continue;
        }
        if (const std::size_t length = Utf8Length(text, i)) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        out += static_cast<char>(0xC0 | (c >> 6));  // the byte as U+0080..U+00FF
        out += static_cast<char>(0x80 | (c & 0x3F));
        ++i;
    }
    out += '"';
    return out;
}

std::string StateJson(VirtualHost& host)
{
    TForm1& form = host.Form();
    const DrawState& s = form.State;
    std::string out = "{";
    ObjectWriter w(out);
    w.Number("WipeRow", s.WipeRow);
    w.Number("PenX", s.PenX);
    w.Number("PenY", s.PenY);
    w.Number("TargetX", s.TargetX);
    w.Number("TargetY", s.TargetY);
    w.Number("InkRed", s.InkRed);
    w.Number("InkGreen", s.InkGreen);
    w.Number("InkBlue", s.InkBlue);
    w.Number("ColorStep", s.ColorStep);
    w.Number("MoveStep", s.MoveStep);
    w.Number("BrushShape", s.BrushShape);
    w.Number("DripRepeat", s.DripRepeat);
    w.Number("DripLength", s.DripLength);
    w.Bool("WetOn", s.WetOn);
    w.Bool("ClearAlways", s.ClearAlways);
    w.Bool("BlurOn", s.BlurOn);
    w.Bool("MirrorOn", s.MirrorOn);
    w.Bool("SharpColor", s.SharpColor);
    w.Bool("RandomBackground", s.RandomBackground);
    w.Number("BackColor", s.BackColor);
    w.Number("StepCount", s.StepCount);
    w.Number("PeriodX", s.PeriodX);
    w.Number("PeriodY", s.PeriodY);
    w.Number("FrameWidth", s.FrameBitmap.Width());
    w.Number("FrameHeight", s.FrameBitmap.Height());
    w.String("Caption", host.WindowCaption());
    w.Number("ClientWidth", host.ClientWidth());
    w.Number("ClientHeight", host.ClientHeight());
    const WindowBounds bounds = host.Bounds();
    w.Number("Left", bounds.left);
    w.Number("Top", bounds.top);
    w.Number("Width", bounds.width);
    w.Number("Height", bounds.height);

    std::string timers = "{";
    for (int i = 0; i < kTimerCount; ++i) {
        const FormTimer& timer = form.TimerById(static_cast<TimerId>(i));
        timers += (i ? ", " : "") + JsonString("Timer" + std::to_string(i + 1)) + ": {\"Enabled\": " +
                  (timer.Enabled() ? "true" : "false") + ", \"Interval\": " + std::to_string(timer.Interval()) + "}";
    }
    w.Raw("Timers", timers + "}");

    std::vector<std::string> checked;
    CollectChecked(form.PopupMenu1, checked);
    std::sort(checked.begin(), checked.end());
    std::string list = "[";
    for (std::size_t i = 0; i < checked.size(); ++i) list += (i ? ", " : "") + JsonString(checked[i]);
    w.Raw("Checked", list + "]");

    w.Bool("Closed", host.Closed());
    w.Number("RandomState", form.Random.State());

    std::string messages = "[";
    for (std::size_t i = 0; i < host.Messages().size(); ++i) {
        const RecordedMessage& m = host.Messages()[i];
        messages += std::string(i ? "," : "") + "\n    {\"Caption\": " + JsonString(m.caption) +
                    ", \"Text\": " + JsonString(m.text) + "}";
    }
    if (!host.Messages().empty()) messages += "\n  ";
    w.Raw("Messages", messages + "]");
    out += "\n}\n";
    return out;
}

}  // namespace zelvik::render
