// SPDX-License-Identifier: MIT
// render_files.h - test helpers for zelvik-render's files: a temporary folder, a run of the binary
// and a frame's picture as bytes.
#pragma once

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/frame.h"

namespace zelvik::render::testing {

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TempFolder {
public:
    TempFolder()
    {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::string name = ::testing::TempDir() + "render_run_" + std::to_string(random());
            if (std::filesystem::create_directory(name)) path_ = name;
        }
        if (path_.empty()) ADD_FAILURE() << "no temporary folder";
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    std::size_t Count() const
    {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_), {}));
    }

private:
    std::string path_;
};

// Running the binary takes a POSIX shell; on Windows zelvik-render.exe is tested from outside
// (tests/windows).
#ifndef _WIN32
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs sh -c "COMMAND" with its output caught (outside the folder's count once done).
inline Result Shell(const TempFolder& folder, const std::string& command)
{
    const std::string line = "{ " + command + "; } >'" + folder / ".out" + "' 2>'" + folder / ".err" + "'";
    Result result;
    const int status = std::system(line.c_str());
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadAll(folder / ".out");
    result.err = ReadAll(folder / ".err");
    std::filesystem::remove(folder / ".out");
    std::filesystem::remove(folder / ".err");
    return result;
}

// Runs sh -c "zelvik-render ARGUMENTS", the arguments already in shell syntax.
inline Result RenderShell(const TempFolder& folder, const std::string& arguments)
{
    return Shell(folder, std::string(ZELVIK_RENDER_PATH) + " " + arguments);
}

// Each argument in single quotes; callers pass none that holds one.
inline Result Render(const TempFolder& folder, const std::vector<std::string>& args)
{
    std::string arguments;
    for (const std::string& arg : args) arguments += " '" + arg + "'";
    return RenderShell(folder, arguments);
}
#endif

// The picture of a frame as R, G, B bytes row by row, no padding.
using Rgb = std::vector<std::uint8_t>;

inline Rgb RgbOf(const Frame& frame)
{
    Rgb rgb;
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x) {
            const Colour colour = frame.ReadPixel(x, y);
            rgb.insert(rgb.end(), {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                                   static_cast<std::uint8_t>(colour >> 16)});
        }
    return rgb;
}

}  // namespace zelvik::render::testing
