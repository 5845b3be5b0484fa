// SPDX-License-Identifier: MIT
// file_system.h - the few file operations zelvik-render needs, once for POSIX (file_system_posix.cpp)
// and once for Windows (file_system_win32.cpp).
//
// Paths are UTF-8 as the user wrote them; Windows opens them as UTF-16 and takes '\' as a separator
// too. A failure comes back as its reason in the C library's words ("No such file or directory"),
// so that messages read the same everywhere.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace zelvik::render::files {

bool IsSeparator(char c);

// The folder that holds path, named as the user would name it: "." for a bare name, the root for
// a file in the root.
std::string FolderOf(const std::string& path);

// The last part of path, after its folder.
std::string NameOf(const std::string& path);

// What is at a path now, links followed.
struct PathInfo {
    bool missing = false;  // nothing is there, or a folder on the way is missing
    std::string problem;   // why it could not be looked at (missing included); empty when it could
    bool folder = false;
    bool regularFile = false;
    std::uintmax_t size = 0;  // of a regular file
};
PathInfo Inspect(const std::string& path);

// Empty when this user may create files in folder, else the reason.
std::string FolderWriteProblem(const std::string& folder);

// A file open for writing, by its platform handle (a descriptor, a HANDLE); kNoFile for none.
using Handle = std::intptr_t;
constexpr Handle kNoFile = -1;

// Creates a new empty file in path's folder with a fresh name made from path's, with the
// permissions a new file there gets, and sets temporary to its path. On failure returns kNoFile
// and sets problem.
Handle CreateTemporaryBeside(const std::string& path, std::string& temporary, std::string& problem);

// Each returns an empty string when done, else the reason.
[[nodiscard]] std::string WriteAll(Handle file, std::span<const std::uint8_t> bytes);
[[nodiscard]] std::string Close(Handle file);
[[nodiscard]] std::string Replace(const std::string& from, const std::string& to);  // renames from over to

void Remove(const std::string& path);  // quietly: nothing there is fine

// The path as the standard library opens it (std::ifstream and friends).
std::filesystem::path NativePath(const std::string& path);

}  // namespace zelvik::render::files
