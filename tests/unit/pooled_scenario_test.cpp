// SPDX-License-Identifier: MIT
// The whole program on any number of threads: the same scenario gives the same picture and state.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "headless/state_json.h"
#include "headless/virtual_host.h"

namespace zelvik {
namespace {

// Takes the rows a pass hands on and checks at each present that every row came exactly once and
// already held what is presented.
class CheckingSink final : public FrameRowSink {
public:
    FrameRowSink* Begin(const Frame& frame)
    {
        calls_ = std::vector<std::atomic<int>>(static_cast<std::size_t>(frame.Height()));
        seen_.assign(static_cast<std::size_t>(frame.Stride() * frame.Height()), 0);
        begun_ = true;
        return this;
    }
    void RowsFinal(const Frame& frame, int first, int count) override { RowsFinalLit(frame, first, count, nullptr); }
    void RowsFinalLit(const Frame& frame, int first, int count, const PixelSpan* lit) override
    {
        for (int y = first; y < first + count; ++y) {
            const std::uint8_t* row = frame.Bytes() + y * frame.Stride();
            calls_[static_cast<std::size_t>(y)].fetch_add(1);
            std::memcpy(seen_.data() + y * frame.Stride(), row, static_cast<std::size_t>(3 * frame.Width()));
            if (lit == nullptr) continue;
            const PixelSpan span = lit[y - first];
            for (int x = 0; x < frame.Width(); ++x)
                if ((row[3 * x] | row[3 * x + 1] | row[3 * x + 2]) != 0 && (x < span.first || x > span.last))
                    unlitPixels.fetch_add(1);
        }
    }
    void Presented(const Frame& frame)
    {
        if (!begun_) return;
        begun_ = false;
        ++checkedPresents;
        for (int y = 0; y < frame.Height(); ++y) {
            const std::size_t at = static_cast<std::size_t>(y * frame.Stride());
            if (calls_[static_cast<std::size_t>(y)].load() != 1 ||
                std::memcmp(seen_.data() + at, frame.Bytes() + at, static_cast<std::size_t>(3 * frame.Width())) != 0)
                ++wrongRows;
        }
    }

