// SPDX-License-Identifier: MIT
// output_file.cpp - write-then-rename output with POSIX calls, so failures are reported, not half-done.
#include "headless/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstring>
#include <utility>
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

OutputFile::OutputFile(std::string path) : path_(std::move(path))
{
    const std::string folder = FolderOf(path_);
    const std::size_t slash = path_.rfind('/');
    const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    std::string pattern = (folder == "/" ? "" : folder) + "/." + name + ".XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    fd_ = ::mkstemp(temp.data());
    if (fd_ < 0) Fail(path_, std::strerror(errno));
    temp_ = temp.data();
    if (::fchmod(fd_, CreationMode()) != 0) Abandon(errno);
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temp_.c_str());
    }
}

void OutputFile::Abandon(int error)
{
    ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
    Fail(path_, std::strerror(error));
}

void OutputFile::Write(std::span<const std::uint8_t> bytes)
{
    assert(fd_ >= 0 && "Write after Commit or after a failure");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Abandon(errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

void OutputFile::Commit()
{
    assert(fd_ >= 0 && "Commit twice or after a failure");
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp_.c_str());
        Fail(path_, std::strerror(error));
    }
    if (::rename(temp_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp_.c_str());
        Fail(path_, std::strerror(error));
    }
}

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes)
{
    OutputFile file(path);
    file.Write(bytes);
    file.Commit();
}

}  // namespace zelvik::render
