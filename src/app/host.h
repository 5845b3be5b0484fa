// SPDX-License-Identifier: MIT
// host.h - what a host (the Qt window, the virtual window) offers the form.
//
// The form's logic asks its host only for what a window system gives: sizes, the caption,
// showing the frame, timers, dialogs and closing. Hosts call into the form through Guarded().
#pragma once

#include <array>
#include <optional>
#include <string>

#include "app/colour.h"
#include "app/form_timer.h"
#include "app/pixel_span.h"

namespace zelvik {

class Frame;

struct WindowBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// A message box the form asked for, as hosts without a screen keep it.
struct RecordedMessage {
    std::string caption;
    std::string text;
};

// Where a host takes rows of the frame that the next PresentFrame will show as they are now, so
// that it can convert them for its window while a whole-frame pass still has them in the cache.
class FrameRowSink {
public:
    // Rows first..first + count - 1 of `frame` are final until that PresentFrame. Called from the
    // form's pool, at once on several threads for different rows, each row at most once.
    virtual void RowsFinal(const Frame& frame, int first, int count) = 0;
    // The same, from a pass that knows where the rows may be lit: every pixel of row first + i
    // that is not black lies in lit[i]. A sink that can make use of it (and not read the black
    // rest) overrides this; the rest take the rows as RowsFinal.
    virtual void RowsFinalLit(const Frame& frame, int first, int count, const PixelSpan* lit)
    {
        (void)lit;
        RowsFinal(frame, first, count);
    }

protected:
    ~FrameRowSink() = default;
};

class Host : public TimerScheduler {
public:
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;

    // Outer bounds: frame and title bar included. A size change runs the form's FormResize at once
    // (through the host's resize handling), before the setter returns.
    virtual WindowBounds Bounds() const = 0;
    virtual void SetLeft(int left) = 0;
    virtual void SetTop(int top) = 0;
    virtual void SetWidth(int width) = 0;
    virtual void SetHeight(int height) = 0;

    virtual ScreenSize PrimaryScreen() const = 0;

    virtual void SetCaption(const std::string& caption) = 0;
    virtual void PresentFrame(const Frame& frame) = 0;  // copy to the client area at (0, 0)
    // Asked by a pass that finishes rows for the next PresentFrame(frame): the host's sink for
    // them, or null (the default) to take the frame whole at the present.
    virtual FrameRowSink* RowSinkFor(const Frame& /*frame*/) { return nullptr; }
    virtual void Close() = 0;                           // ends the program once the handler returns

    // Modal boxes. Timer ticks and repaints go on while they are open.
    virtual void ShowMessageBox(const std::string& caption, const std::string& text) = 0;  // OK only, no icon
    virtual void ShowErrorBox(const std::string& message) = 0;  // the standard box for an escaped error
    // The colour chooser, opened at `initial` with 15 custom colours; the chosen colour, or nothing if cancelled.
    virtual std::optional<Colour> ExecuteColorDialog(Colour initial, const std::array<Colour, 15>& customColours) = 0;

protected:
    ~Host() = default;
};

}  // namespace zelvik
