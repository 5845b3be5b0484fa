// SPDX-License-Identifier: MIT
// form_calls.cpp - the nesting count and the life of the form's handlers, over the session.
#include "win32/form_calls.h"

#include "win32/form_timers.h"

namespace zelvik::win32 {

// Window events are passed to the form's session through Call, which drops them outside the form's
// life and counts how deeply they nest. Start opens that life and Destroy ends it. Handlers sent
// to the session get the time from Now, while the two menu-look calls go to the form's own guard.
FormCalls::FormCalls(Host& host, const FormTimers& clock, std::function<void()> returned)
    : clock_(clock), returned_(std::move(returned)), session_(host)
{
}

std::uint64_t FormCalls::Now() const
{
    return clock_.NowMilliseconds();
}

template <class Handler>
void FormCalls::Call(Handler&& handler)
{
    if (!started_ || destroyed_) return;
    ++depth_;
    handler();
    --depth_;
    // A tick inside a command's modal loop takes the depth from 1 to 2 and back to 1, so nothing
    // runs here; the command's own return brings 0.
    if (depth_ == 0 && returned_) returned_();
}

void FormCalls::Start(std::uint32_t millisecondsSinceMidnightUtc)
{
    if (started_) return;
    // Set before Call, which would otherwise drop the start itself.
    started_ = true;
    Call([&] { session_.Start(millisecondsSinceMidnightUtc, Now()); });
}

void FormCalls::Resize()
{
    Call([&] { session_.Resize(Now()); });
}

void FormCalls::Tick(TimerId id)
{
    Call([&] { session_.Tick(id, Now()); });
}

bool FormCalls::Key(std::uint16_t key, ShiftState shift)
{
    // Stays false when Call drops the key, so the caller sees it as not consumed.
    bool consumed = false;
    Call([&] { consumed = session_.Key(key, shift, Now()); });
    return consumed;
}

void FormCalls::MouseDown(MouseButton button, ShiftState shift, int x, int y)
{
    Call([&] { session_.MouseDown(button, shift, x, y, Now()); });
}

void FormCalls::MouseMove(ShiftState shift, int x, int y)
{
    Call([&] { session_.MouseMove(shift, x, y, Now()); });
}

void FormCalls::MenuClick(MenuItem& item)
{
    Call([&] { session_.Click(item, Now()); });
}

void FormCalls::Paint()
{
    Call([&] { session_.Paint(Now()); });
}

void FormCalls::Destroy()
{
    if (!started_ || destroyed_) return;
    // Runs outside Call, so `returned_` does not follow it.
    session_.Destroy(Now());
    destroyed_ = true;
}

void FormCalls::DrawMenuItem(MenuItem& item, Canvas& canvas, const ItemRect& rect, unsigned state)
{
    TForm1& form = Form();
    Call([&] { form.Guarded([&] { form.POPUPAdvancedDrawItem(item, canvas, rect, state); }); });
}

void FormCalls::MeasureMenuItem(MenuItem& item, Canvas& canvas, int& width, int& height)
{
    TForm1& form = Form();
    Call([&] { form.Guarded([&] { form.exit1MeasureItem(item, canvas, width, height); }); });
}

}  // namespace zelvik::win32
