// SPDX-License-Identifier: MIT
// virtual_host.cpp - the virtual clock, the virtual window and the scripted dialogs.
#include "headless/virtual_host.h"

#include <algorithm>
#include <stdexcept>

#include "menu/item_path.h"

namespace zelvik {

VirtualHost::VirtualHost(const VirtualHostOptions& options)
    : clientWidth_(std::max(options.clientWidth, 0)),
      clientHeight_(std::max(options.clientHeight, 0)),
      screenWidth_(options.screenWidth),
      screenHeight_(options.screenHeight),
      session_(*this)
{
    form_.State.FrameBitmap.SetByteLimit(kFrameByteLimit);
    caption_ = form_.Caption();
    form_.Workers.SetThreadCount(options.threads);
}

void VirtualHost::Start(std::uint32_t seedMilliseconds)
{
    now_ = 0;
    session_.Start(seedMilliseconds, now_);
    // Centred on the desktop (here: the primary screen) at the first show.
    const WindowBounds bounds = Bounds();
    left_ = std::max(0, (screenWidth_ - bounds.width) / 2);
    top_ = std::max(0, (screenHeight_ - bounds.height) / 2);
    shown_ = true;
    for (const FormTimer* timer : form_.Timers()) timers_.Restart(*timer, now_);
    FinishIfClosed();
}

WindowBounds VirtualHost::Bounds() const
{
    return {left_, top_, clientWidth_ + kFrameWidth, clientHeight_ + kFrameHeight};
}

void VirtualHost::SetWidth(int width)
{
    Resize(std::max(width - kFrameWidth, 0), clientHeight_);
}

void VirtualHost::SetHeight(int height)
{
    Resize(clientWidth_, std::max(height - kFrameHeight, 0));
}

void VirtualHost::Resize(int clientWidth, int clientHeight)
{
    if (clientWidth == clientWidth_ && clientHeight == clientHeight_) return;
    clientWidth_ = clientWidth;
    clientHeight_ = clientHeight;
    session_.Resize(now_);
}

void VirtualHost::HoldBox()
{
    if (!hold_) return;
    const std::uint64_t milliseconds = *hold_;
    hold_.reset();
    ++boxesOpen_;
    Wait(milliseconds);
    --boxesOpen_;
}

void VirtualHost::ShowMessageBox(const std::string& caption, const std::string& text)
{
    messages_.push_back({caption, text});
    HoldBox();
}

void VirtualHost::ShowErrorBox(const std::string& message)
{
    messages_.push_back({"Zelvik", message});
    HoldBox();
}

std::optional<Colour> VirtualHost::ExecuteColorDialog(Colour, const std::array<Colour, 15>&)
{
    HoldBox();
    return colorAnswer_;
}

void VirtualHost::TimerChanged(TimerId id)
{
    // Timers start at the show; FormCreate's changes before it only set them up.
    if (shown_) timers_.Restart(form_.TimerById(id), now_);
    else timers_.Stop(id);
}

void VirtualHost::Wait(std::uint64_t milliseconds)
{
    const std::uint64_t end = now_ + milliseconds;
    while (!closed_) {
        // The virtual clock jumps to each tick's due time, so no tick is ever late here.
        const std::optional<std::uint64_t> next = timers_.EarliestDue();
        if (!next || *next > end) break;
        now_ = *next;
        const TimerId id = timers_.PopDue(now_)->id;
        if (tickObserver_) tickObserver_(id);
        session_.Tick(id, now_);
        FinishIfClosed();
    }
    // A wait inside a held box may have gone further than the one around it.
    if (!closed_) now_ = std::max(now_, end);
}

void VirtualHost::Key(std::uint16_t key, ShiftState shift)
{
    if (closed_) return;
    session_.Key(key, shift, now_);
    FinishIfClosed();
}

void VirtualHost::Click(const std::string& itemName)
{
    if (closed_) return;
    MenuItem* item = FindItemByNameOrPath(form_.PopupMenu1, itemName);
    if (item == nullptr || item->OnClick == nullptr)
        throw std::invalid_argument(NoCommandMessage(form_.PopupMenu1, itemName));
    session_.Click(*item, now_);
    FinishIfClosed();
}

bool VirtualHost::OverClient(int x, int y) const
{
    return x >= 0 && y >= 0 && x < clientWidth_ && y < clientHeight_;
}

void VirtualHost::MousePress(int x, int y)
{
    // The window system gives the window only presses over its client area, and only those capture.
    if (closed_ || !OverClient(x, y)) return;
    captured_ = true;
    session_.MouseDown(MouseButton::Left, ssLeft, x, y, now_);
    FinishIfClosed();
}

void VirtualHost::MouseDrag(int x, int y)
{
    if (closed_ || (!captured_ && !OverClient(x, y))) return;
    session_.MouseMove(ssLeft, x, y, now_);
    FinishIfClosed();
}

void VirtualHost::MouseRelease(int, int)
{
    if (closed_) return;
    captured_ = false;
}

void VirtualHost::ResizeClient(int width, int height)
{
    if (closed_) return;
    Resize(std::max(width, 0), std::max(height, 0));
    FinishIfClosed();
}

void VirtualHost::Paint()
{
    if (closed_) return;
    session_.Paint(now_);
    FinishIfClosed();
}

void VirtualHost::CloseWindow()
{
    closeRequested_ = true;
    FinishIfClosed();
}

void VirtualHost::FinishIfClosed()
{
    if (!closeRequested_ || closed_ || boxesOpen_ > 0) return;
    closed_ = true;
    timers_.StopAll();
    session_.Destroy(now_);
}

}  // namespace zelvik
