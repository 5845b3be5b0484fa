// SPDX-License-Identifier: MIT
// page_replay.cpp - the journal checked, played piece by piece, and its window shown in the panel.
#include "web/page_replay.h"

#include <algorithm>
#include <cmath>

#include "app/journal.h"
#include "web/page_bridge.h"

namespace zelvik::web {

std::unique_ptr<PageReplay> PageReplay::Open(std::string bytes, const PageStart& page, std::string* error)
{
    try {
        return std::unique_ptr<PageReplay>(new PageReplay(ReadJournal(std::move(bytes)), page));
    } catch (const JournalError& bad) {
        if (error != nullptr) *error = bad.what();
        return nullptr;
    }
}

PageReplay::PageReplay(Journal journal, const PageStart& page)
    : player_(std::move(journal), page.threads),
      screen_{page.viewportWidth, page.viewportHeight},
      ratio_(page.devicePixelRatio > 0 ? page.devicePixelRatio : 1.0)
{
    // The page cannot show more than its own program could: a session of a larger window meets
    // the allocation-failure path here, and its replay says where it differs from then on.
    Frame& frame = player_.Form().State.FrameBitmap;
    frame.SetByteLimit(std::min(frame.ByteLimit(), PageHost::kPageFrameByteLimit));
    frame.SetSizeLimit(page.CanvasSide(), page.CanvasPixels());
}

bool PageReplay::Play(std::uint64_t time)
{
    const bool more = player_.PlayUntil(time);
    Show();
    return more;
}

// The panel as the session's window was: its client size in this screen's pixels, at its place
// as far as the title bar stays on the desktop.
void PageReplay::Show()
{
    if (player_.WindowCaption() != caption_) {
        caption_ = player_.WindowCaption();
        PageSetCaption(caption_.c_str());
    }
    const std::pair<int, int> client = player_.LastClient();
    const WindowBounds& bounds = player_.LastBounds();
    const int width = static_cast<int>(std::lround(std::max(client.first, 0) / ratio_)) + PageHost::kFrameWidth;
    const int height = static_cast<int>(std::lround(std::max(client.second, 0) / ratio_)) + PageHost::kFrameHeight;
    const std::pair<int, int> place(std::clamp(bounds.left, 0, std::max(0, screen_.width - width)),
                                    std::clamp(bounds.top, 0, std::max(0, screen_.height - PageHost::kFrameHeight)));
    if (client_ != client || place_ != place) {
        client_ = client;
        place_ = place;
        PagePlacePanel(place.first, place.second, width, height);
    }
    // As a window shows the frame: when the program presents it (and once at the start and the end).
    if (shownPresents_ == player_.PresentCount() && shownEnd_ == player_.Ended()) return;
    shownPresents_ = player_.PresentCount();
    shownEnd_ = player_.Ended();
    image_.Show(player_.Picture(), player_.Form().Workers);
}

std::string PageReplay::Verdict() const
{
    const Journal& journal = player_.Played();
    const std::optional<std::uint64_t> difference = player_.DifferenceTick();
    const auto flag = [](bool value) { return value ? "true" : "false"; };
    return std::string("{\"now\":") + std::to_string(player_.Now()) + ",\"duration\":" +
           std::to_string(journal.duration) + ",\"ended\":" + flag(player_.Ended()) + ",\"truncated\":" +
           flag(journal.truncated) + ",\"differs\":" + (difference ? std::to_string(*difference) : "null") + "}";
}

}  // namespace zelvik::web
