// SPDX-License-Identifier: MIT
// file_system_posix.cpp - zelvik-render's file operations with POSIX calls.
#include "headless/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The node player's umask() is Emscripten's own, which starts at 0777 and knows nothing of the
// process's: a file made with it could be read by nobody. Node's own is the process's.
// clang-format off
EM_JS(int, zelvik_process_umask, (), { return typeof process === 'object' && process.umask ? process.umask() : 0o022; });
// clang-format on
#endif

namespace zelvik::render::files {

namespace {

// Wraps POSIX calls so that output can be written beside its destination and then renamed into
// place: CreateTemporaryBeside opens the new file, WriteAll fills it, Close ends it and Replace
// gives it the final name. Failures travel as text made from errno, and an empty string means
// success.
mode_t CreationMode()
{
#ifdef __EMSCRIPTEN__
    const auto mask = static_cast<mode_t>(zelvik_process_umask());
#else
    // The mask can only be read by setting it, so it is set to 0 and put back at once; a mask of
    // 022 gives a mode of 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
#endif
    return 0666 & ~mask;
}

int AsDescriptor(Handle file)
{
    return static_cast<int>(file);
}

}  // namespace

bool IsSeparator(char c)
{
    return c == '/';
}

// "out/a.gif" gives "out" and "a.gif" gives "."; "/a.gif" needs its own case, or the root would
// come out as an empty string.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

PathInfo Inspect(const std::string& path)
{
    PathInfo result;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        result.missing = errno == ENOENT;
        result.problem = std::strerror(errno);
        return result;
    }
    result.folder = S_ISDIR(info.st_mode);
    result.regularFile = S_ISREG(info.st_mode);
    if (result.regularFile) result.size = static_cast<std::uintmax_t>(info.st_size);
    return result;
}

std::string FolderWriteProblem(const std::string& folder)
{
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? std::string() : std::strerror(errno);
}

Handle CreateTemporaryBeside(const std::string& path, std::string& temporary, std::string& problem)
{
    const std::string folder = FolderOf(path);
    // For "out/a.gif" the pattern is "out/.a.gif.XXXXXX", in the same folder so that the later
    // rename need not cross file systems. The root adds nothing here, since its slash would be
    // doubled.
    std::string pattern = (folder == "/" ? "" : folder) + "/." + NameOf(path) + ".XXXXXX";
    // mkstemp writes the chosen name over the X's, so it needs a writable, zero-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        problem = std::strerror(errno);
        return kNoFile;
    }
    // mkstemp makes the file readable by its owner only; a picture gets what any new file gets.
    if (::fchmod(fd, CreationMode()) != 0) {
        // Read before close and unlink, which may change errno.
        problem = std::strerror(errno);
        ::close(fd);
        ::unlink(name.data());
        return kNoFile;
    }
    temporary = name.data();
    return fd;
}

std::string WriteAll(Handle file, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than offered, so each round goes on after those already done;
        // a call interrupted by a signal is simply repeated.
        const ssize_t n = ::write(AsDescriptor(file), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::strerror(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

std::string Close(Handle file)
{
    return ::close(AsDescriptor(file)) == 0 ? std::string() : std::strerror(errno);
}

// rename swaps an existing target for the new file in one step, so its old content stays in place
// until then.
std::string Replace(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::string() : std::strerror(errno);
}

void Remove(const std::string& path)
{
    ::unlink(path.c_str());
}

std::filesystem::path NativePath(const std::string& path)
{
    return std::filesystem::path(path);
}

}  // namespace zelvik::render::files
