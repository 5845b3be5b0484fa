// SPDX-License-Identifier: MIT
// item_painter.cpp - POPUPAdvancedDrawItem and exit1MeasureItem: the gradient look of the menu items.
#include "menu/item_painter.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "app/form.h"
#include "app/wrap.h"
#include "menu/shortcut_text.h"

namespace zelvik {
namespace {

constexpr Colour kGreenBase = MakeColour(0, 255, 128);
constexpr Colour kFrameDark = MakeColour(128, 128, 128);
constexpr Colour kBlack = 0;
constexpr Colour kWhite = MakeColour(255, 255, 255);

// Truncation toward zero that stays defined for any double (NaN gives 0, huge values saturate).
int TruncToInt(double value)
{
    if (!(value == value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Nearest integer, a half going to the even neighbour (8.5 -> 8, 9.5 -> 10).
int RoundHalfEven(double value)
{
    const double lower = std::floor(value);
    const double fraction = value - lower;
    double rounded = lower;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0)) rounded = lower + 1.0;
    return TruncToInt(rounded);
}

void HorizontalLine(Canvas& canvas, int y, int fromX, int toX, Colour colour)
{
    canvas.SetPenColour(colour);
    canvas.MoveTo(fromX, y);
    canvas.LineTo(toX, y);
}

// The green base with red channel t. A highlighted item whose height leaves remainder 1 modulo 4
// gets a t above 255 on the first row of its lower band; the base is built channel by channel, so
// the red channel is limited to 255 there rather than letting the excess carry into green and
// blue (which would paint that one row dark blue).
Colour GreenGradientColour(int t)
{
    if (t < 0) t = 0;
    if (t > 255) t = 255;
    return kGreenBase | static_cast<Colour>(t);
}

// The caption as drawn and the index of its access-key character (npos: none).
struct DrawnCaption {
    std::string text;
    std::size_t accessKey = std::string::npos;
};

DrawnCaption PrepareCaption(const std::string& caption)
{
    DrawnCaption c{caption};
    std::string& text = c.text;
    if (text.size() >= 2 && text.back() == '&' && text[text.size() - 2] != '&') text.pop_back();
    if (text.size() < 2) return c;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') continue;
        text.erase(i, 1);
        // The character now at i stays as it is and is skipped by the loop's ++i.
        if (i < text.size() && text[i] != '&' && c.accessKey == std::string::npos) c.accessKey = i;
    }
    return c;
}

}  // namespace

void PaintMenuItem(const MenuItem& item, Canvas& canvas, const ItemRect& rect, unsigned state,
                   const std::string& shortCutText)
{
    // No menu surface comes near this size; refusing larger rectangles keeps every coordinate sum
    // below in range.
    constexpr int kLimit = 1 << 24;
    for (int edge : {rect.left, rect.top, rect.right, rect.bottom})
        if (edge < -kLimit || edge > kLimit) return;

    const int L = rect.left;
    const int T = rect.top;
    const int R = rect.right;
    const int B = rect.bottom;
    const bool selected = (state & odsSelected) != 0;
    const bool disabled = (state & odsDisabled) != 0;
    const int T1 = item.Tag == kTagBlueLook ? 1 : 0;
    const int S = selected ? 1 : 0;
    const int V = disabled ? 140 : 255;
    const int H = B == T ? 1 : B - T;
    const double D = static_cast<double>(H) / (2 - T1);
    const int half = RoundHalfEven(D);

    if (T1 == 0) {
        const double K = (D + 1.0) / V;
        for (int y = T + S; y <= T + half - 1; ++y)
            HorizontalLine(canvas, y, L + S, R - S, GreenGradientColour(TruncToInt((y - T - S) / K)));
        for (int y = T + half; y <= B - S; ++y)
            HorizontalLine(canvas, y, L + S, R - S, GreenGradientColour(TruncToInt((B + S - y) / K)));
    } else {
        const double height = B == T ? 1.0 : static_cast<double>(B) - T;
        for (int y = T; y <= B; ++y) {
            const double f = (y - T) / height;
            const int light = TruncToInt(255.0 * f);
            const int blue = TruncToInt(V * (1.0 - f)) + light;
            HorizontalLine(canvas, y, L, R, MakeColour(light, light, blue));
        }
    }

    if (selected) {
        canvas.SetPenColour(kFrameDark);
        canvas.MoveTo(R - 1, B - 1 + T1);
        canvas.LineTo(R - 1, T - T1);
        canvas.MoveTo(R - 1, B - 1 + T1);
        canvas.LineTo(L - 1, B - 1 + T1);
        canvas.SetPenColour(kBlack);
        canvas.MoveTo(L, T + 1 - T1);
        canvas.LineTo(R - 1, T + 1 - T1);
        canvas.MoveTo(L, T + 1 - T1);
        canvas.LineTo(L, B - 1 + T1);
    }

    if ((state & odsChecked) != 0) {
        canvas.SetPenWidth(2);
        canvas.SetBrushColour(MakeColour(233, 233, 128));
        if (disabled) {
            canvas.SetPenWidth(1);
            canvas.SetBrushColour(MakeColour(208, 208, 80));
            canvas.SetPenColour(kFrameDark);
        } else {
            canvas.SetPenColour(kBlack);
        }
        if (selected) {
            if (disabled) {
                canvas.SetPenWidth(2);
                canvas.SetPenColour(MakeColour(0, 128, 0));
                canvas.SetBrushColour(MakeColour(160, 160, 80));
            } else {
                canvas.SetPenColour(MakeColour(255, 255, 0));
                canvas.SetBrushColour(kWhite);
            }
        }
        canvas.SetBrushStyle(BrushStyle::Solid);
        const ItemRect box{L + 2 - S, T + 2 - S, L + 12 + S, B - 1 + S};
        if (T1 == 0) {
            if (item.RadioItem)
                canvas.Rectangle(box);
            else
                canvas.Ellipse(box);
        }
    }

    const DrawnCaption caption = PrepareCaption(item.Caption);
    canvas.SetBold((state & odsDefault) != 0);

    canvas.SetBrushStyle(BrushStyle::Solid);
    canvas.SetBrushColour(disabled ? MakeColour(64, 240, 0) : MakeColour(240, 240, 128));
    const int indent = 10 * (1 - T1);
    if (caption.accessKey != std::string::npos) {
        const int before = canvas.TextWidth(caption.text.substr(0, caption.accessKey));
        const int x = L + 4 + S + indent + before;
        const int keyWidth = canvas.TextWidth(caption.text.substr(caption.accessKey, 1));
        canvas.FillRect(ItemRect{x, T + S + 1, x + keyWidth, B - S - 1});
    }

    canvas.SetPenWidth(1);
    canvas.SetBrushStyle(BrushStyle::Clear);
    Colour textColour = kBlack;
    if (disabled) textColour = kFrameDark;
    if (selected) textColour = MakeColour(255, 0, 0);
    if (disabled && selected) textColour = MakeColour(0, 160, 0);
    canvas.SetFontColour(textColour);

    canvas.TextOut(L + 3 + S + indent, T + 1 + S, caption.text, rect);
    canvas.SetBold(false);

    if (!shortCutText.empty())
        canvas.TextOut(R - 1 + S - canvas.TextWidth(shortCutText), T + 1 + S, shortCutText, rect);
}

void TForm1::POPUPAdvancedDrawItem(MenuItem& sender, Canvas& canvas, const ItemRect& rect, unsigned state)
{
    PaintMenuItem(sender, canvas, rect, state, ShortCutToText(sender.ShortCut, KeyNames));
}

void TForm1::exit1MeasureItem(MenuItem& /*sender*/, Canvas& /*canvas*/, int& width, int& /*height*/)
{
    width = WrapAdd(width, 15);
}

}  // namespace zelvik
