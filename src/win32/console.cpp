// SPDX-License-Identifier: MIT
// console.cpp - AttachConsole(ATTACH_PARENT_PROCESS), and text to a console or to a file.
#include "win32/console.h"

#include <windows.h>

#include <climits>

#include "headless/utf16_win32.h"

namespace zelvik::win32 {

namespace {

DWORD StandardHandleOf(Stream stream)
{
    return stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
}

bool Leads(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

bool ConnectConsole()
{
    const bool output = Leads(GetStdHandle(STD_OUTPUT_HANDLE));
    const bool error = Leads(GetStdHandle(STD_ERROR_HANDLE));
    if (output && error) return true;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return output || error;
    // Only the streams that led nowhere go to the console; a redirected one stays redirected.
    for (const Stream stream : {Stream::Output, Stream::Error}) {
        if (Leads(GetStdHandle(StandardHandleOf(stream)))) continue;
        const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) SetStdHandle(StandardHandleOf(stream), console);
    }
    return true;
}

bool WriteText(Stream stream, const std::string& text)
{
    const HANDLE handle = GetStdHandle(StandardHandleOf(stream));
    if (!Leads(handle) || text.size() > INT_MAX) return false;
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(handle, &mode)) {
        // A console shows UTF-16 whatever its code page.
        const std::wstring wide = render::Utf16FromUtf8(text);
        return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
               written == wide.size();
    }
    return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
}

}  // namespace zelvik::win32
