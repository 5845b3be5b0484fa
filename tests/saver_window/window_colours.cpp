// SPDX-License-Identifier: MIT
// window_colours.cpp - the distinct colours of an X window, as the raw field values of its visual.
//
// usage: window-colours WINDOW-ID|root
// Prints the bits of the red, green and blue fields ("bits 5 6 5"), then one line "R G B" for each
// colour the window shows, in ascending order. Raw field values leave no doubt about how a 16-bit
// screen's colours should be widened back to 8 bits.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>

namespace {

struct Field {
    int shift = 0;
    int bits = 0;
};

Field FieldOf(unsigned long mask)
{
    if (mask == 0) return {};
    const int shift = std::countr_zero(mask);
    return {shift, std::popcount(mask >> shift)};
}

unsigned long Extract(unsigned long pixel, unsigned long mask, const Field& field)
{
    return (pixel & mask) >> field.shift;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: window-colours WINDOW-ID|root\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "window-colours: cannot open the display\n");
        return 1;
    }
    const std::string which = argv[1];
    const Window window = which == "root" ? DefaultRootWindow(display) : std::strtoul(argv[1], nullptr, 0);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        std::fprintf(stderr, "window-colours: no such window: %s\n", argv[1]);
        return 1;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::fprintf(stderr, "window-colours: cannot read the window\n");
        return 1;
    }
    const Visual* visual = attributes.visual;
    const Field red = FieldOf(visual->red_mask);
    const Field green = FieldOf(visual->green_mask);
    const Field blue = FieldOf(visual->blue_mask);
    std::set<std::tuple<unsigned long, unsigned long, unsigned long>> colours;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            colours.emplace(Extract(pixel, visual->red_mask, red), Extract(pixel, visual->green_mask, green),
                            Extract(pixel, visual->blue_mask, blue));
        }
    std::printf("bits %d %d %d\n", red.bits, green.bits, blue.bits);
    for (const auto& [r, g, b] : colours) std::printf("%lu %lu %lu\n", r, g, b);
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}
