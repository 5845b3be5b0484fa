// SPDX-License-Identifier: MIT
// dib_presenter.cpp - DIB sections, the changed rectangle and the one BitBlt a frame.
#include "win32/dib_presenter.h"

#include <algorithm>

#include "app/frame.h"
#include "app/pixel_span.h"
#include "app/worker_pool.h"

namespace zelvik::win32 {

namespace {

// Keeps two DIB section images and shows them in turns. BeginRows makes the images fit the frame
// and readies the hidden one for its rows; Present completes it, copies the needed part to the
// window and only then makes it the shown one. When Present finds no image begun for its frame and
// size, it calls BeginRows itself, so calling that first is optional. A flag shared by the methods
// asks for a whole put whenever the window's pixels can no longer be relied on.
BITMAPINFO TopDownDib(int width, int height, WORD bitsPerPixel)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: row 0 is the top row
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bitsPerPixel;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace

bool DibPresenter::SizeImages(int width, int height)
{
    if (width == pair_.Width() && height == pair_.Height() && images_[0].bits != nullptr) return true;
    // Deleting a DIB section frees its pixels, so the pair lets go of them, and the begun image is
    // forgotten, before anything is released.
    pair_.SetImages(nullptr, nullptr, 0, 0);
    begun_ = -1;
    begunFor_ = nullptr;
    for (Image& image : images_) image.Release();
    const BITMAPINFO info = TopDownDib(width, height, 32);
    for (Image& image : images_) {
        void* bits = nullptr;
        image.bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        image.dc.reset(CreateCompatibleDC(nullptr));
        // One failure gives up both images. Their null bits then defeat the early return above, so
        // the next frame tries again.
        if (!image.bitmap || !image.dc || bits == nullptr) {
            for (Image& other : images_) other.Release();
            return false;
        }
        SelectObject(image.dc.get(), image.bitmap.get());
        image.bits = static_cast<std::uint8_t*>(bits);
    }
    pair_.SetImages(images_[0].bits, images_[1].bits, width, height);
    wholeWindow_ = true;
    return true;
}

FrameRowSink* DibPresenter::BeginRows(const Frame& frame)
{
    if (frame.Width() <= 0 || frame.Height() <= 0 || !SizeImages(frame.Width(), frame.Height())) return nullptr;
    // With shown_ at 1 the first frame goes to image 0, the next to image 1. Only Present moves
    // shown_, so a second call before it picks the same image again.
    const int next = 1 - shown_;
    pair_.Begin(next, frame);
    begun_ = next;
    begunFor_ = &frame;
    return &pair_;
}

void DibPresenter::FillUncovered(HDC dc, int frameWidth, int frameHeight, int clientWidth, int clientHeight) const
{
    const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    if (frameWidth < clientWidth) {
        const RECT right{frameWidth, 0, clientWidth, clientHeight};
        FillRect(dc, &right, black);
    }
    if (frameHeight < clientHeight) {
        // Stops at the strip on the right so the two never overlap: a 160 x 160 frame in a 200 x
        // 180 client gets 160 to 200 over the full height, then 0 to 160 below row 160.
        const RECT below{0, frameHeight, std::min(frameWidth, clientWidth), clientHeight};
        FillRect(dc, &below, black);
    }
}

void DibPresenter::PresentUnconverted(HDC dc, const Frame& frame)
{
    const BITMAPINFO info = TopDownDib(frame.Width(), frame.Height(), 24);
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(frame.Width()), static_cast<DWORD>(frame.Height()), 0, 0, 0,
                      static_cast<UINT>(frame.Height()), frame.Bytes(), &info, DIB_RGB_COLORS);
    lastPut_ = RECT{0, 0, frame.Width(), frame.Height()};
    wholeWindow_ = true;  // the DIB sections, if they come back, know nothing of this picture
}

void DibPresenter::Present(HDC dc, const Frame& frame, int clientWidth, int clientHeight, WorkerPool& pool)
{
    // A negative size counts as 0, so nothing is copied and a whole put is all black.
    const int width = std::max(frame.Width(), 0);
    const int height = std::max(frame.Height(), 0);
    lastPut_ = RECT{};
    // A new client or frame size leaves pixels the changed rectangle would not reach.
    if (clientWidth != clientWidth_ || clientHeight != clientHeight_ || width != frameWidth_ || height != frameHeight_)
        wholeWindow_ = true;
    clientWidth_ = clientWidth;
    clientHeight_ = clientHeight;
    frameWidth_ = width;
    frameHeight_ = height;
    const bool whole = wholeWindow_;
    if (whole) FillUncovered(dc, width, height, clientWidth, clientHeight);
    if (width > 0 && height > 0) {
        // The frame is recognised by its address. Anything begun for another frame or size is
        // dropped and started over.
        if ((begun_ < 0 || begunFor_ != &frame || pair_.Width() != width || pair_.Height() != height) &&
            BeginRows(frame) == nullptr) {
            PresentUnconverted(dc, frame);
            GdiFlush();
            return;
        }
        pair_.Finish(pool);
        HDC source = images_[begun_].dc.get();
        if (whole) {
            lastPut_ = RECT{0, 0, width, height};
        } else {
            // One rectangle around every change: a BitBlt costs more to make than to widen.
            ForEachChangedRun(pair_.Differences().data(), height, height, [&](int top, int rows, int left, int right) {
                // The run's right is its last column, while a RECT ends one past it: 12 to 39
                // becomes 12 to 40. The clamps keep the rectangle inside the frame.
                lastPut_ = RECT{std::max(left, 0), top, std::min(right, width - 1) + 1, top + rows};
            });
        }
        if (lastPut_.right > lastPut_.left)
            BitBlt(dc, lastPut_.left, lastPut_.top, lastPut_.right - lastPut_.left, lastPut_.bottom - lastPut_.top,
                   source, lastPut_.left, lastPut_.top, SRCCOPY);
        // The images change places even when nothing differed and no BitBlt was made, since the
        // finished image then equals the screen.
        shown_ = begun_;
        begun_ = -1;
        begunFor_ = nullptr;
    }
    GdiFlush();  // GDI is done with the image before the next frame writes the other one, then this one
    wholeWindow_ = false;
}

}  // namespace zelvik::win32
