// SPDX-License-Identifier: MIT
// saver_options.h - the screensavers' settings, and zelvik-saver's command line: which window to
// draw in, and the settings to apply.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zelvik {

struct MenuItem;

enum class WindowSource {
    Own,          // nothing given: a window of our own, for trying settings out
    Id,           // --window-id
    Environment,  // XSCREENSAVER_WINDOW
    Root,         // --root
};

// One setting from the command line, applied by clicking a menu item.
struct SettingClick {
    std::string option;             // as the user wrote it, for messages
    std::string item;               // the menu item's component name
    std::optional<bool> wantChecked;  // on/off settings click only when the check mark differs
};

// The screensaver's settings as data: each is a menu item to click, named by the same words
// wherever a screensaver of Zelvik's takes settings (zelvik-saver's command line, zelvik.scr's
// stored settings), so that a person who knows one knows the other.
struct SaverChoice {
    const char* value;  // the word: "50", "medium", "bar"
    const char* item;   // the menu item's component name
};
// Settings with a value: --option VALUE clicks the item of that value.
struct SaverChoiceSetting {
    const char* option;  // "fps", "moving-speed"
    std::vector<SaverChoice> choices;
};
// On/off settings: --name and --no-name set the item's check mark.
struct SaverToggleSetting {
    const char* option;  // "mirror"
    const char* item;
};
const std::vector<SaverChoiceSetting>& SaverChoiceSettings();
std::span<const SaverToggleSetting> SaverToggleSettings();

struct SaverOptions {
    WindowSource source = WindowSource::Own;
    unsigned long windowId = 0;
    std::optional<std::uint32_t> seed;
    std::optional<std::string> journal;  // where the session's journal goes
    std::vector<SettingClick> settings;
    bool help = false;
    bool version = false;
};

// Parses argv (without the program name). Both "-name" and "--name" are accepted, as screensaver
// frameworks pass either. `environmentWindow` is the XSCREENSAVER_WINDOW value, or null.
// Throws std::invalid_argument with a message naming what was wrong.
SaverOptions ParseSaverOptions(const std::vector<std::string>& args, const char* environmentWindow);

// Reads a window id in decimal or 0x hexadecimal; nothing when it is not one.
std::optional<unsigned long> ParseWindowId(const std::string& text);

// Clicks the settings' items of menu, in command-line order, through click. Throws
// std::invalid_argument when this build's menu has no item of that name.
void ApplySettings(const std::vector<SettingClick>& settings, const std::function<void(MenuItem&)>& click,
                   MenuItem& menu);

extern const char* const kSaverUsage;

}  // namespace zelvik
