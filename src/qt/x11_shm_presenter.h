// SPDX-License-Identifier: MIT
// x11_shm_presenter.h - the frame shown on an X11 window from two shared-memory images in turns.
//
// The X server copies a put image out of shared memory in its own time. With a single image the
// app has to wait for that copy before it writes the next frame; with two, it fills one while the
// server copies from the other, and waits only when it comes back to an image whose copy a round
// trip issued right after the put has not yet confirmed. Only the rows that differ from the image
// on screen are put (window_images.h), unless the window lost its pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "qt/window_images.h"

struct xcb_connection_t;

namespace zelvik {

class Frame;
class WorkerPool;

class X11ShmPresenter {
public:
    // Null when the display cannot take it: no MIT-SHM, a server that cannot attach this
    // process's shared memory (another machine), or a window whose pixels are not 32-bit words of
    // 8-bit red, green and blue in this byte order.
    static std::unique_ptr<X11ShmPresenter> Create(xcb_connection_t* connection, std::uint32_t window);
    ~X11ShmPresenter();
    X11ShmPresenter(const X11ShmPresenter&) = delete;
    X11ShmPresenter& operator=(const X11ShmPresenter&) = delete;

    // Gets the next image ready for the frame (waiting until the server has done with it) and
    // returns the sink that fills it; null when no shared memory can be had for the frame's size.
    FrameRowSink* BeginRows(const Frame& frame);

    // Shows the frame at the client's (0, 0), client pixels it does not cover black: fills what
    // BeginRows' sink did not get, puts what changed and returns at once. False when no shared
    // memory can be had for the frame's size (nothing was shown).
    bool Present(const Frame& frame, int clientWidth, int clientHeight, WorkerPool& pool);

    // The window lost its pixels (an expose): the next present puts all of them.
    void Invalidate() { wholeWindow_ = true; }

    // The rows of the window the last present put (for tests).
    int RowsPutLast() const { return rowsPutLast_; }

private:
    struct Segment {
        int id = -1;
        std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        std::uint32_t name = 0;  // the server's name for it
        bool pending = false;    // a put from it may still be under way
        unsigned int roundTrip = 0;
    };

    X11ShmPresenter(xcb_connection_t* connection, std::uint32_t window, std::uint8_t depth);
    bool Attach(Segment& segment, std::size_t size);
    void Release(Segment& segment);
    void WaitUntilRead(Segment& segment);
    bool SizeImages(int width, int height);
    void PutRows(const Segment& segment, int first, int count, int left, int right);

    xcb_connection_t* connection_;
    std::uint32_t window_;
    std::uint8_t depth_;
    std::uint32_t gc_ = 0;
    Segment segments_[2];
    WindowImages images_;
    int shown_ = 1;            // the image on screen; the other one is filled next
    int begun_ = -1;           // the image BeginRows got ready, until it is presented
    const Frame* begunFor_ = nullptr;
    bool wholeWindow_ = true;  // the window's pixels are not those of the image shown
    int clientWidth_ = 0;  // the sizes of the last present
    int clientHeight_ = 0;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    int rowsPutLast_ = 0;
};

}  // namespace zelvik
