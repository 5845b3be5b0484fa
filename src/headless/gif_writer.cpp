// SPDX-License-Identifier: MIT
// gif_writer.cpp - animated GIF through giflib, one frame at a time: each frame carries only the
// rectangle that changed since the one before, with its own adaptive colour table.
#include <gif_lib.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "headless/animation_writer.h"
#include "headless/palette.h"

namespace zelvik::render {

namespace {

// Turns a run of equally sized frames into a looping GIF. The constructor writes the header,
// AddFrame adds one image block per call, and Finish ends the stream. giflib hands its bytes to
// Output, which only collects them in buffer_; Flush then passes them to the OutputFile from C++
// code, where exceptions may be thrown. Each frame is compared with a copy of the one before, so
// frames must arrive in display order.
constexpr int kMaxGifSide = 65535;

// Closes what giflib opened, also when the writer's constructor fails half-way.
struct GifHandle {
    GifFileType* gif = nullptr;
    ~GifHandle()
    {
        // Null once Finish has closed the stream itself, which keeps it from being closed twice.
        if (gif != nullptr) EGifCloseFile(gif, nullptr);
    }
};

class GifWriter final : public AnimationWriter {
public:
    GifWriter(OutputFile& file, int width, int height) : file_(file), width_(width), height_(height)
    {
        if (width <= 0 || height <= 0 || width > kMaxGifSide || height > kMaxGifSide)
            throw std::runtime_error("a GIF cannot hold a " + std::to_string(width) + "x" + std::to_string(height) +
                                     " picture");
        int error = 0;
        // giflib keeps this pointer as UserData for Output, so the writer must stay at one address
        // for as long as the stream is open.
        handle_.gif = gif_ = EGifOpen(this, &GifWriter::Output, &error);
        if (gif_ == nullptr) throw std::runtime_error(std::string("GIF: ") + GifErrorString(error));
        // Selects GIF89a, which the extension blocks below need; it has to precede the screen
        // descriptor, since that call writes the version.
        EGifSetGifVersion(gif_, true);
        Check(EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr));
        // Loop for ever.
        static const GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        // The last two bytes are the repeat count, low byte first; zero means without end.
        static const GifByteType kLoop[] = {1, 0, 0};
        Check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
        Check(EGifPutExtensionBlock(gif_, sizeof kApplication, kApplication));
        Check(EGifPutExtensionBlock(gif_, sizeof kLoop, kLoop));
        Check(EGifPutExtensionTrailer(gif_));
        Flush();
    }

    void AddFrame(const Frame& frame, Colour, std::uint64_t startMs, std::uint64_t endMs) override
    {
        // Changed and the line loop read width_ x height_ pixels, so a frame of another size must
        // not get past here.
        if (frame.Width() != width_ || frame.Height() != height_)
            throw std::runtime_error("the picture changed size during the recording");
        // The first frame has no predecessor to compare with and must cover the whole canvas.
        const Region region = first_ ? Region{0, 0, width_, height_} : Changed(frame);
        Palette palette(frame, region);

        // Delays are in hundredths of a second: rounding both ends keeps the total exact.
        GraphicsControlBlock control{};
        // The old picture stays on the canvas, so pixels outside this frame's rectangle keep
        // showing what earlier frames drew.
        control.DisposalMode = DISPOSE_DO_NOT;
        // Frames of 0-16, 16-33 and 33-50 ms get delays of 2, 1 and 2, together the 5 hundredths
        // that 50 ms make. Each end rounds just as the next start does, so no error builds up.
        control.DelayTime = static_cast<int>((endMs + 5) / 10 - (startMs + 5) / 10);
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        Check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension));

        const std::vector<Palette::Rgb>& colours = palette.Colours();
        // A GIF colour table holds a power of two entries, at least two: five colours give 3 bits
        // and a table of 8, with the spare entries black.
        int bits = 1;
        while ((1u << bits) < colours.size()) ++bits;
        std::vector<GifColorType> table(std::size_t{1} << bits, GifColorType{0, 0, 0});
        for (std::size_t i = 0; i < colours.size(); ++i) table[i] = {colours[i][0], colours[i][1], colours[i][2]};
        ColorMapObject* map = GifMakeMapObject(static_cast<int>(table.size()), table.data());
        if (map == nullptr) throw std::bad_alloc();
        // giflib copies the map, so ours is freed before the result is checked and a throw cannot
        // leak it.
        const int put = EGifPutImageDesc(gif_, region.left, region.top, region.width, region.height, false, map);
        GifFreeMapObject(map);
        Check(put);

