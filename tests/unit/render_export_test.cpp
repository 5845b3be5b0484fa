// SPDX-License-Identifier: MIT
// Exports of a run: the replay text in PNG dumps, recorded GIF and WebP animations, their errors.
#include <gif_lib.h>
#include <png.h>
#include <gtest/gtest.h>
#include <webp/demux.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "headless/image_writer.h"
#include "headless/palette.h"
#include "headless/progress_bar.h"
#include "headless/runner.h"
#include "render_files.h"

namespace zelvik::render {
namespace {

using testing::ReadAll;
using testing::Rgb;
using testing::RgbOf;
using testing::Render;
using testing::RenderShell;
using testing::Result;
using testing::TempFolder;

// A PNG as libpng reads it: the header, the pixels as R, G, B rows, and the text chunks found
// before the pixels (texts after them are counted apart).
struct Png {
    // Set only after the end of the file was read without an error, so a half-read PNG stays
    // false.
    bool read = false;
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0, interlace = 0;
    // Stays empty unless the PNG is 8-bit RGB without interlacing.
    std::vector<std::uint8_t> rgb;
    struct Text {
        std::string keyword;
        std::string text;
        std::string chunk;  // tEXt, iTXt (not compressed) or "compressed"
        std::string language;
    };
    std::vector<Text> texts;
    int textsAfterPixels = 0;
    // Compared with the size of the file, this shows whether anything follows the end of the PNG.
    std::size_t bytesRead = 0;
};

// Reads the bytes in libpng's own order: header and early chunks into info, then the rows, then
// the rest into end. The two info structs are what keeps texts before the pixels apart from those
// after them. An error inside libpng jumps back to the setjmp below, which leaves read false and
// fails the test.
Png DecodePng(const std::string& bytes)
{
    struct Source {
        const std::string& bytes;
        std::size_t at = 0;
        // libpng calls this whenever it wants more input and gets its Source back through the io
        // pointer.
        static void Read(png_structp png, png_bytep data, std::size_t length)
        {
            auto* self = static_cast<Source*>(png_get_io_ptr(png));
            // png_error does not return; it jumps to the setjmp, so the copy below never runs past
            // the end.
            if (self->at + length > self->bytes.size()) png_error(png, "read past the end");
            std::copy_n(self->bytes.begin() + static_cast<std::ptrdiff_t>(self->at), length, data);
            self->at += length;
        }
    } source{bytes};
    Png result;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_infop end = png_create_info_struct(png);
    const auto texts = [&](png_infop from, bool before) {
        png_textp chunks = nullptr;
        const int count = png_get_text(png, from, &chunks, nullptr);
        for (int i = 0; i < count; ++i) {
            if (!before) {
                ++result.textsAfterPixels;
                continue;
            }
            const png_text& t = chunks[i];
            // libpng keeps the length of an iTXt text in itxt_length and that of the other kinds
            // in text_length, so the kind decides which one to use.
            const bool international = t.compression == PNG_ITXT_COMPRESSION_NONE || t.compression == PNG_ITXT_COMPRESSION_zTXt;
            result.texts.push_back({t.key, std::string(t.text, international ? t.itxt_length : t.text_length),
                                    t.compression == PNG_ITXT_COMPRESSION_NONE   ? "iTXt"
                                    : t.compression == PNG_TEXT_COMPRESSION_NONE ? "tEXt"
                                                                                 : "compressed",
                                    t.lang != nullptr ? t.lang : ""});
        }
    };
    // setjmp returns 0 on the direct call and something else when an error jumps back, which skips
    // the block and goes on to the clean-up.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &source, Source::Read);
        png_read_info(png, info);  // everything up to the pixels
        png_get_IHDR(png, info, &result.width, &result.height, &result.depth, &result.type, &result.interlace,
                     nullptr, nullptr);
        // Must come before the rows are read: at this point info holds just the chunks in front of
        // the pixels.
        texts(info, true);
        // The buffer below reckons with three bytes a pixel; a row in another format could need
        // more room than that.
        if (result.type == PNG_COLOR_TYPE_RGB && result.depth == 8 && result.interlace == PNG_INTERLACE_NONE) {
            result.rgb.resize(3 * static_cast<std::size_t>(result.width) * result.height);
            for (png_uint_32 y = 0; y < result.height; ++y) png_read_row(png, result.rgb.data() + 3 * result.width * y, nullptr);
        }
        // Reads on to the end of the file and puts any later text chunks into end.
        png_read_end(png, end);
        texts(end, false);
        result.read = true;
    }
    png_destroy_read_struct(&png, &info, &end);
    result.bytesRead = source.at;
    EXPECT_TRUE(result.read) << "libpng cannot read it";
    return result;
}

// The text of the PNG's text chunk with this keyword; "(none)" when there is none.
std::string PngText(const std::string& png, const std::string& keyword)
{
    // The loop binds to a member of the temporary Png, which keeps the whole Png alive until the
    // loop ends. The first chunk with the keyword wins.
    for (const Png::Text& text : DecodePng(png).texts)
        if (text.keyword == keyword) return text.text;
    return "(none)";
}

// Dumps at three points of one run, one of them from a script, then feeds each PNG's text back
// through the shell. The text must hold what led up to its own dump, with the seed, in a form the
// shell splits into the same words.
TEST(RenderExport, APngDumpCarriesTheWordsThatReplayIt)
{
    TempFolder folder;
    const std::string script = folder / "steps.txt";
    const std::string first = folder / "first.png";
    const std::string second = folder / "it's a caf\xc3\xa9.png";  // not ASCII: an iTXt chunk
    const std::string third = folder / "scripted.png";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the program reads it.
    std::ofstream(script) << "# a comment\nwait 400\npress 5 6\n  drag 30 12 release 30 12\ndump " << third << "\n";
    // No --seed: the clock's reading is what the text must hold.
    const Result r = RenderShell(folder, "--size 33x17 --screen=640X480 click Blur2 key Shift+Z wait 300 dump " + first +
                                             " record " + folder / "a.webp" + " 0.25 20 dump \"" + second +
                                             "\" --script " + script + " --state " + folder / "state.json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");  // not a terminal: no progress bar

    const std::string firstText = PngText(ReadAll(first), kReplayKeyword);
    // The screen was given as --screen=640X480 and comes back in one fixed spelling, as two words
    // with a small x.
    const std::string prefix = "--size 33x17 --screen 640x480 --seed ";
    ASSERT_EQ(firstText.rfind(prefix, 0), 0u) << firstText;
    // Takes the word between the prefix and the next space: from "--seed 123 click" it cuts out
    // 123. The value is not known beforehand, so it is read from the text and used to build the
    // expected ones.
    const std::string seed = firstText.substr(prefix.size(), firstText.find(' ', prefix.size()) - prefix.size());
    // The text stops at the dump that wrote the file; later steps and the --script and --state
    // options are not in it.
    EXPECT_EQ(firstText, prefix + seed + " click Blur2 key Shift+Z wait 300 dump " + first);
    // The path holds an apostrophe and spaces, so it stands in single quotes, with the apostrophe
    // as '\'': close the quotes, an escaped quote, open them again.
    const std::string secondText = firstText + " record " + folder / "a.webp" + " 0.25 20 dump '" +
                                   folder / "it'\\''s a caf\xc3\xa9.png'";
    EXPECT_EQ(PngText(ReadAll(second), kReplayKeyword), secondText);
    // The script's steps run after the command line's, and show in line.
    EXPECT_EQ(PngText(ReadAll(third), kReplayKeyword),
              secondText + " wait 400 press 5 6 drag 30 12 release 30 12 dump " + third);

    // Replaying each text gives the very same file.
    for (const std::string& path : {first, second, third}) {
        // The old bytes are kept and the file is deleted, so an equal file can only come from the
        // replay. The later texts also repeat the earlier dumps and the record.
        const std::string before = ReadAll(path);
        std::filesystem::remove(path);
        const Result replay = RenderShell(folder, PngText(before, kReplayKeyword));
        ASSERT_EQ(replay.status, 0) << replay.err;
        EXPECT_EQ(ReadAll(path), before) << path;
    }
}

TEST(RenderExport, PngDecodesBackToTheFrameWithItsTextFirst)
{
    Frame frame;  // 5 x 3: odd width, so every row carries padding
    frame.SetSize(5, 3);
    // No two pixels are alike and the channels lie in separate ranges, so swapped channels, rows
    // or columns show up. The pixel at 4,2, for example, is 41, 102, 206.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) frame.WritePixel(x, y, MakeColour(10 * x + 1, 100 + y, 200 + x + y));
    const std::vector<std::uint8_t> bytes = EncodePng(frame, {{"Comment", "five by three"}});
    const Png png = DecodePng(std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(png.width, 5u);
    EXPECT_EQ(png.height, 3u);
    EXPECT_EQ(png.depth, 8);
    EXPECT_EQ(png.type, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
    ASSERT_EQ(png.texts.size(), 1u);
    EXPECT_EQ(png.texts[0].keyword, "Comment");
    EXPECT_EQ(png.texts[0].text, "five by three");
    EXPECT_EQ(png.textsAfterPixels, 0);
    EXPECT_EQ(png.bytesRead, bytes.size()) << "nothing after the end";
    // 5 * 3 pixels of three bytes; the padding of the frame's rows must not reach the PNG.
    ASSERT_EQ(png.rgb.size(), 45u);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // The decoded rows are packed without padding, so pixel 4,2 starts at 3 * (2 * 5 + 4)
            // = 42 and ends with the last byte, 44.
            const std::uint8_t* p = png.rgb.data() + 3 * (y * 5 + x);
            EXPECT_EQ(MakeColour(p[0], p[1], p[2]), frame.ReadPixel(x, y)) << x << "," << y;
        }
}

TEST(RenderExport, PngTextsArePlainAsciiOrUtf8)
{
    Frame frame;
    frame.SetSize(3, 1);
    struct Case {
        std::string text;
        std::string type;
        std::string stored;
    };
    // The stored text decides the chunk: plain printable ASCII goes into tEXt, while a byte above
    // 127 or a tab is enough for iTXt. The stray byte E9 is é in Latin-1, which UTF-8 writes as C3
    // A9.
    const Case cases[] = {
        {"wait 10 dump 'a b.png'", "tEXt", "wait 10 dump 'a b.png'"},
        {"dump caf\xc3\xa9.png", "iTXt", "dump caf\xc3\xa9.png"},
        {"dump caf\xe9.png", "iTXt", "dump caf\xc3\xa9.png"},  // a stray byte is read as Latin-1
        {"tab\there", "iTXt", "tab\there"},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = EncodePng(frame, {{"zelvik-render", c.text}});
        const Png png = DecodePng(std::string(bytes.begin(), bytes.end()));
        ASSERT_EQ(png.texts.size(), 1u) << c.text;
        EXPECT_EQ(png.texts[0].chunk, c.type) << c.text;
        EXPECT_EQ(png.texts[0].language, "") << c.text;
        EXPECT_EQ(png.texts[0].text, c.stored);
    }
    // A text chunk cannot do without a keyword, so an empty one is refused rather than written.
    EXPECT_THROW(EncodePng(frame, {{"", "x"}}), std::invalid_argument);
}

// --- record

struct Animation {
    int width = 0;
    int height = 0;
    std::vector<Rgb> frames;          // whole pictures, each frame drawn over the ones before
    // One entry for each picture in frames, in the same order.
    std::vector<int> durationsMs;
};

// Rebuilds whole pictures from the stored ones, which may cover only a part of the screen: each is
// painted onto one canvas that is carried from frame to frame, and a copy of the canvas is kept.
Animation DecodeGif(const std::string& path)
{
    Animation animation;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    // The null test comes first, so DGifSlurp is called only on a file that opened.
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "GIF does not decode: " << GifErrorString(gif ? gif->Error : error);
        if (gif) DGifCloseFile(gif, &error);
        return animation;
    }
    animation.width = gif->SWidth;
    animation.height = gif->SHeight;
    Rgb canvas(3 * static_cast<std::size_t>(gif->SWidth * gif->SHeight), 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& desc = image.ImageDesc;
        // A frame's own colour table goes before the one shared by the file.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        EXPECT_NE(map, nullptr);
        if (map == nullptr) break;
        for (int y = 0; y < desc.Height; ++y)
            for (int x = 0; x < desc.Width; ++x) {
                const GifColorType& c = map->Colors[image.RasterBits[y * desc.Width + x]];
                // desc.Left and desc.Top place the frame on the screen, so the target row is
                // counted in screen widths while RasterBits is counted in widths of the frame.
                const std::size_t at = 3 * static_cast<std::size_t>((desc.Top + y) * gif->SWidth + desc.Left + x);
                canvas[at] = c.Red;
                canvas[at + 1] = c.Green;
                canvas[at + 2] = c.Blue;
            }
        GraphicsControlBlock control{};
        EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        // Painting each frame over the last is right only if the file asks for the old picture to
        // be left in place.
        EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
        animation.frames.push_back(canvas);
        // GIF counts delays in hundredths of a second: a DelayTime of 10 is 100 ms.
        animation.durationsMs.push_back(10 * control.DelayTime);
    }
    DGifCloseFile(gif, &error);
    return animation;
}

// The WebP decoder joins partial frames itself and hands out whole canvases, so no painting is
// needed here as it is for a GIF.
Animation DecodeWebP(const std::string& path)
{
    Animation animation;
    const std::string bytes = ReadAll(path);
    // data only points into bytes, which therefore has to outlive the decoder.
    const WebPData data = {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (decoder == nullptr) {
        ADD_FAILURE() << "WebP does not decode";
        return animation;
    }
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    animation.width = static_cast<int>(info.canvas_width);
    animation.height = static_cast<int>(info.canvas_height);
    // A loop count of 0 means that the animation repeats without end.
    EXPECT_EQ(info.loop_count, 0u);
    int before = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        // The buffer belongs to the decoder and is used again for the next frame, so the pixels
        // are copied out in each round.
        std::uint8_t* rgba = nullptr;
        int end = 0;  // when the frame stops showing
        if (!WebPAnimDecoderGetNext(decoder, &rgba, &end)) break;
        Rgb rgb;
        // Takes three bytes out of every four and drops the alpha, to match the packed RGB of the
        // expected pictures.
        for (std::size_t i = 0; i < info.canvas_width * info.canvas_height; ++i) rgb.insert(rgb.end(), rgba + 4 * i, rgba + 4 * i + 3);
        animation.frames.push_back(rgb);
        // The decoder reports when a frame ends, counted from the start, so the duration is the
        // difference: ends at 100 and 200 give 100 ms each.
        animation.durationsMs.push_back(end - before);
        before = end;
    }
    WebPAnimDecoderDelete(decoder);
    return animation;
}

// A GIF's colour table may merge colours: each channel stays close, black stays black, and what
// is clearly coloured stays coloured (the faintest blurred pixels may turn black).
void ExpectLooksLike(const Rgb& decoded, const Rgb& expected, bool exact, const std::string& what)
{
    // Leaves the function when the sizes differ, as the loop below uses one index for both
    // pictures.
    ASSERT_EQ(decoded.size(), expected.size()) << what;
    if (exact) {
        EXPECT_EQ(decoded, expected) << what;
        return;
    }
    int worst = 0;
    int lost = 0;
    int coloured = 0;
    for (std::size_t i = 0; i < decoded.size(); i += 3) {
        // The largest channel serves as the brightness; it is 0 only for pure black.
        const int now = std::max({decoded[i], decoded[i + 1], decoded[i + 2]});
        const int then = std::max({expected[i], expected[i + 1], expected[i + 2]});
        // Counts pixels that changed between black and not black. Expected 0 and decoded 5 counts,
        // and so does expected 20 and decoded 0; expected 10 and decoded 0 is let through as too
        // faint.
        lost += (then == 0) != (now == 0) && (then == 0 || then >= 16);
        coloured += then >= 16;
        for (std::size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(decoded[i + c] - expected[i + c]));
    }
    // Without a clearly coloured pixel the other two checks would say little, so such a picture
    // fails.
    EXPECT_GT(coloured, 0) << what;
    EXPECT_EQ(lost, 0) << what;
    EXPECT_LE(worst, 16) << what;
}

// Takes reference pictures from one run that only waits, then records the same steps from the same
// seed and compares frames at matching times. Recording must neither disturb the motion nor shift
// the clock.
TEST(RenderExport, ARecordHoldsTheFramesADumpWouldShowAtTheirTimes)
{
    TempFolder folder;
    Options options;
    options.clientWidth = 33;
    options.clientHeight = 17;
    const std::vector<std::string> setUp = {"click", "Blur2", "press", "2", "3", "drag", "31", "15", "wait", "250"};

    // The pictures at 250 ms, 650 ms and 1150 ms from the start.
    std::vector<Rgb> expected;
    {
        const Scenario scenario = ParseCommandLine(setUp);
        Runner runner(options);
        runner.Start(77);
        for (const Step& step : scenario.steps) runner.Run(step);
        // Each wait adds to the one before: 250 + 0, then + 400 = 650, then + 500 = 1150.
        for (int wait : {0, 400, 500}) {
            runner.Host().Wait(static_cast<std::uint64_t>(wait));
            expected.push_back(RgbOf(runner.Host().Form().State.FrameBitmap));
        }
    }
    for (const char* name : {"r.gif", "r.webp"}) {
        // 1.05 s at 10 a second: ten frames, the last one 150 ms long.
        std::vector<std::string> words = setUp;
        words.insert(words.end(), {"record", folder / name, "1.05", "10"});
        const Scenario scenario = ParseCommandLine(words);
        Runner runner(options);
        runner.Start(77);
        for (const Step& step : scenario.steps) ASSERT_TRUE(runner.Run(step));
        // The steps before the record take 250 ms and the record 1050 ms, so the clock also covers
        // the part of a second left after the tenth frame began.
        EXPECT_EQ(runner.Host().Now(), 1300u) << name;

        const bool gif = std::string(name).ends_with(".gif");
        const Animation animation = gif ? DecodeGif(folder / name) : DecodeWebP(folder / name);
        EXPECT_EQ(animation.width, 33);
        EXPECT_EQ(animation.height, 17);
        ASSERT_EQ(animation.frames.size(), 10u) << name;
        // Nine frames of 100 ms leave 1050 - 900 = 150 ms for the last.
        EXPECT_EQ(animation.durationsMs, (std::vector<int>{100, 100, 100, 100, 100, 100, 100, 100, 100, 150})) << name;
        // Frame n shows the time 250 + 100 * n, so frames 0, 4 and 9 match the references at 250,
        // 650 and 1150 ms. The WebP must be exact; the GIF only has to be close.
        ExpectLooksLike(animation.frames[0], expected[0], !gif, std::string(name) + " frame 0");
        ExpectLooksLike(animation.frames[4], expected[1], !gif, std::string(name) + " frame 4");
        ExpectLooksLike(animation.frames[9], expected[2], !gif, std::string(name) + " frame 9");
        // If the picture stood still, a record that repeated its first frame would pass the
        // comparisons above.
        EXPECT_NE(expected[0], expected[2]) << "the picture moves";
    }
    EXPECT_EQ(folder.Count(), 2u);  // no temporary files left
}

// At 30 frames a second a frame lasts 33.3 ms, which hundredths of a second cannot hold. Rounding
// each one to 30 ms would lose 100 ms in all, so the remainder has to be carried along: twenty
// delays of 30 ms and ten of 40 ms make 1000.
TEST(RenderExport, GifDelaysAddUpToTheRecordedTime)
{
    TempFolder folder;
    const Result r = Render(folder, {"--size", "9x5", "record", folder / "a.gif", "1", "30"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Animation animation = DecodeGif(folder / "a.gif");
    ASSERT_EQ(animation.frames.size(), 30u);
    int total = 0;
    for (int ms : animation.durationsMs) {
        EXPECT_TRUE(ms == 30 || ms == 40) << ms;
        total += ms;
    }
    EXPECT_EQ(total, 1000);
}

TEST(RenderExport, BadRecordStepsGetOneMessage)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The cases sit just outside the limits where there is one: 3600.001 s, 0 and 101 frames a
    // second, a fourth decimal. 0.05 s at 10 a second would be half a frame. The name with a NUL
    // is built with its length of 7, since a plain literal would end at the NUL.
    const Case cases[] = {
        {{"record", "out/.webp", "1", "10"}, "step 1 (record): 'out/.webp' names no file"},
        {{"record", "a.gif", "1"}, "step 1 (record): missing FPS"},
        {{"record", "a.gif", "0", "10"}, "step 1 (record): SECONDS '0' is out of range 0.001..3600"},
        {{"record", "a.gif", "3600.001", "10"}, "step 1 (record): SECONDS '3600.001' is out of range 0.001..3600"},
        {{"record", "a.gif", "12345678901234", "10"},
         "step 1 (record): SECONDS '12345678901234' is out of range 0.001..3600"},
        {{"record", "a.gif", "1.2345", "10"}, "step 1 (record): SECONDS '1.2345' has more than 3 decimals"},
        {{"record", "a.gif", "-1", "10"}, "step 1 (record): SECONDS '-1' is not a number of seconds"},
        {{"record", "a.gif", "1.", "10"}, "step 1 (record): SECONDS '1.' is not a number of seconds"},
        {{"record", "a.gif", ".", "10"}, "step 1 (record): SECONDS '.' is not a number of seconds"},
        {{"record", "a.gif", "1", "0"}, "step 1 (record): FPS '0' is out of range 1..100"},
        {{"record", "a.gif", "1", "101"}, "step 1 (record): FPS '101' is out of range 1..100"},
        {{"record", "a.gif", "0.05", "10"},
         "step 1 (record): SECONDS '0.05' is shorter than one frame at 10 frames a second"},
        {{"record", std::string("a\0b.gif", 7), "1", "10"}, "step 1 (record): a file name cannot hold a NUL byte"},
    };
    for (const Case& c : cases) {
        // Stays in place when nothing is thrown, so a step accepted by mistake shows up in the
        // failure text.
        std::string message = "(accepted)";
        try {
            ParseCommandLine(c.args);
        } catch (const UsageError& error) {
            message = error.what();
        }
        EXPECT_EQ(message, c.message);
    }
    // The extension is matched whatever its case, and ".5" is a valid number although "1." above
    // is not.
    const Scenario s = ParseCommandLine(std::vector<std::string>{"record", "A.GIF", ".5", "20", "record", "b.WebP",
                                                                 "3600", "1", "record", "c.Mp4", "1", "1", "record",
                                                                 "d.webM", "1", "1", "record", "e.MKV", "1", "1"});
    ASSERT_EQ(s.steps.size(), 5u);
    EXPECT_EQ(s.steps[0].format, ImageFormat::Gif);
    // SECONDS is kept as whole milliseconds, so .5 becomes 500; numbers[1] holds the frame rate.
    EXPECT_EQ(s.steps[0].numbers[0], 500);
    EXPECT_EQ(s.steps[0].numbers[1], 20);
    EXPECT_EQ(s.steps[1].format, ImageFormat::WebP);
    // 3600 s is the upper limit and is itself allowed.
    EXPECT_EQ(s.steps[1].numbers[0], 3600000);
    EXPECT_EQ(s.steps[2].format, ImageFormat::Mp4);
    EXPECT_EQ(s.steps[3].format, ImageFormat::WebM);
    EXPECT_EQ(s.steps[4].format, ImageFormat::Mkv);
}

TEST(RenderExport, AFailedRecordLeavesNoFile)
{
    TempFolder folder;
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        // Refused before anything runs: the dump before it is not written either.
        {{"dump", folder / "a.ppm", "record", folder / "a.avi", "1", "10"},
         "zelvik-render: step 2 (record): '" + folder / "a.avi" +
             "' ends neither in .gif nor in .webp nor in .mp4 nor in .webm nor in .mkv\n"},
        {{"dump", folder / "a.ppm", "dump", folder / "b.jpg"},
         "zelvik-render: step 2 (dump): '" + folder / "b.jpg" + "' ends neither in .ppm nor in .png\n"},
        {{"resize", "0", "4", "record", folder / "a.gif", "1", "10"},
         "zelvik-render: step 2 (record): a GIF cannot hold a 0x4 picture\n"},
        {{"--size", "16384x1", "record", folder / "a.webp", "1", "10"},
         "zelvik-render: step 1 (record): a WebP cannot hold a 16384x1 picture (at most 16383 a side)\n"},
    };
    for (const Case& c : cases) {
        const Result r = Render(folder, c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
    }
    // Checked once for all the cases: no dump, record or temporary file may remain from any of
    // them.
    EXPECT_EQ(folder.Count(), 0u);

    // The rename at the end fails (a folder that is not empty took the name after the checks):
    // every frame was written to the temporary file, and it is gone.
    std::filesystem::create_directories(folder / "a.gif/inside");
    // The runner is driven directly here, so the failure arrives as an exception and the clock can
    // be read afterwards.
    const Scenario scenario = ParseCommandLine(std::vector<std::string>{"record", folder / "a.gif", "0.5", "10"});
    Runner runner(Options{});
    runner.Start(1);
    EXPECT_THROW(runner.Run(scenario.steps[0]), RunError);
    // The one entry left is the folder a.gif itself.
    EXPECT_EQ(folder.Count(), 1u);
    // The clock has moved the full 0.5 s, so the failure came after the recording and not before
    // it.
    EXPECT_EQ(runner.Host().Now(), 500u);
}

TEST(RenderExport, PaletteIsExactWhenTheColoursFitAndCloseWhenNot)
{
    Frame frame;
    // 820 colours are more than the 256 a GIF colour table can hold, so the palette has to merge
    // some.
    frame.SetSize(41, 20);  // 820 colours
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 41; ++x) frame.WritePixel(x, y, MakeColour(6 * x, 12 * y, 255 - 6 * x));
    Palette many(frame, {0, 0, 41, 20});
    EXPECT_FALSE(many.Exact());
    EXPECT_EQ(many.Colours().size(), 256u);
    int worst = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 41; ++x) {
            const std::uint8_t* pixel = frame.Bytes() + y * frame.Stride() + 3 * x;
            // IndexOf takes the address of a pixel in the frame and gives its place in Colours().
            const Palette::Rgb& c = many.Colours()[many.IndexOf(pixel)];
            // The palette stores R, G, B and the frame B, G, R, so channel 0 is compared with byte
            // 2.
            for (int channel = 0; channel < 3; ++channel) worst = std::max(worst, std::abs(c[channel] - pixel[2 - channel]));
        }
    // The same distance that ExpectLooksLike allows a decoded GIF.
    EXPECT_LE(worst, 16);

