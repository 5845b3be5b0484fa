// SPDX-License-Identifier: MIT
// The popup menu's items: names, captions, shortcuts, groups, tags, looks and marks at start, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fuzz/invariants.h"
#include "headless/script.h"
#include "headless/virtual_host.h"
#include "menu/brush_pictures.h"
#include "menu/shortcut_text.h"

namespace zelvik {
namespace {

// flags: r radio, c checked at start, d default, P painted, + widened.
struct Expected {
    // Name of the item directly above; the first level has PopupMenu1 here, so the menu's root
    // must carry that name too.
    const char* parent;
    const char* name;
    const char* caption;
    // Key code in the low byte, shift state in the bits above; 0 means no shortcut. For example
    // 16433 is 0x4031: key 49, the same key that nomove1 has without a shift state.
    int shortCut;
    // Numbers recur across submenus: group 1 under both About1 and Colorspeed1 has its own checked
    // item, so a radio group is a group number within one parent.
    int group;
    // Tells apart siblings that share a handler. Under refreshrate1 it is 1000 divided by the
    // rate, rounded down: 30 fps gives 33, 80 fps gives 12.
    int tag;
    // The order of the letters is free, and a letter left out is checked as well: its property
    // must then be false.
    const char* flags;
    // Null for separators and for items that only open a submenu.
    MenuCommand onClick;
};

using T = TForm1;
// Rows stand in depth-first order, each parent directly before its children, because the test
// pairs them by index with what Flatten yields. A new item must be inserted at its place in the
// menu, not appended.
const Expected kItems[] = {
    {"PopupMenu1", "Mirror1", "M&irror", 113, 0, 0, "cP+", &T::Mirror1Click},
    {"PopupMenu1", "Sharpcolor1", "Shar&p color", 114, 0, 0, "P+", &T::Sharpcolor1Click},
    {"PopupMenu1", "Randombackground1", "Ran&dom background", 115, 22, 0, "P+", &T::Randombackground1Click},
    {"PopupMenu1", "backgroundcolor1", "&Background color...", 116, 22, 0, "cP+", &T::backgroundcolor1Click},
    {"PopupMenu1", "Blur2", "Bl&ur", 117, 22, 0, "P+", &T::Blur2Click},
    {"PopupMenu1", "N3", "-", 0, 22, 0, "+", nullptr},
    {"PopupMenu1", "Blur1", "Black &Out", 0, 22, 0, "+", nullptr},
    {"Blur1", "none2", "&none", 16433, 8, 0, "rcP+", &T::none2Click},
    {"Blur1", "Slow2", "&Slow", 16434, 8, 0, "rP+", &T::Slow2Click},
    {"Blur1", "Normal3", "&Normal", 16435, 8, 0, "rP+", &T::Normal3Click},
    {"Blur1", "Fast2", "&Fast", 16436, 8, 0, "rP+", &T::Fast2Click},
    {"Blur1", "Veryfast2", "&Very fast", 16437, 8, 0, "rP+", &T::Veryfast2Click},
    {"Blur1", "Clearallways1", "Clea&r allways", 16438, 8, 0, "rP+", &T::Clearallways1Click},
    {"PopupMenu1", "Clearscreen1", "C&lear screen", 0, 22, 0, "+", nullptr},
    {"Clearscreen1", "none1", "none", 8304, 90, 0, "rP+", &T::none1Click},
    {"Clearscreen1", "N10sec1", "10 sec", 8305, 90, 0, "rP+", &T::N10sec1Click},
    {"Clearscreen1", "N30sec1", "30 sec", 8306, 90, 0, "rP+", &T::N30sec1Click},
    {"Clearscreen1", "N1min1", "1 min", 8307, 90, 0, "rP+", &T::N1min1Click},
    {"Clearscreen1", "N15min1", "1.5 min", 8308, 90, 0, "rcP+", &T::N15min1Click},
    {"Clearscreen1", "N5min1", "5 min", 8309, 90, 0, "rP+", &T::N5min1Click},
    {"Clearscreen1", "Clearallways2", "Clea&r allways", 8310, 90, 0, "P+", &T::Clearallways2Click},
    {"Clearscreen1", "N4", "-", 0, 90, 0, "+", nullptr},
    {"Clearscreen1", "Clearnow1", "&Clear no&w", 192, 90, 0, "d+", &T::Clearnow1Click},
    {"PopupMenu1", "About1", "&Moving speed", 0, 22, 0, "+", nullptr},
    {"About1", "nomove1", "&None", 49, 1, 0, "rP+", &T::nomove1Click},
    {"About1", "minimum1", "&Minimum", 50, 1, 2, "rcP+", &T::nomove1Click},
    {"About1", "Medium1", "M&edium", 51, 1, 3, "rP+", &T::nomove1Click},
    {"About1", "Maximum1", "M&aximum", 52, 1, 4, "rP+", &T::nomove1Click},
    {"About1", "Ultra1", "&Ultra", 53, 1, 5, "rP+", &T::nomove1Click},
    {"About1", "Super1", "&Super", 54, 1, 6, "rP+", &T::nomove1Click},
    {"About1", "Ray1", "&Flash", 55, 1, 7, "rP+", &T::Ray1Click},
    {"About1", "Crazy1", "&Crazy", 56, 1, 10, "rP+", &T::Crazy1Click},
    {"About1", "Nonsense1", "&Nonsense", 57, 1, 15, "rP+", &T::Nonsense1Click},
    {"About1", "Experimental1", "Experimental1", 48, 1, -1, "rP+", &T::Experimental1Click},
    {"About1", "Experimental21", "Experimental2", 189, 1, -2, "rP+", &T::Experimental21Click},
    {"About1", "Experimental31", "Experimental3", 187, 1, -3, "rP+", &T::Experimental21Click},
    {"PopupMenu1", "Colorspeed1", "&Color speed", 0, 22, 0, "+", nullptr},
    {"Colorspeed1", "Nochange1", "No c&hange", 81, 1, 0, "rP+", &T::Nochange1Click},
    {"Colorspeed1", "normal1", "&Very slow", 87, 1, -2, "rP+", &T::Nochange1Click},
    {"Colorspeed1", "Slow1", "&Slow", 69, 1, -1, "rP+", &T::Nochange1Click},
    {"Colorspeed1", "Normal2", "&Normal", 82, 1, 2, "rcP+", &T::Nochange1Click},
    {"Colorspeed1", "Fast1", "&Fast", 84, 1, 3, "rP+", &T::Nochange1Click},
    {"Colorspeed1", "Veryfast1", "V&ery fast", 89, 1, 4, "rP+", &T::Nochange1Click},
    {"Colorspeed1", "Ultra2", "&Ultra", 85, 1, 5, "rP+", &T::Nochange1Click},
    {"Colorspeed1", "Super2", "S&uper", 73, 1, 8, "rP+", &T::Nochange1Click},
    {"Colorspeed1", "Chaos1", "&Chaos", 79, 1, -10, "rP+", &T::Nochange1Click},
    {"PopupMenu1", "refreshrate1", "&Refresh rate", 0, 22, 0, "+", nullptr},
    {"refreshrate1", "N1fps1", "&1 fps", 16496, 0, 1000, "rP+", &T::N1fps1Click},
    {"refreshrate1", "N5fps1", "&5 fps", 16497, 0, 200, "rP+", &T::N1fps1Click},
    {"refreshrate1", "N10fps1", "&10 fps", 16498, 0, 100, "rP+", &T::N1fps1Click},
    {"refreshrate1", "N20fps1", "&20 fps", 16499, 0, 50, "rcP+", &T::N1fps1Click},
    {"refreshrate1", "N30fps1", "&30 fps", 16500, 0, 33, "rP+", &T::N1fps1Click},
    {"refreshrate1", "N40fps1", "&40 fps", 16501, 0, 25, "rP+", &T::N1fps1Click},
    {"refreshrate1", "N50fps1", "5&0 fps", 16502, 0, 20, "rP+", &T::N50fps1Click},
    {"refreshrate1", "N80fps1", "&80 fps (!)", 0, 0, 12, "rdP+", &T::N80fps1Click},
    {"PopupMenu1", "watereffect1", "&Wet effect", 0, 22, 0, "+", nullptr},
    {"watereffect1", "none3", "&none", 8241, 0, 0, "rcP+", &T::none3Click},
    {"watereffect1", "low1", "&low", 8242, 0, 0, "rP+", &T::low1Click},
    {"watereffect1", "high1", "&high", 8243, 0, 0, "rP+", &T::high1Click},
    {"PopupMenu1", "Smallbrush1", "Brus&h style", 0, 22, 0, "+", nullptr},
    {"Smallbrush1", "dot1", "&dot", 90, 9, 0, "rc", &T::dot1Click},
    {"Smallbrush1", "cross1", "&cross", 88, 9, 0, "r", &T::cross1Click},
    {"Smallbrush1", "asteric1", "&asteric", 67, 9, 0, "r", &T::asteric1Click},
    {"Smallbrush1", "bar1", "&bar", 86, 9, 0, "r", &T::bar1Click},
    {"PopupMenu1", "N2", "-", 0, 22, 0, "+", nullptr},
    {"PopupMenu1", "About2", "&About...", 112, 22, 1, "P+", &T::About2Click},
    {"PopupMenu1", "exit1", "&Exit", 27, 22, 1, "P+", &T::exit1Click},
};

// Appends everything below item, but not item itself. The pointers refer to the menu's own items,
// so they are valid only while the form that owns them lives.
void Flatten(MenuItem& item, std::vector<MenuItem*>& out)
{
    for (MenuItem& child : item.Items) {
        // Pushing before descending puts a parent ahead of its children: Blur1, then none2, Slow2
        // and so on, as in kItems.
        out.push_back(&child);
        Flatten(child, out);
    }
}

bool Has(const char* flags, char flag) { return std::string(flags).find(flag) != std::string::npos; }

TEST(MenuTable, EveryItemInMenuOrderWithItsStartState)
{
    // Start is not called, so the state compared is the one construction leaves.
    VirtualHost host;
    std::vector<MenuItem*> items;
    Flatten(host.Form().PopupMenu1, items);
    // Fatal on a mismatch, since the loop indexes kItems by the menu's count and would otherwise
    // read past its end.
    ASSERT_EQ(items.size(), std::size(kItems));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = *items[i];
        const Expected& e = kItems[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(item.Name, e.name);
        // Fatal as well, because the next check dereferences Parent.
        ASSERT_NE(item.Parent, nullptr);
        EXPECT_EQ(item.Parent->Name, e.parent);
        EXPECT_EQ(item.Caption, e.caption);
        EXPECT_EQ(item.ShortCut, e.shortCut);
        EXPECT_EQ(item.GroupIndex, e.group);
        EXPECT_EQ(item.Tag, e.tag);
        EXPECT_EQ(item.RadioItem, Has(e.flags, 'r'));
        EXPECT_EQ(item.Checked, Has(e.flags, 'c'));
        EXPECT_EQ(item.Default, Has(e.flags, 'd'));
        EXPECT_EQ(item.OwnerDrawn, Has(e.flags, 'P'));
        // Every row but the four brushes has '+'; those four also lack 'P' and are the ones with a
        // picture.
        EXPECT_EQ(item.Widened, Has(e.flags, '+'));
        EXPECT_TRUE(item.OnClick == e.onClick);
        // Only the Brush style items carry a picture: the brush they select.
        const std::vector<std::string> brushes = {"dot1", "cross1", "asteric1", "bar1"};
        const auto brush = std::find(brushes.begin(), brushes.end(), item.Name);
        // The position in brushes is the picture's number, so cross1 expects BrushPictureFor(1).
        // Addresses are compared, not contents, and a name that is not found never reaches
        // BrushPictureFor.
        EXPECT_EQ(item.Bitmap, brush == brushes.end() ? nullptr : &BrushPictureFor(int(brush - brushes.begin())));
    }
}

// Radio groups hold exactly one check mark from the start on, whatever is clicked or pressed: the
// commands that check an item of another group, or none, keep every group whole.
TEST(MenuTable, EveryRadioGroupHasOneCheckedItemAfterAnyClicksAndShortcuts)
{
    // Names rather than item pointers are kept: the probe's menu is gone after the block, and each
    // seed builds a new host.
    std::vector<std::string> commands;
    std::vector<std::uint16_t> shortcuts;
    {
        VirtualHost probe;
        // A lambda cannot name itself while its type is being deduced, so it receives itself as
        // self; the recursive call also needs the return type spelled out.
        const auto collect = [&](const auto& self, const MenuItem& level) -> void {
            for (const MenuItem& item : level.Items) {
                // Exit would end the sequence; its shortcut is Escape.
                if (item.OnClick != nullptr && item.Name != "exit1") commands.push_back(item.Name);
                // Gathered apart from the commands, as an item may have one without the other:
                // N80fps1 has a handler but no shortcut.
                if (item.ShortCut != 0 && item.Name != "exit1") shortcuts.push_back(item.ShortCut);
                self(self, item);
            }
        };
        collect(collect, probe.Form().PopupMenu1);
    }
    // An empty list would make the modulo below divide by zero, and a short one would test little.
    // With the items of kItems there are 56 commands and 55 shortcuts.
    ASSERT_GT(commands.size(), 50u);
    ASSERT_GT(shortcuts.size(), 50u);

    // Fixed seeds make each sequence repeatable, and each starts on a fresh host, so no marks
    // carry over from the seed before.
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        VirtualHost host;
        host.Start(seed);
        // Checked before any step, so that a later failure can be put down to the steps listed
        // with it.
        ASSERT_EQ(fuzz::RadioGroupFault(host.Form().PopupMenu1), std::nullopt) << "at start";
        std::mt19937 random(seed);
        std::string steps;
        for (int i = 0; i < 300; ++i) {
            if (random() % 2 == 0) {
                const std::string& name = commands[random() % commands.size()];
                steps += " click " + name;
                host.Click(name);
            } else {
                const std::uint16_t shortCut = shortcuts[random() % shortcuts.size()];
                // The stored value is split into what a key press delivers: 8304 is 0x2070, so key
                // 112 is sent, with the shift state taken from the whole value.
                const ShiftState shift = ShiftOfShortCut(shortCut);
                steps += " key " + render::KeyComboText(shortCut & 0xFF, shift);
                host.Key(shortCut & 0xFF, shift);
            }
            // Looking after every step makes the last one listed in the message the one that broke
            // a group.
            const std::optional<std::string> fault = fuzz::RadioGroupFault(host.Form().PopupMenu1);
            ASSERT_EQ(fault, std::nullopt) << "seed " << seed << " after" << steps;
        }
    }
}

// Both hosts are alive at once, so item state shared between forms would show up in the second.
TEST(MenuTable, TwoFormsHaveIndependentMenus)
{
    VirtualHost first;
    VirtualHost second;
    // Slow1 starts unchecked, as Normal2 holds its group's mark, so the check seen afterwards can
    // only come from this click.
    first.Click("Slow1");
    EXPECT_TRUE(first.Form().PopupMenu1.Find("Slow1")->Checked);
    EXPECT_FALSE(second.Form().PopupMenu1.Find("Slow1")->Checked);
    // Compares addresses within one form: a parent link into the other form's menu would fail even
    // though the names match. Find has to look below the first level to reach Slow1.
    EXPECT_EQ(first.Form().PopupMenu1.Find("Slow1")->Parent, first.Form().PopupMenu1.Find("Colorspeed1"));
}

}  // namespace
}  // namespace zelvik
