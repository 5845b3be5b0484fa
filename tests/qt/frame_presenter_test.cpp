// SPDX-License-Identifier: MIT
// What Paint leaves in a window image.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "app/frame.h"
#include "app/worker_pool.h"
#include "qt/frame_presenter.h"
#include "test_app.h"

namespace zelvik {
namespace {

struct Size {
    int width;
    int height;
};

Frame MakeFrame(Size size)
{
    Frame frame;
    frame.SetSize(size.width, size.height);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) frame.WritePixel(x, y, MakeColour(x * 7, y * 23, (x + y) * 3));
    return frame;
}

// The window image must show the frame at (offset) and keep everything else white.
void ExpectFrameAt(const QImage& window, const Frame& frame, QPoint offset)
{
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x) {
            const Colour c = frame.ReadPixel(x - offset.x(), y - offset.y());
            const QRgb expected = c == kInvalidColour ? qRgb(255, 255, 255) : qRgb(RedOf(c), GreenOf(c), BlueOf(c));
            ASSERT_EQ(window.pixel(x, y), expected) << x << "," << y << " format " << window.format();
        }
}

// The 32-bit formats are written straight; RGB888 goes through the kept image and drawImage.
TEST(FramePresenter, PaintShowsTheFrameInTheWindowFormats)
{
    WorkerPool pool(2);
    FramePresenter presenter;
    for (Size size : {Size{37, 5}, Size{6, 11}, Size{37, 5}}) {  // the kept image follows size changes
        const Frame frame = MakeFrame(size);
        for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888}) {
            QImage window(size.width + 2, size.height + 2, format);
            window.fill(Qt::white);
            {
                QPainter painter(&window);
                presenter.Paint(painter, frame, pool);
            }
            ExpectFrameAt(window, frame, {0, 0});
        }
    }
}

// A painter moved or clipped (a widget inside its window's backing store) or a frame larger than
// the target: only the target's pixels inside the clip change.
TEST(FramePresenter, PaintHonoursTranslationClipAndTargetSize)
{
    WorkerPool pool(2);
    FramePresenter presenter;
    const Frame frame = MakeFrame({30, 20});
    QImage window(25, 12, QImage::Format_RGB32);
    window.fill(Qt::white);
    {
        QPainter painter(&window);
        painter.translate(3, 2);
        presenter.Paint(painter, frame, pool);
    }
    ExpectFrameAt(window, frame, {3, 2});

    window.fill(Qt::white);
    {
        QPainter painter(&window);
        painter.setClipRect(QRect(4, 1, 5, 3));
        presenter.Paint(painter, frame, pool);
    }
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x) {
            const bool inside = x >= 4 && x < 9 && y >= 1 && y < 4;
            const Colour c = frame.ReadPixel(x, y);
            ASSERT_EQ(window.pixel(x, y), inside ? qRgb(RedOf(c), GreenOf(c), BlueOf(c)) : qRgb(255, 255, 255))
                << x << "," << y;
        }
}

// A scaled window image: a painter that undid the scale gets the frame pixel for pixel; one that
// did not draws it scaled, as drawImage does, and not straight into the image.
TEST(FramePresenter, PaintOnAScaledImageFollowsThePainterTransform)
{
    WorkerPool pool(2);
    FramePresenter presenter;
    const Frame frame = MakeFrame({9, 7});
    QImage window(11, 9, QImage::Format_RGB32);
    window.setDevicePixelRatio(2.0);
    window.fill(Qt::white);
    {
        QPainter painter(&window);
        painter.scale(0.5, 0.5);
        presenter.Paint(painter, frame, pool);
    }
    ExpectFrameAt(window, frame, {0, 0});

    window.fill(Qt::white);
    {
        QPainter painter(&window);
        presenter.Paint(painter, frame, pool);
    }
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x) {
            const Colour c = frame.ReadPixel(x / 2, y / 2);
            ASSERT_EQ(window.pixel(x, y), qRgb(RedOf(c), GreenOf(c), BlueOf(c))) << x << "," << y;
        }
}

