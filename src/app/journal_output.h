// SPDX-License-Identifier: MIT
// journal_output.h - where a session's journal goes: a file as the session goes, or memory.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace zelvik {

class JournalOutput {
public:
    virtual ~JournalOutput() = default;
    // Both return false when the bytes could not be written; Error() then says why.
    virtual bool Write(std::string_view bytes) = 0;
    virtual bool Flush() = 0;  // hands what was written to the system: a kill of the program loses none of it
    virtual std::string Error() const = 0;
    virtual const std::string& Name() const = 0;  // for messages: the file's name
};

// A file opened by the host (a host that needs a wide-character open makes the FILE itself).
class JournalFile final : public JournalOutput {
public:
    JournalFile(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {}
    ~JournalFile() override;
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    bool Write(std::string_view bytes) override;
    bool Flush() override;
    std::string Error() const override;
    const std::string& Name() const override { return name_; }

private:
    std::FILE* file_;
    std::string name_;
    int error_ = 0;  // errno of the first failure
};

// Opens path for writing, replacing what was there. Null on failure, with *error set to why.
std::unique_ptr<JournalOutput> OpenJournalFile(const std::string& path, std::string* error);

// The journal kept in memory: for a page that offers it for download, and for tests.
class JournalMemory final : public JournalOutput {
public:
    explicit JournalMemory(std::string name = "journal") : name_(std::move(name)) {}
    bool Write(std::string_view bytes) override
    {
        text_ += bytes;
        return true;
    }
    bool Flush() override { return true; }
    std::string Error() const override { return {}; }
    const std::string& Name() const override { return name_; }
    const std::string& Text() const { return text_; }

private:
    std::string name_;
    std::string text_;
};

// What a host says, in one line or box, when its journal cannot be written.
std::string JournalOpenFailedMessage(std::string_view path, std::string_view reason);
std::string JournalWriteFailedMessage(std::string_view path, std::string_view reason);

}  // namespace zelvik