        line_.resize(static_cast<std::size_t>(region.width));
        for (int y = region.top; y < region.top + region.height; ++y) {
            const std::uint8_t* row = frame.Bytes() + static_cast<std::ptrdiff_t>(y) * frame.Stride();
            for (int x = 0; x < region.width; ++x) line_[static_cast<std::size_t>(x)] =
                palette.IndexOf(row + 3 * (region.left + x));
            Check(EGifPutLine(gif_, line_.data(), region.width));
            // Keeps a large frame from piling up in memory; what remains goes out after the last
            // row.
            if (buffer_.size() >= kFlushBytes) Flush();
        }
        Flush();
        previous_ = frame;
        first_ = false;
    }

    // The times of the last frame were already written by AddFrame, so the end time is not used
    // here.
    void Finish(std::uint64_t) override
    {
        GifFileType* gif = gif_;
        // Cleared before closing, so that the destructor does not close the stream again if this
        // throws.
        handle_.gif = gif_ = nullptr;
        int error = 0;
        if (EGifCloseFile(gif, &error) != GIF_OK) throw std::runtime_error(std::string("GIF: ") + GifErrorString(error));
        // Check cannot be used here, because it reads the error from the stream that was just
        // closed.
        if (failed_) throw std::bad_alloc();
        // Closing wrote the GIF's final bytes into buffer_, so they still have to be passed on.
        Flush();
    }

private:
    static constexpr std::size_t kFlushBytes = 1 << 16;

    // giflib writes through this; it must not throw into C code, so a failure is noted and reported.
    static int Output(GifFileType* gif, const GifByteType* bytes, int length)
    {
        auto* self = static_cast<GifWriter*>(gif->UserData);
        try {
            self->buffer_.insert(self->buffer_.end(), bytes, bytes + length);
        } catch (...) {
            self->failed_ = true;
            // A count other than length tells giflib that the write failed; its call then returns
            // an error, and Check throws in its place.
            return 0;
        }
        return length;
    }

    void Check(int result)
    {
        // Tested first, so that a lack of memory in Output is reported as such and not as giflib's
        // write error.
        if (failed_) throw std::bad_alloc();
        if (result != GIF_OK) throw std::runtime_error(std::string("GIF: ") + GifErrorString(gif_->Error));
    }

    void Flush()
    {
        file_.Write(buffer_);
        buffer_.clear();
    }

    // The smallest rectangle holding every pixel that differs from the previous frame; a single
    // pixel when nothing changed, since every frame needs a picture.
    Region Changed(const Frame& frame) const
    {
        // The edges start beyond the opposite sides, so the first differing row sets them all.
        // Changes at (3,2) and (7,5) end with left 3, right 7, top 2 and bottom 5, which gives {3,
        // 2, 5, 4}.
        int top = -1, bottom = -1, left = width_, right = -1;
        const std::size_t rowBytes = 3 * static_cast<std::size_t>(width_);
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* now = frame.Bytes() + static_cast<std::ptrdiff_t>(y) * frame.Stride();
            const std::uint8_t* before = previous_.Bytes() + static_cast<std::ptrdiff_t>(y) * previous_.Stride();
            if (std::memcmp(now, before, rowBytes) == 0) continue;
            if (top < 0) top = y;
            bottom = y;
            // Each scan stops at the edge found so far, since pixels further in cannot widen the
            // rectangle.
            int x = 0;
            while (x < left && std::memcmp(now + 3 * x, before + 3 * x, 3) == 0) ++x;
            left = std::min(left, x);
            x = width_ - 1;
            while (x > right && std::memcmp(now + 3 * x, before + 3 * x, 3) == 0) --x;
            right = std::max(right, x);
        }
        if (top < 0) return {0, 0, 1, 1};
        return {left, top, right - left + 1, bottom - top + 1};
    }

    OutputFile& file_;
    int width_;
    int height_;
    std::vector<GifByteType> buffer_;  // before handle_: closing writes through it
    GifHandle handle_;
    GifFileType* gif_ = nullptr;
    std::vector<GifPixelType> line_;
    // Copy of the last frame added, which Changed compares against; it holds no picture while
    // first_ is true.
    Frame previous_;
    bool first_ = true;
    bool failed_ = false;
};

}  // namespace

std::unique_ptr<AnimationWriter> MakeGifWriter(OutputFile& file, int width, int height)
{
    return std::make_unique<GifWriter>(file, width, height);
}

}  // namespace zelvik::render
