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
#include <cstdint>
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

    void Publish(int band, std::uint32_t reached)
    {
        Slot(band).store(Value(band, reached), std::memory_order_release);
    }

    // Returns once band `band` has reached `pixels` (or is complete). `seen` caches the last value
    // read, so a band that trails far enough reads the shared line rarely.
    void WaitFor(int band, std::uint32_t pixels, std::uint64_t& seen) const
    {
        const std::uint64_t target = Value(band, pixels);
        if (seen >= target) return;
        const std::atomic<std::uint64_t>& slot = Slot(band);
        for (int spins = 0; (seen = slot.load(std::memory_order_acquire)) < target; ++spins) {
            if (spins < 512) {
#if defined(__x86_64__) || defined(__i386__)
                _mm_pause();
#endif
            } else {
                std::this_thread::yield();  // the band above lost its core: let it have this one
            }
        }
    }

private:
    struct alignas(64) PaddedSlot {
        std::atomic<std::uint64_t> value{0};
    };

    static std::uint64_t Value(int band, std::uint32_t reached)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(band) + 1u) << 32) | reached;
    }
    std::atomic<std::uint64_t>& Slot(int band) { return slots_[static_cast<unsigned>(band) % kSlots].value; }
    const std::atomic<std::uint64_t>& Slot(int band) const { return slots_[static_cast<unsigned>(band) % kSlots].value; }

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
