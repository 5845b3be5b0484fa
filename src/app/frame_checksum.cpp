// SPDX-License-Identifier: MIT
// frame_checksum.cpp - XXH64 and the two checksums a journal carries.
#include "app/frame_checksum.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "app/form.h"

namespace zelvik {

namespace {

// Hashes byte ranges with XXH64 and builds two digests on it, one of a frame's pixels and one of
// the form's state. FrameChecksum hashes each row on the pool, stores the result by row index, and
// then hashes the list of row hashes with the frame's size as seed. StateChecksum first writes the
// form's values into one byte string and hashes that. Words are read and written least significant
// byte first, so host byte order does not reach the result. The order and width of the values are
// part of both digests: changing either makes checks in existing journals fail to match.
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ull;

// Little-endian loads: the hash is defined on the bytes, not on the host's word order.
std::uint64_t Load64(const std::uint8_t* p)
{
    std::uint64_t value;
    // Copied rather than read through a cast pointer, because p may have any alignment.
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
    return value;
}

std::uint64_t Load32(const std::uint8_t* p)
{
    std::uint32_t value;
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
    return value;
}

std::uint64_t Round(std::uint64_t accumulator, std::uint64_t input)
{
    // Unsigned arithmetic wraps modulo 2^64 here and in the steps below, and the hash depends on
    // that.
    accumulator += input * kPrime2;
    accumulator = std::rotl(accumulator, 31);
    return accumulator * kPrime1;
}

std::uint64_t MergeRound(std::uint64_t hash, std::uint64_t accumulator)
{
    hash ^= Round(0, accumulator);
    return hash * kPrime1 + kPrime4;
}

// Writes the low size bytes of value, least significant first: 0x01020304 with size 4 gives 04 03
// 02 01. Higher bytes are dropped.
void Append(std::string& bytes, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Writes one byte per descendant, a parent before its children, and nothing for item itself. A
// checked child holding one unchecked item, followed by an unchecked child, gives 1 0 0.
void AppendChecks(std::string& bytes, const MenuItem& item)
{
    for (const MenuItem& child : item.Items) {
        bytes.push_back(child.Checked ? '\1' : '\0');
        AppendChecks(bytes, child);
    }
}

}  // namespace

// A null data pointer is fine when size is 0, which FrameChecksum relies on for an empty frame.
std::uint64_t Xxh64(const void* data, std::size_t size, std::uint64_t seed)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    const std::uint8_t* const end = p + size;
    std::uint64_t hash;
    // The four lanes take whole 32-byte blocks and the later loops take the rest. For 100 bytes,
    // three blocks use 96, the 8-byte loop does not run, and the 4-byte step takes the last four.
    if (size >= 32) {
        std::uint64_t v1 = seed + kPrime1 + kPrime2;
        std::uint64_t v2 = seed + kPrime2;
        std::uint64_t v3 = seed;
        std::uint64_t v4 = seed - kPrime1;
        // Comparing the distance left avoids forming a pointer beyond the end of the buffer.
        for (; end - p >= 32; p += 32) {
            v1 = Round(v1, Load64(p));
            v2 = Round(v2, Load64(p + 8));
            v3 = Round(v3, Load64(p + 16));
            v4 = Round(v4, Load64(p + 24));
        }
        hash = std::rotl(v1, 1) + std::rotl(v2, 7) + std::rotl(v3, 12) + std::rotl(v4, 18);
        hash = MergeRound(hash, v1);
        hash = MergeRound(hash, v2);
        hash = MergeRound(hash, v3);
        hash = MergeRound(hash, v4);
    } else {
        hash = seed + kPrime5;
    }
    // The full length goes in, not just what is left after the blocks.
    hash += static_cast<std::uint64_t>(size);
    for (; end - p >= 8; p += 8) {
        hash ^= Round(0, Load64(p));
        hash = std::rotl(hash, 27) * kPrime1 + kPrime4;
    }
    if (end - p >= 4) {
        hash ^= Load32(p) * kPrime1;
        hash = std::rotl(hash, 23) * kPrime2 + kPrime3;
        p += 4;
    }
    for (; p < end; ++p) {
        hash ^= *p * kPrime5;
        hash = std::rotl(hash, 11) * kPrime1;
    }
    // The final shifts and multiplications spread every input bit over the whole result, which
    // matters most for short input.
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    hash ^= hash >> 32;
    return hash;
}

std::uint64_t FrameChecksum(const Frame& frame, WorkerPool& pool, std::vector<std::uint64_t>& rowHashes)
{
    const int width = std::max(frame.Width(), 0);
    const int height = std::max(frame.Height(), 0);
    // Width goes in the high half and height in the low half, so 640 by 480 gives
    // 0x00000280000001E0. As the seed it tells apart empty frames of different sizes, which have
    // no bytes to hash.
    const std::uint64_t size = (static_cast<std::uint64_t>(width) << 32) | static_cast<std::uint32_t>(height);
    if (width == 0 || height == 0) return Xxh64(nullptr, 0, size);
    // The vector grows but does not shrink, so it may hold stale hashes past height; the last line
    // hashes just the first height entries.
    if (rowHashes.size() < static_cast<std::size_t>(height)) rowHashes.resize(static_cast<std::size_t>(height));
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    const std::uint8_t* bytes = frame.Bytes();
    pool.RunRowBlocks(height, static_cast<std::ptrdiff_t>(rowBytes), [&](int first, int count) {
        for (int y = first; y < first + count; ++y) {
            // The row offset is computed in ptrdiff_t, so a large frame does not overflow int.
            std::uint64_t hash = Xxh64(bytes + static_cast<std::ptrdiff_t>(y) * frame.Stride(), rowBytes);
            if constexpr (std::endian::native == std::endian::big) hash = __builtin_bswap64(hash);
            rowHashes[static_cast<std::size_t>(y)] = hash;  // stored little-endian, as hashed next
        }
    });
    return Xxh64(rowHashes.data(), static_cast<std::size_t>(height) * sizeof(std::uint64_t), size);
}

std::uint64_t StateChecksum(const TForm1& form)
{
    const DrawState& s = form.State;
    std::string bytes;
    // A capacity hint only; the string grows if more is appended.
    bytes.reserve(160 + form.Caption().size());
    for (const std::int32_t value : {s.WipeRow, s.PenX, s.PenY, s.TargetX, s.TargetY, s.InkRed, s.InkGreen,
                                     s.InkBlue, s.ColorStep, s.MoveStep, s.BrushShape, s.DripRepeat, s.DripLength})
        Append(bytes, static_cast<std::uint32_t>(value), 4);
    for (const bool flag : {s.WetOn, s.ClearAlways, s.BlurOn, s.MirrorOn, s.SharpColor, s.RandomBackground})
        bytes.push_back(flag ? '\1' : '\0');
    Append(bytes, s.BackColor, 4);
    for (const std::int32_t value : {s.StepCount, s.PeriodX, s.PeriodY}) Append(bytes, static_cast<std::uint32_t>(value), 4);
    Append(bytes, form.Random.State(), 4);
    for (const FormTimer* timer : form.Timers()) {
        bytes.push_back(timer->Enabled() ? '\1' : '\0');
        Append(bytes, timer->Interval(), 4);
    }
    Append(bytes, form.ColorDialog1.Color, 4);
    AppendChecks(bytes, form.PopupMenu1);
    // The length goes in front of the caption's bytes to mark where the fixed values end and the
    // text begins.
    Append(bytes, form.Caption().size(), 4);
    bytes += form.Caption();
    return Xxh64(bytes.data(), bytes.size());
}

}  // namespace zelvik
