// SPDX-License-Identifier: MIT
// state_json.h - the program state on the virtual host as one JSON object.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "headless/virtual_host.h"

namespace zelvik::render {

// A JSON string literal, quotes included. Control characters are escaped; bytes that are not
// valid UTF-8 become U+FFFD, so the result is always valid JSON.
std::string JsonString(std::string_view text);

// What the window's host knows beside the form: for the state object.
struct WindowFacts {
    std::string caption;
    int clientWidth = 0;
    int clientHeight = 0;
    WindowBounds bounds;
    bool closed = false;
    const std::vector<RecordedMessage>* messages = nullptr;
};

// Every DrawState field but the frame, the frame's size, caption, client size, outer bounds,
// timers, checked menu items (sorted), closed flag, generator state and the message boxes shown.
std::string StateJson(const TForm1& form, const WindowFacts& window);
std::string StateJson(VirtualHost& host);

}  // namespace zelvik::render
