// SPDX-License-Identifier: MIT
// saver_options.cpp - the screensavers' settings table (each setting a menu item to click) and
// zelvik-saver's command line.
#include "saver/saver_options.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

#include "app/day_clock.h"

#include "app/form.h"

namespace zelvik {

namespace {

// ParseSaverOptions takes each name both as it stands and with "no-" before it, so one row gives
// two options. The second string must match a component name in the menu, and a mismatch shows
// only when ApplySettings looks it up.
constexpr SaverToggleSetting kToggleSettings[] = {
    {"mirror", "Mirror1"},
    {"blur", "Blur2"},
    {"sharp-color", "Sharpcolor1"},
};

// Joins a setting's words for the error message in table order: "wet" gives "none, low, high".
std::string ChoiceList(const SaverChoiceSetting& setting)
{
    std::string list;
    for (const SaverChoice& choice : setting.choices) list += (list.empty() ? "" : ", ") + std::string(choice.value);
    return list;
}

// The whole of text as a number in the given base; nothing for signs, blanks or anything after it.
template <class Number>
std::optional<Number> WholeNumber(std::string_view text, int base)
{
    Number value{};
    // from_chars skips no blanks and takes no plus sign or 0x prefix, and for unsigned types no
    // minus either. It stops at the first character that is no digit, so "12a" leaves end at the
    // "a" and is refused by the check of end. Empty text and numbers too large for the type come
    // back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::uint32_t ParseSeed(const std::string& text)
{
    const std::optional<std::uint32_t> value = WholeNumber<std::uint32_t>(text, 10);
    // A number past 32 bits has already failed in WholeNumber, so both kinds of excess end in the
    // same message. Leading zeros pass: "007" is seed 7.
    if (!value || *value >= kMillisecondsPerDay)
        throw std::invalid_argument("--seed wants milliseconds since midnight, 0..86399999, not '" + text + "'");
    return *value;
}

}  // namespace

const std::vector<SaverChoiceSetting>& SaverChoiceSettings()
{
    // Built on the first call and kept until the program ends, so references and pointers into it,
    // such as the choice picked in ParseSaverOptions, stay valid.
    static const std::vector<SaverChoiceSetting> table = {
        {"fps", {{"1", "N1fps1"}, {"5", "N5fps1"}, {"10", "N10fps1"}, {"20", "N20fps1"}, {"30", "N30fps1"},
                 {"40", "N40fps1"}, {"50", "N50fps1"}, {"80", "N80fps1"}}},
        {"moving-speed", {{"none", "nomove1"}, {"minimum", "minimum1"}, {"medium", "Medium1"},
                          {"maximum", "Maximum1"}, {"ultra", "Ultra1"}, {"super", "Super1"}, {"flash", "Ray1"},
                          {"crazy", "Crazy1"}, {"nonsense", "Nonsense1"}, {"experimental1", "Experimental1"},
                          {"experimental2", "Experimental21"}, {"experimental3", "Experimental31"}}},
        {"color-speed", {{"nochange", "Nochange1"}, {"veryslow", "normal1"}, {"slow", "Slow1"},
                         {"normal", "Normal2"}, {"fast", "Fast1"}, {"veryfast", "Veryfast1"}, {"ultra", "Ultra2"},
                         {"super", "Super2"}, {"chaos", "Chaos1"}}},
        {"brush", {{"dot", "dot1"}, {"cross", "cross1"}, {"asteric", "asteric1"}, {"bar", "bar1"}}},
        {"wet", {{"none", "none3"}, {"low", "low1"}, {"high", "high1"}}},
        {"fade", {{"none", "none2"}, {"slow", "Slow2"}, {"normal", "Normal3"}, {"fast", "Fast2"},
                  {"veryfast", "Veryfast2"}, {"always", "Clearallways1"}}},
        {"clear", {{"none", "none1"}, {"10s", "N10sec1"}, {"30s", "N30sec1"}, {"1min", "N1min1"},
                   {"1.5min", "N15min1"}, {"5min", "N5min1"}}},
    };
    return table;
}

std::span<const SaverToggleSetting> SaverToggleSettings()
{
    return kToggleSettings;
}

// The words are written out by hand here, not taken from the tables, so a changed setting or
// choice has to be changed in both places.
const char* const kSaverUsage =
    "usage: zelvik-saver [--window-id ID | --root] [settings]\n"
    "Draws Zelvik's trail in a window given by the screensaver framework: --window-id ID (decimal or\n"
    "0x hex), else the window in XSCREENSAVER_WINDOW, else with --root the root window; with none of\n"
    "these it opens a window of its own.\n"
    "settings:\n"
    "  --fps 1|5|10|20|30|40|50|80\n"
    "  --moving-speed none|minimum|medium|maximum|ultra|super|flash|crazy|nonsense|\n"
    "                 experimental1|experimental2|experimental3\n"
    "  --color-speed nochange|veryslow|slow|normal|fast|veryfast|ultra|super|chaos\n"
    "  --brush dot|cross|asteric|bar\n"
    "  --wet none|low|high\n"
    "  --fade none|slow|normal|fast|veryfast|always\n"
    "  --clear none|10s|30s|1min|1.5min|5min   (period of the wipe)\n"
    "  --mirror, --no-mirror, --blur, --no-blur, --sharp-color, --no-sharp-color\n"
    "  --seed N   (milliseconds since midnight UTC, 0..86399999; default: the clock)\n"
    "  --journal FILE   write the session's journal to FILE, for zelvik-render --replay\n"
    "  --help, --version   print this text or the version and exit\n";

std::optional<unsigned long> ParseWindowId(const std::string& text)
{
    // Decimal, or hexadecimal after 0x; a leading 0 otherwise would read as octal elsewhere, so it is refused.
    const std::string_view view = text;
    // More than two characters are required, so a bare "0x" does not count as hexadecimal and
    // falls to the leading zero test below. "0x1a" is read as "1a" in base 16, which is 26.
    const bool hex = view.size() > 2 && view[0] == '0' && (view[1] == 'x' || view[1] == 'X');
    if (!hex && view.size() > 1 && view[0] == '0') return std::nullopt;
    const std::optional<unsigned long> value = WholeNumber<unsigned long>(hex ? view.substr(2) : view, hex ? 16 : 10);
    // A lone "0" passes the leading zero test but is refused here, since 0 names no window in X11.
    if (!value || *value == 0) return std::nullopt;
    return value;
}

// Goes through the arguments once, then settles the window: --window-id wins over the environment,
// and the environment over --root. Settings are only collected, in order and with repeats, for
// ApplySettings to click later. For the seed, the journal and the window id the last one given
// counts. Parsing goes on after --help, so a wrong argument behind it still throws.
SaverOptions ParseSaverOptions(const std::vector<std::string>& args, const char* environmentWindow)
{
    SaverOptions options;
    bool root = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        // Brings "-fps" to the form "--fps", so the rest handles one spelling. A lone "-" stays as
        // it is and is refused on the next line.
        if (name.size() > 1 && name[0] == '-' && name[1] != '-') name = "-" + name;
        if (name.rfind("--", 0) != 0) throw std::invalid_argument("unexpected argument '" + args[i] + "'");
        name.erase(0, 2);
        // Takes the next argument and moves i onto it, so the loop does not read it as an option.
        // It is taken whatever it looks like: "--journal --root" names a file "--root". The
        // reference points into args and stays valid throughout the parse.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument("--" + name + " needs a value");
            return args[++i];
        };

