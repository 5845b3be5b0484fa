// shortcut_text.cpp - key names for the shortcut column of the menu (a US keyboard's names).
#include "qt/shortcut_text.h"

#include "menu/menu_item.h"

namespace zelvik {

namespace {

struct KeyName {
    std::uint8_t vk;
    const char* name;
};

// Only keys that the ranges in KeyText do not cover need an entry; a code found in neither place
// is shown as a number.
constexpr KeyName kKeyNames[] = {
    {8, "BkSp"},    {9, "Tab"},      {13, "Enter"},   {27, "Esc"},     {32, "Space"},   {33, "PgUp"},
    {34, "PgDn"},   {35, "End"},     {36, "Home"},    {37, "Left"},    {38, "Up"},      {39, "Right"},
    {40, "Down"},   {45, "Ins"},     {46, "Del"},     {106, "Num *"},  {107, "Num +"},  {109, "Num -"},
    {110, "Num ."}, {111, "Num /"},  {186, ";"},      {187, "="},      {188, ","},      {189, "-"},
    {190, "."},     {191, "/"},      {192, "`"},      {219, "["},      {220, "\\"},     {221, "]"},
    {222, "'"},
};

std::string KeyText(std::uint8_t vk)
{
    // These codes equal the ASCII characters, so 65 becomes "A" directly.
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return std::string(1, static_cast<char>(vk));
    // 112 gives "F1" and 135 gives "F24".
    if (vk >= 112 && vk <= 135) return "F" + std::to_string(vk - 111);
    if (vk >= 96 && vk <= 105) return "Num " + std::to_string(vk - 96);
    for (const KeyName& key : kKeyNames)
        if (key.vk == vk) return key.name;
    // The fallback keeps an unnamed key visible: 200 shows as "#200".
    return "#" + std::to_string(vk);
}

}  // namespace

// The low byte is the key and the modifiers are tested as flags, in a fixed order: key 65 with
// scCtrl and scShift set reads "Shift+Ctrl+A".
std::string ShortCutText(std::uint16_t shortCut)
{
    const auto vk = static_cast<std::uint8_t>(shortCut & 0xFF);
    // Modifier flags without a key also give an empty text, never a dangling "Ctrl+".
    if (vk == 0) return {};
    std::string text;
    if (shortCut & scShift) text += "Shift+";
    if (shortCut & scCtrl) text += "Ctrl+";
    if (shortCut & scAlt) text += "Alt+";
    return text + KeyText(vk);
}

}  // namespace zelvik
