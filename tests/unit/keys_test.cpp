// SPDX-License-Identifier: MIT
// Key routing through the menu shortcuts, the shortcut text, the window keys and the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless/virtual_host.h"
#include "menu/shortcut_text.h"

namespace zelvik {
namespace {

// Drives a virtual host with simulated keys and mouse events, then checks the form's state, the
// window's bounds and its caption. A key is first looked up among the menu's shortcuts; a match
// runs that item, and a key without one goes on to the window keys, which move, resize or close
// the window. The window keys also write the key's code in front of the caption, so the caption
// tells which route a key took. This constant is the caption of a started window that no key has
// reached and nothing has resized.
const std::string kStartCaption = "(n) Zelvik  { size = 160x160 }";

// Walks the menu depth first and lists a parent before its children; the item passed in is not
// tested itself. The pointers lead into the menu's own Items, so the menu must outlive the list
// and keep its items in place.
void CollectShortCuts(MenuItem& item, std::vector<MenuItem*>& out)
{
    for (MenuItem& child : item.Items) {
        if (child.ShortCut != 0) out.push_back(&child);
        CollectShortCuts(child, out);
    }
}

TEST(ShortCuts, EveryShortCutFindsItsOwnItem)
{
    VirtualHost host;
    host.Start(7);
    std::vector<MenuItem*> items;
    CollectShortCuts(host.Form().PopupMenu1, items);
    EXPECT_EQ(items.size(), 56u);
    for (MenuItem* item : items) {
        SCOPED_TRACE(item->Name);
        // The low byte of a shortcut is the key and the bits above it are the modifiers: 16433 is
        // 0x4031, Ctrl with 0x31, the digit 1. Comparing pointers also catches duplicates, since
        // two items sharing a shortcut could not both be found.
        EXPECT_EQ(FindShortCutItem(host.Form().PopupMenu1, item->ShortCut & 0xFF, ShiftOfShortCut(item->ShortCut)), item);
    }
}

TEST(ShortCuts, KeysWithoutAShortCutFindNone)
{
    VirtualHost host;
    MenuItem& menu = host.Form().PopupMenu1;
    // The six codes from End to Down are the keys that move and size the window. A menu shortcut
    // on one of these combinations would take the key before the window keys saw it.
    for (std::uint16_t key = vk::End; key <= vk::Down; ++key)
        for (ShiftState shift : {ShiftState{0}, ssShift, ssCtrl}) EXPECT_EQ(FindShortCutItem(menu, key, shift), nullptr);
    EXPECT_EQ(FindShortCutItem(menu, 'A', 0), nullptr);
    EXPECT_EQ(FindShortCutItem(menu, '1', ssAlt), nullptr);
    EXPECT_EQ(FindShortCutItem(menu, '1', ssShift | ssCtrl), nullptr);
    EXPECT_EQ(FindShortCutItem(menu, vk::Escape, ssShift), nullptr);
    EXPECT_EQ(FindShortCutItem(menu, 0x100 | '1', 0), nullptr);  // does not alias the digit
    EXPECT_EQ(FindShortCutItem(menu, 0, 0), nullptr);              // N80fps1 has ShortCut 0
}

TEST(ShortCuts, AMatchRunsTheCommandAndTheWindowNeverSeesTheKey)
{
    VirtualHost host;
    host.Start(7);
    host.Key('7', 0);
    EXPECT_EQ(host.Form().State.MoveStep, 7);
    EXPECT_TRUE(host.Form().PopupMenu1.Find("Ray1")->Checked);
    host.Key('3', ssCtrl);
    EXPECT_EQ(host.Form().Timer2.Interval(), 400u);
    // Had either key reached the window keys, the caption would now start with its code, such as
    // "55 (n) Zelvik" for the digit 7.
    EXPECT_EQ(host.WindowCaption(), kStartCaption);
    host.Key(vk::Escape, 0);  // "&Exit"
    EXPECT_TRUE(host.Closed());
    EXPECT_EQ(host.WindowCaption(), kStartCaption);
}

TEST(ShortCuts, DisplayText)
{
    struct Case {
        std::uint16_t shortCut;
        const char* text;
    };
    // Modifiers are written in the order Shift, Ctrl, Alt, whatever the bits' order. For example,
    // 8304 is 0x2070: Shift plus 112, which is F1.
    const Case cases[] = {
        {113, "F2"},        {16433, "Ctrl+1"},  {8304, "Shift+F1"},   {16502, "Ctrl+F7"},
        {8243, "Shift+3"},  {27, "Esc"},        {81, "Q"},            {48, "0"},
        {192, "`"},         {189, "-"},         {187, "="},           {135, "F24"},
        {scShift | scCtrl | scAlt | 'A', "Shift+Ctrl+Alt+A"},         {0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortCutToText(c.shortCut), c.text) << c.shortCut;

    // Names given by the caller replace the defaults for the layout keys: the first stands for
    // Oem3 and the third for OemPlus, with modifiers still put in front.
    const OemKeyNames german{"\xC3\x96", "\xC3\x9F", "\xC2\xB4"};
    EXPECT_EQ(ShortCutToText(vk::Oem3, german), "\xC3\x96");
    EXPECT_EQ(ShortCutToText(scShift | vk::OemPlus, german), "Shift+\xC2\xB4");
}

struct Geometry {
    const char* name;
    WindowBounds before;
    std::uint16_t key;
    ShiftState shift;
    WindowBounds after;
    bool resized;  // caption is the size caption and the picture restarted
};

// Shifted arrows move an edge by 4 and change the size by 8, so the centre stays: Shift+Left turns
// left 100, width 300 into 96 and 308. Ctrl+Right stops one pixel short of the edge of the 1024 x
// 768 screen: 1024 - 168 - 1 = 855. Centring halves screen and window separately: 512 - 169 / 2 =
// 428, where halving the difference would give 427.
const Geometry kGeometry[] = {
    {"Left", {100, 50, 300, 200}, vk::Left, 0, {95, 50, 300, 200}, false},
    {"Up", {100, 50, 300, 200}, vk::Up, 0, {100, 45, 300, 200}, false},
    {"Right", {100, 50, 300, 200}, vk::Right, 0, {105, 50, 300, 200}, false},
    {"Down", {100, 50, 300, 200}, vk::Down, 0, {100, 55, 300, 200}, false},
    {"Shift+Left", {100, 50, 300, 200}, vk::Left, ssShift, {96, 50, 308, 200}, true},
    {"Shift+Up", {100, 50, 300, 200}, vk::Up, ssShift, {100, 54, 300, 192}, true},
    {"Shift+Right", {100, 50, 300, 200}, vk::Right, ssShift, {104, 50, 292, 200}, true},
    {"Shift+Down", {100, 50, 300, 200}, vk::Down, ssShift, {100, 46, 300, 208}, true},
    {"Ctrl+Left", {100, 50, 168, 187}, vk::Left, ssCtrl, {0, 50, 168, 187}, false},
    {"Ctrl+Up", {100, 50, 168, 187}, vk::Up, ssCtrl, {100, 0, 168, 187}, false},
    {"Ctrl+Right", {100, 50, 168, 187}, vk::Right, ssCtrl, {855, 50, 168, 187}, false},
    {"Ctrl+Down", {100, 50, 168, 187}, vk::Down, ssCtrl, {100, 580, 168, 187}, false},
    {"End", {-300, 2000, 168, 187}, vk::End, 0, {428, 291, 168, 187}, false},
    {"Home, halves taken apart", {0, 0, 169, 187}, vk::Home, 0, {428, 291, 169, 187}, false},
    {"Shift+End", {100, 50, 168, 187}, vk::End, ssShift, {0, 0, 1024, 768}, true},
    {"Ctrl+Home", {100, 50, 168, 187}, vk::Home, ssCtrl, {460, 332, 104, 104}, true},
    {"Ctrl+End", {100, 50, 168, 187}, vk::End, ssCtrl, {460, 332, 104, 104}, true},
    {"Alt+Left", {100, 50, 168, 187}, vk::Left, ssAlt, {100, 50, 168, 187}, false},
    {"Shift+Ctrl+Left", {100, 50, 168, 187}, vk::Left, ssShift | ssCtrl, {100, 50, 168, 187}, false},
    {"Ctrl+Alt+Right", {100, 50, 168, 187}, vk::Right, ssCtrl | ssAlt, {100, 50, 168, 187}, false},
    {"A", {100, 50, 168, 187}, 'A', 0, {100, 50, 168, 187}, false},
};

TEST(WindowKeys, MoveResizeSnapAndCentre)
{
    for (const Geometry& g : kGeometry) {
        SCOPED_TRACE(g.name);
        VirtualHost host;
        host.Start(7);
        host.SetLeft(g.before.left);
        host.SetTop(g.before.top);
        host.SetWidth(g.before.width);
        host.SetHeight(g.before.height);
        // The pen is planted at (1, 2) as a marker, after the sizing, because a resize restarts
        // the picture and moves the pen. If it is still there after the key, no resize took place.
        host.MousePress(1, 2);
        host.Key(g.key, g.shift);
        const WindowBounds b = host.Bounds();
        EXPECT_EQ(b.left, g.after.left);
        EXPECT_EQ(b.top, g.after.top);
        EXPECT_EQ(b.width, g.after.width);
        EXPECT_EQ(b.height, g.after.height);
        // Built from the client size read after the key, because the client area is smaller than
        // the window bounds in the table.
        const std::string sizeCaption = "(n) Zelvik  { size = " + std::to_string(host.ClientWidth()) + "x" +
                                        std::to_string(host.ClientHeight()) + " }";
        EXPECT_EQ(host.WindowCaption(), g.resized ? sizeCaption : std::to_string(g.key) + " (n) Zelvik");
        const DrawState& s = host.Form().State;
        EXPECT_EQ(s.PenX == 1 && s.PenY == 2, !g.resized);
        EXPECT_FALSE(host.Closed());
    }
}

// The menu's Escape shortcut has no modifier, so Shift+Escape finds no item and falls through to
// the window keys, which write 27 into the caption and close as well.
TEST(WindowKeys, EscapeWithAModifierClosesThroughTheWindowKeys)
{
    VirtualHost host;
    host.Start(7);
    host.Key(vk::Escape, ssShift);
    EXPECT_EQ(host.WindowCaption(), "27 (n) Zelvik");
    EXPECT_TRUE(host.Closed());
}

TEST(WindowKeys, TheContextMenuKeyAndShiftF10OpenThePopupMenu)
{
    struct Case {
        std::uint16_t key;
        ShiftState shift;
        bool opens;
    };
    // Key 93 opens the menu with or without Shift, while 121 (F10) needs Shift and refuses Ctrl or
    // Alt beside it. A mouse button bit in the shift state does not matter.
    const Case cases[] = {
        {93, 0, true},  {93, ssShift, true}, {121, ssShift, true}, {121, ssShift | ssLeft, true},
        {121, 0, false}, {121, ssShift | ssCtrl, false}, {121, ssAlt | ssShift, false}, {120, ssShift, false},
    };
    for (const Case& c : cases) EXPECT_EQ(TForm1::OpensPopupMenu(c.key, c.shift), c.opens) << c.key << " " << int{c.shift};
}

TEST(Mouse, OnlyTheLeftButtonSetsThePenAsDelivered)
{
    VirtualHost host;
    host.Start(7);
    TForm1& form = host.Form();
    host.MousePress(10, 20);
    EXPECT_EQ(form.State.PenX, 10);
    EXPECT_EQ(form.State.PenY, 20);
    // The handlers are called directly here to pass button and shift combinations of the test's
    // choosing. The left bit of the shift state decides, not the button argument: the same right
    // press is ignored with ssRight alone and sets the pen once ssLeft is added.
    form.FormMouseDown(MouseButton::Right, ssRight, 50, 60);
    form.FormMouseMove(0, 70, 80);
    EXPECT_EQ(form.State.PenX, 10);
    EXPECT_EQ(form.State.PenY, 20);
    form.FormMouseDown(MouseButton::Right, ssRight | ssLeft, 50, 60);
    EXPECT_EQ(form.State.PenX, 50);
    // The earlier press captured the mouse, so this drag arrives from outside the window, and its
    // coordinates are stored without clamping.
    host.MouseDrag(-40, 10000);
    EXPECT_EQ(form.State.PenX, -40);
    EXPECT_EQ(form.State.PenY, 10000);
}

// The window system delivers a press only over the client area, and only such a press captures
// the mouse; without a capture a drag counts only over the client area.
TEST(Mouse, APressOutsideTheClientAreaReachesNoHandlerAndCapturesNothing)
{
    enum Kind { Press, Drag, Release };
    struct Event {
        Kind kind;
        int x, y;
        int penX, penY;  // after the event
        bool captured;
    };
    // The rows run in order on one host, so pen and capture carry over from row to row. With a 160
    // x 160 client area, 0 to 159 is inside and 160 is already outside.
    const Event events[] = {
        {Press, -1, 5, 80, 80, false},   {Press, 160, 0, 80, 80, false},   {Press, 0, 160, 80, 80, false},
        {Press, -32768, 32767, 80, 80, false},
        {Drag, -40, 5, 80, 80, false},   {Drag, 30, 40, 30, 40, false},     // no capture: over the client only
        {Press, 0, 0, 0, 0, true},       {Drag, -40, 10000, -40, 10000, true},
        {Press, 200, 5, -40, 10000, true},  // outside during a capture: nothing, the capture stays
        {Drag, 300, 300, 300, 300, true},   {Release, 300, 300, 300, 300, false},
        {Drag, 500, 5, 300, 300, false},    {Press, 159, 159, 159, 159, true},
    };
    VirtualHost host;
    host.Start(7);
    const DrawState& s = host.Form().State;
    // The pen starts in the middle of the client area, 160 / 2 = 80. The first rows expect it
    // unmoved, so the test stops here if that does not hold.
    ASSERT_EQ(s.PenX, 80);
    for (const Event& e : events) {
        SCOPED_TRACE(::testing::Message() << "event " << static_cast<int>(&e - events));
        if (e.kind == Press) host.MousePress(e.x, e.y);
        if (e.kind == Drag) host.MouseDrag(e.x, e.y);
        if (e.kind == Release) host.MouseRelease(e.x, e.y);
        EXPECT_EQ(s.PenX, e.penX);
        EXPECT_EQ(s.PenY, e.penY);
        EXPECT_EQ(host.Captured(), e.captured);
    }
}

}  // namespace
}  // namespace zelvik
