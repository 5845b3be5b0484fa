// SPDX-License-Identifier: MIT
// page_bridge.h - the calls the form's web host makes into the page's script (page/page.js).
//
// Each one hands its arguments to the page's host object; strings go as UTF-8 pointers that are
// read before the call returns.
#pragma once

#include <cstdint>

namespace zelvik::web {

double PageNow();  // the page's clock in milliseconds (performance.now)
void PageSetCaption(const char* caption);
// The panel's outer bounds in CSS pixels.
void PagePlacePanel(int left, int top, int width, int height);
void PageFrameChanged();  // a new picture waits: the page blits it at its next display frame
void PageFrameSize(int width, int height);  // the client canvas takes the frame's size
// A rectangle of the RGBA image (imageWidth x imageHeight, rows back to back) into the client canvas.
void PagePutRect(const std::uint8_t* image, int imageWidth, int imageHeight, int left, int top, int width,
                 int height);
void PageClearClient();
void PageClose();
void PageShowBox(const char* kind, const char* caption, const char* text);  // kind: "about" or "error"
void PageOpenColorDialog(std::uint32_t initial, const std::uint32_t* customColours, int count);

// The menu surface of one item: rectangles in CSS pixels of the level's canvas, snapped to its
// device pixels, or in device pixels themselves.
void PageMenuFill(int left, int top, int right, int bottom, std::uint32_t colour);
void PageMenuFillDevice(int left, int top, int right, int bottom, std::uint32_t colour);
int PageMenuTextWidth(const char* text, int bold);
void PageMenuText(int x, int y, const char* text, int bold, std::uint32_t colour, int clipLeft, int clipTop,
                  int clipRight, int clipBottom);

}  // namespace zelvik::web
