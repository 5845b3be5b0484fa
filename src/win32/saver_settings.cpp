// SPDX-License-Identifier: MIT
// saver_settings.cpp - the settings' registry values, read with their types checked.
#include "win32/saver_settings.h"

#include <string>

#include "menu/menu_item.h"
#include "headless/utf16_win32.h"

namespace zelvik::win32 {

namespace {

// The longest word of the table is far shorter; a longer string is no word of it.
constexpr DWORD kMaxWordBytes = 64 * sizeof(wchar_t);

// Reading, writing and deleting build the value name here, so they reach the same registry value
// for a given option.
std::wstring ValueName(const char* option)
{
    return render::Utf16FromUtf8(option);
}

// Maps the stored word to its index among the setting's choices. The comparison is exact, case
// included, and the first match wins: with choices "25" and "50", a stored "50" gives 1.
std::optional<std::size_t> ReadChoice(HKEY key, const SaverChoiceSetting& setting)
{
    wchar_t text[kMaxWordBytes / sizeof(wchar_t)];
    // In bytes, not characters, as RegGetValueW expects: 64 UTF-16 units make 128. A string that
    // does not fit makes the call fail, which leaves the setting unset.
    DWORD size = sizeof text;
    // RRF_RT_REG_SZ refuses every other type; RegGetValueW ends the string it gives.
    if (RegGetValueW(key, nullptr, ValueName(setting.option).c_str(), RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    const std::string word = render::Utf8FromUtf16(text);
    for (std::size_t i = 0; i < setting.choices.size(); ++i)
        if (word == setting.choices[i].value) return i;
    return std::nullopt;
}

std::optional<bool> ReadToggle(HKEY key, const SaverToggleSetting& setting)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    // The value is looked at only after a successful read. A stored 2 counts as unset, not as on.
    if (RegGetValueW(key, nullptr, ValueName(setting.option).c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size) !=
            ERROR_SUCCESS ||
        value > 1)
        return std::nullopt;
    return value == 1;
}

// The item of `menu` checked among the setting's choices, as a fresh menu has it.
std::optional<std::size_t> CheckedChoice(MenuItem& menu, const SaverChoiceSetting& setting)
{
    // The first checked item wins; an item the menu lacks is passed over, and if none is checked
    // the setting has no start value.
    for (std::size_t i = 0; i < setting.choices.size(); ++i) {
        const MenuItem* item = menu.Find(setting.choices[i].item);
        if (item != nullptr && item->Checked) return i;
    }
    return std::nullopt;
}

}  // namespace

SaverSettings ReadSaverSettings(HKEY root, const wchar_t* path)
{
    SaverSettings settings;
    // Sized to the shared tables before the key is opened, so even when that fails the caller gets
    // one unset entry per setting, and index i means the same setting in both.
    settings.choices.resize(SaverChoiceSettings().size());
    settings.toggles.resize(SaverToggleSettings().size());
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return settings;
    for (std::size_t i = 0; i < settings.choices.size(); ++i)
        settings.choices[i] = ReadChoice(key, SaverChoiceSettings()[i]);
    for (std::size_t i = 0; i < settings.toggles.size(); ++i)
        settings.toggles[i] = ReadToggle(key, SaverToggleSettings()[i]);
    RegCloseKey(key);
    return settings;
}

// Brings the key in line with the settings, one value at a time. A failed write does not stop the
// loop, so the remaining values are still attempted, and the result is true only if each attempted
// write succeeded.
bool WriteSaverSettings(const SaverSettings& settings, HKEY root, const wchar_t* path)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    bool written = true;
    // Once false, the result stays false whatever later writes return. Deletions do not pass
    // through here, since deleting a value that was never stored also reports an error.
    const auto check = [&](LSTATUS status) { written = written && status == ERROR_SUCCESS; };
    for (std::size_t i = 0; i < SaverChoiceSettings().size() && i < settings.choices.size(); ++i) {
        const SaverChoiceSetting& setting = SaverChoiceSettings()[i];
        const std::wstring name = ValueName(setting.option);
        // An index outside the setting's choices is treated like an unset one: the old value is
        // removed, and the index never reaches the lookup below.
        if (!settings.choices[i] || *settings.choices[i] >= setting.choices.size()) {
            RegDeleteValueW(key, name.c_str());
            continue;
        }
        const std::wstring word = render::Utf16FromUtf8(setting.choices[*settings.choices[i]].value);
        // REG_SZ data is sized in bytes with its terminating null: "bar" takes (3 + 1) * 2 = 8.
        check(RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(word.c_str()),
                             static_cast<DWORD>((word.size() + 1) * sizeof(wchar_t))));
    }
    for (std::size_t i = 0; i < SaverToggleSettings().size() && i < settings.toggles.size(); ++i) {
        const std::wstring name = ValueName(SaverToggleSettings()[i].option);
        if (!settings.toggles[i]) {
            RegDeleteValueW(key, name.c_str());
            continue;
        }
        // Widened to a DWORD because ReadToggle accepts only that type, and only the values 0 and
        // 1.
        const DWORD value = *settings.toggles[i] ? 1 : 0;
        check(RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value));
    }
    RegCloseKey(key);
    return written;
}

