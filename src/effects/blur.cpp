// SPDX-License-Identifier: MIT
// blur.cpp - the frame format check and the in-place blur with its background border.
#include "app/form.h"
#include "effects/blur_kernel.h"
#include "effects/pass_view.h"

namespace zelvik {

int TForm1::FrameBytesPerPixel()
{
    switch (State.FrameBitmap.Format()) {
    case PixelFormat::Bits8: return 1;
    case PixelFormat::Bits16: return 2;
    case PixelFormat::Bits24: return 3;
    case PixelFormat::Bits32: return 4;
    case PixelFormat::Device:
    case PixelFormat::Bits1:
    case PixelFormat::Bits4:
    case PixelFormat::Bits15:
    case PixelFormat::Bits32Masked:
    case PixelFormat::Custom: break;
    }
    // The fade uses the same check, so it is stopped before the box can be asked for again.
    FadeTimer().SetEnabled(false);
    Window().ShowMessageBox("Zelvik: Blur error", "Not supported display mode\rtry 24-bit truecolor.");
    return 0;
}

void TForm1::BlurFrame()
{
    const int bytesPerPixel = FrameBytesPerPixel();
    if (bytesPerPixel == 0) return;  // refused: the frame stays as it is, without border
    Frame& frame = State.FrameBitmap;
    BlurInteriorPooled(Workers, PassView(frame, bytesPerPixel), bytesPerPixel);

    // The outer ring, never averaged, becomes the background: four segments that each leave out
    // their end point, so a 1 x 1 frame gets no border pixel at all.
    const int right = frame.Width() - 1;
    const int bottom = frame.Height() - 1;
    frame.SetPenColour(State.BackColor);
    frame.MoveTo(0, 0);
    frame.LineTo(right, 0);
    frame.LineTo(right, bottom);
    frame.LineTo(0, bottom);
    frame.LineTo(0, 0);
}

}  // namespace zelvik
