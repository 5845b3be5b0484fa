// SPDX-License-Identifier: MIT
// replay.h - zelvik-render --replay: a journal played again, its dumps and records taken at the
// journal's own times, and the verdict on its checksums.
#pragma once

#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>

#include "app/journal.h"
#include "headless/script.h"

namespace zelvik::render {

constexpr std::uintmax_t kMaxJournalBytes = 1u << 30;

// Reads and checks the journal at path. Throws UsageError naming the file, and the line for a
// fault in it.
Journal ReadJournalFile(const std::string& path);

// The whole replay of scenario.options.replayPath with the scenario's wait, dump and record
// steps: checks the outputs, plays the journal to its end, writes --state, and prints the verdict
// to `out` ("replay exact" or "replay differs from tick K"); notes (a truncated journal, a record
// cut short by the journal's end) go to `notes`. Returns the exit status: 1 when the replay
// differs or the journal is truncated (without --allow-truncated), else 0. Throws UsageError,
// RunError and Interrupted as RunScenario does.
int RunReplay(const Scenario& scenario, std::ostream& out, std::ostream& notes, std::ostream* progress = nullptr,
              const std::atomic<int>* stop = nullptr);

}  // namespace zelvik::render
