// SPDX-License-Identifier: MIT
// worker_pool.cpp - starting and stopping the workers, handing out the tasks of a run.
#include "app/worker_pool.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/printable.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace zelvik {

WorkerPool::WorkerPool(int threads)
{
    SetThreadCount(threads);
}

WorkerPool::~WorkerPool()
{
    StopWorkers();
}

void WorkerPool::SetThreadCount(int threads)
{
    threads = std::clamp(threads, 1, kMaxThreads);
    if (!kPoolHasThreads) threads = 1;
    if (threads == ThreadCount()) return;
    StopWorkers();
    if constexpr (kPoolHasThreads) {
        workers_.reserve(static_cast<std::size_t>(threads - 1));
        for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { WorkerLoop(); });
    }
}

void WorkerPool::StopWorkers()
{
    if (workers_.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
}

void WorkerPool::Claim(const TaskRef& task, int count, std::atomic<int>& next) noexcept
{
    for (int index = next.fetch_add(1, std::memory_order_relaxed); index < count;
         index = next.fetch_add(1, std::memory_order_relaxed))
        task(index);
}

void WorkerPool::RunShared(int count, TaskRef task, int maxThreads)
{
    const int helpers = std::min({count, maxThreads, ThreadCount()}) - 1;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        task_ = &task;
        count_ = count;
        openSeats_ = helpers;
        next_.store(0, std::memory_order_relaxed);
        ++generation_;
    }
    // A wake-up costs the waker a system call of some 13 us here and the woken thread some 35 us
    // to run: the caller wakes one worker and starts on the first task, and each worker that
    // takes a seat wakes the next, so that no thread pays for all of them.
    if (helpers > 0) wake_.notify_one();
    Claim(task, count, next_);
    // Every index is handed out: close the run to late risers and wait for those still in it.
    std::unique_lock<std::mutex> lock(mutex_);
    openSeats_ = 0;
    finished_.wait(lock, [this] { return inside_ == 0; });
    task_ = nullptr;
}

void WorkerPool::WorkerLoop()
{
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && openSeats_ > 0); });
        if (stopping_) return;
        seen = generation_;
        const bool more = --openSeats_ > 0;
        ++inside_;
        const TaskRef* task = task_;
        const int count = count_;
        lock.unlock();
        if (more) wake_.notify_one();
        Claim(*task, count, next_);
        lock.lock();
        if (--inside_ == 0) finished_.notify_one();
    }
}

int PoolThreadCount(const char* setting, int availableThreads, std::string* refusal)
{
    if (refusal != nullptr) refusal->clear();
    const int fallback = std::clamp(availableThreads, 1, kDefaultThreadCap);
    if (setting == nullptr || *setting == '\0') return fallback;
    const std::string_view text(setting);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const char* why = nullptr;
    if (error == std::errc::invalid_argument || end != text.data() + text.size()) why = " is not a whole number";
    else if (error == std::errc::result_out_of_range) value = text.front() == '-' ? 0 : WorkerPool::kMaxThreads;
    if (why == nullptr && value < 1) why = " is less than 1";
    if (why == nullptr) return static_cast<int>(std::min<long long>(value, WorkerPool::kMaxThreads));
    if (refusal != nullptr) *refusal = "'" + Printable(text) + "'" + why;
    return fallback;
}

int AvailableThreads()
{
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
#endif
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

int DefaultPoolThreads(const char* program, int availableThreads)
{
    std::string refusal;
    const int threads = PoolThreadCount(std::getenv("ZELVIK_THREADS"), availableThreads, &refusal);
    if (!refusal.empty())
        std::fprintf(stderr, "%s: ZELVIK_THREADS %s; using %d thread%s\n", program, refusal.c_str(), threads,
                     threads == 1 ? "" : "s");
    return threads;
}

}  // namespace zelvik
