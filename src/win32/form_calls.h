// SPDX-License-Identifier: MIT
// form_calls.h - the one place where a Windows host calls into the form.
//
// Every event the window system delivers reaches the form's handlers through here and, beneath,
// through the session that owns the form (app/form_session.h): so each call goes through the
// form's guard, carries the host's clock, and is journaled when the session keeps a journal.
// Calls nest (a tick runs inside the menu's or a box's modal loop while the command that opened it
// waits); once the outermost has returned, `returned` runs, where the host may close the window.
#pragma once

#include <cstdint>
#include <functional>

#include "app/form.h"
#include "app/form_session.h"

namespace zelvik::win32 {

class FormTimers;

class FormCalls {
public:
    // The form is made here, on `host`; `clock` gives the milliseconds every call is journaled with.
    FormCalls(Host& host, const FormTimers& clock, std::function<void()> returned);
    FormCalls(const FormCalls&) = delete;
    FormCalls& operator=(const FormCalls&) = delete;

    TForm1& Form() { return session_.Form(); }
    // Where the journal is opened, before Start.
    FormSession& Session() { return session_; }
    bool Started() const { return started_; }
    bool Destroyed() const { return destroyed_; }
    int Depth() const { return depth_; }

    // FormCreate, once; nothing else reaches the form before it or after Destroy.
    void Start(std::uint32_t millisecondsSinceMidnightUtc);
    void Resize();
    void Tick(TimerId id);
    // Menu shortcuts first, then FormKeyDown; true when a shortcut took the key.
    bool Key(std::uint16_t key, ShiftState shift);
    void MouseDown(MouseButton button, ShiftState shift, int x, int y);
    void MouseMove(ShiftState shift, int x, int y);
    void MenuClick(MenuItem& item);
    void Paint();
    void Destroy();  // FormDestroy, once

    // The menu's look: they change no state of the form, so they are not journaled.
    void DrawMenuItem(MenuItem& item, Canvas& canvas, const ItemRect& rect, unsigned state);
    void MeasureMenuItem(MenuItem& item, Canvas& canvas, int& width, int& height);

private:
    template <class Handler>
    void Call(Handler&& handler);
    std::uint64_t Now() const;

    const FormTimers& clock_;
    std::function<void()> returned_;
    bool started_ = false;
    bool destroyed_ = false;
    int depth_ = 0;
    FormSession session_;  // last: built on the host and destroyed first
};

}  // namespace zelvik::win32
