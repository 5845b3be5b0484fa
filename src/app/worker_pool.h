// SPDX-License-Identifier: MIT
// worker_pool.h - the threads the whole-frame passes share: started once, asleep between passes.
//
// The form owns one pool and its host tells it how many threads to use. A pass hands the pool a
// number of tasks; the calling thread takes part, so a pool of 1 thread runs everything right
// there, as a plain loop. Tasks are claimed in increasing order and every claimed task is running
// or done, so a task may wait for a task with a smaller index without ever deadlocking.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zelvik {

// Threads are available where the program is built with them; a WebAssembly build without thread
// support runs every pass on the calling thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kPoolHasThreads = false;
#else
inline constexpr bool kPoolHasThreads = true;
#endif

class WorkerPool {
public:
    static constexpr int kMaxThreads = 64;

    // threads: as SetThreadCount.
    explicit WorkerPool(int threads = 1);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The threads a pass may use, the calling thread included, clamped to 1..kMaxThreads (1 where
    // there are no threads). Starts or stops workers, so hosts call it at start-up, not per tick;
    // never from inside a task.
    void SetThreadCount(int threads);
    int ThreadCount() const { return static_cast<int>(workers_.size()) + 1; }

    // Runs task(0) .. task(count - 1), each exactly once, on the calling thread and on at most
    // maxThreads - 1 workers, and returns once every one has returned. Allocates nothing.
    // A task that throws ends the program (std::terminate), on one thread as on many: an exception
    // that left the pass while other threads still ran its tasks would unwind what they use.
    template <class Task>
    void Run(int count, Task&& task, int maxThreads = kMaxThreads)
    {
        if (count <= 0) return;
        const TaskRef ref(task);
        if (count == 1 || maxThreads <= 1 || workers_.empty()) {
            for (int i = 0; i < count; ++i) ref(i);
            return;
        }
        RunShared(count, ref, maxThreads);
    }

    // The threads a pass over `bytes` bytes is worth when each should have about bytesPerThread of
    // them (at least 1; 0 or less: no limit). A woken worker costs its waker a system call, starts
    // some 35 us late and makes the others' memory slower: a pass takes only as many as its size
    // repays.
    static int ThreadsWorth(std::ptrdiff_t bytes, std::ptrdiff_t bytesPerThread)
    {
        if (bytesPerThread <= 0) return kMaxThreads;
        return static_cast<int>(std::clamp<std::ptrdiff_t>((bytes + bytesPerThread - 1) / bytesPerThread, 1, kMaxThreads));
    }

    // Rows 0..rows-1 of rowBytes bytes each, in blocks of about blockBytes: runs
    // pass(firstRow, rowCount) once per block over the pool, on one thread for every
    // bytesPerThread. Under pooledFrom bytes in all, waking the workers would cost more than they
    // save: the calling thread does it alone, in one block.
    static constexpr std::ptrdiff_t kRowBlockBytes = 256 * 1024;
    static constexpr std::ptrdiff_t kPooledRowBytes = 2 * 1024 * 1024;
    static constexpr std::ptrdiff_t kRowBytesPerThread = 24 * 1024 * 1024;
    template <class Pass>
    void RunRowBlocks(int rows, std::ptrdiff_t rowBytes, Pass&& pass, int maxThreads = kMaxThreads,
                      std::ptrdiff_t pooledFrom = kPooledRowBytes, std::ptrdiff_t blockBytes = kRowBlockBytes,
                      std::ptrdiff_t bytesPerThread = kRowBytesPerThread)
    {
        if (rows <= 0) return;
        if (rowBytes * rows < pooledFrom) {
            Run(1, [&](int) { pass(0, rows); });
            return;
        }
        const std::ptrdiff_t perBlock = rowBytes > 0 ? blockBytes / rowBytes : rows;
        const int blockRows = static_cast<int>(std::clamp<std::ptrdiff_t>(perBlock, 1, rows));
        const int blocks = (rows + blockRows - 1) / blockRows;
        Run(
            blocks,
            [&](int block) {
                const int first = block * blockRows;
                pass(first, std::min(blockRows, rows - first));
            },
            std::min(maxThreads, ThreadsWorth(rowBytes * rows, bytesPerThread)));
    }

private:
    // A reference to the caller's callable, so that a run allocates nothing. Its call is noexcept:
    // an exception from the task ends the program where it was thrown.
    class TaskRef {
    public:
        template <class Task>
        explicit TaskRef(Task& task)
            : object_(&task),
              call_([](void* object, int index) noexcept { (*static_cast<Task*>(object))(index); })
        {
        }
        void operator()(int index) const noexcept { call_(object_, index); }

    private:
        void* object_;
        void (*call_)(void*, int) noexcept;
    };

    void RunShared(int count, TaskRef task, int maxThreads);
    void WorkerLoop();
    void StopWorkers();
    static void Claim(const TaskRef& task, int count, std::atomic<int>& next) noexcept;

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;      // workers: a run to join, or the end
    std::condition_variable finished_;  // the caller: the last worker left the run
    // The current run, guarded by mutex_ except next_, which hands out the task indexes.
    const TaskRef* task_ = nullptr;
    int count_ = 0;
    int openSeats_ = 0;  // workers that may still join it
    int inside_ = 0;     // workers in it now
    std::uint64_t generation_ = 0;
    bool stopping_ = false;
    std::atomic<int> next_{0};
};

// The number of threads a host gives its pool for a ZELVIK_THREADS setting: a whole number as the
// command lines take them (an optional '-' and digits, nothing before or after) of at least 1,
// capped at WorkerPool::kMaxThreads however large it is; otherwise, and when it is null or empty,
// the threads the process may run on, capped at kDefaultThreadCap, where more stop making the
// passes faster. `refusal`, when given, gets why a value that is set was refused ("'4 ' is not a
// whole number"), or is cleared.
inline constexpr int kDefaultThreadCap = 8;
int PoolThreadCount(const char* setting, int availableThreads, std::string* refusal = nullptr);

// The hardware threads this process may run on (its CPU affinity), at least 1. For hosts: the
// form's logic never asks.
int AvailableThreads();

// The pool size a host starts with: PoolThreadCount of the ZELVIK_THREADS environment variable and
// the available threads (a host may offer fewer). A refused value is said in one line on standard
// error, such as "zelvik-render: ZELVIK_THREADS '4 ' is not a whole number; using 8 threads"
// (program: the line's first word).
int DefaultPoolThreads(const char* program, int availableThreads = AvailableThreads());

}  // namespace zelvik
