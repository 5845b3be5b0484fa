// SPDX-License-Identifier: MIT
// page_host.h - the web page as the form's window system: the viewport is the screen, a framed
// panel is the window, the browser's clock drives the timers and HTML dialogs are the boxes.
//
// The page's script owns the DOM and calls in here for every event; this host owns the form and
// answers it. Geometry is in CSS pixels, the client area and the frame in device pixels. Every
// session is journaled, in memory, for the page's Save session.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/form.h"
#include "app/form_session.h"
#include "app/host.h"
#include "app/timer_queue.h"
#include "web/client_image.h"

namespace zelvik::web {

struct PageStart {
    int viewportWidth = 0;
    int viewportHeight = 0;
    double devicePixelRatio = 1.0;
    int threads = 1;  // the whole-frame passes' threads, the calling one included
    // The client canvas's own bounds, in device pixels: its longest side and its most pixels
    // (0: none known).
    int canvasSide = 0;
    double canvasPixels = 0;

    int CanvasSide() const { return canvasSide > 0 ? canvasSide : std::numeric_limits<int>::max(); }
    std::uint64_t CanvasPixels() const
    {
        return canvasPixels >= 1 ? static_cast<std::uint64_t>(canvasPixels) : std::numeric_limits<std::uint64_t>::max();
    }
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

    // The journal opened, FormCreate, then the panel centred and the timers running.
    void Start(std::uint32_t seedMilliseconds);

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
    // The canvas, the caption and the panel showed something else for a while (a replay): all of
    // them as the program has them, the whole frame at the next display frame.
    void ShowAgain();
    // The journal of the session so far, with a check of the frame now; after the end, all of it.
    std::string JournalSnapshot() { return session_.JournalSnapshot(SessionNow()); }
    void ColorAnswer(std::optional<Colour> answer);
    void RunCommand(MenuItem& item);  // a click in the menu
    // Keeps a text handed back to the script until the next one.
    const char* Reply(std::string text)
    {
        reply_ = std::move(text);
        return reply_.c_str();
    }
    std::size_t ReplyLength() const { return reply_.size(); }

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
    static std::uint64_t SessionNow();  // the page's clock in whole milliseconds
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
    ClientImage image_;
    FormSession session_;  // last: built on the host above and destroyed before it
    TForm1& form_ = session_.Form();
};

}  // namespace zelvik::web
