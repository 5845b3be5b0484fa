// SPDX-License-Identifier: MIT
// desktop_session_test.cpp - when the program asks Qt for X11, and reading -platform off the command line.
#include <gtest/gtest.h>

#include "qt/desktop_session.h"

namespace zelvik {
namespace {

TEST(DesktopSession, XWaylandIsChosenOnlyWhenTheUserChoseNothing)
{
    const std::optional<std::string> none;
    const std::string wayland = "wayland-0", x = ":0", empty;
    struct Case {
        SessionEnvironment environment;
        std::optional<std::string> forced;
    };
    const Case cases[] = {
        {{wayland, x, none, false}, "xcb"},        // Wayland session with XWayland
        {{wayland, none, none, false}, none},      // Wayland alone: stays on Wayland
        {{wayland, empty, none, false}, none},
        {{none, x, none, false}, none},            // plain X11 session
        {{empty, x, none, false}, none},
        {{none, none, none, false}, none},
        {{wayland, x, "wayland", false}, none},    // the user's platform wins
        {{wayland, x, "offscreen", false}, none},
        {{wayland, x, empty, false}, "xcb"},       // an empty QT_QPA_PLATFORM chooses nothing
        {{wayland, x, none, true}, none},          // -platform given
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "WAYLAND_DISPLAY=" << c.environment.waylandDisplay.value_or("(unset)")
                                        << " DISPLAY=" << c.environment.display.value_or("(unset)")
                                        << " QT_QPA_PLATFORM=" << c.environment.qpaPlatform.value_or("(unset)")
                                        << " -platform " << c.environment.platformArgument);
        EXPECT_EQ(PlatformToForce(c.environment), c.forced);
    }
}

TEST(DesktopSession, PlatformArgumentNeedsANameAfterIt)
{
    struct Case {
        std::vector<const char*> argv;
        bool given;
    };
    const Case cases[] = {
        {{"zelvik"}, false},
        {{"zelvik", "-platform", "wayland"}, true},
        {{"zelvik", "--platform", "xcb"}, true},
        {{"zelvik", "-style", "fusion", "-platform", "xcb"}, true},
        {{"zelvik", "-platform"}, false},  // no name: Qt ignores it
        {{"zelvik", "-platform=xcb"}, false},
        {{"zelvik", "---platform", "xcb"}, false},
        {{"-platform", "xcb"}, false},  // argv[0] is the program
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = c.argv;
        argv.push_back(nullptr);
        EXPECT_EQ(HasPlatformArgument(static_cast<int>(c.argv.size()), argv.data()), c.given) << c.argv.back();
    }
}

}  // namespace
}  // namespace zelvik
