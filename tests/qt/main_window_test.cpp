// SPDX-License-Identifier: MIT
// main_window_test.cpp - the window as the form's host: sizes run FormResize at once, Escape closes.
#include <gtest/gtest.h>

#include <QTest>

#include "qt/main_window.h"
#include "test_app.h"

namespace zelvik {
namespace {

TEST(MainWindow, SizeChangesRunFormResizeBeforeTheSetterReturns)
{
    TestApp();
    MainWindow window;
    window.Start(12345);
    ASSERT_TRUE(window.isVisible());
    TForm1& form = window.Form();
    EXPECT_EQ(form.Caption(), "(n) Zelvik  { size = 160x160 }");

    const WindowBounds before = window.Bounds();
    window.SetWidth(before.width + 141);
    EXPECT_EQ(form.Caption(), "(n) Zelvik  { size = 301x160 }");
    EXPECT_EQ(form.State.FrameBitmap.Width(), 301);
    window.SetHeight(before.height + 40);
    EXPECT_EQ(form.Caption(), "(n) Zelvik  { size = 301x200 }");
    EXPECT_EQ(form.State.PenY, 100);

    form.SetCaption("moved");
    window.SetLeft(before.left + 7);  // a move alone leaves the picture and the caption
    EXPECT_EQ(window.Bounds().left, before.left + 7);
    EXPECT_EQ(form.Caption(), "moved");

    window.SetHeight(0);  // the client area never gets 0 pixels high
    EXPECT_EQ(window.ClientHeight(), 1);

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    window.Destroy();
    EXPECT_EQ(form.State.FrameBitmap.Width(), 0);
}

}  // namespace
}  // namespace zelvik
