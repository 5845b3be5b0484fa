// SPDX-License-Identifier: MIT
// page_host.cpp - the panel's geometry, the timers on the page's clock, boxes and the frame's blit.
#include "web/page_host.h"

#include <algorithm>
#include <cmath>

#include "app/frame.h"
#include "app/timer_loop.h"
#include "menu/shortcut_text.h"
#include "web/page_bridge.h"

namespace zelvik::web {

namespace {

// RGBA bytes handed to the canvas in one go: small enough to stay in the cache.
constexpr std::size_t kRowBytes = 1u << 20;

// The page's clock in whole milliseconds, the timer queue's unit.
std::uint64_t Now()
{
    const double now = PageNow();
    return now > 0 ? static_cast<std::uint64_t>(now) : 0;
}

int DeviceLength(int css, double ratio)
{
    const double device = std::round(std::max(css, 0) * ratio);
    return device >= 2147483647.0 ? 2147483647 : static_cast<int>(device);
}

}  // namespace

PageHost::PageHost(const PageStart& start)
    : screen_{start.viewportWidth, start.viewportHeight},
      ratio_(start.devicePixelRatio > 0 ? start.devicePixelRatio : 1.0),
      form_(*this)
{
    bounds_ = {213, 107, kInitialClientSize + kFrameWidth, kInitialClientSize + kFrameHeight};
    clientDeviceWidth_ = DeviceLength(kInitialClientSize, ratio_);
    clientDeviceHeight_ = DeviceLength(kInitialClientSize, ratio_);
    form_.State.FrameBitmap.SetByteLimit(kPageFrameByteLimit);
}

void PageHost::Start(std::uint32_t seedMilliseconds)
{
    PageSetCaption(form_.Caption().c_str());
    form_.Guarded([&] { form_.FormCreate(seedMilliseconds); });
    // Centred on the desktop at the first show: here the viewport is the whole desktop.
    bounds_.left = std::max(0, (screen_.width - bounds_.width) / 2);
    bounds_.top = std::max(0, (screen_.height - bounds_.height) / 2);
    started_ = true;
    Place();
    const std::uint64_t now = Now();
    for (const FormTimer* timer : form_.Timers()) timers_.Restart(*timer, now);
    FinishIfClosed();
}

void PageHost::TimerChanged(TimerId id)
{
    if (!started_ || closed_) return;
    timers_.Restart(form_.TimerById(id), Now());  // the page asks for the next due time after every call
}

// One tick a call (timer_loop.h): the page calls again at once when another one is due, with its
// events in between.
void PageHost::RunDue()
{
    if (closed_) return;
    const std::optional<TimerId> id = RunDueTick(timers_, form_, Now());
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
    if (!closed_) form_.Guarded([&] { form_.FormResize(); });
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

void PageHost::Blit()
{
    if (closed_) return;
    const Frame& frame = form_.State.FrameBitmap;
    if (frame.Width() <= 0 || frame.Height() <= 0) {
        PageClearClient();
        return;
    }
    const int width = frame.Width();
    PageFrameSize(width, frame.Height());
    const int bandRows = static_cast<int>(std::max<std::size_t>(1, kRowBytes / (4 * static_cast<std::size_t>(width))));
    rows_.resize(4 * static_cast<std::size_t>(width) * static_cast<std::size_t>(std::min(bandRows, frame.Height())));
    for (int top = 0; top < frame.Height(); top += bandRows) {
        const int count = std::min(bandRows, frame.Height() - top);
        std::uint8_t* out = rows_.data();
        for (int y = top; y < top + count; ++y) {
            const std::uint8_t* in = frame.Bytes() + static_cast<std::ptrdiff_t>(y) * frame.Stride();
            for (int x = 0; x < width; ++x, in += 3, out += 4) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = 255;
            }
        }
        PagePutRows(rows_.data(), top, width, count);
    }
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
    form_.Guarded([&] { form_.Click(item); });
    command_ = nullptr;
    FinishIfClosed();
}

void PageHost::Key(std::uint16_t key, ShiftState shift)
{
    if (closed_ || !started_) return;
    command_ = FindShortCutItem(form_.PopupMenu1, key, shift);
    form_.Guarded([&] { form_.KeyPress(key, shift); });
    command_ = nullptr;
    FinishIfClosed();
}

void PageHost::MouseDown(MouseButton button, ShiftState shift, int x, int y)
{
    if (closed_ || !started_) return;
    form_.Guarded([&] { form_.FormMouseDown(button, shift, x, y); });
    FinishIfClosed();
}

void PageHost::MouseMove(ShiftState shift, int x, int y)
{
    if (closed_ || !started_) return;
    form_.Guarded([&] { form_.FormMouseMove(shift, x, y); });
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
    screen_ = {width, height};
    if (devicePixelRatio > 0 && devicePixelRatio != ratio_) {
        // On a screen of another scale the same panel holds another number of device pixels.
        ratio_ = devicePixelRatio;
        if (!closed_) Place();
    }
    FinishIfClosed();
}

void PageHost::FinishIfClosed()
{
    if (!closeRequested_ || closed_) return;
    closed_ = true;
    timers_.StopAll();
    form_.Guarded([&] { form_.FormDestroy(); });
    PageClose();
}

}  // namespace zelvik::web
