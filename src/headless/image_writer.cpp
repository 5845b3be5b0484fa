// SPDX-License-Identifier: MIT
// image_writer.cpp - PPM and PNG encoding of the frame's padded BGR rows.
#include "headless/image_writer.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace zelvik::render {

namespace {

// Appends row y as R, G, B bytes. Rows are addressed by the frame's stride: they are padded.
void AppendRgbRow(std::vector<std::uint8_t>& out, const Frame& frame, int y)
{
    // The cast makes the row offset pointer-sized before the multiplication, so a large frame does
    // not depend on an int product.
    const std::uint8_t* row = frame.Bytes() + static_cast<std::ptrdiff_t>(y) * frame.Stride();
    for (int x = 0; x < frame.Width(); ++x) {
        const std::uint8_t* pixel = row + 3 * x;
        // The frame holds blue first, so the bytes are taken in the order 2, 1, 0. The loop ends
        // at Width, which keeps the row's padding out of the picture.
        out.push_back(pixel[2]);
        out.push_back(pixel[1]);
        out.push_back(pixel[0]);
    }
}

// Shifting instead of copying memory gives the most significant byte first on any machine, as PNG
// requires: 640 is 0x280 and comes out as 00 00 02 80.
void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// One chunk: length, type, data, CRC over type and data.
void AppendChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data)
{
    // The length counts the data alone, not the type or the CRC, so an empty chunk such as IEND
    // has length 0.
    AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // An index rather than a pointer, because the inserts below may reallocate out.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    // Type and data now lie side by side in out, so one call covers both and leaves out the length
    // before them.
    crc = crc32(crc, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    AppendBigEndian(out, static_cast<std::uint32_t>(crc));
}

// Valid UTF-8 stays; any other byte is taken as a Latin-1 character and encoded.
void AppendUtf8(std::vector<std::uint8_t>& out, std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        // The lead byte's high bits give the sequence length. A stray continuation byte (0x80 to
        // 0xBF) or 0xF8 and above gives 0, which means not UTF-8.
        std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
        if (length > 1) {
            // The bounds test comes first and stops the loop, so a sequence cut off by the end of
            // the text is never read past it.
            bool valid = i + length <= text.size();
            for (std::size_t k = 1; valid && k < length; ++k)
                valid = (static_cast<std::uint8_t>(text[i + k]) & 0xC0) == 0x80;
            if (valid) {
                const auto second = static_cast<std::uint8_t>(text[i + 1]);
                // No overlong forms, no surrogates, nothing past U+10FFFF.
                if ((length == 2 && byte < 0xC2) || (length == 3 && byte == 0xE0 && second < 0xA0) ||
                    (length == 3 && byte == 0xED && second >= 0xA0) || (length == 4 && byte == 0xF0 && second < 0x90) ||
                    (length == 4 && byte > 0xF4) || (length == 4 && byte == 0xF4 && second >= 0x90))
                    valid = false;
            }
            if (!valid) length = 0;
        }
        // Only the lead byte is converted, and the bytes after it are examined afresh. A lone 0xE9
        // becomes C3 A9; the overlong pair C0 AF becomes C3 80 C2 AF.
        if (length == 0) {
            out.push_back(static_cast<std::uint8_t>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<std::uint8_t>(0x80 | (byte & 0x3F)));
            ++i;
            continue;
        }
        out.insert(out.end(), text.begin() + static_cast<std::ptrdiff_t>(i),
                   text.begin() + static_cast<std::ptrdiff_t>(i + length));
        i += length;
    }
}

// True for an empty text. Line breaks and tabs do not count as printable, so a note of several
// lines goes out as iTXt.
bool PrintableAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

void AppendTextChunk(std::vector<std::uint8_t>& out, const PngText& text)
{
    // Checked before out is touched. The zero byte that ends the keyword in the chunk cannot occur
    // inside it, since it is not printable.
    if (text.keyword.empty() || text.keyword.size() > 79 || !PrintableAscii(text.keyword))
        throw std::invalid_argument("a PNG text keyword has 1 to 79 printable ASCII characters");
    std::vector<std::uint8_t> data(text.keyword.begin(), text.keyword.end());
    data.push_back(0);
    if (PrintableAscii(text.text)) {
        data.insert(data.end(), text.text.begin(), text.text.end());
        AppendChunk(out, "tEXt", data);
        return;
    }
    data.insert(data.end(), {0, 0, 0, 0});  // not compressed, method 0, no language, no translated keyword
    AppendUtf8(data, text.text);
    AppendChunk(out, "iTXt", data);
}

}  // namespace

std::vector<std::uint8_t> EncodePpm(const Frame& frame)
{
    const std::string header =
        "P6\n" + std::to_string(frame.Width()) + " " + std::to_string(frame.Height()) + "\n255\n";
    std::vector<std::uint8_t> out(header.begin(), header.end());
    // One allocation holds everything: a 640x480 frame needs a 15-byte header and 921600 bytes of
    // pixels.
    out.reserve(header.size() + 3 * static_cast<std::size_t>(frame.Width()) * static_cast<std::size_t>(frame.Height()));
    for (int y = 0; y < frame.Height(); ++y) AppendRgbRow(out, frame, y);
    return out;
}

std::vector<std::uint8_t> EncodePng(const Frame& frame, const std::vector<PngText>& texts)
{
    // This also keeps negative sizes away from the unsigned casts below, where they would turn
    // into huge numbers.
    if (frame.Width() <= 0 || frame.Height() <= 0)
        throw std::invalid_argument("a PNG cannot hold an empty picture (the frame is " + std::to_string(frame.Width()) +
                                    "x" + std::to_string(frame.Height()) + ")");

    std::vector<std::uint8_t> raw;
    // Each row is preceded by its filter byte, so a 2x2 frame takes (1 + 6) * 2 = 14 bytes.
    raw.reserve((1 + 3 * static_cast<std::size_t>(frame.Width())) * static_cast<std::size_t>(frame.Height()));
    for (int y = 0; y < frame.Height(); ++y) {
        raw.push_back(0);  // filter type None
        AppendRgbRow(raw, frame, y);
    }

    // compressBound gives the worst case, so the buffer cannot be too small. compress2 then
    // overwrites packedSize with the length really used, and the resize below cuts off the rest.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        throw std::runtime_error("compressing the picture failed");
    packed.resize(packedSize);

    std::vector<std::uint8_t> header;
    AppendBigEndian(header, static_cast<std::uint32_t>(frame.Width()));
    AppendBigEndian(header, static_cast<std::uint32_t>(frame.Height()));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits a channel, truecolour, deflate, filter set 0, no interlace

    // The fixed PNG signature, followed by the chunks in file order: IHDR has to come first and
    // IEND last.
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    AppendChunk(out, "IHDR", header);
    for (const PngText& text : texts) AppendTextChunk(out, text);
    AppendChunk(out, "IDAT", packed);
    AppendChunk(out, "IEND", {});
    return out;
}

}  // namespace zelvik::render
