// SPDX-License-Identifier: MIT
// key_names.cpp - key names by virtual-key code, and back.
#include "app/key_names.h"

#include <charconv>

#include "app/ascii_case.h"
#include "app/shift_state.h"

namespace zelvik {

namespace {

// Turns key codes into names and names back into codes by the same table and rules, so a name made
// by KeyName leads KeyOfName back to its code. Letters and digits are settled first; a code or
// name that matches nothing gives an empty string or nullopt.
struct NamedKey {
    std::uint16_t key;
    std::string_view name;
};

// Keys whose name is a word; letters, digits and F-keys are named by rule.
constexpr NamedKey kNamedKeys[] = {
    {8, "BkSp"},     {9, "Tab"},       {13, "Enter"},     {vk::Escape, "Esc"}, {32, "Space"},
    {33, "PgUp"},    {34, "PgDn"},     {vk::End, "End"},  {vk::Home, "Home"},  {vk::Left, "Left"},
    {vk::Up, "Up"},  {vk::Right, "Right"}, {vk::Down, "Down"}, {45, "Ins"},    {46, "Del"},
};
constexpr int kFunctionKeys = 24;

}  // namespace

std::string KeyName(std::uint16_t key)
{
    // Virtual-key codes of digits and capital letters equal their ASCII codes, so the code itself
    // is the name.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
    if (key >= vk::F1 && key < vk::F1 + kFunctionKeys) return "F" + std::to_string(key - vk::F1 + 1);
    for (const NamedKey& named : kNamedKeys)
        if (named.key == key) return std::string(named.name);
    return {};
}

std::optional<std::uint16_t> KeyOfName(std::string_view name)
{
    if (name.size() == 1) {
        const char c = UpperAscii(name[0]);
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<std::uint16_t>(c);
        return std::nullopt;
    }
    for (const NamedKey& named : kNamedKeys)
        if (EqualsIgnoringCase(name, named.name)) return named.key;
    // from_chars would accept leading zeros, so "F0" and "F01" are turned away here.
    if (name.size() >= 2 && name.size() <= 3 && UpperAscii(name[0]) == 'F' && name[1] != '0') {
        int number = 0;
        const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), number);
        // The number must reach the name's end: "F1x" stops early, "F-1" and "F25" are out of
        // range, "F10" gives vk::F1 + 9.
        if (error == std::errc{} && end == name.data() + name.size() && number >= 1 && number <= kFunctionKeys)
            return static_cast<std::uint16_t>(vk::F1 + number - 1);
    }
    return std::nullopt;
}

}  // namespace zelvik
