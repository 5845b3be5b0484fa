// SPDX-License-Identifier: MIT
// host_window.h - a window the form is shown in: its class, its creation and its messages.
//
// The class has no background brush (the frame covers the client area, and WM_PAINT paints what it
// does not), takes double clicks and the program's icon. Every message from WM_NCCREATE to
// WM_NCDESTROY goes to the handler given at creation; the few before it to DefWindowProc.
#pragma once

#include <windows.h>

namespace zelvik::win32 {

class MessageHandler {
public:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    ~MessageHandler() = default;
};

// What a host window is created with: its class, caption, styles, parent and place.
struct WindowRequest {
    const wchar_t* className = L"ZelvikWindow";
    const wchar_t* caption = L"";
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD exStyle = 0;
    HWND parent = nullptr;  // a child window's parent (style WS_CHILD)
    RECT bounds{};          // outer bounds, in the parent's client coordinates for a child
};

// The program's icon (resource 1) in the size the system asks for; null when there is none.
HICON ProgramIcon(int size);

// Registers the class (once per process) and creates the window; null on failure.
HWND CreateHostWindow(const WindowRequest& request, MessageHandler& handler);

}  // namespace zelvik::win32
