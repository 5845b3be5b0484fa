// SPDX-License-Identifier: MIT
// Videos from record: decoded with libavformat and libavcodec, their codec, size, frames and timing checked.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "headless/runner.h"
#include "render_files.h"

namespace zelvik::render {
namespace {

using testing::ReadAll;
using testing::Rgb;
using testing::RgbOf;
using testing::Render;
using testing::Result;
using testing::TempFolder;

// Records short videos, reads them back with the libav libraries and checks what they hold. Decode
// turns a file into a Video; Expected plays the same set-up words on a Runner of its own, without
// recording, and takes the frame bitmap at each frame's time. The comparison works because both
// runs share the options, the set-up words and the start value 77. Other tests run the renderer as
// a process and look at its exit status, its messages and the files it leaves.
struct Video {
    std::string codec;
    std::string pixels;
    int width = 0;
    int height = 0;
    AVRational frameRate{0, 1};     // r_frame_rate
    AVRational averageRate{0, 1};   // avg_frame_rate
    double seconds = 0;             // the file's duration
    std::vector<double> starts;     // each frame's time, in seconds
    // Three bytes a pixel, rows tightly packed; frames[i] is the picture shown from starts[i].
    std::vector<Rgb> frames;
};

// Everything in the file, each frame turned into RGB by swscale.
Video Decode(const std::string& path)
{
    Video video;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        ADD_FAILURE() << "libavformat cannot open " << path;
        // An unreadable file gives a Video with no frames, so the tests that index into frames
        // assert their count first.
        return video;
    }
    EXPECT_GE(avformat_find_stream_info(format, nullptr), 0);
    EXPECT_EQ(format->nb_streams, 1u);
    const AVStream* stream = format->streams[0];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, stream->codecpar);
    EXPECT_EQ(avcodec_open2(codec, decoder, nullptr), 0);
    video.codec = avcodec_get_name(stream->codecpar->codec_id);
    video.pixels = av_get_pix_fmt_name(static_cast<AVPixelFormat>(stream->codecpar->format));
    video.width = stream->codecpar->width;
    video.height = stream->codecpar->height;
    video.frameRate = stream->r_frame_rate;
    video.averageRate = stream->avg_frame_rate;
    // The duration counts in units of 1/AV_TIME_BASE s, so 1250000 becomes 1.25; the cast comes
    // before the division to keep the fraction.
    video.seconds = static_cast<double>(format->duration) / AV_TIME_BASE;

    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Null makes the first sws_getCachedContext create the converter; later frames of the same
    // size and format reuse it, and it is freed once after the last frame.
    SwsContext* toRgb = nullptr;
    const auto take = [&] {
        // A packet may yield no frame or several, so this takes frames until the decoder wants
        // more input or has reached its end.
        while (avcodec_receive_frame(codec, frame) == 0) {
            toRgb = sws_getCachedContext(toRgb, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                         frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr,
                                         nullptr);
            Rgb rgb(3 * static_cast<std::size_t>(frame->width) * static_cast<std::size_t>(frame->height));
            std::uint8_t* planes[4] = {rgb.data()};
            // A stride of exactly three bytes a pixel leaves no gap between rows, so the buffer
            // can be compared with expected pictures byte for byte.
            int strides[4] = {3 * frame->width};
            sws_scale(toRgb, frame->data, frame->linesize, 0, frame->height, planes, strides);
            video.frames.push_back(std::move(rgb));
            // Timestamps count in the stream's time base: at 1/1000 s a unit, 100 becomes 0.1 s.
            video.starts.push_back(static_cast<double>(frame->best_effort_timestamp) * av_q2d(stream->time_base));
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        EXPECT_EQ(avcodec_send_packet(codec, packet), 0);
        av_packet_unref(packet);
        take();
    }
    // A null packet marks the end of the stream and makes the decoder release frames it still
    // holds back; without it the last pictures could be missing.
    avcodec_send_packet(codec, nullptr);
    take();
    sws_freeContext(toRgb);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return video;
}

// The part of a decoded picture that holds the frame (the rest is padding).
Rgb Crop(const Rgb& rgb, int width, int fromWidth, int height)
{
    Rgb out;
    // Copies the first width pixels of each row and skips the rest. For 33 of 34 columns, row 1 is
    // bytes 102 to 200 of the source, 99 bytes in all.
    for (int y = 0; y < height; ++y)
        out.insert(out.end(), rgb.begin() + 3 * y * fromWidth, rgb.begin() + 3 * (y * fromWidth + width));
    return out;
}

// 4:2:0 and quantisation blur the dots a little; the picture stays the picture.
double MeanDifference(const Rgb& a, const Rgb& b)
{
    EXPECT_EQ(a.size(), b.size());
    double sum = 0;
    // The bytes are promoted to int before the subtraction, so 10 - 20 gives -10 and counts as 10.
    // The shorter size bounds the loop, as the size check above does not stop the function.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) sum += std::abs(a[i] - b[i]);
    return a.empty() ? 0 : sum / static_cast<double>(a.size());
}

struct Format {
    const char* extension;
    const char* codec;
    const char* pixels;
    // Lossless pictures must match exactly; the others may differ by a mean of less than 6 a
    // colour byte.
    bool lossless;
    // With 4:2:0 one chroma sample covers two by two pixels, so 33x17 is stored as 34x18.
    bool evenSides;
};
constexpr Format kFormats[] = {
    {".mp4", "h264", "yuv420p", false, true},
    {".webm", "vp9", "yuv420p", false, true},
    {".mkv", "ffv1", "bgr0", true, false},
};

// A trail that fills the frame with colour soon; blur makes many shades.
const std::vector<std::string> kSetUp = {"click", "Blur2", "click", "Crazy1", "press", "2", "3",
                                         "drag", "31", "15", "wait", "250"};

// The pictures a dump would show at each of the record's frames, enlarged by scale.
std::vector<Rgb> Expected(const Options& options, int frames, int fps)
{
    std::vector<Rgb> pictures;
    const Scenario scenario = ParseCommandLine(kSetUp);
    Runner runner(options);
    runner.Start(77);
    for (const Step& step : scenario.steps) runner.Run(step);
    // The first frame belongs to the moment the set-up ends, which is also where a record step
    // placed after the same words begins.
    const std::uint64_t begin = runner.Host().Now();
    for (int i = 0; i < frames; ++i) {
        // Each target is counted from begin, so rounding does not add up: at 30 a second the
        // targets are 0, 33, 66 and 100 ms. The sum is unsigned, so the clock must not be past the
        // target.
        runner.Host().Wait(begin + static_cast<std::uint64_t>(i) * 1000 / fps - runner.Host().Now());
        Frame scaled;
        const Frame& frame = runner.Host().Form().State.FrameBitmap;
        // Integer division then maps each block back to one source pixel: at scale 3, columns 0 to
        // 2 read column 0 and column 98 reads column 32.
        scaled.SetSize(frame.Width() * options.scale, frame.Height() * options.scale);
        for (int y = 0; y < scaled.Height(); ++y)
            for (int x = 0; x < scaled.Width(); ++x)
                scaled.WritePixel(x, y, frame.ReadPixel(x / options.scale, y / options.scale));
        pictures.push_back(RgbOf(scaled));
    }
    return pictures;
}

Scenario RecordScenario(const std::string& path, const std::string& seconds, const std::string& fps)
{
    // The record step comes after an unchanged copy of the set-up, so the recorded run reaches the
    // same picture as Expected before its first frame.
    std::vector<std::string> words = kSetUp;
    words.insert(words.end(), {"record", path, seconds, fps});
    return ParseCommandLine(words);
}

TEST(RenderVideo, EachFormatHoldsTheFramesADumpWouldShowAtTheirTimes)
{
    TempFolder folder;
    Options options;
    options.clientWidth = 33;  // odd sides: H.264 and VP9 pad them
    options.clientHeight = 17;
    const std::vector<Rgb> expected = Expected(options, 12, 10);
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.extension);
        // 1.25 s at 10 a second: twelve frames, the last one 150 ms long.
        const std::string path = folder / (std::string("r") + format.extension);
        const Scenario scenario = RecordScenario(path, "1.25", "10");
        Runner runner(options);
        runner.Start(77);
        for (const Step& step : scenario.steps) ASSERT_TRUE(runner.Run(step));
        const Colour background = runner.Host().Form().State.BackColor;

