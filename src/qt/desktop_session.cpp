// SPDX-License-Identifier: MIT
// desktop_session.cpp - the platform choice at start and the application's names.
#include "qt/desktop_session.h"

#include <QGuiApplication>
#include <QString>

#include <cstdlib>
#include <cstring>

namespace zelvik {

namespace {

bool IsSet(const std::optional<std::string>& value)
{
    return value.has_value() && !value->empty();
}

std::optional<std::string> Variable(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

}  // namespace

std::optional<std::string> PlatformToForce(const SessionEnvironment& environment)
{
    if (environment.platformArgument || IsSet(environment.qpaPlatform)) return std::nullopt;  // the user's choice
    if (IsSet(environment.waylandDisplay) && IsSet(environment.display)) return std::string("xcb");
    return std::nullopt;
}

bool HasPlatformArgument(int argc, const char* const* argv)
{
    // Like QGuiApplication, only a name that follows the option counts.
    for (int i = 1; i + 1 < argc; ++i) {
        const char* argument = argv[i];
        if (argument == nullptr) break;
        if (std::strncmp(argument, "--", 2) == 0) ++argument;
        if (std::strcmp(argument, "-platform") == 0) return true;
    }
    return false;
}

void ChoosePlatform(int argc, const char* const* argv)
{
    const SessionEnvironment environment{Variable("WAYLAND_DISPLAY"), Variable("DISPLAY"), Variable("QT_QPA_PLATFORM"),
                                         HasPlatformArgument(argc, argv)};
    if (const std::optional<std::string> platform = PlatformToForce(environment))
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*platform));
}

void NameApplication()
{
    // The name is also the display name (Qt falls back to it) and the X11 window class. Setting a
    // display name of its own would make Qt append it to every window title, captions included.
    QGuiApplication::setApplicationName(QStringLiteral("Zelvik"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
}

}  // namespace zelvik
