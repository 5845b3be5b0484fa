// SPDX-License-Identifier: MIT
// The owner-drawn menu items: gradients, highlight frame, check box, caption, access-key box, shortcut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/form.h"
#include "headless/virtual_host.h"
#include "menu/item_painter.h"
#include "recording_canvas.h"

namespace zelvik {
namespace {

using Shape = RecordingCanvas::ShapeKind;

// Paints single menu items onto a recording canvas, then compares the lines, shapes, fills and
// texts found there with numbers worked out by hand. Paint builds an item, paints it between these
// fixed edges at a chosen height, and returns the canvas and the rectangle together. The Tag
// selects the look: 0 has a two-band gradient and room for a check box, 1 a gradient from blue to
// white. Table offsets count from these edges, and s is the one pixel by which a selected item
// moves or shrinks its parts.
constexpr int L = 4;
constexpr int T = 3;
constexpr int R = 64;
constexpr Colour kGrey = MakeColour(128, 128, 128);

// The canvas is larger than the item, with 4 pixels free at the left, 3 above and 8 at the right,
// so that a test can also look just outside the rectangle.
struct Painted {
    RecordingCanvas canvas{72, 48};
    ItemRect rect;
};

Painted Paint(int height, unsigned state, int tag = 0, const std::string& caption = "", bool radio = false,
              const std::string& shortCut = "")
{
    MenuItem item;
    item.Caption = caption;
    item.Tag = tag;
    item.RadioItem = radio;
    Painted p;
    p.rect = ItemRect{L, T, R, T + height};
    PaintMenuItem(item, p.canvas, p.rect, state, shortCut);
    return p;
}

TEST(ItemPainter, FirstLookGradientRowsAtHeight18)
{
    // Red climbs by 25.5 a row at height 18 and is cut to a whole number, so row 3 has 76.5 and
    // shows 76; after 229 on row 9 it falls again. A selected item starts one row later and ends
    // one earlier, and its lower band opens at 255 right after 178.
    struct Case {
        unsigned state;
        int firstRow, lastRow;  // relative to T
        std::vector<int> red;
    } cases[] = {
        {0, 0, 18, {0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 204, 178, 153, 127, 102, 76, 51, 25, 0}},
        {odsSelected, 1, 17, {0, 25, 51, 76, 102, 127, 153, 178, 255, 229, 204, 178, 153, 127, 102, 76, 51}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const Painted p = Paint(18, c.state);
        const int s = c.state & odsSelected ? 1 : 0;
        EXPECT_EQ(p.canvas.FirstLineColourOnRow(T + c.firstRow - 1), RecordingCanvas::kUnpainted);
        EXPECT_EQ(p.canvas.FirstLineColourOnRow(T + c.lastRow + 1), RecordingCanvas::kUnpainted);
        // Asks for the first line on a row because the highlight frame of a selected item is drawn
        // later over rows 1 and 17.
        for (int row = c.firstRow; row <= c.lastRow; ++row)
            EXPECT_EQ(p.canvas.FirstLineColourOnRow(T + row), MakeColour(c.red[row - c.firstRow], 255, 128)) << row;
        const RecordingCanvas::Line& first = p.canvas.lines.front();
        EXPECT_EQ(first.x0, L + s);
        EXPECT_EQ(first.x1, R - s);
    }
}

TEST(ItemPainter, BandsSplitAtTheEvenHalfAndRedStaysInItsByte)
{
    // The expected reds follow a step of 255 / (height / 2 + 1), taken with the exact half: 255 /
    // 9.5 = 26.84 at height 17. Row 8 lies 9 steps above the bottom, which gives 241; selected
    // adds a tenth step, 268, and is held at 255. A disabled item of height 18 climbs by 140 / 10
    // = 14, so row 9 has 126.
    struct Case {
        int height;
        unsigned state;
        int row;  // relative to T
        int red;
    } cases[] = {
        {17, 0, 8, 241},             // half 8.5 -> 8: row 8 opens the lower band
        {19, 0, 9, 218},             // half 9.5 -> 10: row 9 still rises
        {17, odsSelected, 8, 255},   // 268 before limiting
        {21, odsSelected, 10, 255},  // 266 before limiting
        {18, odsDisabled, 9, 126},   // scaled to stay near 140
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const Painted p = Paint(c.height, c.state);
        EXPECT_EQ(p.canvas.FirstLineColourOnRow(T + c.row), MakeColour(c.red, 255, 128));
    }
}

TEST(ItemPainter, SecondLookRunsFromBlueToWhiteOverRowsTToB)
{
    // The bottom row counts, so height 18 gives 19 rows. In the middle, red and green are 255 * 9
    // / 18, cut to 127, and blue is the sum of two parts cut one by one: 127 + 127 = 254, or 70 +
    // 127 = 197 when disabled. Unlike in the first look, selection takes nothing off the width or
    // the rows.
    for (unsigned state : {0u, odsDisabled, odsSelected}) {
        SCOPED_TRACE(state);
        const int v = state == odsDisabled ? 140 : 255;
        const Painted p = Paint(18, state, 1);
        EXPECT_EQ(p.canvas.FirstLineColourOnRow(T - 1), RecordingCanvas::kUnpainted);
        EXPECT_EQ(p.canvas.FirstLineColourOnRow(T), MakeColour(0, 0, v));
        EXPECT_EQ(p.canvas.FirstLineColourOnRow(T + 9), MakeColour(127, 127, v / 2 + 127));
        EXPECT_EQ(p.canvas.FirstLineColourOnRow(T + 18), MakeColour(255, 255, 255));
        EXPECT_EQ(p.canvas.FirstLineColourOnRow(T + 19), RecordingCanvas::kUnpainted);
        EXPECT_EQ(p.canvas.lines.front().x0, L);
        EXPECT_EQ(p.canvas.lines.front().x1, R);
    }
}

TEST(ItemPainter, ZeroHeightItem)
{
    // Even without height, row T itself is painted once. In the first look a selected item would
    // start one row below T and end one above it, so no gradient row is left.
    struct Case {
        int tag;
        unsigned state;
        std::vector<Colour> gradient;  // lines other than the frame's, all on row T
    } cases[] = {
        {0, 0, {MakeColour(0, 255, 128)}},
        {0, odsSelected, {}},
        {1, 0, {MakeColour(0, 0, 255)}},
        {1, odsDisabled, {MakeColour(0, 0, 140)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << "/" << c.state);
        const Painted p = Paint(0, c.state, c.tag);
        std::vector<Colour> gradient;
        for (const RecordingCanvas::Line& line : p.canvas.lines) {
            if (line.colour == kGrey || line.colour == 0) continue;
            EXPECT_EQ(line.y0, T);
            EXPECT_EQ(line.y1, T);
            gradient.push_back(line.colour);
        }
        EXPECT_EQ(gradient, c.gradient);
    }
}

TEST(ItemPainter, HighlightFrameLiesInsideInTheFirstLookAndOutsideInTheSecond)
{
    // Halfway along the item, clear of the corners. The corner checks show which edge wins there:
    // in the second look grey covers both the lower-left and the upper-right one.
    const int mid = L + 30, b = T + 18;
    struct Check {
        int x, y;
        Colour colour;
    };
    struct Case {
        int tag;
        std::vector<Check> checks;
    } cases[] = {
        {0,
         {{mid, T, RecordingCanvas::kUnpainted},
          {mid, T + 1, 0},
          {mid, b - 1, kGrey},
          {mid, b, RecordingCanvas::kUnpainted},
          {L, T + 9, 0},
          {R - 1, T + 9, kGrey},
          {L - 1, b - 1, RecordingCanvas::kUnpainted}}},
        {1,
         {{mid, T, 0},
          {mid, b, kGrey},
          {L, b, kGrey},
          {L, T + 9, 0},
          {R - 1, T + 9, kGrey},
          {R - 1, T, kGrey},
          {L - 1, b, RecordingCanvas::kUnpainted}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const Painted p = Paint(18, odsSelected, c.tag);
        for (const Check& check : c.checks)
            EXPECT_EQ(p.canvas.PixelAt(check.x, check.y), check.colour) << check.x << "," << check.y;
    }
}

TEST(ItemPainter, CheckBox)
{
    const int b = T + 18;
    const ItemRect normal{L + 2, T + 2, L + 12, b - 1};
    const ItemRect larger{L + 1, T + 1, L + 13, b};
    // A radio item gets a rectangle and any other item an ellipse. The box needs the first look
    // and a checked item; rows with drawn set to false leave the remaining expected values empty.
    // Selection makes the box one pixel larger on each side.
    struct Case {
        int tag;
        bool radio;
        unsigned state;
        bool drawn;
        Shape kind;
        ItemRect bounds;
        Colour pen;
        int penWidth;
        Colour brush;
    } cases[] = {
        {0, true, odsChecked, true, Shape::Rectangle, normal, 0, 2, MakeColour(233, 233, 128)},
        {0, true, odsChecked | odsSelected, true, Shape::Rectangle, larger, MakeColour(255, 255, 0), 2,
         MakeColour(255, 255, 255)},
        {0, false, odsChecked, true, Shape::Ellipse, normal, 0, 2, MakeColour(233, 233, 128)},
        {0, false, odsChecked | odsDisabled, true, Shape::Ellipse, normal, kGrey, 1, MakeColour(208, 208, 80)},
        {0, false, odsChecked | odsDisabled | odsSelected, true, Shape::Ellipse, larger, MakeColour(0, 128, 0), 2,
         MakeColour(160, 160, 80)},
        {0, true, 0, false, {}, {}, 0, 0, 0},
        {1, true, odsChecked | odsSelected, false, {}, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << "/" << c.radio << "/" << c.state);
        const Painted p = Paint(18, c.state, c.tag, "&x", c.radio);
        // The thick pen and bold type are for one item only: painting has to hand the canvas back
        // with a thin pen and normal type.
        EXPECT_EQ(p.canvas.penWidth, 1);
        EXPECT_FALSE(p.canvas.bold);
        ASSERT_EQ(p.canvas.shapes.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        const RecordingCanvas::Shape& box = p.canvas.shapes[0];
        EXPECT_EQ(box.kind, c.kind);
        EXPECT_EQ(box.bounds.left, c.bounds.left);
        EXPECT_EQ(box.bounds.top, c.bounds.top);
        EXPECT_EQ(box.bounds.right, c.bounds.right);
        EXPECT_EQ(box.bounds.bottom, c.bounds.bottom);
        EXPECT_EQ(box.pen, c.pen);
        EXPECT_EQ(box.penWidth, c.penWidth);
        EXPECT_EQ(box.brush, c.brush);
        EXPECT_EQ(box.brushStyle, BrushStyle::Solid);
    }
}

TEST(ItemPainter, CaptionTextAndAccessKeyBox)
{
    // A single & marks the access key and is not drawn, && draws one &, and the first mark wins:
    // A&&B&C&D becomes A&BCD with C, index 3, as the key. A mark at the end has no character to
    // box, and a lone & is drawn as it is.
    struct Case {
        const char* caption;
        const char* drawn;
        int key;  // index into drawn, -1: no access-key box
    } cases[] = {
        {"5&0 fps", "50 fps", 1},    {"&", "&", -1},         {"Exit&", "Exit", -1},
        {"Fish &&", "Fish &", -1},   {"No key", "No key", -1}, {"A&&B&C&D", "A&BCD", 3},
        {"&Clear no&w", "Clear now", 0},
    };
    for (const Case& c : cases) {
        for (int tag : {0, 1}) {
            for (unsigned state : {0u, odsSelected, odsDisabled | odsDefault}) {
                SCOPED_TRACE(testing::Message() << c.caption << " " << tag << "/" << state);
                const Painted p = Paint(18, state, tag, c.caption);
                ASSERT_EQ(p.canvas.texts.size(), 1u);
                EXPECT_EQ(p.canvas.texts[0].text, c.drawn);
                if (c.key < 0) {
                    EXPECT_TRUE(p.canvas.fills.empty());
                    continue;
                }
                const bool bold = (state & odsDefault) != 0;
                const int s = state & odsSelected ? 1 : 0;
                // The box starts one pixel right of the text's own left edge, after the widths of
                // the characters before the key. For 5&0 fps in the first look, unselected, that
                // is 4 + 4 + 10 = 18 plus the width of the 5. A default item is drawn bold, so
                // bold widths are summed for it.
                int x = L + 4 + s + (tag == 1 ? 0 : 10);
                for (int i = 0; i < c.key; ++i) x += RecordingCanvas::CharWidth(c.drawn[i], bold);
                ASSERT_EQ(p.canvas.fills.size(), 1u);
                const RecordingCanvas::Fill& box = p.canvas.fills[0];
                EXPECT_EQ(box.area.left, x);
                EXPECT_EQ(box.area.top, T + s + 1);
                EXPECT_EQ(box.area.right, x + RecordingCanvas::CharWidth(c.drawn[c.key], bold));
                EXPECT_EQ(box.area.bottom, T + 18 - s - 1);
                EXPECT_EQ(box.colour, state & odsDisabled ? MakeColour(64, 240, 0) : MakeColour(240, 240, 128));
            }
        }
    }
}

TEST(ItemPainter, TextColoursPositionsAndShortcutColumn)
{
    struct Case {
        int tag;
        unsigned state;
        Colour colour;
        int x, y;  // the caption's top-left corner
    } cases[] = {
        {0, 0, 0, L + 13, T + 1},
        {0, odsDisabled, kGrey, L + 13, T + 1},
        {0, odsSelected, MakeColour(255, 0, 0), L + 14, T + 2},
        {0, odsSelected | odsDisabled, MakeColour(0, 160, 0), L + 14, T + 2},
        {0, odsDefault, 0, L + 13, T + 1},
        {1, 0, 0, L + 3, T + 1},
        {1, odsSelected, MakeColour(255, 0, 0), L + 4, T + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << "/" << c.state);
        const Painted p = Paint(18, c.state, c.tag, "&none", false, "Ctrl+1");
        ASSERT_EQ(p.canvas.texts.size(), 2u);
        const RecordingCanvas::Text& caption = p.canvas.texts[0];
        const RecordingCanvas::Text& shortCut = p.canvas.texts[1];
        EXPECT_EQ(caption.x, c.x);
        EXPECT_EQ(caption.y, c.y);
        EXPECT_EQ(caption.bold, (c.state & odsDefault) != 0);
        EXPECT_EQ(shortCut.text, "Ctrl+1");
        EXPECT_FALSE(shortCut.bold);
        EXPECT_EQ(shortCut.y, c.y);
        const int s = c.state & odsSelected ? 1 : 0;
        int width = 0;
        for (char ch : shortCut.text) width += RecordingCanvas::CharWidth(ch, false);
        // The shortcut is aligned to the right: its text ends at column 63, or 64 when selected.
        // It stays in normal type even on a default item, so its width is summed without bold.
        EXPECT_EQ(shortCut.x + width, R - 1 + s);
        for (const RecordingCanvas::Text& text : p.canvas.texts) {
            EXPECT_EQ(text.colour, c.colour);
            EXPECT_EQ(text.brushStyle, BrushStyle::Clear);
            EXPECT_EQ(text.clip.left, p.rect.left);
            EXPECT_EQ(text.clip.top, p.rect.top);
            EXPECT_EQ(text.clip.right, p.rect.right);
            EXPECT_EQ(text.clip.bottom, p.rect.bottom);
        }
        EXPECT_FALSE(p.canvas.bold);
    }
}

TEST(ItemPainter, FormHandlersDrawTheShortcutTextAndWidenBy15)
{
    VirtualHost host;
    MenuItem item;
    item.Caption = "&none";
    // The handler receives no shortcut text, so it has to make "Ctrl+1" from this key code itself.
    item.ShortCut = scCtrl | '1';
    RecordingCanvas canvas(72, 48);
    host.Form().POPUPAdvancedDrawItem(item, canvas, ItemRect{L, T, R, T + 18}, 0);
    ASSERT_EQ(canvas.texts.size(), 2u);
    EXPECT_EQ(canvas.texts[1].text, "Ctrl+1");
    EXPECT_FALSE(canvas.texts[1].text.empty());

    // Both sizes are passed in and changed in place: 91 + 15 = 106, while the height stays.
    int width = 91, height = 19;
    host.Form().exit1MeasureItem(item, canvas, width, height);
    EXPECT_EQ(width, 106);
    EXPECT_EQ(height, 19);
}

}  // namespace
}  // namespace zelvik