    // A part of it with 4 x 3 colours: each its own entry.
    Palette few(frame, {37, 17, 4, 3});
    ASSERT_TRUE(few.Exact());
    EXPECT_EQ(few.Colours().size(), 12u);
    for (int y = 17; y < 20; ++y)
        for (int x = 37; x < 41; ++x) {
            // Rows are reached through Stride(), because they may be longer than three bytes a
            // pixel.
            const Palette::Rgb& c = few.Colours()[few.IndexOf(frame.Bytes() + y * frame.Stride() + 3 * x)];
            EXPECT_EQ(MakeColour(c[0], c[1], c[2]), frame.ReadPixel(x, y));
        }
}

TEST(RenderExport, ProgressLineShowsTheShareAndTheTimeLeft)
{
    using std::chrono::milliseconds;
    // With no frame finished there is no speed to reckon with, so dots stand in for the time.
    EXPECT_EQ(ProgressBar::Line("record a.gif", 0, 90, milliseconds(0), false),
              "record a.gif [..............................]   0%  0/90 frames  time left: ...");
    // 30 frames in 1500 ms are 50 ms each, and the 60 still to come need 3.0 s. A third of the 30
    // marks is 10.
    EXPECT_EQ(ProgressBar::Line("record a.gif", 30, 90, milliseconds(1500), false),
              "record a.gif [##########....................]  33%  30/90 frames  3.0 s left");
    // One frame a second leaves 899 s, shown as minutes and seconds. The share, 1 in 900, is too
    // small for a percent or a mark.
    EXPECT_EQ(ProgressBar::Line("record a.gif", 1, 900, milliseconds(1000), false),
              "record a.gif [..............................]   0%  1/900 frames  14:59 left");
    // Once the run is finished the line gives the time it took, 4210 ms as 4.2 s, in place of the
    // time left.
    EXPECT_EQ(ProgressBar::Line("record a.gif", 90, 90, milliseconds(4210), true),
              "record a.gif [##############################] 100%  90/90 frames  done in 4.2 s");
}

}  // namespace
}  // namespace zelvik::render
