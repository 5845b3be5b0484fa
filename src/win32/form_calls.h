// SPDX-License-Identifier: MIT
// form_calls.h - the one place where the Windows host calls into the form.
//
// Every event the window system delivers reaches the form's handlers through here, each through
// the form's guard: a recorder of what the host asks of the form needs to sit in this one class.
// Calls nest (a tick runs inside the menu's or a box's modal loop while the command that opened it
// waits); once the outermost has returned, `returned` runs, where the host may close the window.
#pragma once

#include <cstdint>
#include <functional>

#include "app/form.h"

namespace zelvik::win32 {

class FormCalls {
public:
    FormCalls(TForm1& form, std::function<void()> returned) : form_(form), returned_(std::move(returned)) {}
    FormCalls(const FormCalls&) = delete;
    FormCalls& operator=(const FormCalls&) = delete;

    TForm1& Form() { return form_; }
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

    // The menu's look: they change no state of the form.
    void DrawMenuItem(MenuItem& item, Canvas& canvas, const ItemRect& rect, unsigned state);
    void MeasureMenuItem(MenuItem& item, Canvas& canvas, int& width, int& height);

private:
    template <class Handler>
    void Call(Handler&& handler);

    TForm1& form_;
    std::function<void()> returned_;
    bool started_ = false;
    bool destroyed_ = false;
    int depth_ = 0;
};

}  // namespace zelvik::win32
