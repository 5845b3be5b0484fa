// SPDX-License-Identifier: MIT
// frame.h - the 24-bit off-screen picture every drawing operation works on.
//
// W x H pixels, 3 bytes a pixel in the order blue, green, red; each row is padded to a multiple of
// 4 bytes and no operation touches the padding. The buffer is allocated by SetSize only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "app/colour.h"

namespace zelvik {

// The pixel formats a frame can be tagged with. Storage is always 24-bit; the tag exists because
// the byte-wise effects check it (FrameBytesPerPixel) and must refuse formats they cannot handle.
enum class PixelFormat {
    Device,
    Bits1,
    Bits4,
    Bits8,
    Bits15,         // 16 bits in the 5-5-5 layout
    Bits16,         // 16 bits with 5-6-5 bit fields
    Bits24,
    Bits32,         // plain, no bit-field masks
    Bits32Masked,   // with bit-field masks
    Custom,
};

// One row: width pixels of 3 bytes each. Callers never step past 3 * width bytes.
struct RowBytes {
    std::uint8_t* bytes;
    int width;
};

// The whole picture as plain memory, for the whole-frame passes.
struct FrameView {
    std::uint8_t* bytes;
    int width;
    int height;
    std::ptrdiff_t stride;  // bytes from one row to the next, a multiple of 4
};

// The most bytes one frame may take in the hosts that size it without a window system's own
// bounds (the virtual host, the screensaver): a larger size, whether a resize, a key or the
// command line asked for it, takes the allocation-failure path.
constexpr std::uint64_t kFrameByteLimit = std::uint64_t{1} << 30;

// A frame size whose buffer cannot be had: more bytes than the frame's limit or than any buffer
// can hold. It is an allocation failure like any other.
class FrameTooLarge : public std::bad_alloc {
public:
    FrameTooLarge(int width, int height, std::uint64_t bytes);
    const char* what() const noexcept override { return message_; }

private:
    char message_[96];
};

class Frame {
public:
    static constexpr std::uint64_t kNoByteLimit = std::numeric_limits<std::uint64_t>::max();

    // The buffer size of a width x height frame, rows padded to 4 bytes. Exact for every pair of
    // non-negative ints: 64-bit arithmetic cannot overflow here.
    static std::uint64_t BytesFor(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::ptrdiff_t Stride() const { return stride_; }

    PixelFormat Format() const { return format_; }
    void SetPixelFormat(PixelFormat format) { format_ = format; }

    // Reallocates to width x height (negative sizes count as 0); the only call that allocates.
    // On allocation failure it throws std::bad_alloc (FrameTooLarge beyond the byte limit, or for
    // a row of more than INT_MAX / 4 pixels) and the frame keeps its previous size and pixels.
    void SetSize(int width, int height);
    void Free();

    // The most bytes SetSize may allocate; by default only the allocator sets a limit. Tests use it
    // to make a size unallocatable.
    void SetByteLimit(std::uint64_t bytes) { byteLimit_ = bytes; }
    std::uint64_t ByteLimit() const { return byteLimit_; }
    // The longest side and the most pixels SetSize may allocate, for a host whose window shows the
    // frame through a surface with bounds of its own (a browser's canvas); by default none.
    void SetSizeLimit(int longestSide, std::uint64_t mostPixels)
    {
        longestSide_ = longestSide;
        mostPixels_ = mostPixels;
    }

    Colour ReadPixel(int x, int y) const;              // kInvalidColour outside the frame
    void WritePixel(int x, int y, Colour colour);      // ignored outside; a set top bit writes black
    static void EncodePixel(Colour colour, std::uint8_t* pixel);  // the 3 bytes WritePixel stores

    // Raw access; the frame then forgets which of those rows it knew to be black (below).
    RowBytes Row(int y);                               // callers ask only for 0 <= y < height
    FrameView View();
    const std::uint8_t* Bytes() const { return bytes_.data(); }

    // Rows known to hold nothing but black, zero in all their 3 * width bytes, so that the
    // whole-frame passes can leave them alone: the toy's picture is mostly black. Drawing black
    // keeps what is known, drawing anything else forgets it for the rows it touches, a black fill
    // of whole rows makes them known, and raw access forgets. A new buffer is black.
    bool KnownBlack(int y) const { return black_[static_cast<std::size_t>(y)] != 0; }

    // A whole-frame pass over the raw memory that keeps that record true itself (the blur, the
    // fade): blackBefore[y] is what was known as it began, blackAfter[y] (the same to start with)
    // what it leaves known, which the pass must clear for every row it may make lit; EndPass
    // makes it the record. The pass must not draw through the calls above in between.
    struct Pass {
        FrameView view;
        const std::uint8_t* blackBefore;
        std::uint8_t* blackAfter;
    };
    Pass BeginPass();
    void EndPass();

    // The frame's pen: lines are 1 pixel wide and leave out their end point.
    void SetPenColour(Colour colour) { penColour_ = colour; }
    void MoveTo(int x, int y);
    void LineTo(int x, int y);

    // Paints left <= x < right, top <= y < bottom, clipped to the frame.
    void FillRect(int left, int top, int right, int bottom, Colour colour);

private:
    int width_ = 0;
    int height_ = 0;
    std::ptrdiff_t stride_ = 0;
    PixelFormat format_ = PixelFormat::Bits24;
    void Forget(int top, int bottom);  // rows top..bottom - 1 may be lit now

    std::vector<std::uint8_t> bytes_;
    std::vector<std::uint8_t> black_;      // one a row: 1 known black
    std::vector<std::uint8_t> blackNext_;  // what a pass leaves known
    std::uint64_t byteLimit_ = kNoByteLimit;
    int longestSide_ = std::numeric_limits<int>::max();
    std::uint64_t mostPixels_ = std::numeric_limits<std::uint64_t>::max();
    Colour penColour_ = 0;
    int penX_ = 0;
    int penY_ = 0;
};

}  // namespace zelvik
