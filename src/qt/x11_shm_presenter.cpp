// SPDX-License-Identifier: MIT
// x11_shm_presenter.cpp - MIT-SHM segments, the puts of the changed rows and the round trips.
#include "qt/x11_shm_presenter.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "app/frame.h"
#include "app/pixel_span.h"
#include "app/worker_pool.h"

namespace zelvik {

namespace {

// Rows that did not change between two that did are put along with them when the gap is this
// small: a request costs the server more than copying a few rows.
constexpr int kJoinedGapRows = 4;

// A put names its place in the window with signed 16-bit coordinates (and its sizes unsigned), so
// an image's rows and columns are those that a coordinate reaches: 0..32766.
constexpr int kMaxSide = std::numeric_limits<std::int16_t>::max();

// Coordinates and lengths inside an image or a client area of at most kMaxSide a side.
std::int16_t Coordinate(int value)
{
    return static_cast<std::int16_t>(value);
}
std::uint16_t Length(int value)
{
    return static_cast<std::uint16_t>(value);
}

template <class Reply>
struct FreeReply {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply<Reply>>;

// The window's pixels are 32-bit words 0x??RRGGBB in this machine's byte order (little-endian),
// which is what the conversion writes.
bool PixelsAreXrgb32(xcb_connection_t* connection, xcb_window_t window, std::uint8_t& depth)
{
    const ReplyPointer<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    const ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    if (!geometry || !attributes) return false;
    depth = geometry->depth;
    if (depth != 24 && depth != 32) return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    bool format = false;
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth) format = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
    if (!format) return false;
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen))
        for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen.data); d.rem; xcb_depth_next(&d))
            for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == attributes->visual)
                    return (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                            v.data->_class == XCB_VISUAL_CLASS_DIRECT_COLOR) &&
                           v.data->red_mask == 0xFF0000u && v.data->green_mask == 0xFF00u &&
                           v.data->blue_mask == 0xFFu;
    return false;
}

}  // namespace

std::unique_ptr<X11ShmPresenter> X11ShmPresenter::Create(xcb_connection_t* connection, std::uint32_t window)
{
    if (connection == nullptr || window == 0 || xcb_connection_has_error(connection)) return nullptr;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    if (extension == nullptr || !extension->present) return nullptr;
    const ReplyPointer<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
    if (!version) return nullptr;
    std::uint8_t depth = 0;
    if (!PixelsAreXrgb32(connection, window, depth)) return nullptr;
    std::unique_ptr<X11ShmPresenter> presenter(new X11ShmPresenter(connection, window, depth));
    // A server elsewhere cannot attach this machine's memory: find out now, on one page.
    Segment probe;
    if (!presenter->Attach(probe, 4096)) return nullptr;
    presenter->Release(probe);
    return presenter;
}

X11ShmPresenter::X11ShmPresenter(xcb_connection_t* connection, std::uint32_t window, std::uint8_t depth)
    : connection_(connection), window_(window), depth_(depth)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    gc_ = xcb_generate_id(connection);
    const std::uint32_t values[] = {screen->black_pixel, 0};
    xcb_create_gc(connection, gc_, window, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
}

X11ShmPresenter::~X11ShmPresenter()
{
    for (Segment& segment : segments_) Release(segment);
    xcb_free_gc(connection_, gc_);
    xcb_flush(connection_);
}

bool X11ShmPresenter::Attach(Segment& segment, std::size_t size)
{
    // Private to this user; the server attaches it read-only, and it goes away with the last
    // process that has it attached, even if this one ends without detaching: it is marked for
    // removal right after this process attached it (Linux still lets the server attach it then),
    // before the round trip of the server's attach, so a kill during that leaves nothing.
    segment.id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (segment.id < 0) return false;
    void* address = shmat(segment.id, nullptr, 0);
    shmctl(segment.id, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void*>(-1)) {
        segment.id = -1;
        return false;
    }
    segment.bytes = static_cast<std::uint8_t*>(address);
    segment.size = size;
    segment.name = xcb_generate_id(connection_);
    const ReplyPointer<xcb_generic_error_t> error(
        xcb_request_check(connection_, xcb_shm_attach_checked(connection_, segment.name, segment.id, 1)));
    if (error) {
        shmdt(segment.bytes);
        segment = Segment{};
        return false;
    }
    return true;
}

void X11ShmPresenter::Release(Segment& segment)
{
    if (segment.bytes == nullptr) return;
    // The server keeps its own mapping until it detaches, so puts under way still read the pixels.
    if (segment.pending) xcb_discard_reply(connection_, segment.roundTrip);
    xcb_shm_detach(connection_, segment.name);
    shmdt(segment.bytes);
    segment = Segment{};
}

