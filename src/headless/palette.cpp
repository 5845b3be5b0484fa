// SPDX-License-Identifier: MIT
// palette.cpp - exact colour tables where they fit, median cut (Heckbert, 1982) where they do not.
#include "headless/palette.h"

#include <algorithm>
#include <cassert>

namespace zelvik::render {

namespace {

constexpr int kCellBits = 5;
// 5 bits for each of three channels make 32768 cells, each covering 8 neighbouring values per
// channel.
constexpr int kCells = 1 << (3 * kCellBits);

// Packs all 24 bits, so two pixels share a key only when their colours are equal, and key 0 is
// pure black.
std::uint32_t Key(const std::uint8_t* bgr)
{
    return (std::uint32_t{bgr[2]} << 16) | (std::uint32_t{bgr[1]} << 8) | bgr[0];
}

// Keeps the top 5 bits of each channel. Red 8, green 128, blue 255 become 1, 16 and 31, which
// gives cell 1024 + 512 + 31 = 1567.
int CellOf(const std::uint8_t* bgr)
{
    const int shift = 8 - kCellBits;
    return ((bgr[2] >> shift) << (2 * kCellBits)) | ((bgr[1] >> shift) << kCellBits) | (bgr[0] >> shift);
}

// Undoes CellOf for one channel, with a result of 0 to 31: for cell 1567, channel 1 gives (1567 >>
// 5) & 31 = 16.
int Channel(int cell, int channel)  // 0 red, 1 green, 2 blue
{
    return (cell >> ((2 - channel) * kCellBits)) & ((1 << kCellBits) - 1);
}

const std::uint8_t* PixelAt(const Frame& frame, int x, int y)
{
    return frame.Bytes() + static_cast<std::ptrdiff_t>(y) * frame.Stride() + 3 * x;
}

}  // namespace

Palette::Palette(const Frame& frame, Region region, int maxColours)
{
    assert(maxColours >= 2 && maxColours <= 256 && "a colour table has 2 to 256 entries");
    assert(region.left >= 0 && region.top >= 0 && region.left + region.width <= frame.Width() &&
           region.top + region.height <= frame.Height() && "the region lies inside the frame");
    // The break below leaves only the inner loop; the test of exact_ here ends the outer one. An
    // empty region leaves an exact palette with no colours.
    for (int y = region.top; y < region.top + region.height && exact_; ++y)
        for (int x = region.left; x < region.left + region.width; ++x) {
            const std::uint8_t* pixel = PixelAt(frame, x, y);
            // The index is the position the colour will get in colours_. With 256 colours already
            // stored the cast wraps to 0, but that entry is never used: the table is then full and
            // MedianCut clears the map.
            const auto [at, added] = exactIndex_.try_emplace(Key(pixel), static_cast<std::uint8_t>(colours_.size()));
            if (!added) continue;
            if (colours_.size() == static_cast<std::size_t>(maxColours)) {
                exact_ = false;
                break;
            }
            colours_.push_back({pixel[2], pixel[1], pixel[0]});
        }
    if (!exact_) MedianCut(frame, region, maxColours);
}

void Palette::MedianCut(const Frame& frame, Region region, int maxColours)
{
    // Drops the partial exact table, then scans the region from the start, since the first pass
    // stopped early.
    exactIndex_.clear();
    colours_.clear();
    cells_.assign(kCells, {});
    cellIndex_.assign(kCells, -1);
    // Pure black, the background, keeps an entry of its own: in a cell's mean it would turn grey.
    bool black = false;
    for (int y = region.top; y < region.top + region.height; ++y)
        for (int x = region.left; x < region.left + region.width; ++x) {
            const std::uint8_t* pixel = PixelAt(frame, x, y);
            if (Key(pixel) == 0) {
                black = true;
                continue;
            }
            // Sums of the full 8-bit values are kept, so the final colours are true means and not
            // limited to 5 bits a channel.
            std::array<std::uint64_t, 4>& cell = cells_[static_cast<std::size_t>(CellOf(pixel))];
            cell[0] += 1;
            cell[1] += pixel[2];
            cell[2] += pixel[1];
            cell[3] += pixel[0];
        }
    std::vector<int> used;
    for (int cell = 0; cell < kCells; ++cell)
        if (cells_[static_cast<std::size_t>(cell)][0] != 0) used.push_back(cell);

    struct Box {
        std::size_t begin, end;  // into used
        std::uint64_t count;
        int longest;  // channel with the widest spread
        int spread;
    };
    const auto makeBox = [&](std::size_t begin, std::size_t end) {
        Box box{begin, end, 0, 0, 0};
        for (int channel = 0; channel < 3; ++channel) {
            // Channel values end at 31, so 255 is above them all. On equal spreads the earlier
            // channel wins, red before green before blue.
            int lo = 255, hi = 0;
            for (std::size_t i = begin; i < end; ++i) {
                lo = std::min(lo, Channel(used[i], channel));
                hi = std::max(hi, Channel(used[i], channel));
            }
            if (hi - lo > box.spread) {
                box.spread = hi - lo;
                box.longest = channel;
            }
        }
        for (std::size_t i = begin; i < end; ++i) box.count += cells_[static_cast<std::size_t>(used[i])][0];
        return box;
    };
    // Black goes in first, so its index is 0, which IndexOf relies on. It also uses up one of the
    // maxColours entries counted by the loop below.
    if (black) colours_.push_back({0, 0, 0});
    std::vector<Box> boxes;
    if (!used.empty()) boxes.push_back(makeBox(0, used.size()));
    while (colours_.size() + boxes.size() < static_cast<std::size_t>(maxColours)) {
        // Split the box that holds the most pixels times its widest spread: big, varied boxes first.
        Box* pick = nullptr;
        for (Box& box : boxes)
            if (box.spread > 0 && (pick == nullptr || box.count * static_cast<std::uint64_t>(box.spread) >
                                                          pick->count * static_cast<std::uint64_t>(pick->spread)))
                pick = &box;
        // A spread of 0 means a box of one cell, which cannot be split. When all boxes are like
        // that, the palette stays smaller than maxColours.
        if (pick == nullptr) break;
        // A copy, because the old bounds are still needed after *pick is overwritten, and
        // push_back may move the boxes.
        const Box box = *pick;
        const auto first = used.begin() + static_cast<std::ptrdiff_t>(box.begin);
        const auto last = used.begin() + static_cast<std::ptrdiff_t>(box.end);
        // Reorders only this box's part of used, so the ranges held by the other boxes stay valid.
        std::sort(first, last, [&](int a, int b) { return Channel(a, box.longest) < Channel(b, box.longest); });
        // The median by pixel count, kept off both ends so each half has a cell.
        std::uint64_t seen = 0;
        std::size_t split = box.begin + 1;
        // With pixel counts 10, 1, 1 the first cell already reaches half of 12 and is split off
        // alone. With 1, 1, 10 the loop runs out before the last cell, which then forms the second
        // half.
        for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
            seen += cells_[static_cast<std::size_t>(used[i])][0];
            split = i + 1;
            if (2 * seen >= box.count) break;
        }
        *pick = makeBox(box.begin, split);
        boxes.push_back(makeBox(split, box.end));
    }
    // The entry is the mean over the box's pixels, not its cells. Adding half the count rounds to
    // nearest: sum 7 over 2 pixels gives 4. The count is never 0, as used holds only cells with
    // pixels.
    for (const Box& box : boxes) {
        std::array<std::uint64_t, 3> sum{};
        for (std::size_t i = box.begin; i < box.end; ++i)
            for (int channel = 0; channel < 3; ++channel)
                sum[static_cast<std::size_t>(channel)] += cells_[static_cast<std::size_t>(used[i])][channel + 1];
        Rgb colour{};
        for (std::size_t channel = 0; channel < 3; ++channel)
            colour[channel] = static_cast<std::uint8_t>((sum[channel] + box.count / 2) / box.count);
        colours_.push_back(colour);
    }
}

