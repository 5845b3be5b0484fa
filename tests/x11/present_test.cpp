// SPDX-License-Identifier: MIT
// present_test.cpp - what the window shows, read back from a real X server (tests/e2e/test_present.sh
// runs it under Xvfb, with and without MIT-SHM, at scale 1 and 2).
//
// ZELVIK_EXPECT_NATIVE says whether the server offers MIT-SHM: "1" the app's own shared-memory
// images must be in use, "0" Qt's backing store.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "app/frame.h"
#include "app/worker_pool.h"
#include "qt/main_window.h"
#include "qt/x11_shm_presenter.h"

namespace zelvik {
namespace {

bool ExpectNative()
{
    const char* expect = std::getenv("ZELVIK_EXPECT_NATIVE");
    return expect == nullptr || std::strcmp(expect, "0") != 0;
}

struct Size {
    int width;
    int height;
};

// The window's pixels, 0xRRGGBB, as the server has them once every request before this one is done.
std::vector<std::uint32_t> WindowPixels(xcb_connection_t* connection, std::uint32_t window, Size size)
{
    std::vector<std::uint32_t> pixels;
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          static_cast<std::uint16_t>(size.width),
                                          static_cast<std::uint16_t>(size.height), 0xFFFFFFFFu),
                            nullptr),
        &std::free);
    if (!reply || xcb_get_image_data_length(reply.get()) != 4 * size.width * size.height) return pixels;
    pixels.resize(static_cast<std::size_t>(size.width) * size.height);
    std::memcpy(pixels.data(), xcb_get_image_data(reply.get()), 4 * pixels.size());
    for (std::uint32_t& pixel : pixels) pixel &= 0xFFFFFFu;
    return pixels;
}

// Waits until the server has given the window this size (a window manager takes its time).
bool WaitForSize(xcb_connection_t* connection, std::uint32_t window, Size size)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
        if (geometry && geometry->width == size.width && geometry->height == size.height) return true;
        QTest::qWait(10);
    }
    return false;
}

// Counts the client pixels that are not the frame's (or black, where the frame does not reach).
int WrongPixels(const std::vector<std::uint32_t>& shown, Size client, const Frame& frame)
{
    if (shown.size() != static_cast<std::size_t>(client.width) * client.height) return client.width * client.height;
    int wrong = 0;
    for (int y = 0; y < client.height; ++y)
        for (int x = 0; x < client.width; ++x) {
            const bool inside = x < frame.Width() && y < frame.Height();
            const std::uint32_t expected = inside ? frame.ReadPixel(x, y) : 0;
            const std::uint32_t rgb = ((expected & 0xFF) << 16) | (expected & 0xFF00) | ((expected >> 16) & 0xFF);
            if (shown[static_cast<std::size_t>(y) * client.width + x] != rgb) ++wrong;
        }
    return wrong;
}

void Scatter(Frame& frame, std::mt19937& random, int pixels)
{
    for (int i = 0; i < pixels; ++i)
        frame.WritePixel(static_cast<int>(random() % static_cast<unsigned>(frame.Width())),
                         static_cast<int>(random() % static_cast<unsigned>(frame.Height())), random() & 0xFFFFFF);
}

// An unmanaged window of its own (placed and sized exactly), with a green background that the
// server paints wherever the window loses its pixels.
class TestWindow {
public:
    TestWindow(Size size, int x = 10, int y = 10)
    {
        connection_ = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const std::uint32_t values[] = {0x00FF00u, 1};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), static_cast<std::uint16_t>(size.width),
                          static_cast<std::uint16_t>(size.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
    }
    ~TestWindow()
    {
        xcb_destroy_window(connection_, window_);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        xcb_disconnect(connection_);
    }
    xcb_connection_t* Connection() const { return connection_; }
    std::uint32_t Window() const { return window_; }
    void Resize(Size size)
    {
        const std::uint32_t values[] = {static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height)};
        xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    }

private:
    xcb_connection_t* connection_;
    std::uint32_t window_;
};

TEST(ShmPresenter, IsOfferedExactlyWhereTheServerHasSharedMemory)
{
    TestWindow window({16, 16});
    EXPECT_EQ(X11ShmPresenter::Create(window.Connection(), window.Window()) != nullptr, ExpectNative());
}

