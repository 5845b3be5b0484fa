// SPDX-License-Identifier: MIT
// webp_writer.cpp - lossless animated WebP through libwebp's animation encoder. The encoder keeps
// the frames it has compressed, not the pictures, until the file is assembled at the end.
#include <webp/encode.h>
#include <webp/mux.h>

#include <stdexcept>
#include <string>

#include "headless/animation_writer.h"

namespace zelvik::render {

namespace {

// Encodes a recording into one lossless animated WebP held in memory, then hands the whole file to
// the output in a single write. The constructor sets up one configuration and one encoder, which
// every later call shares. Frames must arrive in time order, since the encoder takes only start
// times and derives each duration from the next one. Finish comes last and once: it supplies the
// closing time, assembles the animation and writes it.
class WebPWriter final : public AnimationWriter {
public:
    WebPWriter(OutputFile& file, int width, int height) : file_(file), width_(width), height_(height)
    {
        // Checked before the encoder exists, so a refused size leaves nothing to release.
        if (width <= 0 || height <= 0 || width > WEBP_MAX_DIMENSION || height > WEBP_MAX_DIMENSION)
            throw std::runtime_error("a WebP cannot hold a " + std::to_string(width) + "x" + std::to_string(height) +
                                     " picture (at most " + std::to_string(WEBP_MAX_DIMENSION) + " a side)");
        if (!WebPConfigInit(&config_)) throw std::runtime_error("WebP: library version mismatch");
        config_.lossless = 1;
        config_.quality = 50;  // for lossless: effort, not loss
        config_.method = 2;
        WebPAnimEncoderOptions options;
        if (!WebPAnimEncoderOptionsInit(&options)) throw std::runtime_error("WebP: library version mismatch");
        options.anim_params.loop_count = 0;  // for ever
        encoder_ = WebPAnimEncoderNew(width, height, &options);
        if (encoder_ == nullptr) throw std::bad_alloc();
    }

    ~WebPWriter() override { WebPAnimEncoderDelete(encoder_); }

    void AddFrame(const Frame& frame, Colour, std::uint64_t startMs, std::uint64_t) override
    {
        if (frame.Width() != width_ || frame.Height() != height_)
            throw std::runtime_error("the picture changed size during the recording");
        WebPPicture picture;
        if (!WebPPictureInit(&picture)) throw std::runtime_error("WebP: library version mismatch");
        // Lossless coding works on ARGB samples. This must be set before the import, which would
        // otherwise convert the pixels to YUV and lose colour detail.
        picture.use_argb = 1;
        picture.width = width_;
        picture.height = height_;
        const bool imported =
            WebPPictureImportBGR(&picture, frame.Bytes(), static_cast<int>(frame.Stride())) != 0;
        // A failed import skips the encoder, so the two failures stay distinguishable below. The
        // picture is freed before either throw.
        const bool added = imported && WebPAnimEncoderAdd(encoder_, &picture, static_cast<int>(startMs), &config_);
        WebPPictureFree(&picture);
        if (!imported) throw std::bad_alloc();
        if (!added) throw std::runtime_error(std::string("WebP: ") + WebPAnimEncoderGetError(encoder_));
    }

    void Finish(std::uint64_t endMs) override
    {
        // A null picture adds no image; it only marks the end time. With a last frame at 400 and
        // endMs 500, that frame lasts 100 ms.
        if (!WebPAnimEncoderAdd(encoder_, nullptr, static_cast<int>(endMs), nullptr))
            throw std::runtime_error(std::string("WebP: ") + WebPAnimEncoderGetError(encoder_));
        WebPData data;
        WebPDataInit(&data);
        if (!WebPAnimEncoderAssemble(encoder_, &data))
            throw std::runtime_error(std::string("WebP: ") + WebPAnimEncoderGetError(encoder_));
        // The library allocated the assembled bytes, so they are released here even when the write
        // throws.
        try {
            file_.Write(std::span(data.bytes, data.size));
        } catch (...) {
            WebPDataClear(&data);
            throw;
        }
        WebPDataClear(&data);
    }

private:
    OutputFile& file_;
    int width_;
    int height_;
    WebPAnimEncoder* encoder_ = nullptr;
    WebPConfig config_{};
};

}  // namespace

std::unique_ptr<AnimationWriter> MakeWebPWriter(OutputFile& file, int width, int height)
{
    return std::make_unique<WebPWriter>(file, width, height);
}

}  // namespace zelvik::render
