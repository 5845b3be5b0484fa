// SPDX-License-Identifier: MIT
// band_progress.h - how the bands of a pooled blur tell each other how far they are.
//
// A band may read a pixel of the row over it only once the band above has written its new value,
// and may write a pixel of its own first row only once the band above has read that pixel's old
// value as its "below" neighbour. Each band publishes one number for both: the pixels 0..reached-1
// of every one of its rows hold their new values, and it will read no more of them in the row
// under it. Bands are claimed in order and run at once (WorkerPool::Run), so a band only ever waits
// for one that is running.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

#include "app/worker_pool.h"

namespace zelvik::detail {

// Bands share a ring of slots: a band reuses a slot only when the bands before it are done (at
// most one band per thread is unfinished), and each value carries the band's number above its
// progress, so a slot's values only grow.
class BandRing {
public:
    static constexpr int kSlots = 2 * WorkerPool::kMaxThreads;
    static constexpr std::uint32_t kComplete = 0xFFFFFFFFu;
    // A band that must wait spins for about what sleeping would cost, then sleeps: a wake-up takes
    // its waker some 13 us of system call and the sleeper some 35 us to run again (measured on
    // this kind of machine), so 640 pauses of 30 ns, about 20 us, cover the short waits of a band
    // just behind the one above, and 16 yields after them the waits of a band whose band above was
    // held up for a moment (with them the 4K blur on 8 threads took 2.1 ms instead of 3.4 ms, and
    // less CPU, in the same run); a band held up longer (the one above lost its core on a busy
    // machine) gives its core away instead of burning it.
    static constexpr int kPauses = 640;
    static constexpr int kYields = 16;

    void Publish(int band, std::uint32_t reached)
    {
        PaddedSlot& slot = slots_[Index(band)];
        const std::uint64_t value = Value(band, reached);
        slot.value.store(value, std::memory_order_seq_cst);
        // The band below sleeps until the value it needs: a publish short of it wakes nobody, so a
        // sleeper is woken once, not at every hand-off of the band above.
        if (slot.sleepers.load(std::memory_order_seq_cst) > 0 && value >= slot.wanted.load(std::memory_order_seq_cst)) {
            // Under the slot's lock: its sleeper looks at the value and starts sleeping under it,
            // so the wake-up cannot fall between the two.
            const std::lock_guard<std::mutex> lock(slot.sleeping);
            slot.woken.notify_all();
        }
    }

    // Returns once band `band` has reached `pixels` (or is complete). `seen` caches the last value
    // read, so a band that trails far enough reads the shared line rarely. A short wait spins; a
    // long one (the band above lost its core on a busy machine) sleeps, so as not to keep the core
    // that band needs.
    void WaitFor(int band, std::uint32_t pixels, std::uint64_t& seen)
    {
        const std::uint64_t target = Value(band, pixels);
        if (seen >= target) return;
        PaddedSlot& slot = slots_[Index(band)];
#if defined(__wasm__)
        // WebAssembly's C++ library has no futex behind atomic waits: wait() polls with sleeps of
        // up to 8 ms that no notify cuts short, and a browser's main thread, which takes part in
        // the passes, may not block at all. A band only ever waits for a running one: it spins.
        while ((seen = slot.value.load(std::memory_order_acquire)) < target) {
        }
#else
        for (int spins = 0; spins < kPauses + kYields; ++spins) {
            if ((seen = slot.value.load(std::memory_order_acquire)) >= target) return;
            if (spins < kPauses) {
#if defined(__x86_64__) || defined(__i386__)
                _mm_pause();
#endif
            } else {
                std::this_thread::yield();
            }
        }
        // What it waits for, and counted as a sleeper, before the last look, so that a publish
        // after that look that reaches it wakes it.
        slot.wanted.store(target, std::memory_order_seq_cst);
        slot.sleepers.fetch_add(1, std::memory_order_seq_cst);
        {
            std::unique_lock<std::mutex> lock(slot.sleeping);
            slot.woken.wait(lock, [&] { return (seen = slot.value.load(std::memory_order_seq_cst)) >= target; });
        }
        slot.sleepers.fetch_sub(1, std::memory_order_relaxed);
#endif
    }

private:
    // Only the band under a slot's band waits on it (a slot is reused only by a band at least
    // kSlots later, once every band before that one is done), so `wanted` is that one sleeper's.
    // Not atomic::wait: libstdc++ 12 without a futex (MinGW) looks at the value and then sleeps on
    // a condition variable that notify signals without the lock, so a wake-up can be lost, and the
    // pooled blur hung under Wine.
    struct alignas(64) PaddedSlot {
        std::atomic<std::uint64_t> value{0};
        std::atomic<int> sleepers{0};         // threads asleep until value reaches wanted
        std::atomic<std::uint64_t> wanted{0};  // the value the sleeper waits for
        std::mutex sleeping;
        std::condition_variable woken;
    };

    static std::uint64_t Value(int band, std::uint32_t reached)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(band) + 1u) << 32) | reached;
    }
    static unsigned Index(int band) { return static_cast<unsigned>(band) % kSlots; }

    PaddedSlot slots_[kSlots];
};

// One band's view of the ring: it waits for the band above (none for the first band) and
// publishes for the band below.
class BandLink {
public:
    BandLink(BandRing& ring, int band) : ring_(ring), band_(band) {}

    void WaitAbove(int pixels)
    {
        if (band_ > 0) ring_.WaitFor(band_ - 1, pixels < 0 ? 0u : static_cast<std::uint32_t>(pixels), seen_);
    }
    void WaitAboveComplete()
    {
        if (band_ > 0) ring_.WaitFor(band_ - 1, BandRing::kComplete, seen_);
    }
    void Publish(int pixels) { ring_.Publish(band_, pixels < 0 ? 0u : static_cast<std::uint32_t>(pixels)); }
    void PublishComplete() { ring_.Publish(band_, BandRing::kComplete); }

private:
    BandRing& ring_;
    int band_;
    std::uint64_t seen_ = 0;
};

}  // namespace zelvik::detail
