// SPDX-License-Identifier: MIT
// form.cpp - the form's life: FormCreate, FormResize, FormPaint, FormDestroy, timer dispatch.
#include "app/form.h"

#include <new>
#include <string>

namespace zelvik {

TForm1::TForm1(Host& host) : PopupMenu1(BuildPopupMenu()), host_(host)
{
    LinkMenuParents(PopupMenu1);
    for (FormTimer* timer : Timers()) timer->Attach(&host_);
}

void TForm1::ReportError(const char* message)
{
    host_.ShowErrorBox(message);
}

void TForm1::SetCaption(const std::string& caption)
{
    caption_ = caption;
    host_.SetCaption(caption_);
}

FormTimer& TForm1::TimerById(TimerId id)
{
    switch (id) {
    case TimerId::Timer1: return Timer1;
    case TimerId::Timer2: return Timer2;
    case TimerId::Timer3: return Timer3;
    case TimerId::Timer4: break;
    }
    return Timer4;
}

Colour TForm1::RandomBackColor()
{
    const std::int32_t red = RandomInt(256);
    const std::int32_t green = RandomInt(256);
    const std::int32_t blue = RandomInt(256);
    return MakeColour(red, green, blue);
}

void TForm1::TimerTick(TimerId id)
{
    switch (id) {
    case TimerId::Timer1: Timer1Timer(); return;
    case TimerId::Timer2: Timer2Timer(); return;
    case TimerId::Timer3: Timer3Timer(); return;
    case TimerId::Timer4: Timer4Timer(); return;
    }
}

void TForm1::FormCreate(std::uint32_t millisecondsSinceMidnightUtc)
{
    Random.Seed(millisecondsSinceMidnightUtc);
    State.FrameBitmap.SetSize(0, 0);
    State.FrameBitmap.SetPixelFormat(PixelFormat::Bits24);
    State.InkRed = 196;
    State.DripLength = 5;
    State.InkGreen = 196;
    State.InkBlue = 196;
    State.ColorStep = 4;
    State.MoveStep = 2;
    State.BackColor = 0;
    State.DripRepeat = 0;
    State.BrushShape = kBrushDot;
    State.WipeRow = 0;
    State.WetOn = false;
    State.TargetX = State.PenX;  // the pen is not centred yet: the target starts where it stands
    State.TargetY = State.PenY;
    State.BlurOn = false;
    State.ClearAlways = false;
    State.MirrorOn = true;
    FormResize();
}

void TForm1::FormResize()
{
    const int width = ClientWidth();
    const int height = ClientHeight();
    SetCaption("(n) Zelvik  { size = " + std::to_string(width) + "x" + std::to_string(height) + " }");
    WipeRowsTimer().SetEnabled(false);
    State.WipeRow = 0;
    Frame& frame = State.FrameBitmap;
    try {
        frame.SetSize(width, height);
    } catch (const std::bad_alloc&) {
        // No picture rather than one of the wrong size: every operation is safe on 0 x 0, the guard
        // shows the error, and the next resize that can be allocated brings the picture back.
        frame.Free();
        State.PenX = 0;
        State.PenY = 0;
        throw;
    }
    State.PenX = frame.Width() / 2;
    State.PenY = frame.Height() / 2;
    frame.FillRect(0, 0, width, height, State.BackColor);
}

void TForm1::FormPaint()
{
    host_.PresentFrame(State.FrameBitmap);
}

void TForm1::FormDestroy()
{
    State.FrameBitmap.Free();
}

}  // namespace zelvik
