// SPDX-License-Identifier: MIT
// saver_window.cpp - a screen or preview window of the screensaver: its messages and its end.
#include "win32/saver_window.h"

#include <windowsx.h>

#include <cstdlib>

namespace zelvik::win32 {

namespace {

// A preview also ends when its parent went without taking it along (its program was killed).
constexpr UINT_PTR kParentCheckTimerId = 2;
constexpr UINT kParentCheckPeriod = 500;

}  // namespace

void SaverInput::PointerAt(POINT at)
{
    if (!first_) {
        first_ = at;
        return;
    }
    if (std::abs(at.x - first_->x) > kStillRadius || std::abs(at.y - first_->y) > kStillRadius) End();
}

void SaverInput::End()
{
    if (ended_) return;
    ended_ = true;
    if (end_) end_();
}

SaverWindow::SaverWindow()
    : timers_([this](TimerId id) {
          if (!closing_) calls_.Tick(id);
      }),
      // The form closes its window only by a command, which no key or menu reaches here.
      host_(timers_, [this] { PostMessageW(window_, WM_CLOSE, 0, 0); }),
      calls_(host_, timers_, nullptr)
{
}

SaverWindow::~SaverWindow()
{
    if (window_ != nullptr) DestroyWindow(window_);
}

bool SaverWindow::Create(const WindowRequest& request)
{
    window_ = CreateHostWindow(request, *this);
    if (window_ == nullptr) return false;
    host_.Attach(window_, form_.Workers);
    return true;
}

bool SaverWindow::CreateOnScreen(const RECT& monitor, SaverInput& input)
{
    input_ = &input;
    WindowRequest request;
    request.className = L"ZelvikScreensaver";
    request.style = WS_POPUP;
    request.exStyle = WS_EX_TOPMOST;
    request.bounds = monitor;
    return Create(request);
}

bool SaverWindow::CreatePreview(HWND parent)
{
    RECT client{};
    if (!IsWindow(parent) || !GetClientRect(parent, &client)) return false;
    WindowRequest request;
    request.className = L"ZelvikScreensaverPreview";
    request.style = WS_CHILD;
    request.parent = parent;
    request.bounds = client;
    parent_ = parent;
    return Create(request);
}

void SaverWindow::Start(std::uint32_t millisecondsSinceMidnightUtc, const std::vector<SettingClick>& settings)
{
    calls_.Start(millisecondsSinceMidnightUtc);
    handledSize_ = SIZE{host_.ClientWidth(), host_.ClientHeight()};
    ApplySettings(settings, [this](MenuItem& item) { calls_.MenuClick(item); }, form_.PopupMenu1);
    ShowWindow(window_, SW_SHOW);
    if (input_ != nullptr) SetForegroundWindow(window_);
    else SetTimer(window_, kParentCheckTimerId, kParentCheckPeriod, nullptr);
    timers_.Start(window_, form_.Timers());
}

void SaverWindow::Resized(int width, int height)
{
    if (width == handledSize_.cx && height == handledSize_.cy) return;
    handledSize_ = SIZE{width, height};
    calls_.Resize();
}

LRESULT SaverWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool screen = input_ != nullptr;
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
        if (!screen) break;
        input_->End();
        return 0;
    case WM_MOUSEMOVE:
        if (screen) {
            POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(window, &at);
            input_->PointerAt(at);
        }
        return 0;
    case WM_SETCURSOR:
        if (!screen) break;
        SetCursor(nullptr);
        return TRUE;
    case WM_ACTIVATEAPP:
        // Another program took the screen: the screensaver gives way.
        if (screen && wParam == FALSE) input_->End();
        return 0;
    case WM_SYSCOMMAND:
        // No second screensaver, and no window menu over this one.
        if (screen && ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_KEYMENU)) return 0;
        break;
    case WM_TIMER:
        if (wParam == FormTimers::kModalTimerId) timers_.OnModalTimer();
        else if (wParam == kParentCheckTimerId && !IsWindow(parent_)) DestroyWindow(window);
        return 0;
    case WM_SIZE: Resized(LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_PAINT: host_.Paint([this] { calls_.Paint(); }); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_DPICHANGED: return 0;  // it stays on its monitor, at its size
    case WM_CLOSE:
        if (screen) input_->End();
        else DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        closing_ = true;
        timers_.StopAll();
        host_.StopPresenting();
        calls_.Destroy();
        if (!screen) PostQuitMessage(0);  // the preview's window went with its parent
        return 0;
    case WM_NCDESTROY: window_ = nullptr; break;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace zelvik::win32
