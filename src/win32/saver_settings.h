// SPDX-License-Identifier: MIT
// saver_settings.h - zelvik.scr's settings, kept under HKEY_CURRENT_USER\Software\Zelvik\Screensaver,
// the only thing any program of Zelvik's stores on Windows.
//
// One value a setting, named by zelvik-saver's option and holding its words: a setting with a
// value is a string ("fps" = "50", "brush" = "bar"), an on/off setting a DWORD 1 or 0 ("mirror" =
// 0). A value that is missing, of another type or not one of its setting's words leaves that
// setting as the form starts, and nobody is told: a screensaver starts whatever the registry holds.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "saver/saver_options.h"

namespace zelvik {
struct MenuItem;
}

namespace zelvik::win32 {

inline constexpr wchar_t kSaverSettingsKey[] = L"Software\\Zelvik\\Screensaver";

// The settings in the order of the shared table; nothing: as the form starts.
struct SaverSettings {
    std::vector<std::optional<std::size_t>> choices;  // SaverChoiceSettings(): the index of the word
    std::vector<std::optional<bool>> toggles;          // SaverToggleSettings(): on or off
};

// The values under `path` of `root` (HKEY_CURRENT_USER and kSaverSettingsKey but in tests).
SaverSettings ReadSaverSettings(HKEY root, const wchar_t* path = kSaverSettingsKey);
// Writes every setting that is set and removes the values of the rest; false when the key could
// not be written.
bool WriteSaverSettings(const SaverSettings& settings, HKEY root, const wchar_t* path = kSaverSettingsKey);

// The settings as the form starts with them: the items that `menu` (a fresh menu table) checks.
SaverSettings StartSettings(MenuItem& menu);
// `settings`, with every setting that is not set taken from `fallback`.
SaverSettings Completed(const SaverSettings& settings, const SaverSettings& fallback);

// The clicks that apply the settings that are set (ApplySettings), in the table's order.
std::vector<SettingClick> SettingClicks(const SaverSettings& settings);

}  // namespace zelvik::win32