        const Video video = Decode(path);
        EXPECT_EQ(video.codec, format.codec);
        EXPECT_EQ(video.pixels, format.pixels);
        EXPECT_EQ(video.width, format.evenSides ? 34 : 33);
        EXPECT_EQ(video.height, format.evenSides ? 18 : 17);
        // av_cmp_q compares values, not terms, so 20/2 would pass as well as 10/1.
        EXPECT_EQ(av_cmp_q(video.frameRate, AVRational{10, 1}), 0) << video.frameRate.num << "/" << video.frameRate.den;
        EXPECT_NEAR(video.seconds, 1.25, 0.0015);
        // Fatal on a mismatch, because the loop below indexes twelve frames and twelve times.
        ASSERT_EQ(video.frames.size(), 12u);
        for (int i = 0; i < 12; ++i) {
            EXPECT_NEAR(video.starts[static_cast<std::size_t>(i)], i / 10.0, 0.0015) << "frame " << i;
            const Rgb& decoded = video.frames[static_cast<std::size_t>(i)];
            const Rgb picture = Crop(decoded, 33, video.width, 17);
            if (format.lossless) EXPECT_EQ(picture, expected[static_cast<std::size_t>(i)]) << "frame " << i;
            else EXPECT_LT(MeanDifference(picture, expected[static_cast<std::size_t>(i)]), 6.0) << "frame " << i;
        }
        // With a still picture, a video that repeated one frame twelve times would pass the
        // comparisons above.
        EXPECT_NE(expected.front(), expected.back()) << "the picture moves";
        if (format.evenSides) {
            // The added column and row are the background colour.
            const Rgb& last = video.frames.back();
            // The bottom right pixel is number 611 of 34x18, so its red byte is at 1833 of 1836.
            const std::uint8_t* corner = &last[3 * (18 * 34 - 1)];
            // A Colour keeps red in its lowest byte, then green, then blue, while the decoded
            // pixel lists them in that order in memory.
            EXPECT_NEAR(corner[0], background & 0xFF, 8);
            EXPECT_NEAR(corner[1], (background >> 8) & 0xFF, 8);
            EXPECT_NEAR(corner[2], (background >> 16) & 0xFF, 8);
        }
    }
    EXPECT_EQ(folder.Count(), 3u);  // no temporary files left
}

