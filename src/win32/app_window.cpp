// SPDX-License-Identifier: MIT
// app_window.cpp - window messages to the form's handlers, the menu, the close.
#include "win32/app_window.h"

#include <windowsx.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/journal_output.h"
#include "win32/console.h"
#include "win32/dialogs.h"
#include "win32/layout_keys.h"
#include "win32/message_loop.h"
#include "headless/utf16_win32.h"
#include "zelvik_version.h"

namespace zelvik::win32 {

namespace {

constexpr int kInitialClientSize = 160;
constexpr POINT kInitialPosition{213, 107};  // replaced by the centring at the show
constexpr UINT_PTR kStatsTimerId = 2;
constexpr UINT kStatsPeriod = 1000;
constexpr UINT kJournalProblemMessage = WM_APP + 1;  // the box about the journal, from the loop

ShiftState KeyShift(LPARAM flags)
{
    ShiftState shift = 0;
    if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
    if ((flags & (LPARAM{1} << 29)) != 0) shift |= ssAlt;  // the context code: the key came with Alt held
    return shift;
}

ShiftState MouseShift(WPARAM flags)
{
    ShiftState shift = 0;
    if ((flags & MK_SHIFT) != 0) shift |= ssShift;
    if ((flags & MK_CONTROL) != 0) shift |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    if ((flags & MK_LBUTTON) != 0) shift |= ssLeft;
    if ((flags & MK_RBUTTON) != 0) shift |= ssRight;
    if ((flags & MK_MBUTTON) != 0) shift |= ssMiddle;
    return shift;
}

}  // namespace

AppWindow::AppWindow()
    : timers_([this](TimerId id) { Tick(id); }),
      host_(timers_, [this] { RequestClose(); }),
      calls_(host_, timers_, [this] { Returned(); }),
      menu_(form_.PopupMenu1),
      drawing_(calls_)
{
    form_.KeyNames = LayoutKeyNames();
    calls_.Session().SetJournalFailureHandler([this](const std::string& message) { ReportJournalProblem(message); });
}

AppWindow::~AppWindow()
{
    // Destroyed before its loop ended it (a program or test that made it and goes on): the thread's
    // next message loop must not find a quit.
    quitWhenDestroyed_ = false;
    if (window_ != nullptr) DestroyWindow(window_);
}

bool AppWindow::Create(std::uint32_t millisecondsSinceMidnightUtc, int show)
{
    const std::wstring caption = render::Utf16FromUtf8(form_.Caption());
    WindowRequest request;
    request.caption = caption.c_str();
    // The system's DPI until the window exists; corrected below for the monitor it is on.
    RECT outer{0, 0, kInitialClientSize, kInitialClientSize};
    AdjustWindowRectExForDpi(&outer, request.style, FALSE, request.exStyle, GetDpiForSystem());
    request.bounds = RECT{kInitialPosition.x, kInitialPosition.y, kInitialPosition.x + outer.right - outer.left,
                       kInitialPosition.y + outer.bottom - outer.top};
    window_ = CreateHostWindow(request, *this);
    if (window_ == nullptr) return false;
    host_.Attach(window_, form_.Workers);
    const SIZE size = host_.OuterSizeFor(kInitialClientSize, kInitialClientSize);
    SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    calls_.Start(millisecondsSinceMidnightUtc);
    handledSize_ = SIZE{host_.ClientWidth(), host_.ClientHeight()};
    if (closing_) return true;
    CentreOnDesktop();
    ShowWindow(window_, show);
    timers_.Start(window_, form_.Timers());
    if (!journalProblem_.empty()) PostMessageW(window_, kJournalProblemMessage, 0, 0);
    if (statsOn_) {
        statsSince_ = std::chrono::steady_clock::now();
        statsCpu_ = ProcessCpuSeconds();
        SetTimer(window_, kStatsTimerId, kStatsPeriod, nullptr);
    }
    return true;
}

void AppWindow::JournalTo(const std::string& path)
{
    // The file's name may hold any letters: it is opened by its UTF-16 name.
    errno = 0;
    std::FILE* file = _wfopen(render::Utf16FromUtf8(path).c_str(), L"wb");
    if (file == nullptr) {
        ReportJournalProblem(JournalOpenFailedMessage(path, std::strerror(errno != 0 ? errno : EINVAL)));
        return;
    }
    calls_.Session().OpenJournal(std::make_unique<JournalFile>(file, path), kVersion, "windows");
}

// Called in the middle of a handler too: the box waits for the message loop.
void AppWindow::ReportJournalProblem(const std::string& message)
{
    if (ConnectConsole()) WriteText(Stream::Error, "zelvik: " + message + "\n");
    journalProblem_ = message;
    if (window_ != nullptr) PostMessageW(window_, kJournalProblemMessage, 0, 0);
}

void AppWindow::ShowJournalProblem()
{
    if (journalProblem_.empty() || closing_) return;
    const std::string message = std::move(journalProblem_);
    journalProblem_.clear();
    const ModalLoopScope modal(timers_);
    ShowTextBox(window_, "Zelvik", message, BoxIcon::Warning);
}

int AppWindow::Run()
{
    return RunMessageLoop(timers_);
}

// Left and top := max(0, (desktop - window) div 2), the desktop being the rectangle of all monitors.
void AppWindow::CentreOnDesktop()
{
    const WindowBounds bounds = host_.Bounds();
    const int desktopWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int desktopHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    SetWindowPos(window_, nullptr, std::max(0, (desktopWidth - bounds.width) / 2),
                 std::max(0, (desktopHeight - bounds.height) / 2), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void AppWindow::Tick(TimerId id)
{
    if (closing_) return;
    const auto start = std::chrono::steady_clock::now();
    calls_.Tick(id);
    if (statsOn_)
        stats_.AddTick(id == TimerId::Timer1 ? TickKind::FrameStep : TickKind::OtherTimer,
                       std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

void AppWindow::PrintStats()
{
    const auto now = std::chrono::steady_clock::now();
    const double cpu = ProcessCpuSeconds();
    const double elapsed = std::chrono::duration<double>(now - statsSince_).count();
    const std::string line = stats_.TakeLine(elapsed, cpu - statsCpu_);
    statsSince_ = now;
    statsCpu_ = cpu;
    WriteText(Stream::Error, line + "\n");
}

// The form closed the window, or the system asks it to close. Inside a call into the form the
// window lives on until the call has returned; a menu or box still open ends with WM_QUIT.
void AppWindow::RequestClose()
{
    if (closing_) return;
    closing_ = true;
    timers_.StopAll();
    host_.StopPresenting();
    if (statsOn_) KillTimer(window_, kStatsTimerId);
    if (calls_.Depth() == 0) {
        DestroyWindow(window_);
        return;
    }
    destroyPending_ = true;
    PostQuitMessage(0);
}

void AppWindow::Returned()
{
    if (!destroyPending_) return;
    destroyPending_ = false;
    DestroyWindow(window_);
}

void AppWindow::Resized(WPARAM kind, int width, int height)
{
    // Minimising and restoring keep the size the form reads, and still restart the picture.
    if (kind == SIZE_MINIMIZED) {
        minimised_ = true;
        calls_.Resize();
        return;
    }
    const bool restored = minimised_;
    minimised_ = false;
    if (!restored && width == handledSize_.cx && height == handledSize_.cy) return;
    handledSize_ = SIZE{width, height};
    calls_.Resize();
}

bool AppWindow::KeyDown(WPARAM key, LPARAM flags)
{
    if (key > 0xFF) return false;
    return calls_.Key(static_cast<std::uint16_t>(key), KeyShift(flags)) || closing_;
}

void AppWindow::MouseDown(MouseButton button, WPARAM flags, LPARAM position, ShiftState extra)
{
    // The window keeps the mouse while a button pressed over it is held.
    SetCapture(window_);
    calls_.MouseDown(button, MouseShift(flags) | extra, GET_X_LPARAM(position), GET_Y_LPARAM(position));
}

void AppWindow::MouseUp(WPARAM flags)
{
    if ((flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0 && GetCapture() == window_) ReleaseCapture();
}

// A right click over the client area, Shift+F10 or the menu key (position -1, -1): the popup menu
// at the pointer, or at the client area's top-left corner from the keyboard. False: the system's
// (a click on the title bar opens the window menu).
bool AppWindow::ContextMenu(LPARAM position)
{
    POINT at{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    if (at.x == -1 && at.y == -1) {
        at = POINT{0, 0};
        ClientToScreen(window_, &at);
    } else if (SendMessageW(window_, WM_NCHITTEST, 0, position) != HTCLIENT) {
        return false;
    }
    if (closing_) return true;
    drawing_.UseDpi(GetDpiForWindow(window_));
    MenuItem* chosen = nullptr;
    {
        const ModalLoopScope modal(timers_);
        chosen = menu_.Track(window_, at);
    }
    if (chosen != nullptr) calls_.MenuClick(*chosen);
    return true;
}

// A move to a monitor of another scale: the frame's pixels stay screen pixels, so the client
// area keeps its size in pixels and only the window's frame follows the new scale.
void AppWindow::KeepClientSizeAtDpi(const RECT& suggested)
{
    RECT client{};
    GetClientRect(window_, &client);
    const SIZE outer = host_.OuterSizeFor(client.right, client.bottom);
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT AppWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (KeyDown(wParam, lParam)) return 0;
        break;  // the system's keys: Alt+F4, Shift+F10 and the menu key's WM_CONTEXTMENU
    case WM_SYSCOMMAND:
        // Alt or F10 alone, or Alt with a letter, would enter the window menu's keyboard mode or
        // beep; the keys stay the window's. Alt+Space still opens the window menu.
        if ((wParam & 0xFFF0) == SC_KEYMENU && lParam != VK_SPACE) return 0;
        break;
    case WM_CONTEXTMENU:
        if (ContextMenu(lParam)) return 0;
        break;
    case WM_LBUTTONDOWN: MouseDown(MouseButton::Left, wParam, lParam, 0); return 0;
    case WM_LBUTTONDBLCLK: MouseDown(MouseButton::Left, wParam, lParam, ssDouble); return 0;
    case WM_RBUTTONDOWN: MouseDown(MouseButton::Right, wParam, lParam, 0); return 0;
    case WM_RBUTTONDBLCLK: MouseDown(MouseButton::Right, wParam, lParam, ssDouble); return 0;
    case WM_MBUTTONDOWN: MouseDown(MouseButton::Middle, wParam, lParam, 0); return 0;
    case WM_MBUTTONDBLCLK: MouseDown(MouseButton::Middle, wParam, lParam, ssDouble); return 0;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP: MouseUp(wParam); return 0;
    case WM_RBUTTONUP:
        MouseUp(wParam);
        break;  // the system sends WM_CONTEXTMENU
    case WM_MOUSEMOVE:
        calls_.MouseMove(MouseShift(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_INITMENUPOPUP:
        if (HIWORD(lParam) == 0) menu_.LevelOpening(reinterpret_cast<HMENU>(wParam));
        return 0;
    case WM_MEASUREITEM:
        if (wParam != 0) break;
        drawing_.Measure(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        if (wParam != 0) break;
        drawing_.Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_MENUCHAR:
        if ((HIWORD(wParam) & MF_SYSMENU) != 0) break;
        return menu_.MenuChar(reinterpret_cast<HMENU>(lParam), static_cast<wchar_t>(LOWORD(wParam)));
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE: timers_.EnterModalLoop(); return 0;
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE: timers_.LeaveModalLoop(); return 0;
    case WM_TIMER:
        if (wParam == FormTimers::kModalTimerId) timers_.OnModalTimer();
        else if (wParam == kStatsTimerId) PrintStats();
        return 0;
    case WM_SIZE: Resized(wParam, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_PAINT: host_.Paint([this] { calls_.Paint(); }); return 0;
    case WM_ERASEBKGND: return 1;  // the frame and WM_PAINT cover the client area: nothing flickers
    case WM_DPICHANGED: KeepClientSizeAtDpi(*reinterpret_cast<const RECT*>(lParam)); return 0;
    case WM_INPUTLANGCHANGE: form_.KeyNames = LayoutKeyNames(); break;
    case WM_CLOSE: RequestClose(); return 0;
    case WM_ENDSESSION:
        // Windows ends the session, and the process soon after: closed as by its close button, so
        // that a journal ends complete (inside a box, only if the box's loop ends in time).
        if (wParam != 0) RequestClose();
        return 0;
    case kJournalProblemMessage: ShowJournalProblem(); return 0;
    case WM_DESTROY:
        closing_ = true;
        timers_.StopAll();
        host_.StopPresenting();
        calls_.Destroy();
        if (quitWhenDestroyed_) PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY: window_ = nullptr; break;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace zelvik::win32
