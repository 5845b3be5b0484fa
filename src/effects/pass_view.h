// SPDX-License-Identifier: MIT
// pass_view.h - the frame's memory as the byte-wise passes see it.
#pragma once

#include <algorithm>

#include "app/frame.h"

namespace zelvik {

// The frame's view for a pass of bytesPerPixel bytes a pixel. The storage holds 3 bytes a pixel
// whatever the frame's format tag says, so a tag of more bytes a pixel would lead a pass past the
// end of its rows; the width is narrowed to the pixels a row's stride holds.
inline FrameView PassView(Frame& frame, int bytesPerPixel)
{
    FrameView view = frame.View();
    const std::ptrdiff_t fits = view.stride / bytesPerPixel;
    if (view.width > fits) view.width = static_cast<int>(fits);
    return view;
}

}  // namespace zelvik
