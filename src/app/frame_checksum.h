// SPDX-License-Identifier: MIT
// frame_checksum.h - 64-bit checksums of the frame's pixels and of the form's state, as a journal
// carries them: the same on every host, whatever the pool's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelvik {

class Frame;
class TForm1;
class WorkerPool;

// XXH64 (Yann Collet's xxHash, 64-bit variant) of size bytes: fast, and exactly the same on every
// platform, so the checksums a host writes can be checked by any other.
std::uint64_t Xxh64(const void* bytes, std::size_t size, std::uint64_t seed = 0);

// Of the frame's size and its pixel bytes (3 a pixel, row padding left out). Each row is hashed on
// its own, the rows shared out over the pool, then the row hashes in order: the result does not
// depend on the pool. `rowHashes` is working memory kept between calls, so that a call allocates
// only when the frame has grown.
std::uint64_t FrameChecksum(const Frame& frame, WorkerPool& pool, std::vector<std::uint64_t>& rowHashes);

// Of every value of the form that a later handler can read, apart from the frame's pixels: the
// drawing state, the generator's state, the timers, the colour dialog's colour, the check marks
// and the caption.
std::uint64_t StateChecksum(const TForm1& form);

}  // namespace zelvik
