// SPDX-License-Identifier: MIT
// random_int.h - the form's one pseudo-random generator: a 32-bit linear congruence.
#pragma once

#include <cstdint>

namespace zelvik {

class RandomGenerator {
public:
    void Seed(std::uint32_t seed) { state_ = seed; }
    std::uint32_t State() const { return state_; }

    // Advances the state, then scales it into 0..n-1 by the high half of the 64-bit product.
    // n is taken as unsigned, so a negative n acts as 2^32 + n; RandomInt(0) and RandomInt(1) are 0.
    std::int32_t RandomInt(std::int32_t n)
    {
        state_ = state_ * 134775813u + 1u;
        const std::uint64_t product = static_cast<std::uint64_t>(static_cast<std::uint32_t>(n)) * state_;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(product >> 32));
    }

private:
    std::uint32_t state_ = 0;
};

}  // namespace zelvik
