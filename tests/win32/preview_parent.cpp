// SPDX-License-Identifier: MIT
// preview_parent.cpp - a window as the Screen Saver Settings give a screensaver's preview:
// preview-parent.exe MILLISECONDS GONE-FILE shows a window with a 152 x 112 client area at the
// screen's top-left corner and writes its handle in decimal on standard output. After
// MILLISECONDS it writes a line for each child window it then has, "CAPTION|LEFT TOP WIDTH HEIGHT"
// (relative to its client area), destroys the window and, once it is gone, lives on until
// GONE-FILE appears: so that a child can be seen to go with its parent's window, not its process.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

BOOL CALLBACK PrintChild(HWND child, LPARAM parent)
{
    wchar_t caption[256] = L"";
    GetWindowTextW(child, caption, 256);
    char text[1024] = "";
    WideCharToMultiByte(CP_UTF8, 0, caption, -1, text, sizeof text, nullptr, nullptr);
    RECT bounds{};
    GetWindowRect(child, &bounds);
    MapWindowPoints(nullptr, reinterpret_cast<HWND>(parent), reinterpret_cast<POINT*>(&bounds), 2);
    std::printf("%s|%ld %ld %ld %ld\n", text, bounds.left, bounds.top, bounds.right - bounds.left,
                bounds.bottom - bounds.top);
    return TRUE;
}

void Pump(ULONGLONG milliseconds)
{
    const ULONGLONG end = GetTickCount64() + milliseconds;
    MSG message;
    while (GetTickCount64() < end) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) return 2;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = L"ZelvikPreviewParent";
    RegisterClassW(&windowClass);
    // The Screen Saver Settings' preview window clips its children, as this one does.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN | WS_VISIBLE;
    RECT outer{0, 0, 152, 112};
    AdjustWindowRect(&outer, style, FALSE);
    const HWND window = CreateWindowW(L"ZelvikPreviewParent", L"Zelvik preview parent", style, 0, 0,
                                      outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                      windowClass.hInstance, nullptr);
    if (window == nullptr) return 1;
    std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
    std::fflush(stdout);
    Pump(std::wcstoul(argv[1], nullptr, 10));
    EnumChildWindows(window, PrintChild, reinterpret_cast<LPARAM>(window));
    std::fflush(stdout);
    DestroyWindow(window);
    while (GetFileAttributesW(argv[2]) == INVALID_FILE_ATTRIBUTES) Pump(20);
    return 0;
}
