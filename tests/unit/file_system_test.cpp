// SPDX-License-Identifier: MIT
// zelvik-render's file operations: paths split as the system reads them, and names beyond ASCII
// through a script, a check, a write and an error message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "headless/file_system.h"
#include "headless/output_file.h"
#include "headless/script.h"
#include "render_files.h"

namespace zelvik::render {
namespace {

#ifdef _WIN32
// Checks the path helpers, first on plain strings and then on real files with non-ASCII names in a
// temporary folder. This constant picks the expected column where the systems read a path
// differently. The second test follows one UTF-8 name from a script through parsing, the
// writability check and the write to the directory listing, and ends with the error for a missing
// folder.
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// The folder is what precedes the last separator, and only that one is dropped, so a//b.ppm gives
// a/. A root keeps its separator, since an empty folder would mean something else, and a bare name
// gives the current folder.
TEST(FileSystem, FolderAndNameOfAPath)
{
    struct Case {
        const char* path;
        const char* folder;  // POSIX
        const char* name;
        const char* windowsFolder;  // '\' separates too; a drive letter starts a path
        const char* windowsName;
    };
    const Case cases[] = {
        {"a.ppm", ".", "a.ppm", ".", "a.ppm"},
        {"dir/sub/a.ppm", "dir/sub", "a.ppm", "dir/sub", "a.ppm"},
        {"/a.ppm", "/", "a.ppm", "/", "a.ppm"},
        {"a//b.ppm", "a/", "b.ppm", "a/", "b.ppm"},
        {"dir\\a.ppm", ".", "dir\\a.ppm", "dir", "a.ppm"},
        {"\\a.ppm", ".", "\\a.ppm", "\\", "a.ppm"},
        {"C:\\pictures\\a.ppm", ".", "C:\\pictures\\a.ppm", "C:\\pictures", "a.ppm"},
        {"C:\\a.ppm", ".", "C:\\a.ppm", "C:\\", "a.ppm"},
        {"C:a.ppm", ".", "C:a.ppm", "C:", "a.ppm"},
        {"C:/x/a.ppm", "C:/x", "a.ppm", "C:/x", "a.ppm"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files::FolderOf(c.path), kWindows ? c.windowsFolder : c.folder) << c.path;
        EXPECT_EQ(files::NameOf(c.path), kWindows ? c.windowsName : c.name) << c.path;
    }
    EXPECT_EQ(files::IsSeparator('\\'), kWindows);
}

TEST(FileSystem, NamesBeyondAsciiAreReadAndWritten)
{
    const testing::TempFolder temp;
    // The letters c and d are written as \x63 and \x64 because a hex escape takes in every hex
    // digit that follows; a plain c after \xaf would become part of that escape.
    const std::string folder = temp / "\xc3\x84rger/\xc3\xbcn\xc3\xaf\x63\xc3\xb8\x64\xc3\xa9";  // Ärger/ünïcødé
    ASSERT_TRUE(std::filesystem::create_directories(files::NativePath(folder)));
    const std::string picture = folder + "/bild-\xc3\x9f.ppm";  // bild-ß.ppm
    const std::string script = folder + "/szenario-\xe2\x82\xac.txt";  // szenario-€.txt
    // The stream is a temporary, so it is closed and flushed at the end of this statement, before
    // the script is read.
    std::ofstream(files::NativePath(script)) << "wait 10\ndump " << picture << "\n";

    const Scenario scenario = ParseCommandLine(std::vector<std::string>{"--script", script});
    ASSERT_EQ(scenario.steps.size(), 2u);
    EXPECT_EQ(scenario.steps[1].text, picture);
    // The origin is the script's path and the line of the step, here the second.
    EXPECT_EQ(scenario.steps[1].origin, script + ":2");
    EXPECT_NO_THROW(CheckWritable(picture));
    WriteFileAtomically(picture, std::vector<std::uint8_t>{1, 2, 3});
    // The second write is shorter, so a size of 2 below shows that the old content was replaced,
    // not appended to or partly kept.
    WriteFileAtomically(picture, std::vector<std::uint8_t>{4, 5});

    const files::PathInfo info = files::Inspect(picture);
    EXPECT_TRUE(info.regularFile);
    EXPECT_EQ(info.size, 2u);
    EXPECT_TRUE(files::Inspect(folder).folder);
    // Listing the folder also shows that neither the check nor the writes left an extra file
    // behind. The u8 comparison doesn't depend on the system's narrow encoding.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(files::NativePath(folder)))
        names.push_back(entry.path().filename().u8string() == u8"bild-\u00df.ppm" ? "picture" : "other");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"other", "picture"}));  // the script and the picture

    const std::string missing = folder + "/fehlt-\xc3\xa7";  // fehlt-ç
    // Caught by hand, because the message itself must carry the non-ASCII path unchanged.
    try {
        CheckWritable(missing + "/x.ppm");
        ADD_FAILURE() << "a missing folder passed the check";
    } catch (const OutputError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot write '" + missing + "/x.ppm': folder '" + missing + "' does not exist");
    }
    const files::PathInfo nothing = files::Inspect(missing);
    EXPECT_TRUE(nothing.missing);
    EXPECT_EQ(nothing.problem, "No such file or directory");
}

}  // namespace
}  // namespace zelvik::render
