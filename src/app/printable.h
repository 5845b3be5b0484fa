// SPDX-License-Identifier: MIT
// printable.h - outside text as a message line shows it: control characters written as escapes.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zelvik {

// The text with each control character (bytes 0x00..0x1F and 0x7F) written as \t, \n, \r or
// \xNN, so that a message quoting it stays one line and shows what was there: a NUL would end
// the message early, a newline split it. Every other byte stays as it is (UTF-8 too, and the
// backslash, so Windows paths read as written and a second pass changes nothing).
inline std::string Printable(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(byte));
            shown += escape;
        }
    }
    return shown;
}

}  // namespace zelvik
