// SPDX-License-Identifier: MIT
// page_host.h - the web page as the form's window system: the viewport is the screen, a framed
// panel is the window, the browser's clock drives the timers and HTML dialogs are the boxes.
//
// The page's script owns the DOM and calls in here for every event; this host owns the form and
// answers it. Geometry is in CSS pixels, the client area and the frame in device pixels.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/form.h"
#include "app/host.h"
#include "app/pixel_conversion.h"
#include "app/timer_queue.h"

namespace zelvik::web {

struct PageStart {
    int viewportWidth = 0;
    int viewportHeight = 0;
    double devicePixelRatio = 1.0;
    int threads = 1;  // the whole-frame passes' threads, the calling one included
    // The client canvas's own bounds, in device pixels: its longest side and its most pixels.
    int canvasSide = 0;
    double canvasPixels = 0;
};

class PageHost final : public Host {
public:
    // The panel's frame: a 4 pixel border on every side and a 19 pixel title bar above the client.
    static constexpr int kBorder = 4;
    static constexpr int kTitleBar = 19;
    static constexpr int kFrameWidth = 2 * kBorder;
    static constexpr int kFrameHeight = 2 * kBorder + kTitleBar;
    static constexpr int kInitialClientSize = 160;
    // The page's own frame limit, below the core's: the module's memory ends at 4 GiB and a
    // resize holds the old and the new frame for a moment. A larger size takes the allocation
    // failure path (the error box and no picture until a size that fits).
    static constexpr std::uint64_t kPageFrameByteLimit = 768ull << 20;

    explicit PageHost(const PageStart& start);
    TForm1& Form() { return form_; }

    void Start(std::uint32_t seedMilliseconds);  // FormCreate, then the panel centred and the timers running

    // Runs every tick due by now, each timer at most once (a late one ticks once, then keeps a full
    // period).
    void RunDue();
    // The time of the next tick on the page's clock, or a negative number when none is due.
    double NextDue() const;
    std::uint64_t Timer1Ticks() const { return timer1Ticks_; }

    // Window-system events from the page, each through the form's guard.
    // True when the key then opens the popup menu (at the client's top-left corner).
    bool Key(std::uint16_t key, ShiftState shift);
    void MouseDown(MouseButton button, ShiftState shift, int x, int y);
    void MouseMove(ShiftState shift, int x, int y);
    void DragPanel(int left, int top);                       // the title bar dragged: a move only
    void ResizePanel(int left, int top, int width, int height);  // an edge dragged
    // A smaller viewport moves the panel back until its title bar is inside, as a window system
    // does when the screen shrinks.
    void SetViewport(int width, int height, double devicePixelRatio);
    void CloseWindow();  // the title bar's close button
    // The canvas could not take a frame this size: from now on such a frame is refused, and this
    // one takes the allocation-failure path.
    void CanvasRefused(int width, int height);
    void Blit();  // copies the frame into the client canvas
    void ColorAnswer(std::optional<Colour> answer);
    void RunCommand(MenuItem& item);  // a click in the menu
    // Keeps a text handed back to the script until the next one.
    const char* Reply(std::string text)
    {
        reply_ = std::move(text);
        return reply_.c_str();
    }

    // Host
    int ClientWidth() const override { return clientDeviceWidth_; }
    int ClientHeight() const override { return clientDeviceHeight_; }
    WindowBounds Bounds() const override { return bounds_; }
    void SetLeft(int left) override;
    void SetTop(int top) override;
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    ScreenSize PrimaryScreen() const override { return screen_; }
    void SetCaption(const std::string& caption) override;
    void PresentFrame(const Frame& frame) override;
    void Close() override { closeRequested_ = true; }
    void ShowMessageBox(const std::string& caption, const std::string& text) override;
    void ShowErrorBox(const std::string& message) override;
    std::optional<Colour> ExecuteColorDialog(Colour initial, const std::array<Colour, 15>& customColours) override;
    void TimerChanged(TimerId id) override;

private:
    void Place();  // the panel's bounds to the page; FormResize when the client's device size changed
    void FinishIfClosed();

    ScreenSize screen_;
    double ratio_ = 1.0;
    WindowBounds bounds_;
    int clientDeviceWidth_ = 0;
    int clientDeviceHeight_ = 0;
    bool started_ = false;
    bool closeRequested_ = false;
    bool closed_ = false;
    TimerQueue timers_;
    std::uint64_t timer1Ticks_ = 0;
    int canvasSide_;
    std::uint64_t canvasPixels_;
    MenuItem* command_ = nullptr;        // the menu command being run, by click or shortcut
    MenuItem* colourCommand_ = nullptr;  // the command whose colour dialog is open
    std::optional<Colour> colourAnswer_;
    std::string reply_;
    std::vector<std::uint8_t> shown_;  // what the client canvas holds, as its RGBA image data
    std::vector<PixelSpan> spans_;     // per row: the pixels the last blit changed
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    TForm1 form_;  // last: built on the host above and destroyed before it
};

}  // namespace zelvik::web
