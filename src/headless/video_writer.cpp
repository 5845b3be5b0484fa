// SPDX-License-Identifier: MIT
// video_writer.cpp - MP4 (H.264), WebM (VP9) and MKV (FFV1) through FFmpeg's libraries, one frame at
// a time: each frame is converted, handed to the encoder and its packets go to the file at once.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "headless/animation_writer.h"

namespace zelvik::render {

namespace {

struct VideoFormat {
    ImageFormat format;
    const char* muxer;
    const char* encoder;
    const char* name;  // for messages: "an MP4 (H.264)"
    AVPixelFormat pixels;
    bool evenSides;  // 4:2:0 chroma: one sample per 2 x 2 pixels
};

constexpr VideoFormat kVideoFormats[] = {
    {ImageFormat::Mp4, "mp4", "libx264", "an MP4 (H.264)", AV_PIX_FMT_YUV420P, true},
    {ImageFormat::WebM, "webm", "libvpx-vp9", "a WebM (VP9)", AV_PIX_FMT_YUV420P, true},
    // FFV1 in this FFmpeg takes 8-bit RGB only packed (planar RGB from 9 bits up); it stores it lossless.
    {ImageFormat::Mkv, "matroska", "ffv1", "an MKV (FFV1)", AV_PIX_FMT_BGR0, false},
};

// The players' and encoders' limits are far beyond this; it keeps the sizes' arithmetic small.
constexpr int kMaxVideoSide = 16384;
constexpr int kEncoderThreads = 4;

const VideoFormat& VideoFormatOf(ImageFormat format)
{
    for (const VideoFormat& video : kVideoFormats)
        if (video.format == format) return video;
    throw std::logic_error("not a video format");
}

std::string ErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// Owners of what FFmpeg allocates, so that a failure half-way, in the constructor too, frees everything.
struct FreeFormat {
    void operator()(AVFormatContext* format) const
    {
        avio_closep(&format->pb);  // unfinished: the caller removes the file
        avformat_free_context(format);
    }
};
struct FreeCodec {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FreePacket {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FreeFrame {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct FreeScaler {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

struct Dictionary {
    AVDictionary* entries = nullptr;
    ~Dictionary() { av_dict_free(&entries); }
    void Set(const char* key, const char* value) { av_dict_set(&entries, key, value, 0); }
};

class VideoWriter final : public AnimationWriter {
public:
    VideoWriter(const VideoFormat& video, OutputFile& file, int width, int height, int framesPerSecond)
        : video_(video), file_(file), width_(width), height_(height), fps_(framesPerSecond)
    {
        if (width <= 0 || height <= 0 || width > kMaxVideoSide || height > kMaxVideoSide)
            throw std::runtime_error(std::string(video.name) + " cannot hold a " + std::to_string(width) + "x" +
                                     std::to_string(height) + " picture (at most " + std::to_string(kMaxVideoSide) +
                                     " a side)");
        // Odd sides grow by one column or row of the background colour.
        codedWidth_ = video.evenSides ? (width + 1) & ~1 : width;
        codedHeight_ = video.evenSides ? (height + 1) & ~1 : height;

        // Failures come back as return codes and are said once, by the caller; the libraries'
        // own lines would only repeat them.
        av_log_set_level(AV_LOG_QUIET);

        const std::string url = "file:" + file.TemporaryPath();  // never another protocol
        AVFormatContext* format = nullptr;
        Check(avformat_alloc_output_context2(&format, nullptr, video.muxer, url.c_str()), "the muxer");
        format_.reset(format);
        // No random ids or dates in the file: the same run writes the same bytes.
        format_->flags |= AVFMT_FLAG_BITEXACT;
        const AVCodec* encoder = avcodec_find_encoder_by_name(video.encoder);
        if (encoder == nullptr) throw std::runtime_error(VideoFormatUnavailable(video.format));
        stream_ = avformat_new_stream(format_.get(), nullptr);
        codec_.reset(avcodec_alloc_context3(encoder));
        packet_.reset(av_packet_alloc());
        frame_.reset(av_frame_alloc());
        if (stream_ == nullptr || codec_ == nullptr || packet_ == nullptr || frame_ == nullptr) throw std::bad_alloc();

        codec_->width = codedWidth_;
        codec_->height = codedHeight_;
        codec_->pix_fmt = video.pixels;
        codec_->time_base = {1, fps_};  // frame i at pts i
        codec_->framerate = {fps_, 1};
        // A fixed number of threads, not one per core: the same run gives the same bytes on every
        // machine, and the encoders' memory (frames in flight) has a bound of its own.
        codec_->thread_count = kEncoderThreads;
        Dictionary options;
        if (video.pixels == AV_PIX_FMT_BGR0) {
            codec_->colorspace = AVCOL_SPC_RGB;
            codec_->color_range = AVCOL_RANGE_JPEG;
            options.Set("level", "3");  // slices, checksums and threads
            options.Set("slices", "4");
        } else {
            // The conversion below uses BT.709 in studio range; say so, or players guess.
            codec_->colorspace = AVCOL_SPC_BT709;
            codec_->color_primaries = AVCOL_PRI_BT709;
            codec_->color_trc = AVCOL_TRC_BT709;
            codec_->color_range = AVCOL_RANGE_MPEG;
        }
        if (video.format == ImageFormat::Mp4) {
            options.Set("preset", "medium");
            options.Set("crf", "18");
            options.Set("rc-lookahead", "10");  // frames held for planning, about 6 MB each at 1080p
        } else if (video.format == ImageFormat::WebM) {
            codec_->bit_rate = 0;  // constant quality
            options.Set("crf", "30");
            options.Set("deadline", "good");
            options.Set("cpu-used", "4");
            options.Set("row-mt", "1");
            options.Set("lag-in-frames", "10");
        }
        codec_->flags |= AV_CODEC_FLAG_BITEXACT;
        if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const int opened = avcodec_open2(codec_.get(), encoder, &options.entries);
        if (opened < 0)
            throw std::runtime_error(std::string(video.encoder) + " cannot encode a " + std::to_string(codedWidth_) +
                                     "x" + std::to_string(codedHeight_) + " picture: " + ErrorText(opened));
        Check(avcodec_parameters_from_context(stream_->codecpar, codec_.get()), "the stream");
        stream_->time_base = codec_->time_base;
        stream_->avg_frame_rate = codec_->framerate;
        stream_->r_frame_rate = codec_->framerate;

        frame_->format = video.pixels;
        frame_->width = codedWidth_;
        frame_->height = codedHeight_;
        Check(av_frame_get_buffer(frame_.get(), 0), "a frame");
        scaler_.reset(sws_getContext(codedWidth_, codedHeight_, AV_PIX_FMT_BGR24, codedWidth_, codedHeight_,
                                     video.pixels, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
        if (scaler_ == nullptr) throw std::runtime_error("no conversion to the encoder's pixels");
        if (video.pixels != AV_PIX_FMT_BGR0)
            sws_setColorspaceDetails(scaler_.get(), sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                     sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);

        CheckFile(avio_open2(&format_->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr));
        Dictionary muxing;
        // Browsers start playing an MP4 before it is all there only when its index comes first.
        if (video.format == ImageFormat::Mp4) muxing.Set("movflags", "+faststart");
        CheckFile(avformat_write_header(format_.get(), &muxing.entries));

        // The scaler's vector loads run past the end of a row, and of the picture: its source is a
        // frame of FFmpeg's own, whose rows and buffer carry the padding it reads.
        source_.reset(av_frame_alloc());
        if (source_ == nullptr) throw std::bad_alloc();
        source_->format = AV_PIX_FMT_BGR24;
        source_->width = codedWidth_;
        source_->height = codedHeight_;
        Check(av_frame_get_buffer(source_.get(), 0), "a frame");
    }

    void AddFrame(const Frame& frame, Colour background, std::uint64_t, std::uint64_t endMs) override
    {
        if (frame.Width() != width_ || frame.Height() != height_)
            throw std::runtime_error("the picture changed size during the recording");
        CopyPadded(frame, background);
        Check(av_frame_make_writable(frame_.get()), "a frame");
        sws_scale(scaler_.get(), source_->data, source_->linesize, 0, codedHeight_, frame_->data, frame_->linesize);
        frame_->pts = next_;
        ends_[next_] = endMs;
        ++next_;
        Encode(frame_.get());
    }

    void Finish(std::uint64_t) override
    {
        Encode(nullptr);
        CheckFile(av_write_trailer(format_.get()));
        CheckFile(avio_closep(&format_->pb));
    }

private:
    void Check(int result, const char* what) const
    {
        if (result == AVERROR(ENOMEM)) throw std::bad_alloc();
        if (result < 0) throw std::runtime_error(std::string(video_.name) + ": " + what + ": " + ErrorText(result));
    }

    void CheckFile(int result) const
    {
        if (result == AVERROR(ENOMEM)) throw std::bad_alloc();
        if (result < 0) throw OutputError("cannot write '" + file_.Path() + "': " + ErrorText(result));
    }

    // The picture into the scaler's source at its top left; where the coded size adds a column or
    // a row (even sides), it is the background colour.
    void CopyPadded(const Frame& frame, Colour background)
    {
        const std::uint8_t bgr[3] = {static_cast<std::uint8_t>(background >> 16),
                                     static_cast<std::uint8_t>(background >> 8), static_cast<std::uint8_t>(background)};
        for (int y = 0; y < codedHeight_; ++y) {
            std::uint8_t* row = source_->data[0] + static_cast<std::ptrdiff_t>(y) * source_->linesize[0];
            int x = 0;
            if (y < height_) {
                std::copy_n(frame.Bytes() + static_cast<std::ptrdiff_t>(y) * frame.Stride(), 3 * width_, row);
                x = width_;
            }
            for (; x < codedWidth_; ++x) std::copy_n(bgr, 3, row + 3 * x);
        }
    }

    // Sends a frame (nullptr: the end) and writes every packet the encoder has ready.
    void Encode(const AVFrame* frame)
    {
        Check(avcodec_send_frame(codec_.get(), frame), "the encoder");
        for (;;) {
            const int received = avcodec_receive_packet(codec_.get(), packet_.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
            Check(received, "the encoder");
            const std::int64_t index = packet_->pts;
            av_packet_rescale_ts(packet_.get(), codec_->time_base, stream_->time_base);
            packet_->duration = Duration(index);
            packet_->stream_index = stream_->index;
            CheckFile(av_interleaved_write_frame(format_.get(), packet_.get()));  // takes the packet's data
        }
    }

    // A frame lasts one period, the last one until its end: in the stream's units.
    std::int64_t Duration(std::int64_t index)
    {
        const auto found = ends_.find(index);
        std::int64_t units = 1000;  // of 1 / (1000 fps) s
        if (found != ends_.end()) {
            units = std::max<std::int64_t>(units, static_cast<std::int64_t>(found->second) * fps_ - 1000 * index);
            ends_.erase(found);
        }
        return av_rescale_q(units, AVRational{1, 1000 * fps_}, stream_->time_base);
    }

    const VideoFormat& video_;
    OutputFile& file_;
    int width_;
    int height_;
    int fps_;
    int codedWidth_ = 0;
    int codedHeight_ = 0;
    std::unique_ptr<AVFormatContext, FreeFormat> format_;
    AVStream* stream_ = nullptr;  // owned by format_
    std::unique_ptr<AVCodecContext, FreeCodec> codec_;
    std::unique_ptr<AVPacket, FreePacket> packet_;
    std::unique_ptr<AVFrame, FreeFrame> frame_;
    std::unique_ptr<SwsContext, FreeScaler> scaler_;
    std::unique_ptr<AVFrame, FreeFrame> source_;  // the picture as BGR rows of the coded size
    std::int64_t next_ = 0;
    std::map<std::int64_t, std::uint64_t> ends_;  // frames inside the encoder: pts -> end in ms
};

}  // namespace

std::string VideoFormatUnavailable(ImageFormat format)
{
    const VideoFormat& video = VideoFormatOf(format);
    if (av_guess_format(video.muxer, nullptr, nullptr) == nullptr)
        return std::string("the installed libavformat cannot write ") + video.name;
    if (avcodec_find_encoder_by_name(video.encoder) == nullptr)
        return std::string("the installed libavcodec has no ") + video.encoder + " encoder for " + video.name;
    return {};
}

std::unique_ptr<AnimationWriter> MakeVideoWriter(ImageFormat format, OutputFile& file, int width, int height,
                                                 int framesPerSecond)
{
    return std::make_unique<VideoWriter>(VideoFormatOf(format), file, width, height, framesPerSecond);
}

}  // namespace zelvik::render
