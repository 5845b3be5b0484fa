// output_file.cpp - write-then-rename output with POSIX calls, so failures are reported, not half-done.
#include "headless/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace zelvik::render {

namespace {

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

[[noreturn]] void Fail(const std::string& path, const std::string& reason)
{
    throw OutputError("cannot write '" + path + "': " + reason);
}

[[noreturn]] void Abandon(int fd, const char* temp, const std::string& path, int error)
{
    ::close(fd);
    ::unlink(temp);
    Fail(path, std::strerror(error));
}

mode_t CreationMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void CheckWritable(const std::string& path)
{
    if (path.empty()) Fail(path, "empty file name");
    const std::string folder = FolderOf(path);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        if (errno == ENOENT) Fail(path, "folder '" + folder + "' does not exist");
        Fail(path, std::strerror(errno));
    }
    if (!S_ISDIR(info.st_mode)) Fail(path, "'" + folder + "' is not a folder");
    if (::access(folder.c_str(), W_OK | X_OK) != 0) Fail(path, std::strerror(errno));
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) Fail(path, "it is a folder");
}

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const std::string folder = FolderOf(path);
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string pattern = (folder == "/" ? "" : folder) + "/." + name + ".XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');

    const int fd = ::mkstemp(temp.data());
    if (fd < 0) Fail(path, std::strerror(errno));
    if (::fchmod(fd, CreationMode()) != 0) Abandon(fd, temp.data(), path, errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Abandon(fd, temp.data(), path, errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.data());
        Fail(path, std::strerror(error));
    }
    if (::rename(temp.data(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.data());
        Fail(path, std::strerror(error));
    }
}

}  // namespace zelvik::render
