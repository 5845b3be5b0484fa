// SPDX-License-Identifier: MIT
// frame.cpp - pixel access, lines and fills on the 24-bit off-screen picture.
#include "app/frame.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace zelvik {

// Holds the picture in one byte buffer beside a record, one flag a row, of the rows known to be
// black, and keeps the two in step. Drawing is clipped to the frame, and a row that gets a lit
// pixel loses its flag; lines end in WritePixel or FillRect. A flag may be 0 for a row that is
// black but must not be 1 for a lit one, since passes may skip flagged rows. SetSize comes before
// any drawing can show, and pointers handed out earlier must not be used after it.
void Frame::EncodePixel(Colour colour, std::uint8_t* pixel)
{
    if (colour & 0x80000000u) colour = 0;
    // Red sits in the low byte of a colour and is stored last: 0x00FF8000 becomes FF, 80, 00.
    pixel[0] = static_cast<std::uint8_t>(colour >> 16);
    pixel[1] = static_cast<std::uint8_t>(colour >> 8);
    pixel[2] = static_cast<std::uint8_t>(colour);
}

FrameTooLarge::FrameTooLarge(int width, int height, std::uint64_t bytes)
{
    // A fixed buffer, so reporting a lack of memory allocates none; a longer text would be cut.
    std::snprintf(message_, sizeof message_, "Out of memory: a %dx%d picture needs %llu bytes", width, height,
                  static_cast<unsigned long long>(bytes));
}

std::uint64_t Frame::BytesFor(int width, int height)
{
    // At most (3 * 2^31 + 3) * 2^31 < 2^64.
    const std::uint64_t stride = (static_cast<std::uint64_t>(std::max(width, 0)) * 3 + 3) & ~std::uint64_t{3};
    // A row of 5 pixels takes 15 bytes, rounded up to 16, so 5 by 2 needs 32.
    return stride * static_cast<std::uint64_t>(std::max(height, 0));
}

void Frame::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    const std::uint64_t bytes = BytesFor(width, height);
    // Whole-frame passes count a row's bytes in int, at up to 4 bytes a pixel.
    const bool rowTooWide = width > std::numeric_limits<int>::max() / 4;
    // Multiplied in 64 bits, because 65536 by 65536 already overflows int.
    const bool beyondSurface = width > longestSide_ || height > longestSide_ ||
                               static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > mostPixels_;
    if (rowTooWide || beyondSurface || bytes > byteLimit_ || bytes > bytes_.max_size())
        throw FrameTooLarge(width, height, bytes);
    const std::ptrdiff_t stride = (static_cast<std::ptrdiff_t>(width) * 3 + 3) & ~std::ptrdiff_t{3};
    const auto total = static_cast<std::size_t>(bytes);
    const auto rows = static_cast<std::size_t>(height);
    // Everything that may throw comes first; the old picture then stays as it was.
    std::vector<std::uint8_t> black(rows), blackNext(rows);
    // Compared by bytes, not by sides: 4 by 2 (stride 12) and 2 by 3 (stride 8) both need 24, so
    // the buffer is kept with its old bytes.
    const bool fresh = total != bytes_.size();
    if (fresh) {
        std::vector<std::uint8_t> zeros(total);
        bytes_.swap(zeros);
    }
    // A new buffer is all zero; a kept one holds the old rows' bytes in other places.
    std::fill(black.begin(), black.end(), static_cast<std::uint8_t>(fresh ? 1 : 0));
    black_.swap(black);
    blackNext_.swap(blackNext);
    width_ = width;
    height_ = height;
    stride_ = stride;
}

void Frame::Free()
{
    // Swapping with an empty vector gives the memory back, where clear() would keep it. Format,
    // pen and limits stay.
    std::vector<std::uint8_t>().swap(bytes_);
    std::vector<std::uint8_t>().swap(black_);
    std::vector<std::uint8_t>().swap(blackNext_);
    width_ = height_ = 0;
    stride_ = 0;
}

void Frame::Forget(int top, int bottom)
{
    std::fill(black_.begin() + top, black_.begin() + bottom, std::uint8_t{0});
}

