// SPDX-License-Identifier: MIT
// fade.cpp - the black-out fade: every byte of the picture halves at each tick.
#include "app/form.h"
#include "effects/blur_kernel.h"
#include "effects/pass_view.h"

namespace zelvik {

void TForm1::Timer2Timer()
{
    const int bytesPerPixel = FrameBytesPerPixel();
    if (bytesPerPixel == 0) return;  // refused: the check switched the fade off and said why
    Frame& frame = State.FrameBitmap;
    if (bytesPerPixel != 3) {
        HalveBytesPooled(Workers, PassView(frame, bytesPerPixel), bytesPerPixel);
        return;
    }
    // Black halves to black: the rows known black are left alone, and stay known.
    const Frame::Pass pass = frame.BeginPass();
    HalveBytesPooled(Workers, pass.view, 3, pass.blackBefore);
    frame.EndPass();
}

}  // namespace zelvik
