// SPDX-License-Identifier: MIT
// draw_count.h - seeds that give the draws a test needs, and counting the draws a handler made.
#pragma once

#include <cstdint>

#include "app/random_int.h"

namespace zelvik {

// The first seed whose coming draws satisfy `wanted`, which gets a copy of a fresh generator.
template <class Wanted>
std::uint32_t SeedWhere(Wanted wanted)
{
    for (std::uint32_t seed = 0;; ++seed) {
        RandomGenerator probe;
        probe.Seed(seed);
        if (wanted(probe)) return seed;
    }
}

// How many draws lead from `before` to `after`, or -1 if it takes more than `limit`.
inline int DrawsBetween(RandomGenerator before, const RandomGenerator& after, int limit = 1000)
{
    for (int count = 0; count <= limit; ++count) {
        if (before.State() == after.State()) return count;
        before.RandomInt(0);
    }
    return -1;
}

}  // namespace zelvik
