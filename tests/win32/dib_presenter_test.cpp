// SPDX-License-Identifier: MIT
// dib_presenter_test.cpp - what the window shows, read back from it: the frame exactly at odd sizes,
// with rows handed on by a pooled pass or not, only the changed rectangle put, the rest black.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <random>
#include <vector>

#include "app/frame.h"
#include "app/worker_pool.h"
#include "win32/dib_presenter.h"
#include "win32/host_window.h"

namespace zelvik::win32 {
namespace {

// Presents random frames into a real window and compares the pixels read back from its DC with the
// frame, expecting black where the frame does not reach. PlainWindow supplies a window that paints
// nothing itself, so what ReadBack finds came from the presenter or from the test. The
// parameterised test presents one frame repeatedly through the same presenter, because what is put
// depends on what was put before; LastPut tells which rectangle that was.
class PlainWindow final : public MessageHandler {
public:
    PlainWindow(int clientWidth, int clientHeight)
    {
        WindowRequest request;
        request.className = L"ZelvikPresenterTest";
        // A popup without a border or caption has a client area as large as its window, so the
        // bounds need no adjustment.
        request.style = WS_POPUP | WS_VISIBLE;
        request.bounds = RECT{30, 30, 30 + clientWidth, 30 + clientHeight};
        window_ = CreateHostWindow(request, *this);
    }
    ~PlainWindow() { DestroyWindow(window_); }
    HWND Get() const { return window_; }
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Validating without drawing stops further WM_PAINT messages and leaves the presented
        // pixels as they are.
        if (message == WM_PAINT) {
            ValidateRect(window, nullptr);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

private:
    HWND window_ = nullptr;
};

// The window's client pixels as 0x00RRGGBB words, row by row.
std::vector<std::uint32_t> ReadBack(HWND window, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so the first word is the top left pixel and
    // rows follow in reading order.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const OwnedBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const MemoryDc dc(CreateCompatibleDC(nullptr));
    // Declared last of the three so that it is destroyed first: GDI does not delete a bitmap that
    // is still selected into a DC.
    const Selection selected(dc.get(), bitmap.get());
    const WindowDc window_dc(window);
    BitBlt(dc.get(), 0, 0, width, height, window_dc.Get(), 0, 0, SRCCOPY);
    // GDI may batch its calls; the copy must be complete before the bits are read through the
    // pointer.
    GdiFlush();
    const auto* words = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> pixels(words, words + static_cast<std::size_t>(width) * height);
    // The top byte of a 32-bit pixel carries no colour and may hold anything after the copy.
    for (std::uint32_t& pixel : pixels) pixel &= 0xFFFFFFu;
    return pixels;
}

std::uint32_t WordOf(const Frame& frame, int x, int y)
{
    const Colour c = frame.ReadPixel(x, y);  // 0x00BBGGRR
    // Swaps the outer bytes and keeps green: 0x123456 becomes 0x563412.
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

void ExpectShows(HWND window, const Frame& frame, int clientWidth, int clientHeight)
{
    const std::vector<std::uint32_t> shown = ReadBack(window, clientWidth, clientHeight);
    int wrong = 0;
    for (int y = 0; y < clientHeight; ++y)
        for (int x = 0; x < clientWidth; ++x) {
            const std::uint32_t expected = x < frame.Width() && y < frame.Height() ? WordOf(frame, x, y) : 0u;
            // The count rises for each wrong pixel, but only the first five are reported, so a
            // wholly wrong picture does not flood the log.
            if (shown[static_cast<std::size_t>(y) * clientWidth + x] != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " shows " << std::hex
                              << shown[static_cast<std::size_t>(y) * clientWidth + x] << ", not " << expected;
        }
    EXPECT_EQ(wrong, 0);
}

void Randomise(Frame& frame, std::uint32_t seed)
{
    // A fixed seed gives the same picture on each run.
    std::mt19937 random(seed);
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x) frame.WritePixel(x, y, random() & 0xFFFFFFu);
}

struct Case {
    int width, height, threads;
    bool handOnRows;
};

class DibPresenterTest : public ::testing::TestWithParam<Case> {};

TEST_P(DibPresenterTest, ShowsTheFrameAndThenOnlyWhatChanged)
{
    const Case c = GetParam();
    PlainWindow window(c.width, c.height);
    WorkerPool pool(c.threads);
    Frame frame;
    frame.SetSize(c.width, c.height);
    Randomise(frame, 1);
    DibPresenter presenter;
    const auto present = [&] {
        // BeginRows comes before the pass because the tasks need its sink. With 77 rows the 38
        // tasks hand on rows 0 to 74; row 76, though even, is left to Present like the odd ones.
        if (c.handOnRows) {
            FrameRowSink* sink = presenter.BeginRows(frame);
            ASSERT_NE(sink, nullptr);
            // The even rows come from the pass, on its threads; the others at the present.
            pool.Run(c.height / 2, [&](int i) { sink->RowsFinal(frame, 2 * i, 1); });
        }
        const WindowDc dc(window.Get());
        presenter.Present(dc.Get(), frame, c.width, c.height, pool);
    };
    present();
    ExpectShows(window.Get(), frame, c.width, c.height);
    EXPECT_EQ(presenter.LastPut().right - presenter.LastPut().left, c.width);

    // Two pixels change: the rectangle around them is put, and nothing else changes on screen.
    const int left = std::min(3, c.width - 1), right = std::max(c.width - 2, 0);
    // For width 161 the columns are 3 and 159; for width 1 both clamp to 0.
    frame.WritePixel(left, 2, 0x0000FF);
    frame.WritePixel(right, c.height - 5, 0xFF0000);
    present();
    const RECT put = presenter.LastPut();
    EXPECT_EQ(put.top, 2);
    // The bottom edge is exclusive: at height 77 the lower pixel is in row 72 and the rectangle
    // ends at 73. Rows must match exactly, while the columns below may reach further out than the
    // two pixels.
    EXPECT_EQ(put.bottom, c.height - 4);
    EXPECT_LE(put.left, left);
    EXPECT_GE(put.right, right + 1);
    ExpectShows(window.Get(), frame, c.width, c.height);

    // The same frame again: nothing to put. After the window lost its pixels: all of it.
    present();
    // Equal left and right edges mean an empty rectangle.
    EXPECT_EQ(presenter.LastPut().right, presenter.LastPut().left);
    presenter.Invalidate();
    present();
    EXPECT_EQ(presenter.LastPut().bottom, c.height);
    ExpectShows(window.Get(), frame, c.width, c.height);
}

// A height here must be at least 7, or the second changed pixel, at height - 5, would lie above
// row 2 and the expected top would be wrong.
INSTANTIATE_TEST_SUITE_P(Sizes, DibPresenterTest,
                         ::testing::Values(Case{161, 77, 1, false}, Case{161, 77, 4, true}, Case{1, 9, 1, true},
                                           Case{643, 481, 8, true}, Case{643, 481, 3, false}));

TEST(DibPresenter, PaintsTheClientAreaTheFrameDoesNotCoverBlack)
{
    PlainWindow window(120, 90);
    {
        // White first, so that black outside the frame can only come from the presenter. The block
        // releases this DC before the next one is taken.
        const WindowDc dc(window.Get());
        const RECT all{0, 0, 120, 90};
        FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    WorkerPool pool(1);
    Frame frame;
    // Leaves columns 57 to 119 and rows 31 to 89 of the client area uncovered.
    frame.SetSize(57, 31);
    Randomise(frame, 2);
    DibPresenter presenter;
    const WindowDc dc(window.Get());
    presenter.Present(dc.Get(), frame, 120, 90, pool);
    ExpectShows(window.Get(), frame, 120, 90);
}

}  // namespace
}  // namespace zelvik::win32
