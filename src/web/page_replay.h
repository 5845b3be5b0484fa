// SPDX-License-Identifier: MIT
// page_replay.h - a journal played again in the page's panel at its recorded speed: the form of
// the journal's session answered by the journal itself, its picture, caption and window shown.
//
// The page calls Play once a display frame with the journal's time it has reached; what runs
// inside a box or the colour dialog of the session is played whole by the call that reaches it
// (the player's own rule), and nothing of it is shown as a prompt. The live program, if any, is
// another form: a replay never touches it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/journal_player.h"
#include "web/client_image.h"
#include "web/page_host.h"

namespace zelvik::web {

class PageReplay {
public:
    // Reads and checks the journal; a bad one gives no replay and *error the reason, "line N: ...".
    static std::unique_ptr<PageReplay> Open(std::string bytes, const PageStart& page, std::string* error);

    // Plays the journal up to `time` ms of its own and shows the result; false once it has ended.
    bool Play(std::uint64_t time);
    // Where the replay stands, as JSON for the page: ms played and in all, whether it ended, was
    // cut short, and the tick it first differed at (null while every check matched).
    std::string Verdict() const;

private:
    PageReplay(Journal journal, const PageStart& page);
    void Show();

    JournalPlayer player_;
    ClientImage image_;
    ScreenSize screen_;
    double ratio_;
    std::string caption_;
    std::optional<std::pair<int, int>> client_;  // the client size the panel was last given
    std::optional<std::pair<int, int>> place_;   // and its place
    std::optional<std::uint64_t> shownPresents_;  // the player's presents when the canvas last took its picture
    bool shownEnd_ = false;                       // the canvas holds the picture of the end
};

}  // namespace zelvik::web
