// SPDX-License-Identifier: MIT
// page_host.cpp - the panel's geometry, the timers on the page's clock, boxes and the frame's blit,
// every call into the form through the session that journals it.
#include "web/page_host.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/frame.h"
#include "app/journal_output.h"
#include "app/timer_loop.h"
#include "menu/shortcut_text.h"
#include "web/page_bridge.h"
#include "zelvik_version.h"

namespace zelvik::web {

namespace {

int DeviceLength(int css, double ratio)
{
    const double device = std::round(std::max(css, 0) * ratio);
    return device >= 2147483647.0 ? 2147483647 : static_cast<int>(device);
}

}  // namespace

PageHost::PageHost(const PageStart& start)
    : screen_{start.viewportWidth, start.viewportHeight},
      ratio_(start.devicePixelRatio > 0 ? start.devicePixelRatio : 1.0),
      session_(*this)
{
    bounds_ = {213, 107, kInitialClientSize + kFrameWidth, kInitialClientSize + kFrameHeight};
    clientDeviceWidth_ = DeviceLength(kInitialClientSize, ratio_);
    clientDeviceHeight_ = DeviceLength(kInitialClientSize, ratio_);
    canvasSide_ = start.CanvasSide();
    canvasPixels_ = start.CanvasPixels();
    form_.State.FrameBitmap.SetByteLimit(kPageFrameByteLimit);
    form_.State.FrameBitmap.SetSizeLimit(canvasSide_, canvasPixels_);
    form_.Workers.SetThreadCount(start.threads);
}

// The timer queue's clock and the journal's: whole milliseconds of the page's.
std::uint64_t PageHost::SessionNow()
{
    const double now = PageNow();
    return now > 0 ? static_cast<std::uint64_t>(now) : 0;
}

void PageHost::Start(std::uint32_t seedMilliseconds)
{
    PageSetCaption(form_.Caption().c_str());
    session_.OpenJournal(std::make_unique<JournalMemory>("session"), kVersion, "web");
    session_.Start(seedMilliseconds, SessionNow());
    // Centred on the desktop at the first show: here the viewport is the whole desktop.
    bounds_.left = std::max(0, (screen_.width - bounds_.width) / 2);
    bounds_.top = std::max(0, (screen_.height - bounds_.height) / 2);
    started_ = true;
    Place();
    const std::uint64_t now = SessionNow();
    for (const FormTimer* timer : form_.Timers()) timers_.Restart(*timer, now);
    FinishIfClosed();
}

void PageHost::TimerChanged(TimerId id)
{
    if (!started_ || closed_) return;
    timers_.Restart(form_.TimerById(id), SessionNow());  // the page asks for the next due time after every call
}

// One tick a call (timer_loop.h): the page calls again at once when another one is due, with its
// events in between.
void PageHost::RunDue()
{
    if (closed_) return;
    const std::uint64_t now = SessionNow();
    const std::optional<TimerId> id = RunDueTick(timers_, now, [&](TimerId tick) { session_.Tick(tick, now); });
    if (!id) return;
    if (*id == TimerId::Timer1) ++timer1Ticks_;
    FinishIfClosed();
}

double PageHost::NextDue() const
{
    const std::optional<std::uint64_t> next = timers_.EarliestDue();
    return next ? static_cast<double>(*next) : -1.0;
}

void PageHost::Place()
{
    const int width = DeviceLength(bounds_.width - kFrameWidth, ratio_);
    const int height = DeviceLength(bounds_.height - kFrameHeight, ratio_);
    PagePlacePanel(bounds_.left, bounds_.top, bounds_.width, bounds_.height);
    if (width == clientDeviceWidth_ && height == clientDeviceHeight_) return;
    clientDeviceWidth_ = width;
    clientDeviceHeight_ = height;
    if (!closed_) session_.Resize(SessionNow());
}

void PageHost::SetLeft(int left)
{
    bounds_.left = left;
    Place();
}

void PageHost::SetTop(int top)
{
    bounds_.top = top;
    Place();
}

// The client area is never smaller than nothing: the frame is the smallest panel.
void PageHost::SetWidth(int width)
{
    bounds_.width = std::max(width, kFrameWidth);
    Place();
}

void PageHost::SetHeight(int height)
{
    bounds_.height = std::max(height, kFrameHeight);
    Place();
}

void PageHost::SetCaption(const std::string& caption)
{
    PageSetCaption(caption.c_str());
}

void PageHost::PresentFrame(const Frame&)
{
    if (!closed_) PageFrameChanged();
}

// The canvas keeps what it was last given, so only the rows that changed since go to it: most
// ticks change a small part of a large picture.
void PageHost::Blit()
{
    if (closed_) return;
    const Frame& frame = form_.State.FrameBitmap;
    // No image for the canvas: such a frame cannot be shown.
    if (image_.Show(frame, form_.Workers) == ClientImage::Shown::Refused) CanvasRefused(frame.Width(), frame.Height());
}

void PageHost::ShowAgain()
{
    if (closed_) return;
    PageSetCaption(form_.Caption().c_str());
    PagePlacePanel(bounds_.left, bounds_.top, bounds_.width, bounds_.height);
    image_.Forget();
    PageFrameChanged();
}

void PageHost::ShowMessageBox(const std::string& caption, const std::string& text)
{
    PageShowBox("about", caption.c_str(), text.c_str());
}

void PageHost::ShowErrorBox(const std::string& message)
{
    PageShowBox("error", "Zelvik", message.c_str());
}

// A page cannot wait inside a handler. So the dialog opens and the command goes on as if it had
// been cancelled; a confirmed colour runs the same command again, which then gets that answer at
// once. The first run's own steps leave nothing that the second would do differently.
std::optional<Colour> PageHost::ExecuteColorDialog(Colour initial, const std::array<Colour, 15>& customColours)
{
    if (colourAnswer_) {
        const Colour answer = *colourAnswer_;
        colourAnswer_.reset();
        return answer;
    }
    if (colourCommand_ == nullptr && command_ != nullptr) {  // one dialog at a time
        colourCommand_ = command_;
        PageOpenColorDialog(initial, customColours.data(), static_cast<int>(customColours.size()));
    }
    return std::nullopt;
}

void PageHost::ColorAnswer(std::optional<Colour> answer)
{
    MenuItem* command = colourCommand_;
    colourCommand_ = nullptr;
    if (!answer || command == nullptr || closed_) return;
    colourAnswer_ = answer;
    RunCommand(*command);
    colourAnswer_.reset();
}

void PageHost::RunCommand(MenuItem& item)
{
    if (closed_) return;
    command_ = &item;
    session_.Click(item, SessionNow());
    command_ = nullptr;
    FinishIfClosed();
}

bool PageHost::Key(std::uint16_t key, ShiftState shift)
{
    if (closed_ || !started_) return false;
    command_ = FindShortCutItem(form_.PopupMenu1, key, shift);
    const bool consumed = session_.Key(key, shift, SessionNow());
    command_ = nullptr;
    FinishIfClosed();
    return !consumed && !closed_ && TForm1::OpensPopupMenu(key, shift);
}

void PageHost::MouseDown(MouseButton button, ShiftState shift, int x, int y)
{
    if (closed_ || !started_) return;
    session_.MouseDown(button, shift, x, y, SessionNow());
    FinishIfClosed();
}

void PageHost::MouseMove(ShiftState shift, int x, int y)
{
    if (closed_ || !started_) return;
    session_.MouseMove(shift, x, y, SessionNow());
    FinishIfClosed();
}

void PageHost::DragPanel(int left, int top)
{
    if (closed_) return;
    bounds_.left = left;
    bounds_.top = top;
    Place();
}

void PageHost::ResizePanel(int left, int top, int width, int height)
{
    if (closed_) return;
    bounds_ = {left, top, std::max(width, kFrameWidth), std::max(height, kFrameHeight)};
    Place();
    FinishIfClosed();
}

void PageHost::SetViewport(int width, int height, double devicePixelRatio)
{
    const bool shrunk = width < screen_.width || height < screen_.height;
    screen_ = {width, height};
    if (shrunk && started_ && !closed_) {
        // The least move that puts the title bar inside, as far as the panel's width allows.
        const int left = std::max(0, std::min(bounds_.left, width - bounds_.width));
        const int top = std::max(0, std::min(bounds_.top, height - kBorder - kTitleBar));
        if (left != bounds_.left || top != bounds_.top) DragPanel(left, top);
    }
    if (devicePixelRatio > 0 && devicePixelRatio != ratio_) {
        // On a screen of another scale the same panel holds another number of device pixels.
        ratio_ = devicePixelRatio;
        if (!closed_) Place();
    }
    FinishIfClosed();
}

void PageHost::CloseWindow()
{
    if (closed_ || !started_) return;
    closeRequested_ = true;
    FinishIfClosed();
}

void PageHost::CanvasRefused(int width, int height)
{
    if (closed_ || width <= 0 || height <= 0) return;
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (width <= canvasSide_ && height <= canvasSide_) canvasPixels_ = std::min(canvasPixels_, pixels - 1);
    else canvasSide_ = std::max(width, height) - 1;
    form_.State.FrameBitmap.SetSizeLimit(canvasSide_, canvasPixels_);
    image_.Forget();
    session_.Resize(SessionNow());
    FinishIfClosed();
}

void PageHost::FinishIfClosed()
{
    if (!closeRequested_ || closed_) return;
    closed_ = true;
    timers_.StopAll();
    session_.Destroy(SessionNow());
    PageClose();
}

}  // namespace zelvik::web
