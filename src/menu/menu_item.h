// SPDX-License-Identifier: MIT
// menu_item.h - one item of the popup menu: caption, shortcut, check mark, radio group, tag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelvik {

class TForm1;
struct MenuItem;
struct BrushPicture;

using MenuCommand = void (TForm1::*)(MenuItem& sender);

// ShortCut values: low byte the virtual-key code, plus these modifier bits.
constexpr std::uint16_t scShift = 8192;
constexpr std::uint16_t scCtrl = 16384;
constexpr std::uint16_t scAlt = 32768;

// The Tag that selects the item painter's second look: a blue gradient over the whole item, no
// check box and no indent (the About and Exit items). Any other Tag gives the green look.
constexpr std::int32_t kTagBlueLook = 1;

struct MenuItem {
    std::string Name;
    std::string Caption;             // '&' marks the access key, "&&" is a literal '&', "-" a separator
    std::uint16_t ShortCut = 0;
    std::uint8_t GroupIndex = 0;
    bool RadioItem = false;
    bool Checked = false;
    bool Default = false;
    std::int32_t Tag = 0;
    MenuCommand OnClick = nullptr;
    bool OwnerDrawn = false;          // painted by POPUPAdvancedDrawItem; otherwise the standard look
    bool Widened = false;             // exit1MeasureItem adds 15 pixels to its width
    const BrushPicture* Bitmap = nullptr;
    std::vector<MenuItem> Items;      // a submenu's items; built once, never resized afterwards
    MenuItem* Parent = nullptr;

    bool IsSeparator() const { return Caption == "-"; }

    // Checking a radio item unchecks the radio items of the same submenu with the same GroupIndex.
    void SetChecked(bool checked);
    void Toggle() { SetChecked(!Checked); }

    MenuItem* Find(const std::string& name);  // this item or any below it, by component name
};

}  // namespace zelvik
