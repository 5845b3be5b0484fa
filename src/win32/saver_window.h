// SPDX-License-Identifier: MIT
// saver_window.h - one window of zelvik.scr: the form with no menu, keys or mouse of its own.
//
// A screen window covers one monitor (WS_POPUP, topmost, the cursor hidden over it) and reports
// what ends the screensaver: a key, a button, the pointer moved beyond a few pixels from where
// the first mouse message found it (Windows sends one when the window appears under a still
// mouse), the end of the program's activation, a close. A preview window is a child at the size
// of the window it is given (the Screen Saver Settings' little screen), takes no input and ends
// when that window goes. Both are built of the Windows host's pieces: FormTimers, WindowHost,
// FormCalls.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/form.h"
#include "saver/saver_options.h"
#include "win32/form_calls.h"
#include "win32/form_timers.h"
#include "win32/host_window.h"
#include "win32/window_host.h"

namespace zelvik::win32 {

// What the screen windows have in common: where the pointer was at the first mouse message, and
// what happens when one of them is told to end.
class SaverInput {
public:
    // A pointer this many pixels or fewer away from where it was first seen is still.
    static constexpr int kStillRadius = 4;

    explicit SaverInput(std::function<void()> end) : end_(std::move(end)) {}
    // The pointer is at `at` (screen coordinates); ends the saver once it has moved.
    void PointerAt(POINT at);
    void End();
    bool Ended() const { return ended_; }

private:
    std::function<void()> end_;
    std::optional<POINT> first_;
    bool ended_ = false;
};

class SaverWindow final : public MessageHandler {
public:
    SaverWindow();
    ~SaverWindow();
    SaverWindow(const SaverWindow&) = delete;
    SaverWindow& operator=(const SaverWindow&) = delete;

    TForm1& Form() { return form_; }
    FormTimers& Timers() { return timers_; }
    HWND Window() const { return window_; }

    // A screen window over `monitor` (screen coordinates); `input` learns what ends the saver.
    bool CreateOnScreen(const RECT& monitor, SaverInput& input);
    // A preview window, a child of `parent` at its client size; its end ends the message loop.
    bool CreatePreview(HWND parent);
    // FormCreate with the clock reading, the settings, then the window shows and the timers start.
    void Start(std::uint32_t millisecondsSinceMidnightUtc, const std::vector<SettingClick>& settings);

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool Create(const WindowRequest& request);
    void Resized(int width, int height);

    FormTimers timers_;
    WindowHost host_;
    FormCalls calls_;
    TForm1& form_ = calls_.Form();
    HWND window_ = nullptr;
    HWND parent_ = nullptr;        // a preview's
    SaverInput* input_ = nullptr;  // null: a preview
    SIZE handledSize_{};
    bool closing_ = false;
};

}  // namespace zelvik::win32
