// blur_kernel.cpp - the plain byte loops of the blur and the fade.
#include "effects/blur_kernel.h"

#include <cstdint>

namespace zelvik {

void BlurInteriorReference(FrameView frame, int bpp)
{
    if (frame.height <= 2 || frame.width <= 2) return;
    const int end = bpp * (frame.width - 1);
    for (int y = 1; y <= frame.height - 2; ++y) {
        const std::uint8_t* above = frame.bytes + (y - 1) * frame.stride;
        std::uint8_t* current = frame.bytes + y * frame.stride;
        const std::uint8_t* below = frame.bytes + (y + 1) * frame.stride;
        for (int i = bpp; i < end; ++i)
            current[i] = static_cast<std::uint8_t>((above[i] + below[i] + current[i - bpp] + current[i + bpp]) >> 2);
    }
}

void HalveBytesReference(FrameView frame, int bpp)
{
    const int count = bpp * frame.width;
    for (int y = 0; y < frame.height; ++y) {
        std::uint8_t* row = frame.bytes + y * frame.stride;
        for (int i = 0; i < count; ++i) row[i] = static_cast<std::uint8_t>(row[i] >> 1);
    }
}

void BlurInterior(FrameView frame, int bpp)
{
    BlurInteriorReference(frame, bpp);
}

void HalveBytes(FrameView frame, int bpp)
{
    HalveBytesReference(frame, bpp);
}

}  // namespace zelvik
