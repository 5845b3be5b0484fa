// SPDX-License-Identifier: MIT
// png_writer.cpp - the frame as PNG through libpng, with text notes before the pixels.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>

#include "headless/image_writer.h"

namespace zelvik::render {

namespace {

bool PrintableAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// Length of the valid UTF-8 sequence at text[i], or 0. iTXt must hold UTF-8 and libpng writes
// whatever it is given, so the check is ours.
std::size_t Utf8Length(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07u;
    else return 0;
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

// Valid UTF-8 stays; any other byte is taken as a Latin-1 character and encoded.
std::string AsUtf8(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t length = Utf8Length(text, i)) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[i++]);
        out += static_cast<char>(0xC0 | (byte >> 6));
        out += static_cast<char>(0x80 | (byte & 0x3F));
    }
    return out;
}

// What libpng's callbacks need; plain data, since libpng leaves a failure by longjmp.
struct Sink {
    std::vector<std::uint8_t>* out = nullptr;
    bool outOfMemory = false;
    char message[200] = {};
};

void WriteBytes(png_structp png, png_bytep data, std::size_t length)
{
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    bool stored = true;
    try {
        sink->out->insert(sink->out->end(), data, data + length);
    } catch (...) {
        stored = false;
    }
    if (stored) return;
    sink->outOfMemory = true;
    png_error(png, "out of memory");  // outside the handler: it jumps out of this frame
}

void Flush(png_structp) {}

[[noreturn]] void Fail(png_structp png, png_const_charp message)
{
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    std::strncpy(sink->message, message, sizeof sink->message - 1);
    png_longjmp(png, 1);
}

void Warn(png_structp, png_const_charp) {}

// The rows go to libpng straight from the frame: it copies each row before it swaps B and R.
// Nothing here may need a destructor, since a failure jumps back to the setjmp.
bool WriteAll(png_structp png, png_infop info, const Frame& frame, png_textp texts, int textCount)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(frame.Width()), static_cast<png_uint_32>(frame.Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (textCount > 0) png_set_text(png, info, texts, textCount);
    png_write_info(png, info);
    png_set_bgr(png);
    for (int y = 0; y < frame.Height(); ++y)
        png_write_row(png, frame.Bytes() + static_cast<std::ptrdiff_t>(y) * frame.Stride());
    png_write_end(png, info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Frame& frame, const std::vector<PngText>& texts)
{
    if (frame.Width() <= 0 || frame.Height() <= 0)
        throw std::invalid_argument("a PNG cannot hold an empty picture (the frame is " + std::to_string(frame.Width()) +
                                    "x" + std::to_string(frame.Height()) + ")");

    // libpng copies the strings; these keep them alive until it has.
    std::vector<std::string> keywords;
    std::vector<std::string> bodies;
    for (const PngText& text : texts) {
        if (text.keyword.empty() || text.keyword.size() > 79 || !PrintableAscii(text.keyword))
            throw std::invalid_argument("a PNG text keyword has 1 to 79 printable ASCII characters");
        keywords.push_back(text.keyword);
        bodies.push_back(PrintableAscii(text.text) ? text.text : AsUtf8(text.text));
    }
    std::vector<png_text> chunks(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        png_text& chunk = chunks[i];
        std::memset(&chunk, 0, sizeof chunk);
        // tEXt when every reader takes it as it is, else iTXt (UTF-8) with no language tag.
        chunk.compression = PrintableAscii(texts[i].text) ? PNG_TEXT_COMPRESSION_NONE : PNG_ITXT_COMPRESSION_NONE;
        chunk.key = keywords[i].data();
        chunk.text = bodies[i].data();
        chunk.text_length = chunk.compression == PNG_TEXT_COMPRESSION_NONE ? bodies[i].size() : 0;
        chunk.itxt_length = chunk.compression == PNG_TEXT_COMPRESSION_NONE ? 0 : bodies[i].size();
        chunk.lang = nullptr;
        chunk.lang_key = nullptr;
    }

    std::vector<std::uint8_t> out;
    Sink sink;
    sink.out = &out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, Fail, Warn);
    if (png == nullptr) throw std::bad_alloc();
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw std::bad_alloc();
    }
    png_set_write_fn(png, &sink, WriteBytes, Flush);
    const bool written = WriteAll(png, info, frame, chunks.data(), static_cast<int>(chunks.size()));
    png_destroy_write_struct(&png, &info);
    if (sink.outOfMemory) throw std::bad_alloc();
    if (!written) throw std::runtime_error(std::string("PNG: ") + sink.message);
    return out;
}

}  // namespace zelvik::render