TEST(FramePresenter, AnEmptyFrameDrawsNothing)
{
    WorkerPool pool(1);
    FramePresenter presenter;
    Frame frame;
    frame.SetSize(0, 4);
    QImage window(3, 3, QImage::Format_RGB32);
    window.fill(Qt::white);
    QPainter painter(&window);
    presenter.Paint(painter, frame, pool);
    painter.end();
    EXPECT_EQ(window.pixel(0, 0), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace zelvik

namespace zelvik {
namespace {

// A background of every colour and alpha, so that a pixel written where drawImage would not write,
// or blended where it would replace, shows.
QImage Background(QSize size, QImage::Format format)
{
    QImage image(size, QImage::Format_ARGB32);
    std::mt19937 random(11);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, static_cast<QRgb>(random()));
    return image.convertToFormat(format);
}

QImage AsImage(const Frame& frame)
{
    return QImage(frame.Bytes(), frame.Width(), frame.Height(), frame.Stride(), QImage::Format_BGR888);
}

struct PainterCase {
    const char* name;
    QImage::Format format;
    QSize window;
    std::function<void(QPainter&)> setUp;
    bool direct;  // whether Paint may write into the image itself
};

// Every state a painter can be in when it reaches Paint: the result is always drawImage's, and the
// direct write is taken only where it gives the same pixels.
TEST(FramePresenter, PaintGivesWhatDrawImageGivesInEveryPainterState)
{
    QImage kept;  // one case takes a copy of the device once painting has begun
    const QSize larger(41, 27), smaller(25, 12);
    const std::vector<PainterCase> cases = {
        {"RGB32", QImage::Format_RGB32, larger, [](QPainter&) {}, true},
        {"ARGB32 premultiplied", QImage::Format_ARGB32_Premultiplied, larger, [](QPainter&) {}, true},
        {"ARGB32", QImage::Format_ARGB32, larger, [](QPainter&) {}, true},
        {"a frame larger than the image", QImage::Format_RGB32, smaller, [](QPainter&) {}, true},
        {"RGB888", QImage::Format_RGB888, larger, [](QPainter&) {}, false},
        {"RGB16", QImage::Format_RGB16, larger, [](QPainter&) {}, false},
        {"whole-pixel translation", QImage::Format_RGB32, smaller, [](QPainter& p) { p.translate(3, -2); }, true},
        {"half-pixel translation", QImage::Format_RGB32, larger, [](QPainter& p) { p.translate(0.5, 1); }, false},
        {"scaled", QImage::Format_RGB32, larger, [](QPainter& p) { p.scale(2, 2); }, false},
        {"rotated", QImage::Format_RGB32, larger, [](QPainter& p) { p.rotate(90); }, false},
        {"clip rectangle", QImage::Format_RGB32, larger, [](QPainter& p) { p.setClipRect(4, 1, 5, 3); }, true},
        {"clip region with a hole", QImage::Format_ARGB32, larger,
         [](QPainter& p) { p.setClipRegion(QRegion(2, 2, 30, 18).subtracted(QRegion(6, 5, 7, 4))); }, true},
        {"translated, then clipped", QImage::Format_RGB32, larger,
         [](QPainter& p) {
             p.translate(5, 3);
             p.setClipRect(-2, 4, 20, 6);
         },
         true},
        {"source mode", QImage::Format_ARGB32_Premultiplied, larger,
         [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Source); }, true},
        {"multiply mode", QImage::Format_RGB32, larger,
         [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }, false},
        {"half opacity", QImage::Format_RGB32, larger, [](QPainter& p) { p.setOpacity(0.5); }, false},
        // A copy of an image being painted is a deep copy: the painter's pixels stay the image's own.
        {"copied since painting began", QImage::Format_RGB32, larger,
         [&kept](QPainter& p) { kept = *static_cast<QImage*>(p.device()); }, true},
    };
    WorkerPool pool(3);
    FramePresenter presenter;
    const Frame frame = MakeFrame({37, 23});
    for (const PainterCase& c : cases) {
        SCOPED_TRACE(c.name);
        QImage expected = Background(c.window, c.format);
        {
            QPainter painter(&expected);
            c.setUp(painter);
            painter.drawImage(0, 0, AsImage(frame));
            painter.fillRect(0, 0, 1, 1, Qt::green);
        }
        QImage actual = Background(c.window, c.format);
        {
            QPainter painter(&actual);
            c.setUp(painter);
            presenter.Paint(painter, frame, pool);
            EXPECT_EQ(presenter.WroteDirectly(), c.direct);
            painter.fillRect(0, 0, 1, 1, Qt::green);  // the painter goes on drawing where it drew before
        }
        EXPECT_TRUE(actual == expected);
        kept = QImage();
    }
}

// A frame big enough for several row blocks, written through a clip region of many rectangles.
TEST(FramePresenter, PooledDirectWriteThroughAClipRegion)
{
    WorkerPool pool(4);
    FramePresenter presenter;
    const Frame frame = MakeFrame({1283, 611});
    QRegion clip;
    for (int i = 0; i < 7; ++i) clip += QRect(37 * i, 80 * i, 500, 61);
    QImage expected = Background({1200, 640}, QImage::Format_RGB32);
    QImage actual = expected;
    {
        QPainter painter(&expected);
        painter.setClipRegion(clip);
        painter.drawImage(0, 0, AsImage(frame));
    }
    {
        QPainter painter(&actual);
        painter.setClipRegion(clip);
        presenter.Paint(painter, frame, pool);
        EXPECT_TRUE(presenter.WroteDirectly());
    }
    EXPECT_TRUE(actual == expected);
}

// A widget that shows a frame larger than itself, as the window does between a resize and the next
// frame step.
class FrameWidget : public QWidget {
public:
    FrameWidget(QWidget* parent, const Frame& frame) : QWidget(parent), frame_(frame)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    FramePresenter presenter;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        presenter.Paint(painter, frame_, pool_);
    }

private:
    const Frame& frame_;
    WorkerPool pool_{2};
};

// Rendering a window through Qt's own paths (here grab(), which paints the parent and then the child
// into one pixmap through a redirection offset and a system clip): the frame stays inside the
// child, pixel for pixel, and the parent's pixels around it are the parent's.
TEST(FramePresenter, AWidgetInsideItsWindowWritesOnlyItsOwnPixels)
{
    TestApp();
    const Frame frame = MakeFrame({60, 50});
    QWidget window;
    window.resize(80, 70);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    FrameWidget child(&window, frame);
    child.setGeometry(7, 5, 30, 20);
    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(80, 70));
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const bool inside = child.geometry().contains(x, y);
            const Colour c = frame.ReadPixel(x - 7, y - 5);
            ASSERT_EQ(shot.pixel(x, y), inside ? qRgb(RedOf(c), GreenOf(c), BlueOf(c)) : qRgb(255, 255, 255))
                << x << "," << y;
        }
}

}  // namespace
}  // namespace zelvik
