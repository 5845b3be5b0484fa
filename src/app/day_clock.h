// SPDX-License-Identifier: MIT
// day_clock.h - the start seed's range: the form starts from the milliseconds since midnight UTC
// (or a seed given in their place).
#pragma once

#include <cstdint>

namespace zelvik {

inline constexpr std::uint32_t kMillisecondsPerDay = 86400000;

}  // namespace zelvik
