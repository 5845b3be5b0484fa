// SPDX-License-Identifier: MIT
// pixel_layout.h - how a true-colour visual packs red, green and blue into one pixel value.
//
// A visual gives each channel a bit field by its mask: 8-8-8 on most screens, 5-6-5 or 5-5-5 at
// depth 16, 10-10-10 at depth 30. Each 8-bit channel is fitted to its field's width on its own
// (narrower: its top bits; wider: its bits repeated, so 255 fills the field), then put in place,
// so no channel ever reaches into its neighbour's field.
#pragma once

#include <array>
#include <cstdint>

namespace zelvik {

struct ChannelField {
    int shift = 0;  // the lowest bit of the field
    int bits = 0;   // its width; 0 for an empty mask
};

// The field of a contiguous mask, as true-colour visuals have.
ChannelField FieldOfMask(unsigned long mask);

class PixelLayout {
public:
    PixelLayout(unsigned long redMask, unsigned long greenMask, unsigned long blueMask);

    unsigned long Pack(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const
    {
        return red_[red] | green_[green] | blue_[blue];
    }

    const ChannelField& Red() const { return redField_; }
    const ChannelField& Green() const { return greenField_; }
    const ChannelField& Blue() const { return blueField_; }

private:
    using Table = std::array<unsigned long, 256>;  // each channel value already fitted and in place
    static Table BuildTable(const ChannelField& field);

    ChannelField redField_, greenField_, blueField_;
    Table red_{}, green_{}, blue_{};
};

}  // namespace zelvik
