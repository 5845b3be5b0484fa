// SPDX-License-Identifier: MIT
// output_file.cpp - write-then-rename output, so failures are reported, not half-done.
#include "headless/output_file.h"

#include <cassert>
#include <utility>

#include "headless/file_system.h"

namespace zelvik::render {

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason)
{
    throw OutputError("cannot write '" + path + "': " + reason);
}

}  // namespace

// Goes from the folder to the path itself, so the message names the first obstacle. It only
// describes the present state: creating or replacing the file later can still fail and throw.
void CheckWritable(const std::string& path)
{
    if (path.empty()) Fail(path, "empty file name");
    const std::string folder = files::FolderOf(path);
    const files::PathInfo info = files::Inspect(folder);
    if (info.missing) Fail(path, "folder '" + folder + "' does not exist");
    if (!info.problem.empty()) Fail(path, info.problem);
    if (!info.folder) Fail(path, "'" + folder + "' is not a folder");
    if (const std::string problem = files::FolderWriteProblem(folder); !problem.empty()) Fail(path, problem);
    if (files::Inspect(path).folder) Fail(path, "it is a folder");
}

OutputFile::OutputFile(std::string path) : path_(std::move(path))
{
    std::string problem;
    // If this fails the constructor throws, and the destructor does not run for a half-built
    // object.
    file_ = files::CreateTemporaryBeside(path_, temp_, problem);
    if (file_ == files::kNoFile) Fail(path_, problem);
}

OutputFile::~OutputFile()
{
    // An open handle here means neither Commit nor a failed Write has finished with the file.
    // Errors are dropped, as a destructor must not throw.
    if (file_ != files::kNoFile) {
        (void)files::Close(file_);
        files::Remove(temp_);
    }
}

void OutputFile::Write(std::span<const std::uint8_t> bytes)
{
    assert(file_ != files::kNoFile && "Write after Commit or after a failure");
    if (const std::string problem = files::WriteAll(file_, bytes); !problem.empty()) {
        (void)files::Close(file_);
        // Marks the file as dealt with before Fail throws, so the destructor does not close it a
        // second time.
        file_ = files::kNoFile;
        files::Remove(temp_);
        Fail(path_, problem);
    }
}

void OutputFile::Commit()
{
    assert(file_ != files::kNoFile && "Commit twice or after a failure");
    // The handle is given up first, so whatever happens below, the destructor has nothing left to
    // do.
    const files::Handle file = std::exchange(file_, files::kNoFile);
    // Closing can report a write error that came late. The rename happens only after a clean
    // close, so otherwise the old file at path stays as it was.
    std::string problem = files::Close(file);
    if (problem.empty()) problem = files::Replace(temp_, path_);
    if (!problem.empty()) {
        files::Remove(temp_);
        Fail(path_, problem);
    }
}

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes)
{
    // If Write throws, it has already removed the temporary file; the old file at path is replaced
    // only in Commit.
    OutputFile file(path);
    file.Write(bytes);
    file.Commit();
}

}  // namespace zelvik::render