void X11ShmPresenter::WaitUntilRead(Segment& segment)
{
    if (!segment.pending) return;
    // The server answers requests in order: once the round trip after the puts is answered, the
    // puts have been copied out.
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus_cookie_t{segment.roundTrip}, nullptr));
    segment.pending = false;
}

bool X11ShmPresenter::SizeImages(int width, int height)
{
    if (width == images_.Width() && height == images_.Height()) return true;
    if (width > kMaxSide || height > kMaxSide) return false;
    const std::size_t size = std::size_t{4} * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    images_.SetImages(nullptr, nullptr, 0, 0);
    begun_ = -1;
    // Segments are kept while the images fit in them and are not far smaller.
    for (Segment& segment : segments_)
        if (segment.bytes != nullptr && (segment.size < size || segment.size / 4 > size)) Release(segment);
    for (Segment& segment : segments_) {
        if (segment.bytes != nullptr) {
            WaitUntilRead(segment);
            continue;
        }
        if (!Attach(segment, size)) {
            for (Segment& other : segments_) Release(other);
            return false;
        }
    }
    images_.SetImages(segments_[0].bytes, segments_[1].bytes, width, height);
    wholeWindow_ = true;
    return true;
}

FrameRowSink* X11ShmPresenter::BeginRows(const Frame& frame)
{
    if (frame.Width() <= 0 || frame.Height() <= 0 || !SizeImages(frame.Width(), frame.Height())) return nullptr;
    const int next = 1 - shown_;
    WaitUntilRead(segments_[next]);
    images_.Begin(next, frame);
    begun_ = next;
    begunFor_ = &frame;
    return &images_;
}

void X11ShmPresenter::PutRows(const Segment& segment, int first, int count, int left, int right)
{
    xcb_shm_put_image(connection_, window_, gc_, Length(images_.Width()), Length(images_.Height()), Length(left),
                      Length(first), Length(right - left + 1), Length(count), Coordinate(left), Coordinate(first),
                      depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment.name, 0);
    rowsPutLast_ += count;
}

bool X11ShmPresenter::Present(const Frame& frame, int clientWidth, int clientHeight, WorkerPool& pool)
{
    const int width = std::max(frame.Width(), 0);
    const int height = std::max(frame.Height(), 0);
    rowsPutLast_ = 0;
    // A new client or frame size leaves pixels the changed rows would not reach.
    if (clientWidth != clientWidth_ || clientHeight != clientHeight_ || width != frameWidth_ || height != frameHeight_)
        wholeWindow_ = true;
    if (width > 0 && height > 0 &&
        (begun_ < 0 || begunFor_ != &frame || images_.Width() != width || images_.Height() != height) &&
        BeginRows(frame) == nullptr)
        return false;
    clientWidth_ = clientWidth;
    clientHeight_ = clientHeight;
    frameWidth_ = width;
    frameHeight_ = height;
    const bool whole = wholeWindow_;
    if (width > 0 && height > 0) {
        images_.Finish(pool);
        Segment& segment = segments_[begun_];
        if (whole) {
            PutRows(segment, 0, height, 0, width - 1);
        } else {
            // Runs of changed rows, each put as one rectangle that spans their changes.
            ForEachChangedRun(images_.Differences().data(), height, kJoinedGapRows,
                              [&](int top, int rows, int left, int right) {
                                  PutRows(segment, top, rows, std::max(left, 0), std::min(right, width - 1));
                              });
        }
        if (rowsPutLast_ > 0) {
            segment.roundTrip = xcb_get_input_focus(connection_).sequence;
            segment.pending = true;
        }
        shown_ = begun_;
        begun_ = -1;
        begunFor_ = nullptr;
    }
    if (whole) {
        // Client pixels the frame does not cover are black.
        xcb_rectangle_t uncovered[2];
        int count = 0;
        if (width < clientWidth)
            uncovered[count++] = {Coordinate(width), 0, Length(clientWidth - width), Length(clientHeight)};
        if (height < clientHeight)
            uncovered[count++] = {0, Coordinate(height), Length(std::min(width, clientWidth)),
                                  Length(clientHeight - height)};
        if (count > 0) xcb_poly_fill_rectangle(connection_, window_, gc_, static_cast<std::uint32_t>(count), uncovered);
    }
    xcb_flush(connection_);
    wholeWindow_ = false;
    return true;
}

}  // namespace zelvik