TEST(RenderVideo, FrameCountAndRateFollowSecondsAndFps)
{
    TempFolder folder;
    struct Case {
        const char* seconds;
        int fps;
        std::size_t frames;
    };
    // The count is seconds times rate, rounded down: 0.34 x 3 = 1.02 gives one frame.
    const Case cases[] = {{"1", 30, 30}, {"0.5", 100, 50}, {"2", 1, 2}, {"0.34", 3, 1}};
    for (const Case& c : cases)
        for (const Format& format : kFormats) {
            const std::string path = folder / (std::string("a") + format.extension);
            SCOPED_TRACE(std::string(c.seconds) + " s at " + std::to_string(c.fps) + " to " + path);
            const Result r = Render(folder, {"--size", "16x12", "record", path, c.seconds, std::to_string(c.fps)});
            ASSERT_EQ(r.status, 0) << r.err;
            const Video video = Decode(path);
            EXPECT_EQ(video.frames.size(), c.frames);
            // Frames over time; a last frame longer than the others (0.34 s at 3) makes it less.
            const bool whole = std::abs(std::stod(c.seconds) * c.fps - static_cast<double>(c.frames)) < 1e-9;
            if (whole) {
                EXPECT_EQ(av_cmp_q(video.averageRate, AVRational{c.fps, 1}), 0);
            }
            // The duration is the one asked for even when the frames do not divide it: 0.34 s at 3
            // stays 0.34, not 0.333.
            EXPECT_NEAR(video.seconds, std::stod(c.seconds), 0.0015);
            // The next case writes to the same names, so an old file must not pass for a new one.
            std::filesystem::remove(path);
        }
}

