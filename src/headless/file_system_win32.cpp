// SPDX-License-Identifier: MIT
// file_system_win32.cpp - zelvik-render's file operations with the Win32 API: every path opened as
// UTF-16, a new file moved over the old one with MoveFileExW.
#include "headless/file_system.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include "headless/utf16_win32.h"

namespace zelvik::render::files {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The C library's words for the errors people meet every day, so that messages read as on other
// systems; the system's own sentence for the rest.
std::string Reason(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return std::strerror(ENOENT);
    case ERROR_ACCESS_DENIED: return std::strerror(EACCES);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return std::strerror(ENOSPC);
    case ERROR_FILENAME_EXCED_RANGE: return std::strerror(ENAMETOOLONG);
    default: break;
    }
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = text != nullptr ? Utf8FromUtf16(text) : std::string();
    LocalFree(text);
    // The system's sentences end in a full stop and a line break; the messages add their own end.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' ||
                               reason.back() == '.'))
        reason.pop_back();
    return reason.empty() ? "system error " + std::to_string(error) : reason;
}

bool IsMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool HasDrive(const std::string& path)
{
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// Where the name starts: after the last separator, or after the drive of "C:name".
std::size_t NameStart(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    if (separator != std::string::npos) return separator + 1;
    return HasDrive(path) ? 2 : 0;
}

HANDLE AsHandle(Handle file)
{
    return reinterpret_cast<HANDLE>(file);
}

// Six letters or digits, different at every call.
std::string FreshSuffix(unsigned attempt)
{
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    std::uint64_t x = static_cast<std::uint64_t>(counter.QuadPart) ^ (std::uint64_t{GetCurrentProcessId()} << 32) ^
                      (std::uint64_t{GetCurrentThreadId()} << 16) ^ (std::uint64_t{attempt} * 0x9E3779B97F4A7C15u);
    // splitmix64's finaliser spreads the counter's few changing bits over all of them.
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    x ^= x >> 31;
    constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix;
    for (int i = 0; i < 6; ++i, x /= kLetters.size()) suffix += kLetters[x % kLetters.size()];
    return suffix;
}

// Creates a new file named prefix + a fresh suffix. Files created in a folder take the folder's
// inherited permissions, and keep them when moved within it: nothing like fchmod is needed.
Handle CreateFresh(const std::string& prefix, DWORD flags, std::string& created, std::string& problem)
{
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string name = prefix + FreshSuffix(attempt);
        const HANDLE file = CreateFileW(Utf16FromUtf8(name).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            created = name;
            return reinterpret_cast<Handle>(file);
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            problem = Reason(error);
            return kNoFile;
        }
    }
    problem = std::strerror(EEXIST);
    return kNoFile;
}

}  // namespace

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

std::string FolderOf(const std::string& path)
{
    const std::size_t start = NameStart(path);
    if (start == 0) return ".";
    std::string folder = path.substr(0, start);
    // The separator before the name goes, except the root's: "\x.ppm" is in "\", "C:\x.ppm" in "C:\".
    if (IsSeparator(folder.back())) {
        const std::string rest = folder.substr(0, folder.size() - 1);
        if (!rest.empty() && !(rest.size() == 2 && HasDrive(rest))) folder = rest;
    }
    return folder;
}

std::string NameOf(const std::string& path)
{
    return path.substr(NameStart(path));
}

PathInfo Inspect(const std::string& path)
{
    PathInfo result;
    // No access asked for but the attributes: no other program's sharing mode stands in the way.
    // FILE_FLAG_BACKUP_SEMANTICS opens folders as well.
    const HANDLE file = CreateFileW(Utf16FromUtf8(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        result.missing = IsMissing(error);
        result.problem = Reason(error);
        return result;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // Devices (NUL, CON, pipes) are neither files nor folders.
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info)) {
        result.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        result.regularFile = !result.folder;
        if (result.regularFile) result.size = (std::uintmax_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    }
    CloseHandle(file);
    return result;
}

std::string FolderWriteProblem(const std::string& folder)
{
    // Windows has no one question for it (permissions, read-only media and shares all decide):
    // create a file there that goes again when closed.
    const bool joined = IsSeparator(folder.back()) || (folder.size() == 2 && HasDrive(folder));
    std::string probe, problem;
    const Handle file =
        CreateFresh(folder + (joined ? "" : "\\") + ".zelvik-render.", FILE_FLAG_DELETE_ON_CLOSE, probe, problem);
    if (file == kNoFile) return problem;
    CloseHandle(AsHandle(file));
    return {};
}

Handle CreateTemporaryBeside(const std::string& path, std::string& temporary, std::string& problem)
{
    const std::size_t start = NameStart(path);
    return CreateFresh(path.substr(0, start) + "." + path.substr(start) + ".", 0, temporary, problem);
}

std::string WriteAll(Handle file, std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t kMost = 1u << 30;  // WriteFile counts in a DWORD
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD size = static_cast<DWORD>(std::min(bytes.size() - done, kMost));
        if (!WriteFile(AsHandle(file), bytes.data() + done, size, &written, nullptr)) return Reason(GetLastError());
        done += written;
    }
    return {};
}

std::string Close(Handle file)
{
    return CloseHandle(AsHandle(file)) ? std::string() : Reason(GetLastError());
}

std::string Replace(const std::string& from, const std::string& to)
{
    const BOOL moved =
        MoveFileExW(Utf16FromUtf8(from).c_str(), Utf16FromUtf8(to).c_str(), MOVEFILE_REPLACE_EXISTING);
    return moved ? std::string() : Reason(GetLastError());
}

void Remove(const std::string& path)
{
    DeleteFileW(Utf16FromUtf8(path).c_str());
}

std::filesystem::path NativePath(const std::string& path)
{
    return std::filesystem::path(Utf16FromUtf8(path));
}

}  // namespace zelvik::render::files