    int checkedPresents = 0;
    int wrongRows = 0;
    std::atomic<int> unlitPixels{0};  // lit pixels outside the span their row was handed on with

private:
    std::vector<std::atomic<int>> calls_;
    std::vector<std::uint8_t> seen_;
    bool begun_ = false;
};

struct Outcome {
    std::vector<std::uint8_t> frame;
    std::string state;
    std::uint64_t presents;
};

// How a run treats the frame's record of black rows: as the program does, or forgotten before
// every tick (raw access), so that every pass does all of its work.
enum class Record { Kept, Forgotten };

// The rows the frame's record calls black, looked at before every tick (where the passes read the
// record) and at every present: each must really be black.
struct RecordCheck {
    int checks = 0;
    int wrongRows = 0;
    void Look(const Frame& frame)
    {
        ++checks;
        for (int y = 0; y < frame.Height(); ++y) {
            if (!frame.KnownBlack(y)) continue;
            const std::uint8_t* row = frame.Bytes() + y * frame.Stride();
            wrongRows += std::any_of(row, row + 3 * frame.Width(), [](std::uint8_t b) { return b != 0; });
        }
    }
};

// A session on the virtual host: its window's first size and what it does after the start.
struct Scenario {
    const char* name;
    int width, height;
    void (*play)(VirtualHost& host);
};

// Every whole-frame effect at the top rate, on frames large enough for the pool, through resizes
// that move the band edges and a background that is not black for a while.
void EveryEffect(VirtualHost& host)
{
    for (const char* item : {"Blur2", "high1", "Crazy1", "Veryfast2", "N80fps1", "Sharpcolor1"}) host.Click(item);
    host.Wait(1500);
    host.ResizeClient(1283, 611);
    host.Wait(1000);
    host.AnswerColorDialog(0x203040);
    host.Click("backgroundcolor1");
    host.Wait(400);
    host.AnswerColorDialog(0);
    host.Click("backgroundcolor1");
    host.Wait(600);
    host.ResizeClient(640, 67);
    host.Wait(700);
}

// The wipe every 10 s over a random background paints whole rows in a colour and then black, the
// fade and the blur meanwhile (at the start's 20 fps: the wait is long); then a clear at every
// step in a colour.
void WipesAndClears(VirtualHost& host)
{
    for (const char* item : {"Blur2", "Ray1", "Veryfast2", "Randombackground1", "N10sec1"}) host.Click(item);
    host.Wait(10900);
    host.Click("Randombackground1");
    host.AnswerColorDialog(0x000001);  // the faintest colour: one byte of the border lit
    host.Click("backgroundcolor1");
    host.Click("Clearallways1");
    host.Wait(500);
    host.Click("Clearallways1");
    host.Wait(500);
}

// Frames the pool leaves to one thread, and one narrower than the blur's sweep, where the passes
// know less of their rows.
void SmallAndNarrow(VirtualHost& host)
{
    for (const char* item : {"Blur2", "high1", "Crazy1", "Fast2", "N80fps1"}) host.Click(item);
    host.Wait(800);
    host.ResizeClient(37, 1500);
    host.Wait(800);
    host.ResizeClient(3, 900);
    host.Wait(300);
    host.ResizeClient(1400, 800);
    host.Wait(500);
}

const Scenario kScenarios[] = {
    {"every effect", 1001, 419, EveryEffect},
    {"wipes and clears", 700, 500, WipesAndClears},  // just large enough for the pool
    {"small and narrow", 160, 160, SmallAndNarrow},
};

Outcome Play(const Scenario& scenario, int threads, CheckingSink* sink = nullptr, Record record = Record::Kept,
             RecordCheck* check = nullptr)
{
    VirtualHostOptions options;
    options.clientWidth = scenario.width;
    options.clientHeight = scenario.height;
    options.screenWidth = 1920;
    options.screenHeight = 1080;
    options.threads = threads;
    VirtualHost host(options);
    if (sink != nullptr) host.SetRowSinks([sink](const Frame& frame) { return sink->Begin(frame); });
    host.SetPresentObserver([sink, check](const Frame& frame) {
        if (sink != nullptr) sink->Presented(frame);
        if (check != nullptr) check->Look(frame);
    });
    host.SetTickObserver([&host, record, check](TimerId) {
        Frame& frame = host.Form().State.FrameBitmap;
        if (check != nullptr) check->Look(frame);
        if (record == Record::Forgotten) frame.View();
    });
    host.Start(24680);
    scenario.play(host);
    const Frame& frame = host.Form().State.FrameBitmap;
    Outcome outcome;
    outcome.frame.assign(frame.Bytes(), frame.Bytes() + frame.Stride() * frame.Height());
    outcome.state = render::StateJson(host);
    outcome.presents = host.PresentCount();
    return outcome;
}

Outcome Play(int threads, CheckingSink* sink = nullptr)
{
    return Play(kScenarios[0], threads, sink);
}

TEST(PooledScenario, EveryThreadCountGivesTheSamePictureAndState)
{
    const Outcome expected = Play(1);
    EXPECT_GT(expected.presents, 200u);
    for (int threads : {2, 3, 8}) {
        const Outcome actual = Play(threads);
        EXPECT_TRUE(actual.frame == expected.frame) << threads << " threads";
        EXPECT_EQ(actual.state, expected.state) << threads << " threads";
        EXPECT_EQ(actual.presents, expected.presents) << threads << " threads";
    }
}

// The passes leave the rows they know black alone: the record they go by is true at every tick
// and present, and the picture is that of passes that know nothing and do all their work.
TEST(PooledScenario, RowsLeftBlackGiveThePictureOfPassesThatDoEverything)
{
    for (const Scenario& scenario : kScenarios) {
        for (int threads : {1, 3}) {
            const Outcome everything = Play(scenario, threads, nullptr, Record::Forgotten);
            RecordCheck check;
            CheckingSink sink;
            const Outcome actual = Play(scenario, threads, &sink, Record::Kept, &check);
            const std::string where = std::string(scenario.name) + ", " + std::to_string(threads) + " threads";
            EXPECT_GT(check.checks, 100) << where;
            EXPECT_EQ(check.wrongRows, 0) << where << ": rows called black that are not";
            EXPECT_EQ(sink.wrongRows, 0) << where;
            EXPECT_EQ(sink.unlitPixels.load(), 0) << where;
            EXPECT_TRUE(actual.frame == everything.frame) << where;
            EXPECT_EQ(actual.state, everything.state) << where;
            EXPECT_EQ(actual.presents, everything.presents) << where;
        }
    }
}

}  // namespace
}  // namespace zelvik

namespace zelvik {
namespace {

// A host that takes the rows as the blur finishes them sees every row of every frame step, final,
// and the picture is the one of a host that takes the frame whole.
TEST(PooledScenario, RowsHandedToTheHostAreTheFramePresented)
{
    const Outcome expected = Play(1);
    for (int threads : {1, 3, 8}) {
        CheckingSink sink;
        const Outcome actual = Play(threads, &sink);
        EXPECT_GT(sink.checkedPresents, 200) << threads << " threads";
        EXPECT_EQ(sink.wrongRows, 0) << threads << " threads";
        EXPECT_EQ(sink.unlitPixels.load(), 0) << threads << " threads";
        EXPECT_TRUE(actual.frame == expected.frame) << threads << " threads";
        EXPECT_EQ(actual.state, expected.state) << threads << " threads";
    }
}

}  // namespace
}  // namespace zelvik