        if (name == "help") {
            options.help = true;
            continue;
        }
        if (name == "version") {
            options.version = true;
            continue;
        }
        if (name == "root") {
            root = true;
            continue;
        }
        if (name == "window-id") {
            const std::string& text = value();
            const std::optional<unsigned long> id = ParseWindowId(text);
            if (!id) throw std::invalid_argument("--window-id wants a window id (decimal or 0x hex), not '" + text + "'");
            options.source = WindowSource::Id;
            options.windowId = *id;
            continue;
        }
        if (name == "seed") {
            options.seed = ParseSeed(value());
            continue;
        }
        if (name == "journal") {
            const std::string& path = value();
            if (path.empty()) throw std::invalid_argument("--journal needs a file name");
            options.journal = path;
            continue;
        }

        bool known = false;
        for (const SaverToggleSetting& toggle : kToggleSettings) {
            const bool on = name == toggle.option;
            if (!on && name != "no-" + std::string(toggle.option)) continue;
            // "--no-blur" adds the item "Blur2" with false as the wanted check mark, "--blur" the
            // same item with true.
            options.settings.push_back({"--" + name, toggle.item, on});
            known = true;
        }
        for (const SaverChoiceSetting& setting : SaverChoiceSettings()) {
            if (name != setting.option) continue;
            const std::string& text = value();
            const SaverChoice* picked = nullptr;
            // The comparison is exact, including case: "Medium" is refused where "medium" is
            // meant.
            for (const SaverChoice& choice : setting.choices)
                if (text == choice.value) picked = &choice;
            if (picked == nullptr)
                throw std::invalid_argument("--" + name + " wants one of " + ChoiceList(setting) + ", not '" + text +
                                            "'");
            // No wanted check mark, so ApplySettings clicks the item whatever its state. After
            // "--fps 10 --fps 50" both items are clicked, 50 last.
            options.settings.push_back({"--" + name + " " + text, picked->item, std::nullopt});
            known = true;
        }
        // No branch took a value when the name is unknown, so i still points at the option and the
        // message shows it as the user typed it.
        if (!known) throw std::invalid_argument("unknown option '" + args[i] + "'");
    }

    // Returning here leaves the environment unread, so a malformed variable cannot spoil an
    // explicit id.
    if (options.source == WindowSource::Id) return options;
    // The framework names its window in the environment; --root alone means the real root window.
    if (environmentWindow != nullptr && *environmentWindow != '\0') {
        const std::optional<unsigned long> id = ParseWindowId(environmentWindow);
        if (!id)
            throw std::invalid_argument("XSCREENSAVER_WINDOW holds no window id: '" + std::string(environmentWindow) +
                                        "'");
        options.source = WindowSource::Environment;
        // Reached with or without --root. That is why the loop only notes root and leaves the
        // decision until the variable has been looked at.
        options.windowId = *id;
    } else if (root) {
        options.source = WindowSource::Root;
    }
    return options;
}

// Works through the settings one by one, so when one of them throws, those before it have already
// been clicked.
void ApplySettings(const std::vector<SettingClick>& settings, const std::function<void(MenuItem&)>& click,
                   MenuItem& menu)
{
    for (const SettingClick& setting : settings) {
        MenuItem* item = menu.Find(setting.item);
        // An item without a click handler, or the menu itself, is refused like a missing one,
        // since clicking it could not apply a setting.
        if (item == nullptr || item == &menu || item->OnClick == nullptr)
            throw std::invalid_argument("cannot apply " + setting.option + ": this build's menu has no item '" +
                                        setting.item + "'");
        // The check mark is read just before each click, not for all settings beforehand, so it
        // reflects what earlier clicks did. An item already in the wanted state is left alone,
        // because a click could turn it the other way.
        if (setting.wantChecked && item->Checked == *setting.wantChecked) continue;
        click(*item);
    }
}

}  // namespace zelvik