TEST(RenderVideo, ScaleEnlargesEveryPixelToASquareBlock)
{
    TempFolder folder;
    Options options;
    options.clientWidth = 33;
    options.clientHeight = 17;
    options.scale = 3;
    const std::vector<Rgb> expected = Expected(options, 2, 10);
    // FFV1 is lossless, so the enlarged frames can be compared exactly.
    const std::string path = folder / "s.mkv";
    const Scenario scenario = RecordScenario(path, "0.2", "10");
    Runner runner(options);
    runner.Start(77);
    for (const Step& step : scenario.steps) ASSERT_TRUE(runner.Run(step));
    const Video video = Decode(path);
    EXPECT_EQ(video.width, 99);
    EXPECT_EQ(video.height, 51);
    ASSERT_EQ(video.frames.size(), 2u);
    EXPECT_EQ(video.frames[0], expected[0]);
    EXPECT_EQ(video.frames[1], expected[1]);

    // Dumps too, and the PNG's replay words say so.
    const Result r = Render(folder, {"--scale", "2", "--size", "5x3", "--seed", "9", "wait", "300", "dump",
                                     folder / "small.ppm", "dump", folder / "big.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    // rfind with position 0 tests only the start of the file: 5x3 at scale 2 must give a 10x6
    // header.
    EXPECT_EQ(ReadAll(folder / "small.ppm").rfind("P6\n10 6\n255\n", 0), 0u);
    EXPECT_NE(ReadAll(folder / "big.png").find("--seed 9 --scale 2 wait 300"), std::string::npos);
}

// A full disk, as the file size limit makes one: one line, status 1, nothing left behind.
TEST(RenderVideo, AFailedWriteLeavesNoFile)
{
    TempFolder folder;
    for (const char* name : {"a.mp4", "a.webm", "a.mkv", "a.gif", "a.webp", "a.png"}) {
        SCOPED_TRACE(name);
        const std::string path = folder / name;
        const bool picture = std::string(name).ends_with(".png");
        // Past the limit a write fails with EFBIG; the signal that would end the run is ignored.
        const std::string step = picture ? "dump '" + path + "'" : "record '" + path + "' 2 30";
        // An ignored signal stays ignored across exec, so the renderer itself sees the failed
        // write and can report it.
        const Result limited = testing::Shell(folder, "trap '' XFSZ; ulimit -f 1; exec " +
                                                          std::string(ZELVIK_RENDER_PATH) +
                                                          " --size 500x300 click Blur2 click Crazy1 wait 500 " + step);
        EXPECT_EQ(limited.status, 1);
        // The two clicks and the wait are steps 1 to 3, so the writing step is number 4.
        EXPECT_EQ(limited.err, std::string("zelvik-render: step 4 (") + (picture ? "dump" : "record") + "): cannot write '" +
                                   path + "': File too large\n");
        EXPECT_EQ(folder.Count(), 0u);
    }
}

// On a terminal (script(1) gives it one) the record draws its bar, as for GIF.
TEST(RenderVideo, ARecordShowsItsProgressOnATerminal)
{
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
    TempFolder folder;
    // With -e, script returns the renderer's own exit status, so the check for 0 below is about
    // the renderer; its typescript goes to /dev/null.
    const Result r = testing::Shell(folder, "script -qec \"" + std::string(ZELVIK_RENDER_PATH) + " --size 20x10 record '" +
                                                folder / "p.mp4" + "' 1 20\" /dev/null");
    EXPECT_EQ(r.status, 0) << r.err;
    // The text stops before the elapsed time, which differs between runs.
    EXPECT_NE(r.out.find("\rrecord p.mp4 [##############################] 100%  20/20 frames  done in "),
              std::string::npos)
        << r.out;
}

TEST(RenderVideo, TheInstalledLibrariesHoldEveryVideoFormat)
{
    // An empty answer means the format can be written; otherwise the text gives the reason.
    for (ImageFormat format : {ImageFormat::Mp4, ImageFormat::WebM, ImageFormat::Mkv})
        EXPECT_EQ(FormatUnavailable(format), "");
    EXPECT_EQ(FormatUnavailable(ImageFormat::Unknown), "no format");
}

}  // namespace
}  // namespace zelvik::render
