// SPDX-License-Identifier: MIT
// form.h - TForm1, the main form: its drawing state, timers, menu and every handler.
//
// All run-time state lives here; two forms in one process are independent. A host owns the form,
// calls its handlers through Guarded() and offers it the window system (host.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "app/draw_state.h"
#include "app/form_timer.h"
#include "app/host.h"
#include "app/random_int.h"
#include "app/shift_state.h"
#include "app/worker_pool.h"
#include "menu/menu_item.h"
#include "menu/shortcut_text.h"

namespace zelvik {

class Canvas;
struct ItemRect;

// The greys 0x111111 to 0xFFFFFF in steps of 0x111111: the colour chooser's custom colours.
constexpr std::array<Colour, 15> GreyCustomColours()
{
    std::array<Colour, 15> greys{};
    for (std::size_t i = 0; i < greys.size(); ++i) greys[i] = static_cast<Colour>(0x111111u * (i + 1));
    return greys;
}

// The colour chooser component: its custom colours and the colour it was last confirmed with.
struct ColorDialogState {
    std::array<Colour, 15> CustomColors = GreyCustomColours();
    Colour Color = 0;
};

class TForm1 {
public:
    explicit TForm1(Host& host);
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    Host& Window() { return host_; }

    // Runs one handler call the way the window system does: an escaping error is shown in the
    // standard error box and the program goes on.
    template <class Handler>
    void Guarded(Handler&& handler)
    {
        try {
            handler();
        } catch (const std::exception& error) {
            ReportError(error.what());
        } catch (...) {
            ReportError("An unexpected error occurred.");
        }
    }

    // --- start-up, size and shut-down (app/form.cpp)
    void FormCreate(std::uint32_t millisecondsSinceMidnightUtc);
    void FormResize();
    void FormPaint();
    void FormDestroy();
    void SetCaption(const std::string& caption);
    const std::string& Caption() const { return caption_; }
    int ClientWidth() const { return host_.ClientWidth(); }
    int ClientHeight() const { return host_.ClientHeight(); }
    FormTimer& TimerById(TimerId id);
    std::array<FormTimer*, kTimerCount> Timers() { return {&Timer1, &Timer2, &Timer3, &Timer4}; }  // Timer1 first
    std::array<const FormTimer*, kTimerCount> Timers() const { return {&Timer1, &Timer2, &Timer3, &Timer4}; }
    void TimerTick(TimerId id);  // dispatches to Timer1Timer..Timer4Timer

    // --- the frame step (engine/frame_step.cpp)
    void Timer1Timer();
    void PutBrush(std::int32_t x, std::int32_t y, Colour colour, std::int32_t shape);
    bool WipeRunning() const { return Timer4.Enabled(); }  // the wipe-rows timer is on

    // --- sine and target motion (engine/sine_motion.cpp)
    void SineMotion();
    void DriftPeriods();

    // --- wet effect (engine/wet_effect.cpp)
    void DripAttempts();
    void TrailingDrip(Colour pointColor);

    // --- screen effects (effects/)
    int FrameBytesPerPixel();  // 1..4, or 0 when refused (the fade is then off and the box was shown)
    void BlurFrame();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();

    // --- keys and mouse (app/keys.cpp)
    // A key press from the host: menu shortcuts first (a match runs the command and consumes the
    // key), otherwise FormKeyDown. Returns true when a shortcut consumed it.
    bool KeyPress(std::uint16_t key, ShiftState shift);
    // Whether a key press that reached FormKeyDown then opens the popup menu, as the window system
    // does for the keyboard: the context-menu key and Shift+F10. The host opens it at the client's
    // top-left corner.
    static bool OpensPopupMenu(std::uint16_t key, ShiftState shift);
    void FormKeyDown(std::uint16_t& key, ShiftState shift);
    void FormMouseDown(MouseButton button, ShiftState shift, int x, int y);
    void FormMouseMove(ShiftState shift, int x, int y);

