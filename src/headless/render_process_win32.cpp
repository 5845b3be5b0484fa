// SPDX-License-Identifier: MIT
// render_process_win32.cpp - zelvik-render's arguments, streams and stop requests on Windows.
#include "headless/render_process.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "headless/utf16_win32.h"  // windows.h first: shellapi.h builds on it

#include <shellapi.h>

namespace zelvik::render {

namespace {

constexpr int kHangUp = 1;  // SIGHUP's number; the Windows C library has none

// Console events are the process's, and arrive on a thread of their own; the runner looks at the
// flag between frames and virtual seconds, so that the file under way is removed before the end.
std::atomic<int> stopSignal{0};

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT: stopSignal.store(SIGINT); return TRUE;
    case CTRL_BREAK_EVENT: stopSignal.store(SIGTERM); return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        stopSignal.store(kHangUp);
        // The system ends the process as soon as this returns: hold it until the run has removed
        // its file and the program has ended by itself (the system waits a few seconds at most).
        Sleep(INFINITE);
        return TRUE;
    default: return FALSE;
    }
}

// Text for a console: UTF-8 in, UTF-16 out through WriteConsoleW, whatever the console's code page.
class ConsoleBuffer final : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) { setp(bytes_, bytes_ + sizeof bytes_); }
    ~ConsoleBuffer() override { Drain(true); }

protected:
    int_type overflow(int_type c) override
    {
        if (!Drain(false)) return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    int sync() override { return Drain(false) ? 0 : -1; }

private:
    // Writes what is buffered; unless all, a letter whose bytes are not all there waits for the rest.
    bool Drain(bool all)
    {
        const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
        const std::size_t whole = all ? size : WholeLetters(pbase(), size);
        const std::wstring text = Utf16FromUtf8(std::string_view(pbase(), whole));
        bool written = true;
        for (std::size_t done = 0; done < text.size();) {
            DWORD count = 0;
            const DWORD size16 = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 8192));
            if (!WriteConsoleW(console_, text.data() + done, size16, &count, nullptr) || count == 0) {
                written = false;
                break;
            }
            done += count;
        }
        const std::size_t rest = size - whole;
        std::memmove(bytes_, pbase() + whole, rest);
        setp(bytes_, bytes_ + sizeof bytes_);
        pbump(static_cast<int>(rest));
        return written;
    }

    // How many of the bytes end with a whole UTF-8 sequence.
    static std::size_t WholeLetters(const char* bytes, std::size_t size)
    {
        for (std::size_t back = 1; back <= std::min<std::size_t>(size, 4); ++back) {
            const unsigned char c = static_cast<unsigned char>(bytes[size - back]);
            if ((c & 0xC0) == 0x80) continue;  // a continuation byte: the letter started earlier
            const std::size_t length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
            return length > back ? size - back : size;
        }
        return size;
    }

    HANDLE console_;
    char bytes_[4096];
};

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromUtf16(words[i]));
    LocalFree(words);
    return arguments;
}

struct StandardStreams::Console {
    std::unique_ptr<ConsoleBuffer> out, err;
    std::streambuf* previousOut = nullptr;
    std::streambuf* previousErr = nullptr;
    HANDLE errorHandle = nullptr;
    DWORD errorMode = 0;  // to put back, when changed
    bool errorModeChanged = false;
};

StandardStreams::StandardStreams() : console_(std::make_unique<Console>())
{
    // Pictures, state and text leave as they are, "\n" and all, as on every other system.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    DWORD mode = 0;
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (GetConsoleMode(out, &mode)) {
        console_->out = std::make_unique<ConsoleBuffer>(out);
        console_->previousOut = std::cout.rdbuf(console_->out.get());
    }
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (GetConsoleMode(err, &mode)) {
        console_->err = std::make_unique<ConsoleBuffer>(err);
        console_->previousErr = std::cerr.rdbuf(console_->err.get());
        // The progress bar clears the rest of its line with an escape, which a console follows
        // once asked to; one that cannot gets no bar.
        if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
            errorIsTerminal_ = true;
        } else if (SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
            errorIsTerminal_ = true;
            console_->errorHandle = err;
            console_->errorMode = mode;
            console_->errorModeChanged = true;
        }
    }
}

StandardStreams::~StandardStreams()
{
    std::cout.flush();
    std::cerr.flush();
    if (console_->previousOut != nullptr) std::cout.rdbuf(console_->previousOut);
    if (console_->previousErr != nullptr) std::cerr.rdbuf(console_->previousErr);
    if (console_->errorModeChanged) SetConsoleMode(console_->errorHandle, console_->errorMode);
}

const std::atomic<int>& StopOnSignals()
{
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    return stopSignal;
}

}  // namespace zelvik::render
