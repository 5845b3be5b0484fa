// SPDX-License-Identifier: MIT
// form_calls.cpp - the guard, the nesting count and the life of the form's handlers.
#include "win32/form_calls.h"

namespace zelvik::win32 {

template <class Handler>
void FormCalls::Call(Handler&& handler)
{
    if (!started_ || destroyed_) return;
    ++depth_;
    form_.Guarded(handler);
    --depth_;
    if (depth_ == 0 && returned_) returned_();
}

void FormCalls::Start(std::uint32_t millisecondsSinceMidnightUtc)
{
    if (started_) return;
    started_ = true;
    Call([&] { form_.FormCreate(millisecondsSinceMidnightUtc); });
}

void FormCalls::Resize()
{
    Call([&] { form_.FormResize(); });
}

void FormCalls::Tick(TimerId id)
{
    Call([&] { form_.TimerTick(id); });
}

bool FormCalls::Key(std::uint16_t key, ShiftState shift)
{
    bool consumed = false;
    Call([&] { consumed = form_.KeyPress(key, shift); });
    return consumed;
}

void FormCalls::MouseDown(MouseButton button, ShiftState shift, int x, int y)
{
    Call([&] { form_.FormMouseDown(button, shift, x, y); });
}

void FormCalls::MouseMove(ShiftState shift, int x, int y)
{
    Call([&] { form_.FormMouseMove(shift, x, y); });
}

void FormCalls::MenuClick(MenuItem& item)
{
    Call([&] { form_.Click(item); });
}

void FormCalls::Paint()
{
    Call([&] { form_.FormPaint(); });
}

void FormCalls::Destroy()
{
    if (!started_ || destroyed_) return;
    form_.Guarded([&] { form_.FormDestroy(); });
    destroyed_ = true;
}

void FormCalls::DrawMenuItem(MenuItem& item, Canvas& canvas, const ItemRect& rect, unsigned state)
{
    Call([&] { form_.POPUPAdvancedDrawItem(item, canvas, rect, state); });
}

void FormCalls::MeasureMenuItem(MenuItem& item, Canvas& canvas, int& width, int& height)
{
    Call([&] { form_.exit1MeasureItem(item, canvas, width, height); });
}

}  // namespace zelvik::win32
