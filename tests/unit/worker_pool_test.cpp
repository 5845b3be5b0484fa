// SPDX-License-Identifier: MIT
// The worker pool: every task once, waits on earlier tasks, its size, and no CPU while idle.
#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/worker_pool.h"
#include "effects/blur_kernel.h"

namespace zelvik {
namespace {

TEST(WorkerPool, RunsEveryTaskExactlyOnceBeforeItReturns)
{
    for (int threads : {1, 2, 3, 8}) {
        WorkerPool pool(threads);
        for (int count : {0, 1, 2, 7, 100, 2000}) {
            for (int repeat = 0; repeat < 5; ++repeat) {
                std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
                pool.Run(count, [&](int i) { runs[static_cast<std::size_t>(i)].fetch_add(1); });
                int wrong = 0;
                for (const auto& r : runs) wrong += r.load() != 1;
                EXPECT_EQ(wrong, 0) << threads << " threads, " << count << " tasks";
            }
        }
    }
}

// The blur's bands wait for the band above: a task that waits for every task before it must finish.
TEST(WorkerPool, ATaskMayWaitForAnEarlierOne)
{
    for (int threads : {1, 2, 3, 8}) {
        WorkerPool pool(threads);
        for (int repeat = 0; repeat < 20; ++repeat) {
            constexpr int kCount = 300;
            std::vector<std::atomic<bool>> done(kCount);
            pool.Run(kCount, [&](int i) {
                if (i > 0)
                    while (!done[static_cast<std::size_t>(i - 1)].load(std::memory_order_acquire)) std::this_thread::yield();
                done[static_cast<std::size_t>(i)].store(true, std::memory_order_release);
            });
            EXPECT_TRUE(done[kCount - 1].load());
        }
    }
}

std::set<std::thread::id> ThreadsUsed(WorkerPool& pool, int count, int maxThreads)
{
    std::mutex mutex;
    std::set<std::thread::id> ids;
    pool.Run(
        count,
        [&](int) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));  // long enough for the others to join
            std::lock_guard<std::mutex> lock(mutex);
            ids.insert(std::this_thread::get_id());
        },
        maxThreads);
    return ids;
}

TEST(WorkerPool, UsesTheCallingThreadAndNoMoreThreadsThanAllowed)
{
    WorkerPool single(1);
    EXPECT_EQ(ThreadsUsed(single, 20, WorkerPool::kMaxThreads), std::set<std::thread::id>{std::this_thread::get_id()});

    WorkerPool pool(4);
    EXPECT_EQ(pool.ThreadCount(), 4);
    const auto ids = ThreadsUsed(pool, 40, WorkerPool::kMaxThreads);
    EXPECT_LE(ids.size(), 4u);
    EXPECT_GE(ids.size(), 2u);
    EXPECT_TRUE(ids.count(std::this_thread::get_id()));
    EXPECT_LE(ThreadsUsed(pool, 40, 2).size(), 2u);
    EXPECT_EQ(ThreadsUsed(pool, 40, 1).size(), 1u);

    pool.SetThreadCount(2);  // resized between passes: stops the extra workers
    EXPECT_EQ(pool.ThreadCount(), 2);
    EXPECT_LE(ThreadsUsed(pool, 40, WorkerPool::kMaxThreads).size(), 2u);
}

// What the runtime says when it ends the program for an exception (it names the exception only
// in some builds); a pass that let it out instead says "caught" and exits normally.
constexpr const char* kTerminated = "terminate called";

// An exception that left a pass while workers still ran its tasks would unwind the caller's frame
// under them: a throwing task ends the program instead, where it was thrown, whatever the number
// of threads and whichever thread runs it.
TEST(WorkerPoolDeathTest, AThrowingTaskEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int threads : {1, 4})
        for (int thrower : {0, 37}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, task " << thrower << " throws");
            EXPECT_DEATH(
                {
                    WorkerPool pool(threads);
                    try {
                        pool.Run(64, [&](int i) {
                            if (i == thrower) throw std::runtime_error("task failed on purpose");
                            std::this_thread::sleep_for(std::chrono::microseconds(200));
                        });
                    } catch (...) {
                        std::fputs("caught\n", stderr);
                    }
                    std::_Exit(0);
                },
                kTerminated);
        }
}

// The same for the blur's row sink, the host's code run by the bands (say, a failed conversion):
// an exception there must not unwind the pass while other bands still write the frame.
void BlurIntoAThrowingSink(int threads)
{
    WorkerPool pool(threads);
    const int width = 1283, height = 611;
    std::vector<std::uint8_t> bytes(std::size_t{3} * width * height, 0x5A);
    const std::uint8_t edge[3] = {};
    const FinishedRows finished{edge,
                                [](void*, int first, int count, const PixelSpan*) {
                                    // Once: rows are handed on once each, so one band throws.
                                    if (first <= 300 && 300 < first + count)
                                        throw std::runtime_error("row sink failed on purpose");
                                },
                                nullptr};
    try {
        BlurInteriorPooledWith(BestKernelVariant(), pool, FrameView{bytes.data(), width, height, 3 * width}, 3,
                               threads, &finished);
    } catch (...) {
        std::fputs("caught\n", stderr);
    }
    std::_Exit(0);
}