std::uint8_t Palette::IndexOf(const std::uint8_t* bgr)
{
    // Black was left out of the cell sums, so it is answered before the cell lookup. Other dark
    // pixels share its cell but must go by that cell's mean.
    if (!exact_ && Key(bgr) == 0 && !colours_.empty() && colours_[0] == Rgb{0, 0, 0}) return 0;
    if (exact_) {
        const auto found = exactIndex_.find(Key(bgr));
        assert(found != exactIndex_.end() && "the pixel lies in the region the palette was made for");
        return found->second;
    }
    const auto cell = static_cast<std::size_t>(CellOf(bgr));
    // A reference, so the result stored below is remembered and later pixels of the same cell skip
    // the search.
    std::int16_t& index = cellIndex_[cell];
    if (index < 0) {
        const std::array<std::uint64_t, 4>& sums = cells_[cell];
        const std::uint64_t count = std::max<std::uint64_t>(sums[0], 1);
        int mean[3];
        // The cell has no sums to average here. The result is still cached, so the first such
        // pixel decides for its whole cell.
        if (sums[0] == 0) {  // a pixel the palette was not made from: its own colour
            mean[0] = bgr[2];
            mean[1] = bgr[1];
            mean[2] = bgr[0];
        } else {
            for (int channel = 0; channel < 3; ++channel)
                mean[channel] = static_cast<int>((sums[static_cast<std::size_t>(channel) + 1] + count / 2) / count);
        }
        int best = 0;
        // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry is
        // always taken. On a tie the lower index stays.
        int bestDistance = 1 << 30;
        for (std::size_t i = 0; i < colours_.size(); ++i) {
            int distance = 0;
            for (std::size_t channel = 0; channel < 3; ++channel) {
                const int d = mean[channel] - colours_[i][channel];
                distance += d * d;
            }
            if (distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<int>(i);
            }
        }
        // Indexes reach 255 and -1 marks an unasked cell, so the cache needs a type wider than a
        // byte.
        index = static_cast<std::int16_t>(best);
    }
    return static_cast<std::uint8_t>(index);
}

}  // namespace zelvik::render
