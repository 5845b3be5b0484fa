// SPDX-License-Identifier: MIT
// wrap.h - 32-bit integer arithmetic that wraps instead of overflowing.
//
// The drawing logic counts and sums in 32-bit signed integers that are allowed to wrap around
// (StepCount, the ink sums under "Chaos", area products). Signed overflow is undefined in C++,
// so every such operation goes through unsigned arithmetic here.
#pragma once

#include <cstdint>

namespace zelvik {

constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrapMul(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace zelvik
