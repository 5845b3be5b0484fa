// SPDX-License-Identifier: MIT
// painter_canvas_test.cpp - the QPainter canvas keeps the surface contract to the pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>

#include "qt/painter_canvas.h"
#include "test_app.h"

namespace zelvik {
namespace {

// Draws through a PainterCanvas into a small in-memory image and reads the pixels back. Paint
// supplies the image with a known background, pen and brush, runs the drawing passed to it and
// returns the result. The three colours differ, so a pixel tells whether it is untouched, outline
// or fill. PaintedBounds reduces an image to the box of its changed pixels, which the tests
// compare with half-open rectangles: left and top belong to the shape, right and bottom do not.
constexpr QRgb kBackground = 0xFF102030;
constexpr Colour kPen = MakeColour(200, 0, 0);
constexpr Colour kBrush = MakeColour(0, 0, 200);
// QColor::rgb() gives an alpha of 255, as does pixel() on a Format_RGB32 image, so the values can
// be compared whole. The background constant has its alpha byte set to FF for the same reason.
const QRgb kPenRgb = ToQColor(kPen).rgb();
const QRgb kBrushRgb = ToQColor(kBrush).rgb();

// Pen and brush colours are set before draw runs, so a test sets only what differs, such as width
// or style.
QImage Paint(const std::function<void(PainterCanvas&)>& draw, int size = 24)
{
    TestApp();
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter painter(&image);
    {
        // The inner block ends the canvas while its painter is still active; the painter in turn
        // ends before the image is returned.
        PainterCanvas canvas(painter, QFont());
        canvas.SetPenColour(kPen);
        canvas.SetBrushColour(kBrush);
        draw(canvas);
    }
    painter.end();
    return image;
}

// The smallest rectangle holding every painted pixel, right and bottom exclusive.
ItemRect PaintedBounds(const QImage& image)
{
    // Starts inside out, so the first painted pixel sets all four sides through min and max. If
    // nothing was painted, a 24-pixel image gives {24, 24, 0, 0}, which equals none of the
    // expected boxes.
    ItemRect box{image.width(), image.height(), 0, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kBackground) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

bool SameRect(const ItemRect& a, const ItemRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct ShapeCase {
    int penWidth;
    BrushStyle brush;
};

TEST(PainterCanvas, RectangleOutlineLiesInsideItsBoundsAtEveryPenWidth)
{
    const ItemRect bounds{3, 4, 13, 20};
    // A stroke of width 2 centred on the edge would stick out by one pixel, which width 1 alone
    // might not show. The Clear case checks that the inside is left untouched.
    for (const ShapeCase c : {ShapeCase{1, BrushStyle::Solid}, ShapeCase{2, BrushStyle::Solid}, ShapeCase{2, BrushStyle::Clear}}) {
        SCOPED_TRACE(testing::Message() << "pen width " << c.penWidth);
        const QImage image = Paint([&](PainterCanvas& canvas) {
            canvas.SetPenWidth(c.penWidth);
            canvas.SetBrushStyle(c.brush);
            canvas.Rectangle(bounds);
        });
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const bool inside = x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom;
                // The ring is penWidth pixels deep, measured inwards. With width 2 it takes
                // columns 3, 4, 11 and 12 and rows 4, 5, 18 and 19, leaving columns 5 to 10 and
                // rows 6 to 17 for the brush.
                const bool ring = inside && (x < bounds.left + c.penWidth || x >= bounds.right - c.penWidth ||
                                             y < bounds.top + c.penWidth || y >= bounds.bottom - c.penWidth);
                // Background stays the expectation both outside the bounds and inside a Clear
                // rectangle.
                QRgb expected = kBackground;
                if (ring) expected = kPenRgb;
                else if (inside && c.brush == BrushStyle::Solid) expected = kBrushRgb;
                ASSERT_EQ(image.pixel(x, y), expected) << "at " << x << "," << y;
            }
    }
}

TEST(PainterCanvas, EllipseTouchesEveryEdgeOfItsBoundsAndNoMore)
{
    const ItemRect bounds{2, 3, 12, 21};  // the check box's shape: 10 wide, 18 high
    for (const ShapeCase c : {ShapeCase{1, BrushStyle::Solid}, ShapeCase{2, BrushStyle::Solid}, ShapeCase{2, BrushStyle::Clear}}) {
        SCOPED_TRACE(testing::Message() << "pen width " << c.penWidth);
        const QImage image = Paint([&](PainterCanvas& canvas) {
            canvas.SetPenWidth(c.penWidth);
            canvas.SetBrushStyle(c.brush);
            canvas.Ellipse(bounds);
        });
        // Equality checks both directions at once: a smaller box means an edge was not reached, a
        // larger one that the outline spilled over.
        EXPECT_TRUE(SameRect(PaintedBounds(image), bounds));
        // Row 12, halfway between 3 and 21, is where the ellipse is widest, so the outline meets
        // the left and right bounds there.
        const int middle = (bounds.top + bounds.bottom) / 2;
        for (int i = 0; i < c.penWidth; ++i) {
            EXPECT_EQ(image.pixel(bounds.left + i, middle), kPenRgb);
            EXPECT_EQ(image.pixel(bounds.right - 1 - i, middle), kPenRgb);
        }
        // The extra 1 skips the column next to the outline: x = 4 is read for width 1 and x = 5
        // for width 2.
        EXPECT_EQ(image.pixel(bounds.left + c.penWidth + 1, middle), c.brush == BrushStyle::Solid ? kBrushRgb : kBackground);
        EXPECT_EQ(image.pixel(bounds.left, bounds.top), kBackground);  // the corners stay out
    }
}

TEST(PainterCanvas, LinesLeaveTheirEndPointAndFillRectItsFarEdges)
{
    struct LineCase {
        int x0, y0, x1, y1, pixels;
    };
    // The count is the longer of the two distances, since the end point is left out. Each straight
    // line is drawn both ways because the missing pixel follows the direction: from 12 to 2 it is
    // column 2, not column 12.
    for (const LineCase c : {LineCase{2, 5, 12, 5, 10}, LineCase{12, 6, 2, 6, 10}, LineCase{4, 2, 4, 9, 7},
                             LineCase{4, 9, 4, 2, 7}, LineCase{1, 1, 8, 8, 7}, LineCase{5, 5, 5, 5, 0}}) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
        const QImage image = Paint([&](PainterCanvas& canvas) {
            canvas.MoveTo(c.x0, c.y0);
            canvas.LineTo(c.x1, c.y1);
        });
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) painted += image.pixel(x, y) == kPenRgb;
        EXPECT_EQ(painted, c.pixels);
        EXPECT_EQ(image.pixel(c.x1, c.y1), kBackground);
        // A line of zero length starts on its own end point, which the check above already
        // requires to be background.
        if (c.pixels > 0) {
            EXPECT_EQ(image.pixel(c.x0, c.y0), kPenRgb);
        }
    }

