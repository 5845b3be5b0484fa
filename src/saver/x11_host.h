// SPDX-License-Identifier: MIT
// x11_host.h - a host that runs the form inside an X window with plain Xlib and a monotonic clock.
//
// The window is one the screensaver framework gives (or the root window, or a window of our own).
// There are no menus and keys do nothing; message boxes go to stderr; a size change of the window
// runs FormResize; the frame is copied to the window with XPutImage after every frame step.
#pragma once

#include <array>
#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/form.h"
#include "app/form_session.h"
#include "app/host.h"
#include "app/timer_queue.h"
#include "saver/pixel_layout.h"
#include "saver/saver_options.h"

// Xlib's headers define macros (KeyPress, None, Always...) that clash with the form's names, so
// they stay out of this header: only the types it stores are declared here.
struct _XDisplay;
struct _XGC;
struct _XImage;
union _XEvent;

namespace zelvik {

class X11Host final : public Host {
public:
    // Opens the display and the window; throws std::runtime_error when it cannot.
    explicit X11Host(const SaverOptions& options);
    ~X11Host();
    X11Host(const X11Host&) = delete;
    X11Host& operator=(const X11Host&) = delete;

    TForm1& Form() { return form_; }
    FormSession& Session() { return session_; }  // open a journal here before Start

    // FormCreate with the clock reading, the settings, then the timers start.
    void Start(std::uint32_t seedMilliseconds, const std::vector<SettingClick>& settings);
    // Runs timers and window events until Close, the window's end, or a stop request. Returns the exit status.
    int Run(const volatile std::sig_atomic_t& stopRequested);

    // Host
    int ClientWidth() const override { return width_; }
    int ClientHeight() const override { return height_; }
    WindowBounds Bounds() const override { return {0, 0, width_, height_}; }
    void SetLeft(int) override {}
    void SetTop(int) override {}
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    ScreenSize PrimaryScreen() const override;
    void SetCaption(const std::string& caption) override;
    void PresentFrame(const Frame& frame) override;
    void Close() override { closeRequested_ = true; }
    void ShowMessageBox(const std::string& caption, const std::string& text) override;
    void ShowErrorBox(const std::string& message) override;
    std::optional<Colour> ExecuteColorDialog(Colour initial, const std::array<Colour, 15>& customColours) override;
    void TimerChanged(TimerId id) override;

private:
    static std::uint64_t NowMilliseconds();
    std::uint64_t SessionTime() const { return NowMilliseconds() - sessionStart_; }
    void HandleEvent(const _XEvent& event);
    void EnsureImage(int width, int height);
    void FreeImage();

    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;        // an X window id
    bool ownWindow_ = false;
    unsigned long deleteWindow_ = 0;  // the WM_DELETE_WINDOW atom, for our own window
    void* visual_ = nullptr;          // the window's Visual
    int depth_ = 0;
    _XGC* gc_ = nullptr;
    _XImage* image_ = nullptr;
    std::vector<char> pixels_;  // the XImage's data; the image never owns it
    std::optional<PixelLayout> layout_;  // the visual's channel fields, set with the visual
    bool wordPixels_ = false;   // 32-bit pixels in host byte order: written as whole words
    bool rgb32Pixels_ = false;  // and those words 0x??RRGGBB: the shared conversion's

    int width_ = 0;
    int height_ = 0;
    bool started_ = false;
    std::uint64_t sessionStart_ = 0;
    bool closeRequested_ = false;
    bool windowGone_ = false;
    TimerQueue timers_;
    FormSession session_;  // last: it is built on the host above and destroyed before it
    TForm1& form_ = session_.Form();
};

}  // namespace zelvik
