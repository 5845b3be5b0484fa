// SPDX-License-Identifier: MIT
// menu_probe.h - a menu opened for real and its items' rectangles read as the system laid them out,
// and the system's own layout of the menu table's items as plain text items ("twins").
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "menu/menu_item.h"
#include "menu/shortcut_text.h"
#include "win32/host_window.h"

namespace zelvik::win32 {

class MenuProbe : public MessageHandler {
public:
    // `owner`, if given, measures and draws owner-drawn items (the program's window does).
    explicit MenuProbe(MessageHandler* owner = nullptr);
    ~MenuProbe();
    MenuProbe(const MenuProbe&) = delete;
    MenuProbe& operator=(const MenuProbe&) = delete;

    HWND Window() const { return window_; }

    // Opens `menu` at (x, y), reads its items' rectangles once it waits for input, and closes it.
    std::vector<RECT> Open(HMENU menu, int x = 100, int y = 100);

    // Each item of `level` alone in a menu of the system's text items: the caption, a tab and the
    // shortcut text, the check mark, the default item's bold, a submenu's arrow, the picture.
    std::vector<SIZE> TwinSizes(const MenuItem& level, const OemKeyNames& names);

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    MessageHandler* owner_;
    HWND window_ = nullptr;
    HMENU open_ = nullptr;
    std::vector<RECT> rects_;
};

// How wide a level of the form's menu must be laid out: the widest of its items' twins, the
// widened ones 15 pixels wider.
int ExpectedLevelWidth(const MenuItem& level, const std::vector<SIZE>& twins);

}  // namespace zelvik::win32
