// SPDX-License-Identifier: MIT
// virtual_host.h - a host with no display: a virtual clock, a virtual window and scripted dialogs.
//
// It runs the very handlers the Qt window runs; tests, benchmarks and zelvik-render drive it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/form.h"
#include "app/form_session.h"
#include "app/host.h"
#include "app/timer_queue.h"

namespace zelvik {

struct VirtualHostOptions {
    int clientWidth = 160;
    int clientHeight = 160;
    int screenWidth = 1024;
    int screenHeight = 768;
    int threads = 1;  // the form's pool: 1 runs every pass on the calling thread
};

class VirtualHost final : public Host {
public:
    static constexpr int kFrameWidth = 8;    // outer width - client width
    static constexpr int kFrameHeight = 27;  // outer height - client height

    explicit VirtualHost(const VirtualHostOptions& options = {});

    TForm1& Form() { return form_; }
    // The boundary every call into the form goes through: open a journal there before Start.
    FormSession& Session() { return session_; }

    // FormCreate with the given clock reading, then the show: the window is centred on the
    // desktop and time 0 starts; timers enabled by then start their first period.
    void Start(std::uint32_t seedMilliseconds);

    // Advances the clock, firing every tick due at or before now + ms in order of due time
    // (same time: Timer1..Timer4). Stops early once the window is closed.
    void Wait(std::uint64_t milliseconds);
    std::uint64_t Now() const { return now_; }
    // Called at each tick just before its handler, with Now() at the tick's due time.
    void SetTickObserver(std::function<void(TimerId)> observer) { tickObserver_ = std::move(observer); }
    // Called at each PresentFrame with the frame to show (benchmarks hand it to a real presenter).
    void SetPresentObserver(std::function<void(const Frame&)> observer) { presentObserver_ = std::move(observer); }
    // Answers RowSinkFor (benchmarks and tests hand the rows to a real presenter); none by default.
    void SetRowSinks(std::function<FrameRowSink*(const Frame&)> sinks) { rowSinks_ = std::move(sinks); }

    // Window-system events, each through the form's guard.
    void Key(std::uint16_t key, ShiftState shift);
    // Runs the command of the item with this component name or readable path ("Blur2" or "blur");
    // throws std::invalid_argument, naming the nearest commands, when there is none.
    void Click(const std::string& itemName);
    // The left button, as the window system delivers it: a press over the client area reaches
    // FormMouseDown and captures the mouse until the release; a press outside reaches nothing.
    // A drag (the button held) reaches FormMouseMove anywhere while captured, else only over
    // the client area.
    void MousePress(int x, int y);
    void MouseDrag(int x, int y);
    void MouseRelease(int x, int y);
    bool Captured() const { return captured_; }
    void ResizeClient(int width, int height);  // as the window system resizes; same size: nothing
    void Paint();
    void CloseWindow();  // the title bar's close button: the window closes and FormDestroy runs

    // How the colour dialog answers from now on: a colour, or cancel (std::nullopt).
    void AnswerColorDialog(std::optional<Colour> answer) { colorAnswer_ = answer; }
    // The next message box or colour dialog stays open for this long on the virtual clock: the
    // ticks due meanwhile run while it is open, as they do in the window.
    void HoldNextBox(std::uint64_t milliseconds) { hold_ = milliseconds; }

    bool Closed() const { return closed_; }
    const std::vector<RecordedMessage>& Messages() const { return messages_; }
    std::uint64_t PresentCount() const { return presents_; }
    const std::string& WindowCaption() const { return caption_; }
    std::optional<std::uint64_t> NextDue(TimerId id) const { return timers_.Due(id); }

    // Host
    int ClientWidth() const override { return clientWidth_; }
    int ClientHeight() const override { return clientHeight_; }
    WindowBounds Bounds() const override;
    void SetLeft(int left) override { left_ = left; }
    void SetTop(int top) override { top_ = top; }
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    ScreenSize PrimaryScreen() const override { return {screenWidth_, screenHeight_}; }
    void SetCaption(const std::string& caption) override { caption_ = caption; }
    void PresentFrame(const Frame& frame) override
    {
        ++presents_;
        if (presentObserver_) presentObserver_(frame);
    }
    FrameRowSink* RowSinkFor(const Frame& frame) override { return rowSinks_ ? rowSinks_(frame) : nullptr; }
    void Close() override { closeRequested_ = true; }
    void ShowMessageBox(const std::string& caption, const std::string& text) override;
    void ShowErrorBox(const std::string& message) override;
    std::optional<Colour> ExecuteColorDialog(Colour initial, const std::array<Colour, 15>& customColours) override;
    void TimerChanged(TimerId id) override;

private:
    void FinishIfClosed();
    void Resize(int clientWidth, int clientHeight);
    void HoldBox();  // a box is open: the held time passes in it
    bool OverClient(int x, int y) const;

    int clientWidth_;
    int clientHeight_;
    int screenWidth_;
    int screenHeight_;
    int left_ = 213;
    int top_ = 107;
    std::string caption_;
    bool shown_ = false;
    bool closeRequested_ = false;
    bool closed_ = false;
    bool captured_ = false;  // a press over the client area not yet released
    std::uint64_t now_ = 0;
    std::uint64_t presents_ = 0;
    TimerQueue timers_;
    std::optional<Colour> colorAnswer_;
    std::optional<std::uint64_t> hold_;
    int boxesOpen_ = 0;  // held boxes open now: the window closes only once they are closed
    std::vector<RecordedMessage> messages_;
    std::function<void(TimerId)> tickObserver_;
    std::function<void(const Frame&)> presentObserver_;
    std::function<FrameRowSink*(const Frame&)> rowSinks_;
    FormSession session_;  // last: it is built on the host above and destroyed before it
    TForm1& form_ = session_.Form();
};

}  // namespace zelvik
