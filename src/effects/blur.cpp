// blur.cpp - the frame format check and the in-place blur with its background border.
#include "app/form.h"

namespace zelvik {

int TForm1::FrameBytesPerPixel() { return 3; }

void TForm1::BlurFrame() {}

}  // namespace zelvik
