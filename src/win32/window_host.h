// SPDX-License-Identifier: MIT
// window_host.h - what the form asks of its window, answered by a Win32 window.
//
// Sizes and bounds are device pixels (the program is per-monitor DPI aware, so one frame pixel is
// one pixel on the screen): outer bounds are GetWindowRect, the client size GetClientRect (while
// minimised, the restored outer size less the frame), the primary screen SM_CXSCREEN/SM_CYSCREEN.
// A size change through SetWidth or SetHeight reaches the window's WM_SIZE, and so FormResize,
// before the setter returns. Boxes and the colour dialog are the system's, modal to the window,
// with the ticks going on inside them.
#pragma once

#include <windows.h>

#include <functional>

#include "app/host.h"
#include "win32/dib_presenter.h"

namespace zelvik {
class WorkerPool;
}

namespace zelvik::win32 {

class FormTimers;

class WindowHost final : public Host {
public:
    // `close` runs when the form closes the window.
    WindowHost(FormTimers& timers, std::function<void()> close) : timers_(timers), close_(std::move(close)) {}
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // The window and the form's pool, once the window exists.
    void Attach(HWND window, WorkerPool& pool);
    HWND Window() const { return window_; }
    void StopPresenting() { presenting_ = false; }  // the window is closing

    // WM_PAINT: runs `paint` (FormPaint, through the calls into the form) between the window's
    // BeginPaint and EndPaint, the frames it presents going to the paint DC, whole.
    void Paint(const std::function<void()>& paint);

    // The outer size for a client area of width x height with this window's frame at its DPI.
    SIZE OuterSizeFor(int width, int height) const;

    // Host
    int ClientWidth() const override { return ClientSize().cx; }
    int ClientHeight() const override { return ClientSize().cy; }
    WindowBounds Bounds() const override;
    void SetLeft(int left) override;
    void SetTop(int top) override;
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    ScreenSize PrimaryScreen() const override;
    void SetCaption(const std::string& caption) override;
    void PresentFrame(const Frame& frame) override;
    FrameRowSink* RowSinkFor(const Frame& frame) override;
    void Close() override;
    void ShowMessageBox(const std::string& caption, const std::string& text) override;
    void ShowErrorBox(const std::string& message) override;
    std::optional<Colour> ExecuteColorDialog(Colour initial, const std::array<Colour, 15>& customColours) override;
    void TimerChanged(TimerId id) override;

private:
    SIZE ClientSize() const;
    bool Presentable() const;
    void MoveTo(int left, int top);
    void SizeTo(int width, int height);

    FormTimers& timers_;
    std::function<void()> close_;
    HWND window_ = nullptr;
    WorkerPool* pool_ = nullptr;
    DibPresenter presenter_;
    HDC paintDc_ = nullptr;
    bool presenting_ = true;
};

}  // namespace zelvik::win32
