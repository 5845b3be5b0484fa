// SPDX-License-Identifier: MIT
// host_window.cpp - the window class and the procedure that hands messages to their handler.
#include "win32/host_window.h"

namespace zelvik::win32 {

namespace {

// Registers the window class, creates windows of it and routes their messages to a MessageHandler.
// The handler's address travels as the creation parameter, is stored in the window's user data at
// WM_NCCREATE and is read back for each later message. The handler must therefore outlive the
// window's WM_NCDESTROY.
LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* handler = reinterpret_cast<MessageHandler*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // A top-level window gets WM_GETMINMAXINFO before WM_NCCREATE, when no handler is stored yet.
    if (handler == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    const LRESULT result = handler->HandleMessage(window, message, wParam, lParam);
    // Cleared only after the handler has seen this last message.
    if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return result;
}

}  // namespace

HICON ProgramIcon(int size)
{
    // LR_SHARED leaves the icon with the system, so callers must not destroy it.
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size,
                                         LR_DEFAULTCOLOR | LR_SHARED));
}

HWND CreateHostWindow(const WindowRequest& request, MessageHandler& handler)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;  // a new size repaints it all
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = ProgramIcon(GetSystemMetrics(SM_CXICON));
    windowClass.hIconSm = ProgramIcon(GetSystemMetrics(SM_CXSMICON));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = nullptr;
    windowClass.lpszClassName = request.className;
    // A second window of the class finds it registered already.
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
    const RECT& b = request.bounds;
    // Bounds of 100, 50, 900, 650 give an 800 by 600 window at 100, 50. The handler already
    // receives messages during this call, before the caller has the window handle.
    return CreateWindowExW(request.exStyle, request.className, request.caption, request.style, b.left, b.top, b.right - b.left,
                           b.bottom - b.top, request.parent, nullptr, instance, &handler);
}

}  // namespace zelvik::win32