// Captures the menu's current check marks, so call it before any click changes them. An unchecked
// toggle is recorded as off, which is a set value; a toggle stays unset only if its item is not
// found.
SaverSettings StartSettings(MenuItem& menu)
{
    SaverSettings settings;
    for (const SaverChoiceSetting& setting : SaverChoiceSettings())
        settings.choices.push_back(CheckedChoice(menu, setting));
    for (const SaverToggleSetting& setting : SaverToggleSettings()) {
        const MenuItem* item = menu.Find(setting.item);
        settings.toggles.push_back(item != nullptr ? std::optional<bool>(item->Checked) : std::nullopt);
    }
    return settings;
}

// Starts from a copy of the fallback and lays the set entries over it, so the result has the
// fallback's lengths and surplus entries are dropped.
SaverSettings Completed(const SaverSettings& settings, const SaverSettings& fallback)
{
    SaverSettings completed = fallback;
    for (std::size_t i = 0; i < completed.choices.size() && i < settings.choices.size(); ++i)
        if (settings.choices[i]) completed.choices[i] = settings.choices[i];
    // This tests whether the toggle is set, not whether it is on: a stored off replaces a fallback
    // of on.
    for (std::size_t i = 0; i < completed.toggles.size() && i < settings.toggles.size(); ++i)
        if (settings.toggles[i]) completed.toggles[i] = settings.toggles[i];
    return completed;
}

// Choices come first, then toggles; unset settings and out-of-range indexes produce no click.
std::vector<SettingClick> SettingClicks(const SaverSettings& settings)
{
    std::vector<SettingClick> clicks;
    for (std::size_t i = 0; i < SaverChoiceSettings().size() && i < settings.choices.size(); ++i) {
        const SaverChoiceSetting& setting = SaverChoiceSettings()[i];
        if (!settings.choices[i] || *settings.choices[i] >= setting.choices.size()) continue;
        const SaverChoice& choice = setting.choices[*settings.choices[i]];
        // The text joins option and word, as in "fps 50". A choice click carries no on/off state,
        // while a toggle click carries the state wanted, off included.
        clicks.push_back({std::string(setting.option) + " " + choice.value, choice.item, std::nullopt});
    }
    for (std::size_t i = 0; i < SaverToggleSettings().size() && i < settings.toggles.size(); ++i) {
        const SaverToggleSetting& setting = SaverToggleSettings()[i];
        if (settings.toggles[i]) clicks.push_back({setting.option, setting.item, *settings.toggles[i]});
    }
    return clicks;
}

}  // namespace zelvik::win32
