// SPDX-License-Identifier: MIT
// popup_menu.cpp - PopupMenu1's item table: every item in menu order with its start state.
#include <cstdint>
#include <span>
#include <utility>

#include "app/form.h"
#include "app/shift_state.h"
#include "menu/brush_pictures.h"

namespace zelvik {
namespace {

// Item flags. Painted: drawn by POPUPAdvancedDrawItem; Widened: exit1MeasureItem adds 15 pixels.
enum : unsigned { kChecked = 1, kRadio = 2, kDefault = 4, kPainted = 8, kWidened = 16 };
// P is 8 + 16 = 24, so a row or level that names it is both painted and widened.
constexpr unsigned P = kPainted | kWidened;  // the painted look
constexpr unsigned S = kWidened;             // the standard look, widened
// GroupIndex is an unsigned byte, so -1 can't clash with a real group, while 0 remains usable as
// an explicit one.
constexpr int kInherit = -1;                 // the row takes its level's GroupIndex

// Virtual-key codes of digits and capital letters equal their ASCII codes, so `c` must be '0' to
// '9' or 'A' to 'Z'; a small letter would yield some other key's code.
constexpr std::uint16_t Key(char c) { return static_cast<std::uint16_t>(c); }
// The function keys have consecutive codes and `n` counts from 1: F(5) is vk::F1 + 4.
constexpr std::uint16_t F(int n) { return static_cast<std::uint16_t>(vk::F1 + n - 1); }
constexpr std::uint16_t Shift(std::uint16_t key) { return scShift | key; }
// The modifier sits above the key's low byte: Ctrl(Key('1')) is 16384 + 49 = 16433.
constexpr std::uint16_t Ctrl(std::uint16_t key) { return scCtrl | key; }

// Row and Level refer to each other, a row to its submenu's level and a level to its rows, so one
// has to be declared ahead.
struct Level;

struct Row {
    const char* name;
    const char* caption;
    std::uint16_t shortCut;
    std::int32_t tag;
    // Combined with the level's flags by OR, so a row can add a flag but can't switch off one its
    // level sets.
    unsigned flags;
    MenuCommand onClick;
    const Level* submenu = nullptr;
    int group = kInherit;
};

// One menu level: what all its rows share, then the rows in menu order.
struct Level {
    // AddItems narrows this to the unsigned byte of GroupIndex, so it must stay within 0 to 255.
    int group;
    unsigned flags;
    std::span<const Row> rows;
};

using Form = TForm1;

// The digit keys serve three submenus, told apart by modifier: Ctrl here, Shift for Wet effect,
// none for Moving speed. A new shortcut must be unused in the whole menu, as FindShortCutItem
// returns the first match.
constexpr Row kBlackOut[] = {
    {"none2", "&none", Ctrl(Key('1')), 0, kChecked, &Form::none2Click},
    {"Slow2", "&Slow", Ctrl(Key('2')), 0, 0, &Form::Slow2Click},
    {"Normal3", "&Normal", Ctrl(Key('3')), 0, 0, &Form::Normal3Click},
    {"Fast2", "&Fast", Ctrl(Key('4')), 0, 0, &Form::Fast2Click},
    {"Veryfast2", "&Very fast", Ctrl(Key('5')), 0, 0, &Form::Veryfast2Click},
    {"Clearallways1", "Clea&r allways", Ctrl(Key('6')), 0, 0, &Form::Clearallways1Click},
};

// The radio flag stands on the rows here because only the times exclude one another. "Clear
// allways" has the same GroupIndex but isn't a radio item, so choosing a time leaves its check
// mark alone. The last two rows keep the standard look.
constexpr Row kClearScreen[] = {
    {"none1", "none", Shift(F(1)), 0, kRadio | P, &Form::none1Click},
    {"N10sec1", "10 sec", Shift(F(2)), 0, kRadio | P, &Form::N10sec1Click},
    {"N30sec1", "30 sec", Shift(F(3)), 0, kRadio | P, &Form::N30sec1Click},
    {"N1min1", "1 min", Shift(F(4)), 0, kRadio | P, &Form::N1min1Click},
    {"N15min1", "1.5 min", Shift(F(5)), 0, kRadio | P | kChecked, &Form::N15min1Click},
    {"N5min1", "5 min", Shift(F(6)), 0, kRadio | P, &Form::N5min1Click},
    {"Clearallways2", "Clea&r allways", Shift(F(7)), 0, P, &Form::Clearallways2Click},
    {"N4", "-", 0, 0, 0, nullptr},
    {"Clearnow1", "&Clear no&w", vk::Oem3, 0, kDefault, &Form::Clearnow1Click},
};

// Several rows share one handler, which receives the clicked item as its sender; within such a set
// the Tags differ. A row added to a shared handler therefore needs a Tag of its own.
constexpr Row kMovingSpeed[] = {
    {"nomove1", "&None", Key('1'), 0, 0, &Form::nomove1Click},
    {"minimum1", "&Minimum", Key('2'), 2, kChecked, &Form::nomove1Click},
    {"Medium1", "M&edium", Key('3'), 3, 0, &Form::nomove1Click},
    {"Maximum1", "M&aximum", Key('4'), 4, 0, &Form::nomove1Click},
    {"Ultra1", "&Ultra", Key('5'), 5, 0, &Form::nomove1Click},
    {"Super1", "&Super", Key('6'), 6, 0, &Form::nomove1Click},
    {"Ray1", "&Flash", Key('7'), 7, 0, &Form::Ray1Click},
    {"Crazy1", "&Crazy", Key('8'), 10, 0, &Form::Crazy1Click},
    {"Nonsense1", "&Nonsense", Key('9'), 15, 0, &Form::Nonsense1Click},
    {"Experimental1", "Experimental1", Key('0'), kMoveSineSteps, 0, &Form::Experimental1Click},
    {"Experimental21", "Experimental2", vk::OemMinus, kMoveSineFigure, 0, &Form::Experimental21Click},
    {"Experimental31", "Experimental3", vk::OemPlus, kMoveTargetJumps, 0, &Form::Experimental21Click},
};

// All rows share one handler and differ by Tag, which is signed: the two slowest settings are
// negative and 0 belongs to "No change".
constexpr Row kColorSpeed[] = {
    {"Nochange1", "No c&hange", Key('Q'), 0, 0, &Form::Nochange1Click},
    {"normal1", "&Very slow", Key('W'), -2, 0, &Form::Nochange1Click},
    {"Slow1", "&Slow", Key('E'), -1, 0, &Form::Nochange1Click},
    {"Normal2", "&Normal", Key('R'), 2, kChecked, &Form::Nochange1Click},
    {"Fast1", "&Fast", Key('T'), 3, 0, &Form::Nochange1Click},
    {"Veryfast1", "V&ery fast", Key('Y'), 4, 0, &Form::Nochange1Click},
    {"Ultra2", "&Ultra", Key('U'), 5, 0, &Form::Nochange1Click},
    {"Super2", "S&uper", Key('I'), 8, 0, &Form::Nochange1Click},
    {"Chaos1", "&Chaos", Key('O'), kColorChaos, 0, &Form::Nochange1Click},
};

// The Tag is the frame period in milliseconds.
constexpr Row kRefreshRate[] = {
    {"N1fps1", "&1 fps", Ctrl(F(1)), 1000, 0, &Form::N1fps1Click},
    {"N5fps1", "&5 fps", Ctrl(F(2)), 200, 0, &Form::N1fps1Click},
    {"N10fps1", "&10 fps", Ctrl(F(3)), 100, 0, &Form::N1fps1Click},
    {"N20fps1", "&20 fps", Ctrl(F(4)), 50, kChecked, &Form::N1fps1Click},
    {"N30fps1", "&30 fps", Ctrl(F(5)), 33, 0, &Form::N1fps1Click},
    {"N40fps1", "&40 fps", Ctrl(F(6)), 25, 0, &Form::N1fps1Click},
    {"N50fps1", "5&0 fps", Ctrl(F(7)), 20, 0, &Form::N50fps1Click},
    {"N80fps1", "&80 fps (!)", 0, 12, kDefault, &Form::N80fps1Click},
};

constexpr Row kWetEffect[] = {
    {"none3", "&none", Shift(Key('1')), 0, kChecked, &Form::none3Click},
    {"low1", "&low", Shift(Key('2')), 0, 0, &Form::low1Click},
    {"high1", "&high", Shift(Key('3')), 0, 0, &Form::high1Click},
};

// Standard look with a picture beside the caption; the pictures come from the item painter.
constexpr Row kBrushStyle[] = {
    {"dot1", "&dot", Key('Z'), 0, kChecked, &Form::dot1Click},
    {"cross1", "&cross", Key('X'), 0, 0, &Form::cross1Click},
    {"asteric1", "&asteric", Key('C'), 0, 0, &Form::asteric1Click},
    {"bar1", "&bar", Key('V'), 0, 0, &Form::bar1Click},
};

// Group numbers may repeat between levels, as 1 and 0 do below, because SetChecked compares a
// radio item only with its siblings under the same Parent. In a level flagged kRadio exactly one
// row should start with kChecked: AddItems copies the flags without applying the radio rule.
constexpr Level kBlackOutLevel{8, kRadio | P, kBlackOut};
constexpr Level kClearScreenLevel{90, S, kClearScreen};
constexpr Level kMovingSpeedLevel{1, kRadio | P, kMovingSpeed};
constexpr Level kColorSpeedLevel{1, kRadio | P, kColorSpeed};
constexpr Level kRefreshRateLevel{0, kRadio | P, kRefreshRate};
constexpr Level kWetEffectLevel{0, kRadio | P, kWetEffect};
constexpr Level kBrushStyleLevel{9, kRadio, kBrushStyle};

// The rows that open a submenu have no handler and no shortcut. None of these rows is a radio
// item, so their check marks are independent, and Mirror and Background color can both start
// checked.
constexpr Row kTopLevel[] = {
    {"Mirror1", "M&irror", F(2), 0, P | kChecked, &Form::Mirror1Click, nullptr, 0},
    {"Sharpcolor1", "Shar&p color", F(3), 0, P, &Form::Sharpcolor1Click, nullptr, 0},
    {"Randombackground1", "Ran&dom background", F(4), 0, P, &Form::Randombackground1Click},
    {"backgroundcolor1", "&Background color...", F(5), 0, P | kChecked, &Form::backgroundcolor1Click},
    {"Blur2", "Bl&ur", F(6), 0, P, &Form::Blur2Click},
    {"N3", "-", 0, 0, S, nullptr},
    {"Blur1", "Black &Out", 0, 0, S, nullptr, &kBlackOutLevel},
    {"Clearscreen1", "C&lear screen", 0, 0, S, nullptr, &kClearScreenLevel},
    {"About1", "&Moving speed", 0, 0, S, nullptr, &kMovingSpeedLevel},
    {"Colorspeed1", "&Color speed", 0, 0, S, nullptr, &kColorSpeedLevel},
    {"refreshrate1", "&Refresh rate", 0, 0, S, nullptr, &kRefreshRateLevel},
    {"watereffect1", "&Wet effect", 0, 0, S, nullptr, &kWetEffectLevel},
    {"Smallbrush1", "Brus&h style", 0, 0, S, nullptr, &kBrushStyleLevel},
    {"N2", "-", 0, 0, S, nullptr},
    {"About2", "&About...", F(1), kTagBlueLook, P, &Form::About2Click},
    {"exit1", "&Exit", vk::Escape, kTagBlueLook, P, &Form::exit1Click},
};

constexpr Level kTopLevelLevel{22, 0, kTopLevel};

// Appends one item for each row and descends into submenus, so the items come out in table order.
// Parent stays null here; LinkMenuParents fills it in later.
void AddItems(MenuItem& parent, const Level& level)
{
    // The final count is known, so the vector is allocated once and items with finished submenus
    // needn't be moved as it grows.
    parent.Items.reserve(level.rows.size());
    for (const Row& row : level.rows) {
        // For "none2" this is kChecked | kRadio | P, or 1 + 2 + 24 = 27: checked by its row, radio
        // and painted by its level.
        const unsigned flags = row.flags | level.flags;
        MenuItem& item = parent.Items.emplace_back();
        item.Name = row.name;
        item.Caption = row.caption;
        item.ShortCut = row.shortCut;
        item.GroupIndex = static_cast<std::uint8_t>(row.group == kInherit ? level.group : row.group);
        item.RadioItem = (flags & kRadio) != 0;
        item.Checked = (flags & kChecked) != 0;
        item.Default = (flags & kDefault) != 0;
        item.Tag = row.tag;
        item.OnClick = row.onClick;
        item.OwnerDrawn = (flags & kPainted) != 0;
        item.Widened = (flags & kWidened) != 0;
        if (row.submenu != nullptr) AddItems(item, *row.submenu);
    }
}

}  // namespace

// Returns the menu by value with Parent still null. Links set here could be left pointing at the
// local `root` after a move, so LinkMenuParents has to run once the menu is in its final place.
MenuItem BuildPopupMenu()
{
    MenuItem root;
    root.Name = "PopupMenu1";
    AddItems(root, kTopLevelLevel);
    // The Brush style items show their brush beside the caption.
    const std::pair<const char*, std::int32_t> pictures[] = {
        {"dot1", kBrushDot}, {"cross1", kBrushCross}, {"asteric1", kBrushAsterisk}, {"bar1", kBrushBar}};
    // Find's result is used unchecked, so these four names must match rows of kBrushStyle;
    // renaming a row means renaming it here too. The item stores just the picture's address, so
    // the picture must outlive the menu.
    for (const auto& [name, shape] : pictures) root.Find(name)->Bitmap = &BrushPictureFor(shape);
    return root;
}

// Run this again after the root is copied or moved or an item vector reallocates, since the links
// are plain addresses. Without them SetChecked leaves the other radio items checked and ItemPath
// loses the submenu steps.
void LinkMenuParents(MenuItem& root)
{
    for (MenuItem& item : root.Items) {
        item.Parent = &root;
        LinkMenuParents(item);
    }
}

}  // namespace zelvik