    const QImage chain = Paint([](PainterCanvas& canvas) {  // LineTo moves on: a second line starts at the end
        canvas.MoveTo(2, 2);
        canvas.LineTo(6, 2);
        canvas.LineTo(6, 5);
    });
    // The first line paints columns 2 to 5 of row 2, the second paints column 6 in rows 2 to 4,
    // corner included. Hence the exclusive right 7 and bottom 5.
    EXPECT_TRUE(SameRect(PaintedBounds(chain), ItemRect{2, 2, 7, 5}));

    const QImage filled = Paint([](PainterCanvas& canvas) {
        canvas.FillRect(ItemRect{3, 4, 9, 7});
        canvas.FillRect(ItemRect{15, 15, 15, 20});  // empty: nothing
    });
    EXPECT_TRUE(SameRect(PaintedBounds(filled), ItemRect{3, 4, 9, 7}));
    // Column 8, row 6 is the last pixel inside the exclusive edges 9 and 7.
    EXPECT_EQ(filled.pixel(8, 6), kBrushRgb);
}

TEST(PainterCanvas, TextStaysInItsClipAndShowsAmpersandsAsTheyAre)
{
    TestApp();
    // Only widths are measured here, but a QPainter needs a device, so one pixel is enough.
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter probePainter(&probe);
    PainterCanvas measure(probePainter, QFont());
    // Taken as an access key mark, the ampersand would vanish and both widths would be equal.
    EXPECT_GT(measure.TextWidth("&W"), measure.TextWidth("W"));
    const int regular = measure.TextWidth("WWW");
    measure.SetBold(true);
    EXPECT_GT(measure.TextWidth("WWW"), regular);

    const ItemRect clip{4, 3, 40, 30};
    const QImage image = Paint(
        [&](PainterCanvas& canvas) {
            canvas.SetFontColour(MakeColour(255, 255, 255));
            // No brush fill behind the text, so the bounds measured below come from the glyphs.
            canvas.SetBrushStyle(BrushStyle::Clear);
            canvas.TextOut(0, 6, "WWWWWWWWWWWW", clip);
        },
        64);
    const ItemRect ink = PaintedBounds(image);
    EXPECT_EQ(ink.left, clip.left);    // the text starts left of the clip and is cut there
    EXPECT_EQ(ink.right, clip.right);  // and runs beyond its right edge
    EXPECT_GE(ink.top, 6);             // the font's ascent lies below the given top
    // A range, not an exact row, because the gap above the letters depends on the font in use.
    EXPECT_LT(ink.top, 12);
}

}  // namespace
}  // namespace zelvik
