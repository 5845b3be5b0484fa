// SPDX-License-Identifier: MIT
// app_window_test.cpp - zelvik.exe's window in the process: ticks inside the system's modal loops
// (the About box, the popup menu, the colour dialog), a size change that reaches FormResize before
// its setter returns, the client size of a minimised window.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "win32/app_window.h"

namespace zelvik::win32 {
namespace {

constexpr std::uint32_t kSeed = 4242;

// Ends a box of the program's from another thread, as a user would after a while: once a top-level
// dialog with this caption shows, waits, then sends it `command` (IDOK, IDCANCEL).
class BoxCloser {
public:
    BoxCloser(const wchar_t* caption, WPARAM command)
        : thread_([this, caption, command] {
              const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
              HWND box = nullptr;
              while (box == nullptr && std::chrono::steady_clock::now() < end) {
                  box = FindWindowW(L"#32770", caption);
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
              found_ = box != nullptr;
              std::this_thread::sleep_for(std::chrono::milliseconds(500));
              if (box != nullptr) PostMessageW(box, WM_COMMAND, command, 0);
          })
    {
    }
    ~BoxCloser() { thread_.join(); }
    bool Found() const { return found_; }

private:
    std::atomic<bool> found_{false};
    std::thread thread_;
};

class AppWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app_.Create(kSeed, SW_SHOWNORMAL)); }

    // Runs the program's messages and ticks for a while, as its message loop does.
    void Pump(int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
            if (!app_.Timers().RunOneDue()) Sleep(1);
        }
    }

    void Key(WPARAM key) { SendMessageW(app_.Window(), WM_KEYDOWN, key, 1); }

    AppWindow app_;
};

TEST_F(AppWindowTest, TicksGoOnInsideTheAboutBox)
{
    Pump(100);
    const std::int32_t before = app_.Form().State.StepCount;
    {
        const BoxCloser closer(L"Zelvik 1.5", IDOK);
        Key(VK_F1);  // returns once the box is closed
        EXPECT_TRUE(closer.Found());
    }
    EXPECT_GT(app_.Form().State.StepCount, before) << "no frame step while the box was open";
}

TEST_F(AppWindowTest, TicksGoOnInsideTheColourDialogAndACancelKeepsTheColour)
{
    Pump(100);
    const std::int32_t before = app_.Form().State.StepCount;
    {
        const BoxCloser closer(L"Color", IDCANCEL);
        Key(VK_F5);
        EXPECT_TRUE(closer.Found());
    }
    EXPECT_GT(app_.Form().State.StepCount, before);
    EXPECT_EQ(app_.Form().State.BackColor, 0u);
    EXPECT_TRUE(app_.Form().PopupMenu1.Find("backgroundcolor1")->Checked);
}

TEST_F(AppWindowTest, TicksGoOnInsideThePopupMenu)
{
    Pump(100);
    const std::int32_t before = app_.Form().State.StepCount;
    std::thread closer([window = app_.Window()] {
        Sleep(500);
        PostMessageW(window, WM_CANCELMODE, 0, 0);  // the owner's WM_CANCELMODE ends the menu
    });
    SendMessageW(app_.Window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(app_.Window()), -1);
    closer.join();
    EXPECT_GT(app_.Form().State.StepCount, before);
}

TEST_F(AppWindowTest, ASizeChangeRunsFormResizeBeforeTheSetterReturns)
{
    Host& host = app_.Form().Window();
    const WindowBounds start = host.Bounds();
    host.SetWidth(start.width + 41);
    EXPECT_EQ(host.Bounds().width, start.width + 41);
    EXPECT_EQ(app_.Form().Caption(), "(n) Zelvik  { size = 201x160 }");
    EXPECT_EQ(app_.Form().State.FrameBitmap.Width(), 201);
    host.SetLeft(start.left - 7);  // a move alone leaves the caption
    app_.Form().SetCaption("x");
    host.SetTop(start.top + 3);
    EXPECT_EQ(host.Bounds().left, start.left - 7);
    EXPECT_EQ(host.Bounds().top, start.top + 3);
    EXPECT_EQ(app_.Form().Caption(), "x");
}

TEST_F(AppWindowTest, AMinimisedWindowKeepsItsClientSizeAndStillRestartsThePicture)
{
    app_.Form().SetCaption("x");
    ShowWindow(app_.Window(), SW_MINIMIZE);
    Pump(200);
    EXPECT_EQ(app_.Form().Caption(), "(n) Zelvik  { size = 160x160 }");
    EXPECT_EQ(app_.Form().ClientWidth(), 160);
    EXPECT_EQ(app_.Form().ClientHeight(), 160);
    app_.Form().SetCaption("x");
    ShowWindow(app_.Window(), SW_RESTORE);
    Pump(200);
    EXPECT_EQ(app_.Form().Caption(), "(n) Zelvik  { size = 160x160 }");
}

TEST_F(AppWindowTest, EscapeEndsTheMessageLoopWithStatusZero)
{
    PostMessageW(app_.Window(), WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(app_.Run(), 0);
    EXPECT_EQ(app_.Window(), nullptr);
    EXPECT_EQ(app_.Form().State.FrameBitmap.Width(), 0);  // FormDestroy freed the frame
}

}  // namespace
}  // namespace zelvik::win32
