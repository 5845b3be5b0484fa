// SPDX-License-Identifier: MIT
// command_line.cpp - the table of Qt's options and the parse of zelvik's own.
#include "qt/command_line.h"

#include <charconv>
#include <string_view>

#include "app/day_clock.h"

namespace zelvik {

namespace {

// What QGuiApplication, QApplication and the xcb platform read from the command line.
constexpr std::string_view kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle",
    "geometry", "title", "session", "display", "name", "visual", "style", "stylesheet",
};
// These stand alone, so the parser passes on one word for each. Names are kept without dashes
// because the parser strips those first.
constexpr std::string_view kQtFlags[] = {"reverse", "widgetcount", "testability", "nograb", "dograb", "sync"};
// The '=' is part of the prefix, and a prefix with nothing after it does not match. style and
// stylesheet are also in the table above because both "-style NAME" and "-style=NAME" are
// accepted.
constexpr std::string_view kQtOptionsWithEquals[] = {"qmljsdebugger=", "style=", "stylesheet="};

// Compares whole names with case, so "platformtheme" does not match "platform". N is deduced,
// which lets tables of different lengths share the function.
template <std::size_t N>
bool OneOf(std::string_view name, const std::string_view (&names)[N])
{
    for (std::string_view candidate : names)
        if (name == candidate) return true;
    return false;
}

// Accepts plain decimal digits from 0 up to one below kMillisecondsPerDay; everything else throws,
// empty text included.
std::uint32_t ParseSeed(std::string_view text)
{
    // Wider than the result, so that 4294967296 reaches the range check instead of wrapping to 0.
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const std::string quoted = "'" + std::string(text) + "'";
    // Tested before the range: "12x" stops at the x and is no number, while a string of thirty
    // digits is read to its end and falls through to the range error below.
    if (error == std::errc::invalid_argument || end != text.data() + text.size())
        throw CommandLineError("--seed: " + quoted + " is not a whole number");
    // On overflow from_chars leaves value at 0, which would pass as a seed, so the error code has
    // to be tested too.
    if (error == std::errc::result_out_of_range || value >= kMillisecondsPerDay)
        throw CommandLineError("--seed: " + quoted + " is out of range 0.." + std::to_string(kMillisecondsPerDay - 1));
    return static_cast<std::uint32_t>(value);
}

// The value of args[i], "--name VALUE" or "--name=VALUE"; i moves past a separate value.
std::string_view OptionValue(const std::vector<std::string>& args, std::size_t& i, std::string_view name)
{
    // The caller has already matched the word, so it is either the name itself or the name
    // followed by '='.
    const std::string& word = args[i];
    // For "--seed=42" the name has 6 characters, so the value starts at index 7 and is "42";
    // "--seed=" gives an empty value. The view points into args and lives only as long as those
    // strings.
    if (word.size() > name.size()) return std::string_view(word).substr(name.size() + 1);
    if (i + 1 >= args.size()) throw CommandLineError(std::string(name) + ": missing value");
    // The next word is taken whatever it looks like: "--journal --stats" names a file "--stats".
    return args[++i];
}

}  // namespace

// One pass from left to right: our own options are tried first, then Qt's tables. A repeated
// --seed or --journal replaces the earlier value.
AppOptions ParseAppCommandLine(const std::vector<std::string>& args)
{
    AppOptions options;
    if (!args.empty()) options.qtArguments.push_back(args[0]);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        // Parsing goes on after this, so a bad word later on the line still throws even when help
        // was asked for.
        if (word == "-h" || word == "--help") {
            options.help = true;
            continue;
        }
        if (word == "-v" || word == "--version") {
            options.version = true;
            continue;
        }
        if (word == "--stats") {
            options.stats = true;
            continue;
        }
        if (word == "--seed" || word.starts_with("--seed=")) {
            options.seed = ParseSeed(OptionValue(args, i, "--seed"));
            continue;
        }
        // The '=' in the prefix keeps a word such as "--journalx" out; it ends as an unknown
        // option below.
        if (word == "--journal" || word.starts_with("--journal=")) {
            const std::string_view path = OptionValue(args, i, "--journal");
            if (path.empty()) throw CommandLineError("--journal: empty file name");
            options.journal = std::string(path);
            continue;
        }
        // Qt reads its options with one dash or two.
        std::string_view name = word;
        // At most two dashes go, so "---sync" leaves "-sync" and is unknown. Our own long options
        // need both dashes: "-seed" arrives here as "seed" and is in no table.
        if (name.starts_with("--")) name.remove_prefix(2);
        else if (name.starts_with("-")) name.remove_prefix(1);
        else throw CommandLineError("unexpected argument '" + word + "' (see --help)");
        bool qt = OneOf(name, kQtFlags);
        for (std::string_view prefix : kQtOptionsWithEquals) qt = qt || (name.starts_with(prefix) && name != prefix);
        if (qt) {
            options.qtArguments.push_back(word);
            continue;
        }
        // The value options come last because they use up two words. Both are passed on as
        // written, and moving i past the value keeps it from being read as an option.
        if (!OneOf(name, kQtOptionsWithValue)) throw CommandLineError("unknown option '" + word + "' (see --help)");
        if (i + 1 >= args.size()) throw CommandLineError(word + ": missing value");
        options.qtArguments.push_back(word);
        options.qtArguments.push_back(args[++i]);
    }
    return options;
}

std::string DesktopOptionsUsage()
{
    // The seed range is spelled out by hand here and must agree with the limit that ParseSeed
    // enforces.
    return "  --seed N        seed the random generator with N, a clock reading in ms since\n"
           "                  midnight (UTC), so a start can be repeated (0..86399999;\n"
           "                  default: the real clock)\n"
           "  --stats         once a second, one line on standard error, such as\n"
           "                  zelvik: 83.3 ticks/s  tick p50 2.1 ms  p99 3.9 ms  cpu 41%\n"
           "  --journal FILE  write the session's journal to FILE as it goes, for\n"
           "                  zelvik-render --replay FILE to play again exactly, to\n"
           "                  pictures and videos ('man zelvik-render', JOURNALS)\n";
}

std::string AppUsage()
{
    return "Usage: zelvik [options] [Qt options]\n"
           "A generative toy: an invisible pen wanders through a black window and leaves a\n"
           "mirrored trail of coloured pixels. Right-click for the menu with every setting;\n"
           "'man zelvik' lists the keys, the mouse and the menu shortcuts.\n"
           "\n"
           "Options\n" +
           DesktopOptionsUsage() +
           "  -h, --help      print this text and exit\n"
           "  -v, --version   print the version and exit\n"
           "\n"
           "Qt's own options work as in every Qt program, among them -platform NAME,\n"
           "-display DISPLAY, -style NAME, -qwindowgeometry WxH+X+Y and -reverse.\n"
           "\n"
           "ZELVIK_THREADS=N sets the threads of the blur, the fade and the copy to the\n"
           "window (default: the cores it may run on, at most 8; 1: one thread).\n"
           "\n"
           "Exit status: 0 when the window is closed, 2 for bad usage.\n";
}

}  // namespace zelvik