// Odd sizes, every change a few scattered pixels or none: the window always shows the frame, and
// an unchanged frame puts nothing.
TEST(ShmPresenter, ShowsEveryFrameExactlyAndPutsOnlyWhatChanged)
{
    if (!ExpectNative()) GTEST_SKIP() << "no MIT-SHM on this server";
    WorkerPool pool(3);
    std::mt19937 random(5);
    for (Size size : {Size{1, 1}, Size{2, 3}, Size{7, 5}, Size{33, 17}, Size{161, 97}, Size{640, 2}, Size{3, 480}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        TestWindow window(size);
        auto presenter = X11ShmPresenter::Create(window.Connection(), window.Window());
        ASSERT_NE(presenter, nullptr);
        Frame frame;
        frame.SetSize(size.width, size.height);
        Scatter(frame, random, size.width * size.height);
        for (int step = 0; step < 6; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            const bool unchanged = step == 3;
            if (step > 0 && !unchanged) Scatter(frame, random, step);
            ASSERT_TRUE(presenter->Present(frame, size.width, size.height, pool));
            EXPECT_EQ(WrongPixels(WindowPixels(window.Connection(), window.Window(), size), size, frame), 0);
            if (unchanged) {
                EXPECT_EQ(presenter->RowsPutLast(), 0);
            }
            if (step > 0 && !unchanged) {
                EXPECT_LE(presenter->RowsPutLast(), step * 5);
            }
        }
    }
}

// Frames smaller and larger than the client area, frames that change size, a client area that
// grows: pixels the frame does not cover are black, and whatever the new sizes, the frame is shown.
TEST(ShmPresenter, FollowsFrameAndClientSizes)
{
    if (!ExpectNative()) GTEST_SKIP() << "no MIT-SHM on this server";
    WorkerPool pool(2);
    std::mt19937 random(9);
    const Size client{120, 90};
    TestWindow window(client);
    auto presenter = X11ShmPresenter::Create(window.Connection(), window.Window());
    ASSERT_NE(presenter, nullptr);
    Frame frame;
    for (Size size : {Size{120, 90}, Size{61, 90}, Size{120, 33}, Size{57, 41}, Size{0, 0}, Size{200, 150},
                      Size{119, 89}}) {
        SCOPED_TRACE(testing::Message() << "frame " << size.width << "x" << size.height);
        frame.SetSize(size.width, size.height);
        if (size.width > 0) Scatter(frame, random, size.width * size.height);
        ASSERT_TRUE(presenter->Present(frame, client.width, client.height, pool));
        EXPECT_EQ(WrongPixels(WindowPixels(window.Connection(), window.Window(), client), client, frame), 0);
    }
    const Size bigger{173, 131};
    window.Resize(bigger);
    frame.SetSize(150, 131);
    Scatter(frame, random, 150 * 131);
    ASSERT_TRUE(presenter->Present(frame, bigger.width, bigger.height, pool));
    EXPECT_EQ(WrongPixels(WindowPixels(window.Connection(), window.Window(), bigger), bigger, frame), 0);
}

// Rows handed on by a pass before the present, some of them, and the rest filled at the present.
TEST(ShmPresenter, RowsHandedOnEarlyAreShown)
{
    if (!ExpectNative()) GTEST_SKIP() << "no MIT-SHM on this server";
    WorkerPool pool(2);
    std::mt19937 random(13);
    const Size size{97, 61};
    TestWindow window(size);
    auto presenter = X11ShmPresenter::Create(window.Connection(), window.Window());
    ASSERT_NE(presenter, nullptr);
    Frame frame;
    frame.SetSize(size.width, size.height);
    for (int step = 0; step < 4; ++step) {
        Scatter(frame, random, step == 0 ? size.width * size.height : 20);
        FrameRowSink* sink = presenter->BeginRows(frame);
        ASSERT_NE(sink, nullptr);
        sink->RowsFinal(frame, 0, 10 + step);
        sink->RowsFinal(frame, 40, 21);
        ASSERT_TRUE(presenter->Present(frame, size.width, size.height, pool));
        EXPECT_EQ(WrongPixels(WindowPixels(window.Connection(), window.Window(), size), size, frame), 0)
            << "step " << step;
    }
}

// The X errors that reached the connection so far (the presenter's requests are unchecked).
int ErrorsSoFar(xcb_connection_t* connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    int errors = 0;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        if (event->response_type == 0) ++errors;
        std::free(event);
    }
    return errors;
}

