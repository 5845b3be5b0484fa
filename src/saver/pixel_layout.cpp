// SPDX-License-Identifier: MIT
// pixel_layout.cpp - channel fields from the visual's masks, and the per-channel lookup tables.
#include "saver/pixel_layout.h"

#include <bit>

namespace zelvik {

namespace {

constexpr int kLongBits = static_cast<int>(sizeof(unsigned long) * 8);

// An 8-bit channel value at `bits` bits: its top bits, or its bits repeated from the top.
unsigned long FitChannel(unsigned value, int bits)
{
    if (bits <= 8) return value >> (8 - bits);
    unsigned long repeated = 0;
    int filled = 0;
    for (; filled < bits; filled += 8) repeated = (repeated << 8) | value;
    return repeated >> (filled - bits);
}

}  // namespace

ChannelField FieldOfMask(unsigned long mask)
{
    if (mask == 0) return {};
    const int shift = std::countr_zero(mask);
    return {shift, std::popcount(mask >> shift)};
}

PixelLayout::PixelLayout(unsigned long redMask, unsigned long greenMask, unsigned long blueMask)
    : redField_(FieldOfMask(redMask)), greenField_(FieldOfMask(greenMask)), blueField_(FieldOfMask(blueMask)),
      red_(BuildTable(redField_)), green_(BuildTable(greenField_)), blue_(BuildTable(blueField_))
{
}

PixelLayout::Table PixelLayout::BuildTable(const ChannelField& field)
{
    Table table{};
    if (field.bits == 0 || field.shift + field.bits > kLongBits) return table;
    for (unsigned value = 0; value < table.size(); ++value)
        table[value] = FitChannel(value, field.bits) << field.shift;
    return table;
}

}  // namespace zelvik
