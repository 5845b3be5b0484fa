// SPDX-License-Identifier: MIT
// window_host.cpp - geometry through SetWindowPos, the caption, the present, the boxes.
#include "win32/window_host.h"

#include <algorithm>

#include "app/frame.h"
#include "win32/dialogs.h"
#include "win32/form_timers.h"
#include "headless/utf16_win32.h"

namespace zelvik::win32 {

// Until this has run, sizes and bounds read as zero, captions are dropped and nothing is
// presented. The pool is kept by address and must outlive its use here.
void WindowHost::Attach(HWND window, WorkerPool& pool)
{
    window_ = window;
    pool_ = &pool;
}

// While `paintDc_` is set, PresentFrame draws to it instead of fetching a window DC. The presenter
// is invalidated before `paint` runs, and the handle is cleared before EndPaint makes it invalid.
void WindowHost::Paint(const std::function<void()>& paint)
{
    PAINTSTRUCT paintStruct;
    paintDc_ = BeginPaint(window_, &paintStruct);
    presenter_.Invalidate();
    paint();
    paintDc_ = nullptr;
    EndPaint(window_, &paintStruct);
}

// The adjusted rectangle starts at negative coordinates, so the size is a difference: a 100 pixel
// client with 8 pixel borders gives -8 to 108, which is 116. A client of 0 x 0 yields the frame
// alone, as ClientSize uses it.
SIZE WindowHost::OuterSizeFor(int width, int height) const
{
    RECT outer{0, 0, width, height};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
    AdjustWindowRectExForDpi(&outer, style, FALSE, exStyle, GetDpiForWindow(window_));
    return SIZE{outer.right - outer.left, outer.bottom - outer.top};
}

SIZE WindowHost::ClientSize() const
{
    if (window_ == nullptr) return SIZE{0, 0};
    // The client rectangle of a minimised window is no use here, so the size comes from the
    // restored placement: 816 outer less a 16 pixel frame gives 800. The result is held at zero or
    // more.
    if (IsIconic(window_)) {
        // A minimised window keeps its picture's size: the restored outer size less the frame.
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        GetWindowPlacement(window_, &placement);
        const SIZE frame = OuterSizeFor(0, 0);
        const RECT& normal = placement.rcNormalPosition;
        return SIZE{std::max<LONG>(normal.right - normal.left - frame.cx, 0),
                    std::max<LONG>(normal.bottom - normal.top - frame.cy, 0)};
    }
    RECT client{};
    GetClientRect(window_, &client);
    return SIZE{client.right, client.bottom};
}

WindowBounds WindowHost::Bounds() const
{
    RECT outer{};
    if (window_ != nullptr) GetWindowRect(window_, &outer);
    return {outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
}

// The flags make Windows ignore the zero size and the null insert-after window, and keep the
// window from being activated.
void WindowHost::MoveTo(int left, int top)
{
    SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Width and height are outer sizes; negative values become 0. SWP_NOMOVE makes the zero position
// ignored.
void WindowHost::SizeTo(int width, int height)
{
    SetWindowPos(window_, nullptr, 0, 0, std::max(width, 0), std::max(height, 0),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// SetWindowPos takes both coordinates at once, so each of these four setters reads the other value
// from the current bounds and passes it back unchanged.
void WindowHost::SetLeft(int left)
{
    MoveTo(left, Bounds().top);
}

void WindowHost::SetTop(int top)
{
    MoveTo(Bounds().left, top);
}

void WindowHost::SetWidth(int width)
{
    SizeTo(width, Bounds().height);
}

void WindowHost::SetHeight(int height)
{
    SizeTo(Bounds().width, height);
}

ScreenSize WindowHost::PrimaryScreen() const
{
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void WindowHost::SetCaption(const std::string& caption)
{
    if (window_ != nullptr) SetWindowTextW(window_, render::Utf16FromUtf8(caption).c_str());
}

// Shared by PresentFrame and RowSinkFor so that both refuse in the same states: closing, not
// attached, hidden or minimised.
bool WindowHost::Presentable() const
{
    return presenting_ && window_ != nullptr && pool_ != nullptr && IsWindowVisible(window_) && !IsIconic(window_);
}

void WindowHost::PresentFrame(const Frame& frame)
{
    if (!Presentable()) return;
    const SIZE client = ClientSize();
    // Inside Paint the frame goes to the DC from BeginPaint; at other times a window DC is held
    // just for this call.
    if (paintDc_ != nullptr) {
        presenter_.Present(paintDc_, frame, client.cx, client.cy, *pool_);
        return;
    }
    const WindowDc dc(window_);
    if (dc.Get() != nullptr) presenter_.Present(dc.Get(), frame, client.cx, client.cy, *pool_);
}

// Null means there is nowhere to show rows now, so the caller has to handle it.
FrameRowSink* WindowHost::RowSinkFor(const Frame& frame)
{
    return Presentable() ? presenter_.BeginRows(frame) : nullptr;
}

void WindowHost::Close()
{
    if (close_) close_();
}

void WindowHost::ShowMessageBox(const std::string& caption, const std::string& text)
{
    // The scope lasts until the box has closed, covering the whole of its message loop; the other
    // two dialogs below do the same.
    const ModalLoopScope modal(timers_);
    ShowTextBox(window_, caption, text, BoxIcon::None);
}

void WindowHost::ShowErrorBox(const std::string& message)
{
    const ModalLoopScope modal(timers_);
    ShowTextBox(window_, "Zelvik", message, BoxIcon::Error);
}

std::optional<Colour> WindowHost::ExecuteColorDialog(Colour initial, const std::array<Colour, 15>& customColours)
{
    const ModalLoopScope modal(timers_);
    return ChooseColour(window_, initial, customColours);
}

void WindowHost::TimerChanged(TimerId id)
{
    timers_.Changed(id);
}

}  // namespace zelvik::win32
