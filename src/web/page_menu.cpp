// SPDX-License-Identifier: MIT
// page_menu.cpp - menu levels as JSON for the page, and the item handlers on the page's canvas.
#include "web/page_menu.h"

#include <cstdio>

#include "menu/access_keys.h"
#include "menu/brush_pictures.h"
#include "menu/shortcut_text.h"
#include "web/page_canvas.h"

namespace zelvik::web {

namespace {

void AppendString(std::string& out, const std::string& text)
{
    out += '"';
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative, pass the test below 0x20
        // and be escaped as a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

// Starts with a comma, so another field must already stand in the object. The name is written
// without escaping and has to be plain text.
void AppendField(std::string& out, const char* name, bool value)
{
    out += ",\"";
    out += name;
    out += value ? "\":true" : "\":false";
}

// The shortcut in the names assistive technology reads (aria-keyshortcuts): "Control+1", "Escape".
std::string AccessibleShortCut(std::uint16_t shortCut, const OemKeyNames& names)
{
    // The low byte is the key alone. The modifiers are masked off here and added below in their
    // own spelling and order.
    std::string key = ShortCutToText(static_cast<std::uint16_t>(shortCut & 0xFF), names);
    // Without a key name the result is empty, even if modifier bits are set.
    if (key.empty()) return {};
    if (key == "Esc") key = "Escape";
    std::string text;
    if (shortCut & scShift) text += "Shift+";
    if (shortCut & scCtrl) text += "Control+";
    if (shortCut & scAlt) text += "Alt+";
    return text + key;
}

}  // namespace

std::string OpenMenuLevel(TForm1& form, MenuItem& level)
{
    // Has to come before the loop, which copies the captions into the JSON.
    AssignAccessKeys(level.Items);
    std::string out = "[";
    for (MenuItem& item : level.Items) {
        if (out.size() > 1) out += ',';
        // The id is the item's own address, which later calls turn back into a reference. The loop
        // must therefore not copy the items, and they must not move while the script holds their
        // ids.
        out += "{\"id\":" + std::to_string(reinterpret_cast<std::uintptr_t>(&item));
        out += ",\"name\":";
        AppendString(out, item.Name);
        out += ",\"caption\":";
        AppendString(out, item.Caption);
        out += ",\"shortcut\":";
        AppendString(out, ShortCutToText(item.ShortCut, form.KeyNames));
        out += ",\"keys\":";
        AppendString(out, AccessibleShortCut(item.ShortCut, form.KeyNames));
        AppendField(out, "separator", item.IsSeparator());
        AppendField(out, "submenu", !item.Items.empty());
        AppendField(out, "checked", item.Checked);
        AppendField(out, "radio", item.RadioItem);
        // Items that can show a check mark; the blue-look items and "Clear now" are plain commands.
        AppendField(out, "checkable", item.RadioItem || (item.OwnerDrawn && item.Tag != kTagBlueLook));
        AppendField(out, "default", item.Default);
        AppendField(out, "painted", item.OwnerDrawn);
        AppendField(out, "widened", item.Widened);
        out += ",\"picture\":";
        if (item.Bitmap == nullptr) {
            out += "null";
        } else {
            const BrushPicture& picture = *item.Bitmap;
            out += "{\"width\":" + std::to_string(picture.width) + ",\"height\":" + std::to_string(picture.height) +
                   ",\"transparent\":" + std::to_string(picture.TransparentColour()) + ",\"pixels\":[";
            // One flat array in stored order; the reader needs the width to split it into rows.
            for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
                if (i > 0) out += ',';
                out += std::to_string(picture.pixels[i]);
            }
            out += "]}";
        }
        out += '}';
    }
    return out + "]";
}

void PaintMenuItem(TForm1& form, MenuItem& item, const ItemRect& rect, unsigned state, double ratio)
{
    PageCanvas canvas(ratio);
    form.Guarded([&] { form.POPUPAdvancedDrawItem(item, canvas, rect, state); });
}

int MeasureMenuItem(TForm1& form, MenuItem& item, int width, int height)
{
    // Measured at a ratio of 1, so the result does not depend on the screen's scale.
    PageCanvas canvas(1.0);
    // Both sizes are captured by reference, but only the width is handed back; a change to the
    // height is dropped.
    form.Guarded([&] { form.exit1MeasureItem(item, canvas, width, height); });
    return width;
}

}  // namespace zelvik::web
