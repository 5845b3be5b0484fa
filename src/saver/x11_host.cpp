// SPDX-License-Identifier: MIT
// x11_host.cpp - the Xlib window, the frame copy and the timer loop of zelvik-saver.
#include "saver/x11_host.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/select.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "app/frame.h"
#include "app/pixel_conversion.h"
#include "app/timer_loop.h"

namespace zelvik {

namespace {

// Xlib reports protocol errors through one process-wide callback; it only records that one happened.
int lastXError = 0;

// Xlib calls this from within whichever call happens to read the error, often later than the
// request at fault, since requests are buffered. Returning lets the program carry on, where Xlib's
// default handler would end the process.
int RecordXError(Display* display, XErrorEvent* event)
{
    char text[128] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    const bool windowLost = event->error_code == BadWindow || event->error_code == BadDrawable;
    // Only the first error is printed, since lastXError then stays non-zero. A lost window is
    // recorded without a message, because Run counts it as a normal end.
    if (lastXError == 0 && !windowLost) std::cerr << "zelvik-saver: X error: " << text << "\n";
    lastXError = event->error_code;
    return 0;
}

}  // namespace

X11Host::X11Host(const SaverOptions& options) : session_(*this)
{
    form_.State.FrameBitmap.SetByteLimit(kFrameByteLimit);
    // Installed before the first request: with the default handler, a bad window id would end the
    // process before the check below could report it.
    XSetErrorHandler(RecordXError);
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) throw std::runtime_error("cannot open the X display (is DISPLAY set?)");
    const int screen = DefaultScreen(display_);

    switch (options.source) {
    case WindowSource::Id:
    // Both sources deliver a ready window id. ownWindow_ stays false for them and for the root
    // window, so a window made elsewhere is never mapped, renamed or destroyed here.
    case WindowSource::Environment: window_ = options.windowId; break;
    case WindowSource::Root: window_ = RootWindow(display_, screen); break;
    case WindowSource::Own:
        window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, 160, 160, 0,
                                      BlackPixel(display_, screen), BlackPixel(display_, screen));
        ownWindow_ = true;
        deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        Atom protocols[] = {deleteWindow_};
        // With this protocol set, the window manager's close button sends a ClientMessage, which
        // HandleEvent turns into closeRequested_, instead of the connection being cut.
        XSetWMProtocols(display_, window_, protocols, 1);
        break;
    }

    XWindowAttributes attributes{};
    lastXError = 0;
    const Status known = XGetWindowAttributes(display_, window_, &attributes);
    // Waits until the server has handled everything sent so far, so an error from creating the
    // window or reading its attributes is in lastXError before the test.
    XSync(display_, False);
    if (known == 0 || lastXError != 0) {
        // The destructor does not run for a constructor that throws, so the display is closed by
        // hand here and in the visual check below.
        XCloseDisplay(display_);
        throw std::runtime_error("no such window: 0x" + [&] {
            char hex[32];
            std::snprintf(hex, sizeof hex, "%lx", window_);
            return std::string(hex);
        }());
    }
    // The channel masks that layout_ is built from describe a pixel only in these two classes; a
    // palette visual's pixels are indexes into a colour table.
    if (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor) {
        XCloseDisplay(display_);
        throw std::runtime_error("the window's visual has no true colour; cannot draw in it");
    }
    visual_ = attributes.visual;
    layout_.emplace(attributes.visual->red_mask, attributes.visual->green_mask, attributes.visual->blue_mask);
    depth_ = attributes.depth;
    width_ = attributes.width;
    height_ = attributes.height;

    // Selected before the window is mapped, so its first Expose is not missed. ClientMessage needs
    // no mask.
    XSelectInput(display_, window_, StructureNotifyMask | ExposureMask);
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    if (ownWindow_) XMapWindow(display_, window_);
    XFlush(display_);
}

