// SPDX-License-Identifier: MIT
// page_bridge.cpp - the page's host object (Module.zelvikHost) called from the form's web host.
#include "web/page_bridge.h"

#include <emscripten.h>

// Pointers reach this code as signed 32-bit numbers: each is taken unsigned (>>> 0), or one above
// 2 GiB would index the heap below 0.
// clang-format off
EM_JS(double, zelvik_page_now, (), { return performance.now(); });
// An address such as 0x80000010 arrives as -2147483632, and >>> 0 makes it 2147483664 again.
// UTF8ToString copies up to the zero byte, so the caller may free the text afterwards.
EM_JS(void, zelvik_page_set_caption, (const char* caption), { Module.zelvikHost.setCaption(UTF8ToString(caption >>> 0)); });
EM_JS(void, zelvik_page_place_panel, (int left, int top, int width, int height), {
    Module.zelvikHost.placePanel(left, top, width, height);
});
EM_JS(void, zelvik_page_frame_changed, (), { Module.zelvikHost.frameChanged(); });
// HEAPU8 is handed over on each call because Emscripten replaces that view when the memory grows;
// the page must not keep an old one. With imageWidth 100, the pixel at left 5, top 2 starts 4 * (2
// * 100 + 5) = 820 bytes after image.
EM_JS(void, zelvik_page_put_rect, (const unsigned char* image, int imageWidth, int imageHeight, int left, int top,
                                   int width, int height), {
    Module.zelvikHost.putRect(HEAPU8, image >>> 0, imageWidth, imageHeight, left, top, width, height);
});
EM_JS(void, zelvik_page_frame_size, (int width, int height), { Module.zelvikHost.frameSize(width, height); });
EM_JS(void, zelvik_page_clear_client, (), { Module.zelvikHost.clearClient(); });
EM_JS(void, zelvik_page_close, (), { Module.zelvikHost.close(); });
EM_JS(void, zelvik_page_show_box, (const char* kind, const char* caption, const char* text), {
    Module.zelvikHost.showBox(UTF8ToString(kind >>> 0), UTF8ToString(caption >>> 0), UTF8ToString(text >>> 0));
});
// HEAPU32 counts in 4-byte words, so the address is divided by 4: 4096 becomes index 1024. The
// colours are copied into an array of the script's own, so custom need only last for this call.
EM_JS(void, zelvik_page_open_color_dialog, (unsigned initial, const unsigned* custom, int count), {
    const colours = [];
    for (let i = 0; i < count; ++i) colours.push(HEAPU32[(custom >>> 2) + i]);
    Module.zelvikHost.openColorDialog(initial >>> 0, colours);
});
// Both fill functions below share this import, and device tells the page which unit the edges are
// in. >>> 0 keeps a colour with its top bit set from turning negative.
EM_JS(void, zelvik_page_menu_fill, (int left, int top, int right, int bottom, unsigned colour, int device), {
    Module.zelvikHost.menuFill(left, top, right, bottom, colour >>> 0, device !== 0);
});
// The result crosses back as an int, so any fraction in the page's measurement is dropped.
EM_JS(int, zelvik_page_menu_text_width, (const char* text, int bold), {
    return Module.zelvikHost.menuTextWidth(UTF8ToString(text >>> 0), bold !== 0);
});
EM_JS(void, zelvik_page_menu_text, (int x, int y, const char* text, int bold, unsigned colour, int clipLeft,
                                    int clipTop, int clipRight, int clipBottom), {
    Module.zelvikHost.menuText(x, y, UTF8ToString(text >>> 0), bold !== 0, colour >>> 0, clipLeft, clipTop, clipRight, clipBottom);
});
// clang-format on

namespace zelvik::web {

double PageNow() { return zelvik_page_now(); }
void PageSetCaption(const char* caption) { zelvik_page_set_caption(caption); }
void PagePlacePanel(int left, int top, int width, int height) { zelvik_page_place_panel(left, top, width, height); }
void PageFrameChanged() { zelvik_page_frame_changed(); }
// image must point to the start of the whole image, not to the rectangle, since left and top are
// counted from there.
void PagePutRect(const std::uint8_t* image, int imageWidth, int imageHeight, int left, int top, int width, int height)
{
    zelvik_page_put_rect(image, imageWidth, imageHeight, left, top, width, height);
}
// For a new size, ClientImage::Show calls this before it puts any rectangle.
void PageFrameSize(int width, int height) { zelvik_page_frame_size(width, height); }
void PageClearClient() { zelvik_page_clear_client(); }
void PageClose() { zelvik_page_close(); }
void PageShowBox(const char* kind, const char* caption, const char* text) { zelvik_page_show_box(kind, caption, text); }
// Returns nothing, so the chosen colour cannot come back through this call.
void PageOpenColorDialog(std::uint32_t initial, const std::uint32_t* customColours, int count)
{
    zelvik_page_open_color_dialog(initial, customColours, count);
}
void PageMenuFill(int left, int top, int right, int bottom, std::uint32_t colour)
{
    zelvik_page_menu_fill(left, top, right, bottom, colour, 0);
}
// right and bottom lie just outside the area: PageCanvas::Ellipse passes end and y + 1 for a run
// one device pixel high.
void PageMenuFillDevice(int left, int top, int right, int bottom, std::uint32_t colour)
{
    zelvik_page_menu_fill(left, top, right, bottom, colour, 1);
}
int PageMenuTextWidth(const char* text, int bold) { return zelvik_page_menu_text_width(text, bold); }
void PageMenuText(int x, int y, const char* text, int bold, std::uint32_t colour, int clipLeft, int clipTop,
                  int clipRight, int clipBottom)
{
    zelvik_page_menu_text(x, y, text, bold, colour, clipLeft, clipTop, clipRight, clipBottom);
}

}  // namespace zelvik::web
