// SPDX-License-Identifier: MIT
// recording_canvas.h - a Canvas for tests: records every call and rasterises lines and fills into
// a small pixel grid so rows and colours can be checked.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "menu/canvas.h"

namespace zelvik {

class RecordingCanvas : public Canvas {
public:
    static constexpr Colour kUnpainted = 0xFF000000u;

    struct Line {
        int x0, y0, x1, y1;
        Colour colour;
        int penWidth;
    };
    enum class ShapeKind { Rectangle, Ellipse };
    struct Shape {
        ShapeKind kind;
        ItemRect bounds;
        Colour pen;
        int penWidth;
        Colour brush;
        BrushStyle brushStyle;
    };
    struct Fill {
        ItemRect area;
        Colour colour;
    };
    struct Text {
        int x, y;
        std::string text;
        ItemRect clip;
        Colour colour;
        bool bold;
        BrushStyle brushStyle;
    };

    RecordingCanvas(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, kUnpainted)
    {
    }

    // Character widths differ from one character to the next and bold adds one, so positions
    // built from the wrong substring or weight show up.
    static int CharWidth(char c, bool bold) { return 4 + static_cast<unsigned char>(c) % 4 + (bold ? 1 : 0); }

    Colour PixelAt(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return kUnpainted;
        return pixels_[static_cast<std::size_t>(y) * width_ + x];
    }

    // The colour of the first line drawn on row y (kUnpainted when none).
    Colour FirstLineColourOnRow(int y) const
    {
        for (const Line& line : lines)
            if (line.y0 == y && line.y1 == y) return line.colour;
        return kUnpainted;
    }

    void SetPenColour(Colour colour) override { pen_ = colour; }
    void SetPenWidth(int width) override { penWidth = width; }
    void MoveTo(int x, int y) override
    {
        x_ = x;
        y_ = y;
    }
    void LineTo(int x, int y) override
    {
        lines.push_back({x_, y_, x, y, pen_, penWidth});
        // Horizontal and vertical lines only; that is all the painter draws.
        const int dx = (x > x_) - (x < x_);
        const int dy = (y > y_) - (y < y_);
        if (dx == 0 || dy == 0)
            for (int px = x_, py = y_; px != x || py != y; px += dx, py += dy) Put(px, py, pen_);
        x_ = x;
        y_ = y;
    }
    void SetBrushColour(Colour colour) override { brush_ = colour; }
    void SetBrushStyle(BrushStyle style) override { brushStyle_ = style; }
    void Rectangle(const ItemRect& bounds) override { shapes.push_back({ShapeKind::Rectangle, bounds, pen_, penWidth, brush_, brushStyle_}); }
    void Ellipse(const ItemRect& bounds) override { shapes.push_back({ShapeKind::Ellipse, bounds, pen_, penWidth, brush_, brushStyle_}); }
    void FillRect(const ItemRect& area) override
    {
        fills.push_back({area, brush_});
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) Put(x, y, brush_);
    }
    void SetFontColour(Colour colour) override { font_ = colour; }
    void SetBold(bool bold) override { this->bold = bold; }
    int TextWidth(const std::string& text) override
    {
        int width = 0;
        for (char c : text) width += CharWidth(c, bold);
        return width;
    }
    void TextOut(int x, int y, const std::string& text, const ItemRect& clip) override
    {
        texts.push_back({x, y, text, clip, font_, bold, brushStyle_});
    }

    std::vector<Line> lines;
    std::vector<Shape> shapes;
    std::vector<Fill> fills;
    std::vector<Text> texts;
    int penWidth = 1;
    bool bold = false;

private:
    void Put(int x, int y, Colour colour)
    {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
    }

    int width_, height_;
    std::vector<Colour> pixels_;
    Colour pen_ = 0;
    Colour brush_ = MakeColour(255, 255, 255);
    Colour font_ = 0;
    BrushStyle brushStyle_ = BrushStyle::Solid;
    int x_ = 0, y_ = 0;
};

}  // namespace zelvik
