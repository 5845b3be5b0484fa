// SPDX-License-Identifier: MIT
// Picture files of the frame: PPM and PNG decode back to the frame's pixels; writes are all or nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/frame.h"
#include "headless/formats.h"
#include "headless/image_writer.h"
#include "headless/output_file.h"
#include "render_files.h"

namespace zelvik::render {
namespace {

// 5 x 3: odd width, so every row carries padding; each pixel has its own colour.
Frame OddFrame()
{
    Frame frame;
    frame.SetSize(5, 3);
    // Red gives away the column and green the row, so a swapped axis, row or channel shows up as a
    // wrong colour. Pixel (4, 2), the last one, is (41, 102, 206).
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) frame.WritePixel(x, y, MakeColour(10 * x + 1, 100 + y, 200 + x + y));
    return frame;
}

// Compares by position in a tightly packed buffer: pixel (2, 1) of a frame 5 wide starts at byte 3
// * (1 * 5 + 2) = 21. The buffer carries no length, so the caller must first make sure that it
// holds width * height * 3 bytes.
void ExpectPixels(const Frame& frame, const std::uint8_t* rgb)
{
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x) {
            const std::uint8_t* p = rgb + 3 * (y * frame.Width() + x);
            EXPECT_EQ(MakeColour(p[0], p[1], p[2]), frame.ReadPixel(x, y)) << x << "," << y;
        }
}

TEST(RenderImage, PpmHoldsTheFrameRowByRowInRgb)
{
    const Frame frame = OddFrame();
    const std::vector<std::uint8_t> ppm = EncodePpm(frame);
    const std::string header = "P6\n5 3\n255\n";
    // An ASSERT, since ExpectPixels would read past the end of a shorter buffer. Here 11 header
    // bytes and 45 of pixels make 56, which also proves that no row padding was written.
    ASSERT_EQ(ppm.size(), header.size() + 5 * 3 * 3);
    EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + static_cast<std::ptrdiff_t>(header.size())), header);
    ExpectPixels(frame, ppm.data() + header.size());
}

// A frame without rows is still a valid PPM, the header alone, but PNG encoding must refuse it.
TEST(RenderImage, EmptyFrames)
{
    Frame frame;
    frame.SetSize(7, 0);
    EXPECT_EQ(EncodePpm(frame).size(), std::string("P6\n7 0\n255\n").size());
    if (HasEncoders()) {
        EXPECT_THROW(EncodePng(frame), std::invalid_argument);
    }
}

// The order of a directory listing is unspecified, so compare the names only when one entry is
// expected; otherwise compare the count.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

TEST(RenderImage, AtomicWriteReplacesWholeOrLeavesNothing)
{
    const testing::TempFolder folder;
    const std::string file = folder / "a.ppm";
    const std::vector<std::uint8_t> first = {1, 2, 3};
    const std::vector<std::uint8_t> second = {4, 5};
    WriteFileAtomically(file, first);
    WriteFileAtomically(file, second);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}), second);
    in.close();
    EXPECT_EQ(FolderEntries(folder / ""), std::vector<std::string>{"a.ppm"});

    // The rename onto a non-empty folder fails after the temporary file was written.
    const std::string blocked = folder / "b.png";
    ASSERT_TRUE(std::filesystem::create_directories(blocked + "/inside"));
    EXPECT_THROW(WriteFileAtomically(blocked, first), OutputError);
    // The two entries are a.ppm and the folder b.png; a third would be the temporary file left
    // over from the failed rename.
    EXPECT_EQ(FolderEntries(folder / "").size(), 2u);
    EXPECT_THROW(CheckWritable(blocked), OutputError);
    EXPECT_THROW(CheckWritable(folder / "missing/c.png"), OutputError);
    EXPECT_THROW(WriteFileAtomically(folder / "missing/c.png", first), OutputError);
    EXPECT_NO_THROW(CheckWritable(folder / "c.png"));
    EXPECT_EQ(FolderEntries(folder / "").size(), 2u);  // the check left nothing behind
}

}  // namespace
}  // namespace zelvik::render
