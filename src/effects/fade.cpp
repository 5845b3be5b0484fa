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
    HalveBytesPooled(Workers, PassView(State.FrameBitmap, bytesPerPixel), bytesPerPixel);
}

}  // namespace zelvik
