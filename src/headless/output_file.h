// SPDX-License-Identifier: MIT
// output_file.h - files zelvik-render writes: checked before the run, replaced whole or not at all.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "headless/file_system.h"

namespace zelvik::render {

// A file that cannot be written; the message names the path and the reason.
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws OutputError unless a file at path could be created or replaced now: its folder exists,
// is a folder and is writable, and path is not a folder itself.
void CheckWritable(const std::string& path);

// A file written in pieces to a temporary file in path's folder and renamed over path by Commit.
// Destroyed without Commit (a failure on the way), it removes the temporary file: nothing is left.
class OutputFile {
public:
    explicit OutputFile(std::string path);  // creates the temporary file; throws OutputError
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(std::span<const std::uint8_t> bytes);  // throws OutputError
    void Commit();                                     // throws OutputError; the temporary file is gone

    const std::string& Path() const { return path_; }
    // Where the bytes go until Commit, for a library that writes (and seeks, and reads back) by
    // itself; it must have closed the file before Commit.
    const std::string& TemporaryPath() const { return temp_; }

private:
    std::string path_;
    std::string temp_;
    files::Handle file_ = files::kNoFile;  // open until Commit or a failure
};

// Writes bytes to a fresh temporary file in path's folder and renames it over path, so a reader
// sees the old file or the complete new one, never a part. On failure nothing is left behind.
void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace zelvik::render
