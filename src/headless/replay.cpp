// SPDX-License-Identifier: MIT
// replay.cpp - the steps of a replay as actions at the journal's times, and the verdict.
#include "headless/replay.h"

#include <csignal>
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

#include "app/journal_player.h"
#include "headless/animation_writer.h"
#include "headless/image_writer.h"
#include "headless/output_file.h"
#include "headless/progress_bar.h"
#include "headless/runner.h"
#include "headless/scaled_frame.h"
#include "headless/state_json.h"

namespace zelvik::render {

namespace {

// Takes dumps and recordings from a journal while it is played back, then reports whether the
// replay matched. RunReplay reads the journal, checks the outputs and hands a ReplaySteps to the
// player, which works with it through the Timeline interface: NextAction names a time, RunAction
// does what is due. index_ and cursor_ carry the position from step to step, and an open recording
// goes before both until it is finished. The constant is the latest time there is; sums of times
// stop at it instead of wrapping.
constexpr std::uint64_t kAfterTheEnd = std::numeric_limits<std::uint64_t>::max();

std::string Seconds(std::uint64_t ms)
{
    // Pads the milliseconds to three digits: 5007 becomes 5.007 s, not 5.7 s.
    std::string fraction = std::to_string(ms % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    return std::to_string(ms / 1000) + "." + fraction + " s";
}

// The picture at the top left of a frame of the recording's size: a window that changed its size
// during a recording keeps the video's, black where the picture does not reach.
void FitInto(const Frame& picture, Frame& fitted)
{
    fitted.FillRect(0, 0, fitted.Width(), fitted.Height(), 0);
    const int width = std::min(picture.Width(), fitted.Width());
    const int height = std::min(picture.Height(), fitted.Height());
    for (int y = 0; y < height; ++y)
        std::copy_n(picture.Bytes() + static_cast<std::ptrdiff_t>(y) * picture.Stride(), 3 * width, fitted.Row(y).bytes);
}

// Keeps references to the scenario, the player and the notes stream, so all three must outlive it.
class ReplaySteps final : public JournalPlayer::Timeline {
public:
    ReplaySteps(const Scenario& scenario, JournalPlayer& player, std::ostream& notes, std::ostream* progress,
                const std::atomic<int>* stop)
        : steps_(scenario.steps), options_(scenario.options), player_(player), notes_(notes), stop_(stop)
    {
        replay_ = "--replay " + ShellQuoted(*options_.replayPath);
        if (options_.scale != 1) replay_ += " --scale " + std::to_string(options_.scale);
        if (progress != nullptr) {
            const std::string& path = *options_.replayPath;
            const std::size_t slash = path.rfind('/');
            bar_.emplace(*progress, "replay " + path.substr(slash == std::string::npos ? 0 : slash + 1),
                         player.Played().ticks, "ticks");
        }
    }

    // Gives the journal time of the next thing to do: the next frame's start, the recording's end
    // once its frames are in, or the start of the next dump or record. A recording from 2000 ms at
    // 30 fps has frame 2 due at 2066.
    std::optional<std::uint64_t> NextAction() override
    {
        if (record_) {
            const Recording& r = *record_;
            return Later(r.start, r.next < r.frames ? r.StartOf(r.next) : r.duration);
        }
        Settle();
        if (index_ >= steps_.size()) return std::nullopt;
        return cursor_;
    }

    // Relies on NextAction having passed the waits, since index_ is used here without a check. A
    // step that is not a dump is taken as a recording.
    void RunAction(bool atEnd) override
    {
        if (record_) {
            if (atEnd || record_->next < record_->frames) AddFrames(atEnd);
            else FinishRecord();
            return;
        }
        const Step& step = steps_[index_];
        replay_ += " " + StepCommand(step);
        try {
            if (step.kind == StepKind::Dump) {
                const Frame& picture = Picture();
                const std::vector<std::uint8_t> bytes = step.format == ImageFormat::Png
                                                            ? EncodePng(picture, {{kReplayKeyword, replay_}})
                                                            : EncodePpm(picture);
                WriteFileAtomically(step.text, bytes);
                ++index_;
            } else {
                // index_ stays on this step until FinishRecord, as its frames are still to come.
                StartRecord(step);
            }
        } catch (const std::exception& error) {
            throw RunError(StepLabel(step) + ": " + error.what());
        }
    }

    // A null stop_ means the replay cannot be asked to stop.
    bool KeepGoing() override
    {
        if (bar_) bar_->Update(player_.Ticks());
        return stop_ == nullptr || *stop_ == 0;
    }

    void Finish()
    {
        if (bar_) bar_->Finish();
    }

private:
    // writer is declared after file and so is destroyed before it, while the file it was made on
    // still exists.
    struct Recording {
        const Step* step = nullptr;
        std::uint64_t start = 0;     // journal ms of the first frame
        std::uint64_t duration = 0;  // the recording's length: the step's, or up to the journal's end
        std::uint64_t fps = 0;
        std::uint64_t frames = 0;
        std::uint64_t next = 0;      // the frame to add next
        std::unique_ptr<OutputFile> file;
        std::unique_ptr<AnimationWriter> writer;
        Frame fitted;                // the picture in the recording's size, when the window's differs

        // Computed from i each time so that rounding does not add up: at 30 fps the starts are 0,
        // 33, 66, 100. Index frames gives the duration, so the last frame lasts to the very end.
        std::uint64_t StartOf(std::uint64_t i) const { return i == frames ? duration : i * 1000 / fps; }
    };

    static std::uint64_t Later(std::uint64_t time, std::uint64_t ms)
    {
        return time > kAfterTheEnd - ms ? kAfterTheEnd : time + ms;
    }

    // Waits only move the time the next step starts at.
    void Settle()
    {
        while (index_ < steps_.size() && steps_[index_].kind == StepKind::Wait) {
            const std::int64_t ms = steps_[index_].numbers[0];
            // Once cursor_ is at the latest time, Later keeps it there, so the steps after a wait
            // to the end also start after the end.
            cursor_ = ms == kWaitToEnd ? kAfterTheEnd : Later(cursor_, static_cast<std::uint64_t>(ms));
            replay_ += " " + StepCommand(steps_[index_]);
            ++index_;
        }
    }

    // At a scale other than 1 the result lives in scaled_, which the next call overwrites.
    const Frame& Picture()
    {
        const Frame& frame = player_.Picture();
        if (options_.scale == 1) return frame;
        ScaleFrame(frame, options_.scale, kFrameByteLimit, scaled_);
        return scaled_;
    }

    void StartRecord(const Step& step)
    {
        Recording r;
        r.step = &step;
        r.start = cursor_;
        r.fps = static_cast<std::uint64_t>(step.numbers[1]);
        const auto length = static_cast<std::uint64_t>(step.numbers[0]);
        const std::uint64_t end = player_.Played().duration;
        r.duration = length;
        r.frames = length * r.fps / 1000;
        if (r.start >= end) {
            // Nothing left to play: the picture the journal ends with, for one frame.
            r.duration = 1000 / r.fps;
            r.frames = 1;
            notes_ << "zelvik-render: " << StepLabel(step) << ": the journal ends before the recording starts ("
                   << Seconds(end) << " into the session); the recording holds its last picture only\n";
        } else if (end - r.start < length) {
            r.duration = end - r.start;
            // Rounded up, as a frame that starts before the cut still counts: 1010 ms at 25 fps
            // gives 26, the last one 10 ms long. The minimum keeps the count within what the step
            // asked for.
            r.frames = std::min(r.frames, (r.duration * r.fps + 999) / 1000);
            notes_ << "zelvik-render: " << StepLabel(step) << ": the journal ends " << Seconds(end)
                   << " into the session; the recording stops there, " << Seconds(r.duration) << " long\n";
        }
        r.file = std::make_unique<OutputFile>(step.text);
        const Frame& first = Picture();
        // The first picture fixes the size for the whole recording; AddFrames compares the later
        // ones with it.
        r.fitted.SetSize(first.Width(), first.Height());
        r.writer = MakeAnimationWriter(step.format, *r.file, first.Width(), first.Height(), static_cast<int>(r.fps));
        // The file lives behind a unique_ptr, so this move does not change the address of the
        // object the writer was given.
        record_.emplace(std::move(r));
        // Moves on by the length asked for, even if the journal cut the recording short.
        cursor_ = Later(cursor_, length);
    }

    // The frame due now, or at the end every frame left (the picture does not change any more).
    void AddFrames(bool atEnd)
    {
        Recording& r = *record_;
        try {
            do {
                const Frame& picture = Picture();
                const Frame* frame = &picture;
                if (picture.Width() != r.fitted.Width() || picture.Height() != r.fitted.Height()) {
                    FitInto(picture, r.fitted);
                    frame = &r.fitted;
                }
                r.writer->AddFrame(*frame, player_.Form().State.BackColor, r.StartOf(r.next), r.StartOf(r.next + 1));
                ++r.next;
            } while (atEnd && r.next < r.frames);
            // Must be the last use of r, which lives in record_: FinishRecord empties it.
            if (atEnd) FinishRecord();
        } catch (const RunError&) {
            // FinishRecord has already put the step's label on its errors; this keeps it from
            // being added twice.
            throw;
        } catch (const std::exception& error) {
            throw RunError(StepLabel(*r.step) + ": " + error.what());
        }
    }

    void FinishRecord()
    {
        Recording& r = *record_;
        try {
            // The writer has to finish before Commit; a throw from either leaves record_ in place
            // and index_ unmoved.
            r.writer->Finish(r.duration);
            r.file->Commit();
        } catch (const std::exception& error) {
            throw RunError(StepLabel(*r.step) + ": " + error.what());
        }
        record_.reset();
        ++index_;
    }

    const std::vector<Step>& steps_;
    const Options& options_;
    JournalPlayer& player_;
    std::ostream& notes_;
    const std::atomic<int>* stop_;
    std::optional<ProgressBar> bar_;
    std::size_t index_ = 0;
    std::uint64_t cursor_ = 0;  // journal ms at which the current step starts
    std::optional<Recording> record_;
    std::string replay_;  // the words that replay the run so far, for a PNG's text
    Frame scaled_;
};

}  // namespace

Journal ReadJournalFile(const std::string& path)
{
    const std::string label = "--replay '" + path + "'";
    std::string text = ReadInputFile(label, path, kMaxJournalBytes);
    try {
        return ReadJournal(std::move(text));
    } catch (const JournalError& error) {
        // Becomes a usage error, so main exits with 2 as for a bad command line.
        throw UsageError(label + ": " + error.what());
    }
}

int RunReplay(const Scenario& scenario, std::ostream& out, std::ostream& notes, std::ostream* progress,
              const std::atomic<int>* stop)
{
    const Options& options = scenario.options;
    JournalPlayer player(ReadJournalFile(*options.replayPath), options.threads);
    const Journal& journal = player.Played();
    CheckOutputs(scenario);
    ReplaySteps steps(scenario, player, notes, progress, stop);
    player.Play(&steps);
    // Leaves before the state and the verdict are written, as the journal was not played to its
    // end. Without a flag, SIGINT serves as the signal number.
    if (player.Interrupted()) throw Interrupted(stop != nullptr ? stop->load() : SIGINT);
    steps.Finish();

    if (options.statePath) {
        const std::pair<int, int> client = player.LastClient();
        const std::string json = StateJson(player.Form(), {player.WindowCaption(), client.first, client.second,
                                                           player.LastBounds(), journal.closed, &player.Messages()});
        WriteState(*options.statePath, json, out);
    }
    if (journal.truncated)
        notes << "zelvik-render: '" << *options.replayPath << "' is truncated: it ends at line " << journal.lastLine
              << ", " << Seconds(journal.duration) << " into the session, without its close record; it was replayed "
              << "up to there\n";
    if (const std::optional<std::uint64_t> tick = player.DifferenceTick()) out << "replay differs from tick " << *tick << "\n";
    else out << "replay exact\n";
    out.flush();
    // Tests whether there is a tick, not its value, so a difference at tick 0 also returns 1.
    return player.DifferenceTick() || (journal.truncated && !options.allowTruncated) ? 1 : 0;
}

}  // namespace zelvik::render