Frame::Pass Frame::BeginPass()
{
    std::copy(black_.begin(), black_.end(), blackNext_.begin());
    // The bytes are taken directly, because View() would forget every row.
    return Pass{FrameView{bytes_.data(), width_, height_, stride_}, black_.data(), blackNext_.data()};
}

void Frame::EndPass()
{
    // The old record becomes the spare one, which the next BeginPass overwrites.
    black_.swap(blackNext_);
}

Colour Frame::ReadPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kInvalidColour;
    const std::uint8_t* p = bytes_.data() + y * stride_ + std::ptrdiff_t{3} * x;
    return MakeColour(p[2], p[1], p[0]);
}

void Frame::WritePixel(int x, int y, Colour colour)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* pixel = bytes_.data() + y * stride_ + std::ptrdiff_t{3} * x;
    EncodePixel(colour, pixel);
    // Tests the stored bytes, so a colour with the top bit set counts as black. A black pixel
    // leaves the flag alone: it says nothing about the rest of the row.
    if ((pixel[0] | pixel[1] | pixel[2]) != 0) black_[static_cast<std::size_t>(y)] = 0;
}

RowBytes Frame::Row(int y)
{
    assert(y >= 0 && y < height_ && "row views exist only for rows 0..H-1");
    Forget(y, y + 1);
    return RowBytes{bytes_.data() + y * stride_, width_};
}

FrameView Frame::View()
{
    // Forgotten now, because later writes through the pointer go unnoticed. After a black fill,
    // ask for a new view before writing again.
    Forget(0, height_);
    return FrameView{bytes_.data(), width_, height_, stride_};
}

void Frame::MoveTo(int x, int y)
{
    penX_ = x;
    penY_ = y;
}

void Frame::LineTo(int x, int y)
{
    // Bresenham from the current point, end point excluded. Horizontal runs go through FillRect.
    const int x0 = penX_, y0 = penY_;
    penX_ = x;
    penY_ = y;
    // From 2 to 5 this paints 2, 3, 4; from 5 to 2 it paints 5, 4, 3.
    if (y0 == y) {
        if (x > x0) FillRect(x0, y, x, y + 1, penColour_);
        else if (x < x0) FillRect(x + 1, y, x0 + 1, y + 1, penColour_);
        return;
    }
    const long long dx = std::llabs(static_cast<long long>(x) - x0);
    const long long dy = -std::llabs(static_cast<long long>(y) - y0);
    const int sx = x0 < x ? 1 : -1;
    const int sy = y0 < y ? 1 : -1;
    // From (0,0) to (2,1), err starts at 1; the first step moves both ways and the second only x,
    // painting (0,0) and (1,1).
    long long err = dx + dy;
    long long cx = x0, cy = y0;
    while (cx != x || cy != y) {
        if (cx >= 0 && cy >= 0 && cx < width_ && cy < height_)
            WritePixel(static_cast<int>(cx), static_cast<int>(cy), penColour_);
        const long long e2 = 2 * err;
        if (e2 >= dy) { err += dy; cx += sx; }
        if (e2 <= dx) { err += dx; cy += sy; }
    }
}

void Frame::FillRect(int left, int top, int right, int bottom, Colour colour)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    // Must precede Forget and the fill, which need a range that does not run backwards.
    if (left >= right || top >= bottom) return;
    std::uint8_t pixel[3];
    EncodePixel(colour, pixel);
    const bool black = (pixel[0] | pixel[1] | pixel[2]) == 0;
    // A black fill of part of a row changes no flag: a known row stays black, and an unknown one
    // may be lit elsewhere.
    if (!black) Forget(top, bottom);
    else if (left == 0 && right == width_) std::fill(black_.begin() + top, black_.begin() + bottom, std::uint8_t{1});
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* p = bytes_.data() + y * stride_ + std::ptrdiff_t{3} * left;
        for (int x = left; x < right; ++x, p += 3) {
            p[0] = pixel[0];
            p[1] = pixel[1];
            p[2] = pixel[2];
        }
    }
}

}  // namespace zelvik
