// SPDX-License-Identifier: MIT
// scale_factor_test.cpp - the picture on a scaled screen: frame pixels are device pixels.
//
// The scale factor is read when the application starts, so each factor runs in a child process
// of this test program with QT_SCALE_FACTOR set; the checks themselves run in the child.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QTest>

#include "app/frame.h"
#include "qt/main_window.h"
#include "test_app.h"

namespace zelvik {
namespace {

constexpr char kChildVariable[] = "ZELVIK_SCALE_CHILD";  // the factor the child checks, as text

// One-pixel checkerboard in two colours: any scaling or smoothing mixes them.
Colour Checker(int x, int y)
{
    return ((x + y) & 1) ? MakeColour(250, 20, 90) : MakeColour(10, 200, 40);
}

void ExpectShownExactly(const QImage& shown, const Frame& frame)
{
    ASSERT_EQ(shown.width(), frame.Width());
    ASSERT_EQ(shown.height(), frame.Height());
    int wrong = 0;
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x) {
            const Colour c = frame.ReadPixel(x, y);
            if (shown.pixel(x, y) != qRgb(RedOf(c), GreenOf(c), BlueOf(c))) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(ScaleFactor, ChildChecksOneFactor)
{
    const QByteArray factorText = qgetenv(kChildVariable);
    if (factorText.isEmpty()) GTEST_SKIP() << "run by ScaleFactor.FramePixelsAreDevicePixels";
    const double factor = factorText.toDouble();
    TestApp();
    MainWindow window;
    window.Start(12345);
    ASSERT_TRUE(window.isVisible());
    ASSERT_DOUBLE_EQ(window.devicePixelRatio(), factor);
    TForm1& form = window.Form();

    // An odd logical size, so that 1.5 gives a rounded device size.
    window.resize(101, 67);
    const QSize device(qRound(101 * factor), qRound(67 * factor));
    EXPECT_EQ(form.ClientWidth(), device.width());
    EXPECT_EQ(form.ClientHeight(), device.height());
    Frame& frame = form.State.FrameBitmap;
    ASSERT_EQ(frame.Width(), device.width());
    ASSERT_EQ(frame.Height(), device.height());
    EXPECT_EQ(form.Caption(), "(n) Zelvik  { size = " + std::to_string(device.width()) + "x" +
                                  std::to_string(device.height()) + " }");

    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x) frame.WritePixel(x, y, Checker(x, y));
    const QPixmap grabbed = window.grab();
    EXPECT_DOUBLE_EQ(grabbed.devicePixelRatio(), factor);
    ExpectShownExactly(grabbed.toImage().convertToFormat(QImage::Format_RGB32), frame);

    QImage rendered(device, QImage::Format_RGB32);
    rendered.setDevicePixelRatio(factor);
    rendered.fill(Qt::white);
    window.render(&rendered);
    ExpectShownExactly(rendered, frame);

    // A press at a logical point puts the pen on the device pixel under it.
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(10, 21));
    EXPECT_EQ(form.State.PenX, static_cast<int>(10 * factor));
    EXPECT_EQ(form.State.PenY, static_cast<int>(21 * factor));
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(10, 21));

    // Moves and sizes of the window keys stay in logical units: Left moves 5, Shift+Left grows by 8.
    const WindowBounds before = window.Bounds();
    QTest::keyClick(&window, Qt::Key_Left);
    EXPECT_EQ(window.Bounds().left, before.left - 5);
    QTest::keyClick(&window, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(window.Bounds().width, before.width + 8);
    EXPECT_EQ(frame.Width(), qRound((101 + 8) * factor));
    window.Destroy();
}

TEST(ScaleFactor, FramePixelsAreDevicePixels)
{
    if (!qEnvironmentVariableIsEmpty(kChildVariable)) GTEST_SKIP() << "the child runs only its own checks";
    TestApp();
    for (const char* factor : {"1", "1.5", "2"}) {
        SCOPED_TRACE(testing::Message() << "QT_SCALE_FACTOR=" << factor);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(factor));
        environment.insert(QString::fromLatin1(kChildVariable), QString::fromLatin1(factor));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ScaleFactor.ChildChecksOneFactor")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.constData();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
    }
}

}  // namespace
}  // namespace zelvik