TEST(WorkerPoolDeathTest, AThrowingRowSinkEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int threads : {1, 4}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        EXPECT_DEATH(BlurIntoAThrowingSink(threads), kTerminated);
    }
}

TEST(WorkerPool, ThreadCountIsClamped)
{
    WorkerPool pool(0);
    EXPECT_EQ(pool.ThreadCount(), 1);
    pool.SetThreadCount(-5);
    EXPECT_EQ(pool.ThreadCount(), 1);
    pool.SetThreadCount(1000);
    EXPECT_EQ(pool.ThreadCount(), WorkerPool::kMaxThreads);
}

TEST(WorkerPool, RowBlocksCoverEveryRowOnce)
{
    WorkerPool pool(3);
    struct Case {
        int rows;
        std::ptrdiff_t rowBytes;
    };
    for (Case c : {Case{0, 100}, Case{1, 100}, Case{5, 0}, Case{1000, 11520}, Case{7, WorkerPool::kRowBlockBytes * 2},
                   Case{2160, 11520}}) {
        std::vector<std::atomic<int>> rows(static_cast<std::size_t>(c.rows));
        std::atomic<int> blocks{0};
        pool.RunRowBlocks(c.rows, c.rowBytes, [&](int first, int count) {
            ++blocks;
            for (int y = first; y < first + count; ++y) rows[static_cast<std::size_t>(y)].fetch_add(1);
        });
        int wrong = 0;
        for (const auto& r : rows) wrong += r.load() != 1;
        EXPECT_EQ(wrong, 0) << c.rows << " rows of " << c.rowBytes;
        // Each block is about kRowBlockBytes, never less than a row; a small pass is one block.
        if (c.rows > 0 && c.rowBytes * c.rows < WorkerPool::kPooledRowBytes) {
            EXPECT_EQ(blocks.load(), 1) << c.rows << " rows of " << c.rowBytes;
        } else if (c.rows > 0 && c.rowBytes > 0) {
            const std::ptrdiff_t perBlock = std::max<std::ptrdiff_t>(WorkerPool::kRowBlockBytes / c.rowBytes, 1);
            EXPECT_EQ(blocks.load(), (c.rows + perBlock - 1) / perBlock) << c.rows << " rows of " << c.rowBytes;
        }
    }
}

// Whole numbers as the command lines take them; anything else set is refused with its reason and
// gives the default.
TEST(WorkerPool, ThreadCountSetting)
{
    struct Case {
        const char* setting;
        int available;
        int expected;
        const char* refusal;
    };
    constexpr int kMax = WorkerPool::kMaxThreads;
    constexpr Case kCases[] = {
        {nullptr, 15, kDefaultThreadCap, ""},
        {nullptr, 2, 2, ""},
        {nullptr, 0, 1, ""},
        {"", 4, 4, ""},
        {"3", 15, 3, ""},
        {"1", 15, 1, ""},
        {"12", 2, 12, ""},
        {"064", 2, kMax, ""},
        {"100", 4, kMax, ""},
        {"99999999999999999999", 4, kMax, ""},
        {"0", 15, kDefaultThreadCap, "'0' is less than 1"},
        {"-2", 3, 3, "'-2' is less than 1"},
        {"-99999999999999999999", 3, 3, "'-99999999999999999999' is less than 1"},
        {"abc", 2, 2, "'abc' is not a whole number"},
        {"4x", 6, 6, "'4x' is not a whole number"},
        {"4 ", 6, 6, "'4 ' is not a whole number"},
        {" 4", 6, 6, "' 4' is not a whole number"},
        {"+4", 6, 6, "'+4' is not a whole number"},
        {"4\n", 6, 6, "'4\\n' is not a whole number"},
        {"2.5", 6, 6, "'2.5' is not a whole number"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << (c.setting ? c.setting : "(unset)") << " with " << c.available);
        std::string refusal = "stale";
        EXPECT_EQ(PoolThreadCount(c.setting, c.available, &refusal), c.expected);
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(PoolThreadCount(c.setting, c.available), c.expected);
    }
    EXPECT_GE(AvailableThreads(), 1);
}

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Idle workers sleep: a started pool costs the process no CPU between passes.
TEST(WorkerPool, IdleWorkersUseNoCpu)
{
    WorkerPool pool(8);
    pool.Run(64, [](int) {});
    const double before = ProcessCpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double used = ProcessCpuSeconds() - before;
    EXPECT_LT(used, 0.03) << "CPU seconds used by an idle pool of 8 threads in 0.3 s";
}

}  // namespace
}  // namespace zelvik