    // --- menu commands (menu/commands.cpp)
    void Click(MenuItem& item);  // runs the item's OnClick, as a click or its shortcut does
    void nomove1Click(MenuItem& sender);
    void Ray1Click(MenuItem& sender);
    void Crazy1Click(MenuItem& sender);
    void Nonsense1Click(MenuItem& sender);
    void Experimental1Click(MenuItem& sender);
    void Experimental21Click(MenuItem& sender);
    void Nochange1Click(MenuItem& sender);
    void N1fps1Click(MenuItem& sender);
    void N50fps1Click(MenuItem& sender);
    void N80fps1Click(MenuItem& sender);
    void dot1Click(MenuItem& sender);
    void cross1Click(MenuItem& sender);
    void asteric1Click(MenuItem& sender);
    void bar1Click(MenuItem& sender);
    void none1Click(MenuItem& sender);
    void N10sec1Click(MenuItem& sender);
    void N30sec1Click(MenuItem& sender);
    void N1min1Click(MenuItem& sender);
    void N15min1Click(MenuItem& sender);
    void N5min1Click(MenuItem& sender);
    void none2Click(MenuItem& sender);
    void Slow2Click(MenuItem& sender);
    void Normal3Click(MenuItem& sender);
    void Fast2Click(MenuItem& sender);
    void Veryfast2Click(MenuItem& sender);
    void Clearallways1Click(MenuItem& sender);
    void Clearallways2Click(MenuItem& sender);
    void Clearnow1Click(MenuItem& sender);
    void Mirror1Click(MenuItem& sender);
    void Sharpcolor1Click(MenuItem& sender);
    void Blur2Click(MenuItem& sender);
    void Randombackground1Click(MenuItem& sender);
    void backgroundcolor1Click(MenuItem& sender);
    void none3Click(MenuItem& sender);
    void low1Click(MenuItem& sender);
    void high1Click(MenuItem& sender);
    void About2Click(MenuItem& sender);
    void exit1Click(MenuItem& sender);

    // --- the item painter (menu/item_painter.cpp)
    void POPUPAdvancedDrawItem(MenuItem& sender, Canvas& canvas, const ItemRect& rect, unsigned state);
    void exit1MeasureItem(MenuItem& sender, Canvas& canvas, int& width, int& height);

    DrawState State;
    RandomGenerator Random;
    // The four timers keep their component names; the handlers reach them by their roles below.
    FormTimer Timer1{TimerId::Timer1, true, 50};
    FormTimer Timer2{TimerId::Timer2, false, 1000};
    FormTimer Timer3{TimerId::Timer3, true, 100000};
    FormTimer Timer4{TimerId::Timer4, true, 50};
    FormTimer& FrameStepTimer() { return Timer1; }   // Timer1Timer: the frame step; its interval is the refresh rate
    FormTimer& FadeTimer() { return Timer2; }        // Timer2Timer: the black-out fade, on at the Black Out speed
    FormTimer& WipePeriodTimer() { return Timer3; }  // Timer3Timer: starts a wipe once a clear-screen period
    FormTimer& WipeRowsTimer() { return Timer4; }    // Timer4Timer: paints the wipe's rows; on while a wipe runs
    MenuItem PopupMenu1;  // the root; its Items are the top level
    ColorDialogState ColorDialog1;
    OemKeyNames KeyNames;  // the keyboard layout's names for the three OEM keys, set by the host
    // The threads of the whole-frame passes (blur, fade); one until the host gives it more.
    WorkerPool Workers;

    std::int32_t RandomInt(std::int32_t n) { return Random.RandomInt(n); }
    // A random background: red, green and blue, one RandomInt(256) each, drawn in this order.
    Colour RandomBackColor();

private:
    void ReportError(const char* message);
    void RunPoint();

    Host& host_;
    std::string caption_ = "(n) Zelvik { size = 160x160 }";
};

// Builds PopupMenu1's item tree with every item at its start state (menu/popup_menu.cpp).
MenuItem BuildPopupMenu();
// Sets the Parent pointers of a built tree; call once the tree sits where it stays.
void LinkMenuParents(MenuItem& root);

}  // namespace zelvik