// A put places its rows and columns with signed 16-bit coordinates: an image as tall or as wide as
// they reach (32767) is shown, its last row included, and one more is refused, so that the window
// paints through Qt instead of putting rows where a coordinate wraps.
TEST(ShmPresenter, TakesTheSidesThatAPutCanPlace)
{
    if (!ExpectNative()) GTEST_SKIP() << "no MIT-SHM on this server";
    WorkerPool pool(2);
    std::mt19937 random(29);
    const Size client{16, 16};
    TestWindow window(client);
    auto presenter = X11ShmPresenter::Create(window.Connection(), window.Window());
    ASSERT_NE(presenter, nullptr);
    Frame frame;
    for (Size size : {Size{3, 32767}, Size{32767, 2}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        frame.SetSize(size.width, size.height);
        Scatter(frame, random, 500);
        ASSERT_TRUE(presenter->Present(frame, client.width, client.height, pool));
        frame.WritePixel(size.width - 1, size.height - 1, 0x123456);  // the far corner alone changes
        ASSERT_TRUE(presenter->Present(frame, client.width, client.height, pool));
        EXPECT_EQ(presenter->RowsPutLast(), 1);
        EXPECT_EQ(ErrorsSoFar(window.Connection()), 0);
        EXPECT_EQ(WrongPixels(WindowPixels(window.Connection(), window.Window(), client), client, frame), 0);
    }
    for (Size size : {Size{3, 32768}, Size{32768, 2}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        frame.SetSize(size.width, size.height);
        EXPECT_FALSE(presenter->Present(frame, client.width, client.height, pool));
    }
}

// Pixels the window lost (another window lay over it) come back at the present after an expose.
TEST(ShmPresenter, AnExposePutsTheWholeFrameAgain)
{
    if (!ExpectNative()) GTEST_SKIP() << "no MIT-SHM on this server";
    WorkerPool pool(1);
    std::mt19937 random(17);
    const Size size{150, 100};
    TestWindow window(size, 40, 40);
    auto presenter = X11ShmPresenter::Create(window.Connection(), window.Window());
    ASSERT_NE(presenter, nullptr);
    Frame frame;
    frame.SetSize(size.width, size.height);
    Scatter(frame, random, size.width * size.height);
    ASSERT_TRUE(presenter->Present(frame, size.width, size.height, pool));
    {
        TestWindow cover({60, 50}, 70, 60);
        WindowPixels(cover.Connection(), cover.Window(), {1, 1});  // mapped and drawn
    }
    const std::vector<std::uint32_t> lost = WindowPixels(window.Connection(), window.Window(), size);
    ASSERT_GT(WrongPixels(lost, size, frame), 0) << "the cover left no mark to repair";
    presenter->Invalidate();
    ASSERT_TRUE(presenter->Present(frame, size.width, size.height, pool));
    EXPECT_EQ(WrongPixels(WindowPixels(window.Connection(), window.Window(), size), size, frame), 0);
}

// The app's window, on whichever path this server allows: frame pixels are device pixels at any
// scale, odd sizes and resizes included.
TEST(MainWindow, ShowsTheFrameExactly)
{
    int argc = 1;
    char name[] = "zelvik-x11-tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    {
        MainWindow window;
        window.Start(4242);
        TForm1& form = window.Form();
        for (FormTimer* timer : form.Timers()) timer->SetEnabled(false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.PresentsNatively(), ExpectNative());
        std::mt19937 random(21);
        for (Size logical : {Size{160, 160}, Size{101, 67}, Size{33, 251}}) {
            window.resize(logical.width, logical.height);
            QTest::qWait(50);
            const QSize device = window.DeviceClientSize();
            ASSERT_TRUE(WaitForSize(x11->connection(), static_cast<std::uint32_t>(window.winId()),
                                    {device.width(), device.height()}));
            Frame& frame = form.State.FrameBitmap;
            ASSERT_EQ(frame.Width(), device.width());
            ASSERT_EQ(frame.Height(), device.height());
            for (int round = 0; round < 3; ++round) {
                SCOPED_TRACE(testing::Message() << logical.width << "x" << logical.height << " round " << round);
                Scatter(frame, random, round == 0 ? frame.Width() * frame.Height() : 30);
                window.PresentFrame(frame);
                const Size client{device.width(), device.height()};
                EXPECT_EQ(WrongPixels(WindowPixels(x11->connection(), static_cast<std::uint32_t>(window.winId()), client),
                                      client, frame),
                          0);
            }
        }
        window.Destroy();
    }
}

}  // namespace
}  // namespace zelvik
