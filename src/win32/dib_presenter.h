// SPDX-License-Identifier: MIT
// dib_presenter.h - the frame shown in a window from two 32-bit top-down DIB sections in turns.
//
// The pooled conversion fills the image that is not on screen, taking rows from the blur as its
// bands finish them (Host::RowSinkFor) and writing only what differs from the image on screen;
// one BitBlt then puts the rectangle around what changed, or the whole frame when the window lost
// its pixels or a size changed. GDI reads a DIB section in its own time, so the put is flushed
// before the next frame writes. Without a DIB section (no memory for one) the 24-bit frame, whose
// rows are a top-down DIB's already, goes to the window as it is.
#pragma once

#include <windows.h>

#include "app/host.h"
#include "qt/window_images.h"
#include "win32/handles.h"

namespace zelvik {
class Frame;
class WorkerPool;
}  // namespace zelvik

namespace zelvik::win32 {

class DibPresenter {
public:
    DibPresenter() = default;
    DibPresenter(const DibPresenter&) = delete;
    DibPresenter& operator=(const DibPresenter&) = delete;

    // Gets the next image ready for the frame and returns the sink that fills it; null when no
    // DIB section can be had for the frame's size.
    FrameRowSink* BeginRows(const Frame& frame);

    // Shows the frame at the client's (0, 0) on `dc`, client pixels it does not cover black: fills
    // what BeginRows' sink did not get and puts what changed.
    void Present(HDC dc, const Frame& frame, int clientWidth, int clientHeight, WorkerPool& pool);

    // The window lost its pixels (WM_PAINT): the next present puts all of them.
    void Invalidate() { wholeWindow_ = true; }

    // What the last present put, for tests: the rectangle (empty: nothing) and whether the frame
    // went out whole.
    RECT LastPut() const { return lastPut_; }

private:
    // The memory DC keeps its bitmap selected for its whole life, so it goes first: members are
    // destroyed last to first, and Release keeps that order.
    struct Image {
        OwnedBitmap bitmap;
        MemoryDc dc;
        std::uint8_t* bits = nullptr;
        void Release()
        {
            dc.reset();
            bitmap.reset();
            bits = nullptr;
        }
    };

    bool SizeImages(int width, int height);
    void FillUncovered(HDC dc, int frameWidth, int frameHeight, int clientWidth, int clientHeight) const;
    void PresentUnconverted(HDC dc, const Frame& frame);

    Image images_[2];
    WindowImages pair_;
    int shown_ = 1;   // the image on screen; the other one is filled next
    int begun_ = -1;  // the image BeginRows got ready, until it is presented
    const Frame* begunFor_ = nullptr;
    bool wholeWindow_ = true;
    int clientWidth_ = 0;  // the sizes of the last present
    int clientHeight_ = 0;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    RECT lastPut_{};
};

}  // namespace zelvik::win32