X11Host::~X11Host()
{
    FreeImage();
    if (display_ == nullptr) return;
    if (gc_ != nullptr) XFreeGC(display_, gc_);
    // A window that is already gone must not be destroyed again, as its id would only raise
    // BadWindow.
    if (ownWindow_ && !windowGone_) XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

std::uint64_t X11Host::NowMilliseconds()
{
    using namespace std::chrono;
    // A steady clock keeps the timers right when the wall clock is set. Its zero point is
    // arbitrary, so only differences count, and SessionTime subtracts sessionStart_.
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

ScreenSize X11Host::PrimaryScreen() const
{
    const int screen = DefaultScreen(display_);
    return {DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

void X11Host::SetCaption(const std::string& caption)
{
    if (ownWindow_) XStoreName(display_, window_, caption.c_str());
}

void X11Host::ShowMessageBox(const std::string& caption, const std::string& text)
{
    std::cerr << "zelvik-saver: " << caption << ": " << text << "\n";
}

void X11Host::ShowErrorBox(const std::string& message)
{
    std::cerr << "zelvik-saver: error: " << message << "\n";
}

std::optional<Colour> X11Host::ExecuteColorDialog(Colour, const std::array<Colour, 15>&)
{
    return std::nullopt;  // no dialogs on a screensaver: as if cancelled
}

void X11Host::FreeImage()
{
    if (image_ == nullptr) return;
    // XDestroyImage frees whatever data points to. Here that is the storage of pixels_, which the
    // vector would then free a second time.
    image_->data = nullptr;  // the buffer is ours
    XDestroyImage(image_);
    image_ = nullptr;
}

void X11Host::EnsureImage(int width, int height)
{
    if (image_ != nullptr && image_->width == width && image_->height == height) return;
    FreeImage();
    // With 0 as the last argument Xlib works out the row length, padded to 32 bits: 5 pixels of 16
    // bits take 80 bits, so a row is 12 bytes. The buffer can be sized only after that.
    image_ = XCreateImage(display_, static_cast<Visual*>(visual_), static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                          static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image_ == nullptr) throw std::runtime_error("cannot create an XImage");
    pixels_.assign(static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(height), 0);
    // Taken after assign, which may move the storage. pixels_ must not change size while the image
    // points into it.
    image_->data = pixels_.data();

    // Pixels as the shared conversion writes them: 32-bit words 0x??RRGGBB in this machine's order
    // (what is above the 24 bits is ignored at depth 24; 0xFF, opaque, where it is alpha). Other
    // layouts go through the visual's own packing.
    const int hostOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    // Eight bits at shifts 16, 8 and 0 for red, green and blue make the word 0xRRGGBB. A 10-bit
    // channel, or red and blue swapped, fails the test and goes through Pack.
    const auto field = [](const ChannelField& f, int shift) { return f.bits == 8 && f.shift == shift; };
    wordPixels_ = image_->bits_per_pixel == 32 && image_->byte_order == hostOrder;
    rgb32Pixels_ = wordPixels_ && field(layout_->Red(), 16) && field(layout_->Green(), 8) && field(layout_->Blue(), 0);
}

void X11Host::PresentFrame(const Frame& frame)
{
    const int width = frame.Width();
    const int height = frame.Height();
    // An empty frame leaves the window as it was, and a destroyed window is not drawn into, as
    // that would raise an X error.
    if (width <= 0 || height <= 0 || windowGone_) return;
    EnsureImage(width, height);

    const std::uint8_t* source = frame.Bytes();
    auto* target = reinterpret_cast<std::uint8_t*>(pixels_.data());
    if (rgb32Pixels_) {
        // The conversion every host's window shares, its rows spread over the form's pool.
        ConvertBgrToRgb32Pooled(form_.Workers, BestConvertVariant(), source, frame.Stride(), target,
                                image_->bytes_per_line, width, height);
    } else if (wordPixels_) {
        // The blocks may run side by side without a lock, since each writes only the target rows
        // it was given.
        form_.Workers.RunRowBlocks(height, frame.Stride(), [&](int first, int count) {
            for (int y = first; y < first + count; ++y) {
                const std::uint8_t* in = source + y * frame.Stride();
                std::uint8_t* out = target + y * image_->bytes_per_line;
                for (int x = 0; x < width; ++x, in += 3) {
                    // The frame stores blue, green, red, so in[2] is red. Pixel x = 2 is read from
                    // bytes 6 to 8 of its row and written to bytes 8 to 11.
                    const auto pixel = static_cast<std::uint32_t>(layout_->Pack(in[2], in[1], in[0]));
                    std::memcpy(out + std::ptrdiff_t{4} * x, &pixel, 4);
                }
            }
        });
    } else {
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* in = source + y * frame.Stride();
            // XPutPixel copes with any pixel size and byte order, such as 16-bit pixels or a
            // server of the other order, but costs a call for each pixel.
            for (int x = 0; x < width; ++x, in += 3) XPutPixel(image_, x, y, layout_->Pack(in[2], in[1], in[0]));
        }
    }
    XPutImage(display_, window_, gc_, image_, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display_);
}

void X11Host::TimerChanged(TimerId id)
{
    // Timers start once the settings are applied; the changes before that only set them up.
    if (started_) timers_.Restart(form_.TimerById(id), NowMilliseconds());
    else timers_.Stop(id);
}

void X11Host::Start(std::uint32_t seedMilliseconds, const std::vector<SettingClick>& settings)
{
    // Comes first because SessionTime subtracts it; left at 0, the session would begin at the raw
    // clock reading.
    sessionStart_ = NowMilliseconds();
    session_.Start(seedMilliseconds, SessionTime());
    // Settings are applied as clicks on the form's own menu items. started_ is still false, so a
    // timer changed by one of them is stopped in TimerChanged, not set running.
    ApplySettings(settings, [&](MenuItem& item) { session_.Click(item, SessionTime()); }, form_.PopupMenu1);
    started_ = true;
    // One reading serves all the timers, so they count from the same moment.
    const std::uint64_t now = NowMilliseconds();
    for (const FormTimer* timer : form_.Timers()) timers_.Restart(*timer, now);
    session_.Paint(SessionTime());
}

void X11Host::HandleEvent(const XEvent& event)
{
    switch (event.type) {
    case ConfigureNotify:
        if (event.xconfigure.window != window_) return;
        // ConfigureNotify also reports moves and restacking, which need no new layout or painting.
        if (event.xconfigure.width == width_ && event.xconfigure.height == height_) return;
        width_ = event.xconfigure.width;
        height_ = event.xconfigure.height;
        // The new size is stored before this call, because the form reads it back through
        // ClientWidth and ClientHeight.
        session_.Resize(SessionTime());
        session_.Paint(SessionTime());
        return;
    case Expose:
        // One exposure may come as several events, and count tells how many still follow: counts
        // 2, 1, 0 lead to a single paint.
        if (event.xexpose.count == 0) session_.Paint(SessionTime());
        return;
    case DestroyNotify:
        if (event.xdestroywindow.window == window_) windowGone_ = true;
        return;
    case ClientMessage:
        if (ownWindow_ && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_) closeRequested_ = true;
        return;
    default: return;
    }
}

int X11Host::Run(const volatile std::sig_atomic_t& stopRequested)
{
    const int fd = ConnectionNumber(display_);
    // Drawing into a window that was just destroyed fails before its DestroyNotify arrives.
    auto windowLost = [] { return lastXError == BadWindow || lastXError == BadDrawable; };
    // Tested again after the events and after the tick, since either may close the host or lose
    // the window, and a signal may come at any time.
    const auto ending = [&] { return closeRequested_ || windowGone_ || stopRequested || lastXError != 0; };
    // One tick a turn, between the window's events and the stop request (timer_loop.h).
    while (!ending()) {
        while (XPending(display_) > 0 && !windowGone_) {
            XEvent event;
            XNextEvent(display_, &event);
            HandleEvent(event);
        }
        if (ending()) break;
        // The queue runs on the raw clock, while the session is given the time since Start; the
        // two must not be mixed.
        RunDueTick(timers_, NowMilliseconds(), [&](TimerId id) { session_.Tick(id, SessionTime()); });
        if (ending()) break;

        const std::optional<std::uint64_t> ms = MillisecondsToNextTick(timers_, NowMilliseconds());
        timeval timeout{};
        // Stays null when no tick is due at all; select then sleeps until an event or a signal.
        timeval* wait = nullptr;
        if (ms) {
            // For example, 1250 ms becomes 1 s and 250000 microseconds.
            timeout.tv_sec = static_cast<time_t>(*ms / 1000);
            timeout.tv_usec = static_cast<suseconds_t>((*ms % 1000) * 1000);
            wait = &timeout;
        }
        XFlush(display_);
        // Events that Xlib has already read into its own queue no longer make the socket readable,
        // so sleeping now could leave them waiting until the next tick.
        if (XPending(display_) > 0) continue;
        fd_set readable;
        // select overwrites the set, so it is filled again on each turn.
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        // A signal interrupts select with EINTR. That is no failure: the loop goes round and
        // ending() sees the stop request.
        if (select(fd + 1, &readable, nullptr, nullptr, wait) < 0 && errno != EINTR)
            throw std::runtime_error(std::string("select: ") + std::strerror(errno));
    }
    session_.Destroy(SessionTime());
    if (windowGone_ || windowLost()) return 0;  // the framework took its window away: the usual end
    // Close and a stop request give 0; an X error other than a lost window gives 1.
    return lastXError != 0 ? 1 : 0;
}

}  // namespace zelvik
