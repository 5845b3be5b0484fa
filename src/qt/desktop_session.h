// SPDX-License-Identifier: MIT
// desktop_session.h - which Qt platform the program asks for, and how it names itself to the desktop.
//
// The window keys move the program's own window, which Wayland compositors do not allow. In a
// Wayland session that also offers an X server (XWayland), the program runs through X11 so that
// every key works; without one it stays on Wayland, where moves are ignored and resizes still work.
#pragma once

#include <optional>
#include <string>

namespace zelvik {

inline constexpr char kDesktopFileName[] = "io.github.zelvik.Zelvik";  // data/io.github.zelvik.Zelvik.desktop

struct SessionEnvironment {
    std::optional<std::string> waylandDisplay;  // WAYLAND_DISPLAY
    std::optional<std::string> display;         // DISPLAY
    std::optional<std::string> qpaPlatform;     // QT_QPA_PLATFORM
    bool platformArgument = false;              // -platform NAME on the command line
};

// The platform to force, or nothing to leave Qt's own choice. Empty variables count as unset.
std::optional<std::string> PlatformToForce(const SessionEnvironment& environment);

// Whether the command line names a platform the way QGuiApplication reads it: "-platform NAME"
// or "--platform NAME".
bool HasPlatformArgument(int argc, const char* const* argv);

// Reads the environment and the command line, and sets QT_QPA_PLATFORM if a platform must be
// forced. Call before the QApplication is made.
void ChoosePlatform(int argc, const char* const* argv);

// The application's name and desktop file id, for the window list and the Wayland shell's icon.
void NameApplication();

}  // namespace zelvik
