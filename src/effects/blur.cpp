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
    const int width = frame.Width();
    const int height = frame.Height();
    // Rows go to the host as the bands finish them only in the 24-bit layout, where the border's
    // pixels are the blur's first and last pixels of a row, and only where there is an interior.
    FrameRowSink* sink = bytesPerPixel == 3 ? host_.RowSinkFor(frame) : nullptr;
    if (sink == nullptr || width < 3 || height < 3) {
        if (bytesPerPixel == 3) {
            const Frame::Pass pass = frame.BeginPass();  // bands that stay black are left alone
            const BlackRows black{pass.blackBefore, pass.blackAfter};
            BlurInteriorPooled(Workers, pass.view, 3, nullptr, &black);
            frame.EndPass();
        } else {
            BlurInteriorPooled(Workers, PassView(frame, bytesPerPixel), bytesPerPixel);
        }
        // The outer ring, never averaged, becomes the background: four segments that each leave
        // out their end point, so a 1 x 1 frame gets no border pixel at all.
        const int right = width - 1;
        const int bottom = height - 1;
        frame.SetPenColour(State.BackColor);
        frame.MoveTo(0, 0);
        frame.LineTo(right, 0);
        frame.LineTo(right, bottom);
        frame.LineTo(0, bottom);
        frame.LineTo(0, 0);
        if (sink != nullptr && height > 0) sink->RowsFinal(frame, 0, height);
        return;
    }

    // The same ring: the bands paint the left and right ends of their rows, the first and the
    // last row follow, and the pen ends where the four segments leave it.
    std::uint8_t edge[3];
    Frame::EncodePixel(State.BackColor, edge);
    struct Target {
        FrameRowSink* sink;
        const Frame* frame;
    } target{sink, &frame};
    const FinishedRows finished{edge,
                                [](void* context, int first, int count, const PixelSpan* lit) {
                                    const Target& to = *static_cast<const Target*>(context);
                                    to.sink->RowsFinalLit(*to.frame, first, count, lit);
                                },
                                &target};
    const Frame::Pass pass = frame.BeginPass();
    const BlackRows black{pass.blackBefore, pass.blackAfter};
    BlurInteriorPooled(Workers, pass.view, 3, &finished, &black);
    frame.EndPass();
    frame.SetPenColour(State.BackColor);
    frame.FillRect(0, 0, width, 1, State.BackColor);
    frame.FillRect(0, height - 1, width, height, State.BackColor);
    frame.MoveTo(0, 0);
    sink->RowsFinal(frame, 0, 1);
    sink->RowsFinal(frame, height - 1, 1);
}

}  // namespace zelvik
