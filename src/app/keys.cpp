// SPDX-License-Identifier: MIT
// keys.cpp - key routing (menu shortcuts first), FormKeyDown and the mouse handlers.
#include <string>

#include "app/form.h"
#include "app/wrap.h"
#include "menu/shortcut_text.h"

namespace zelvik {
namespace {

// Every change below reads the bounds afresh: a size change runs FormResize inside the setter and
// the window system may hold the size to its own limits.
void CentreOnScreen(Host& window)
{
    const ScreenSize screen = window.PrimaryScreen();
    window.SetLeft(WrapSub(screen.width / 2, window.Bounds().width / 2));
    window.SetTop(WrapSub(screen.height / 2, window.Bounds().height / 2));
}

void CoverScreen(Host& window)
{
    window.SetLeft(0);
    window.SetTop(0);
    window.SetWidth(window.PrimaryScreen().width);
    window.SetHeight(window.PrimaryScreen().height);
}

void Unmodified(Host& window, std::uint16_t key)
{
    const WindowBounds b = window.Bounds();
    switch (key) {
    case vk::End:
    case vk::Home: CentreOnScreen(window); break;
    case vk::Left: window.SetLeft(WrapSub(b.left, 5)); break;
    case vk::Up: window.SetTop(WrapSub(b.top, 5)); break;
    case vk::Right: window.SetLeft(WrapAdd(b.left, 5)); break;
    case vk::Down: window.SetTop(WrapAdd(b.top, 5)); break;
    default: break;
    }
}

// Resizes about the centre, 4 pixels on each side.
void WithShift(Host& window, std::uint16_t key)
{
    switch (key) {
    case vk::End:
    case vk::Home: CoverScreen(window); break;
    case vk::Left:
        window.SetLeft(WrapSub(window.Bounds().left, 4));
        window.SetWidth(WrapAdd(window.Bounds().width, 8));
        break;
    case vk::Up:
        window.SetTop(WrapAdd(window.Bounds().top, 4));
        window.SetHeight(WrapSub(window.Bounds().height, 8));
        break;
    case vk::Right:
        window.SetLeft(WrapAdd(window.Bounds().left, 4));
        window.SetWidth(WrapSub(window.Bounds().width, 8));
        break;
    case vk::Down:
        window.SetTop(WrapSub(window.Bounds().top, 4));
        window.SetHeight(WrapAdd(window.Bounds().height, 8));
        break;
    default: break;
    }
}

// Snaps to the screen edges; right and bottom stop one pixel short.
void WithCtrl(Host& window, std::uint16_t key)
{
    switch (key) {
    case vk::End:
    case vk::Home:
        window.SetWidth(104);
        window.SetHeight(104);
        CentreOnScreen(window);
        break;
    case vk::Left: window.SetLeft(0); break;
    case vk::Up: window.SetTop(0); break;
    case vk::Right:
        window.SetLeft(WrapSub(WrapSub(window.PrimaryScreen().width, window.Bounds().width), 1));
        break;
    case vk::Down:
        window.SetTop(WrapSub(WrapSub(window.PrimaryScreen().height, window.Bounds().height), 1));
        break;
    default: break;
    }
}

}  // namespace

bool TForm1::KeyPress(std::uint16_t key, ShiftState shift)
{
    if (MenuItem* item = FindShortCutItem(PopupMenu1, key, shift)) {
        Click(*item);
        return true;
    }
    FormKeyDown(key, shift);
    return false;
}

bool TForm1::OpensPopupMenu(std::uint16_t key, ShiftState shift)
{
    const ShiftState keys = shift & (ssShift | ssCtrl | ssAlt);
    return key == vk::Apps || (key == vk::F10 && keys == ssShift);
}

// Escape closes the window and the handler still goes on; the shift state must equal one of the
// three sets exactly, so Alt or Shift+Ctrl leave only the caption changed.
void TForm1::FormKeyDown(std::uint16_t& key, ShiftState shift)
{
    SetCaption(std::to_string(key) + " (n) Zelvik");
    if (key == vk::Escape) Window().Close();
    if (shift == 0) Unmodified(Window(), key);
    else if (shift == ssShift) WithShift(Window(), key);
    else if (shift == ssCtrl) WithCtrl(Window(), key);
}

void TForm1::FormMouseDown(MouseButton, ShiftState shift, int x, int y)
{
    FormMouseMove(shift, x, y);
}

// Only the left button steers the pen; the position is taken as delivered, even outside the frame.
void TForm1::FormMouseMove(ShiftState shift, int x, int y)
{
    if (!(shift & ssLeft)) return;
    State.PenX = x;
    State.PenY = y;
}

}  // namespace zelvik
