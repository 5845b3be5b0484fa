// SPDX-License-Identifier: MIT
// wide_text.h - UTF-8 inside the program, UTF-16 only at the Windows calls.
#pragma once

#include <string>
#include <string_view>

namespace zelvik::win32 {

// Invalid sequences become U+FFFD in either direction.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

}  // namespace zelvik::win32
