// SPDX-License-Identifier: MIT
// journal_output.cpp - the journal file through the C library's buffered streams.
#include "app/journal_output.h"

#include <cerrno>
#include <cstring>

namespace zelvik {

JournalFile::~JournalFile()
{
    // fclose writes out what is still buffered and its result is dropped, so a caller that must
    // know whether the last bytes arrived calls Flush first.
    if (file_ != nullptr) std::fclose(file_);
}

bool JournalFile::Write(std::string_view bytes)
{
    // The first failure sticks: each later Write or Flush returns false without touching the
    // stream, so the journal ends there instead of going on after a gap.
    if (error_ != 0) return false;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size()) return true;
    // A failing stream call need not set errno, so EIO stands in; error_ left at 0 would read as
    // success.
    error_ = errno != 0 ? errno : EIO;
    return false;
}

bool JournalFile::Flush()
{
    if (error_ != 0) return false;
    errno = 0;
    if (std::fflush(file_) == 0) return true;
    error_ = errno != 0 ? errno : EIO;
    return false;
}

std::string JournalFile::Error() const
{
    return std::strerror(error_);
}

std::unique_ptr<JournalOutput> OpenJournalFile(const std::string& path, std::string* error)
{
    errno = 0;
    // c_str() would end at an embedded NUL and open another name, so such a path is refused; errno
    // is then still 0 and the reason becomes EINVAL.
    std::FILE* file = path.find('\0') == std::string::npos ? std::fopen(path.c_str(), "wb") : nullptr;
    if (file == nullptr) {
        if (error != nullptr) *error = std::strerror(errno != 0 ? errno : EINVAL);
        return nullptr;
    }
    return std::make_unique<JournalFile>(file, path);
}

std::string JournalOpenFailedMessage(std::string_view path, std::string_view reason)
{
    return "cannot write the journal '" + std::string(path) + "': " + std::string(reason) +
           "; going on without a journal";
}

std::string JournalWriteFailedMessage(std::string_view path, std::string_view reason)
{
    return "the journal '" + std::string(path) + "' could not be written (" + std::string(reason) +
           "); it ends here and Zelvik goes on without a journal";
}

}  // namespace zelvik
