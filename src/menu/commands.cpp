// SPDX-License-Identifier: MIT
// commands.cpp - the popup menu's commands: what each item does to the drawing state and timers.
#include <cassert>
#include <cstdint>
#include <optional>
#include <string>

#include "app/form.h"
#include "app/wrap.h"

namespace zelvik {
namespace {

MenuItem& ItemNamed(TForm1& form, const char* name)
{
    MenuItem* item = form.PopupMenu1.Find(name);
    assert(item != nullptr && "the popup menu lacks an item the commands rely on");
    return *item;
}

// Drip settings of the wet effect by client area: A = (ClientWidth * ClientHeight) div 1000, the
// product taken in wrapping 32-bit arithmetic. Ranges are inclusive and tried from the top; an A
// in none of them (above 210, or negative after a wrap) takes kWetFallback.
struct WetRow {
    std::int32_t lowestArea;
    std::int32_t highestArea;
    std::int32_t lowRepeat, lowLength;
    std::int32_t highRepeat, highLength;
};

constexpr WetRow kWetTable[] = {
    {0, 2, 0, 4, 1, 7},      {3, 5, 0, 5, 1, 8},       {6, 10, 0, 6, 1, 9},
    {11, 35, 0, 8, 2, 7},    {36, 65, 1, 5, 2, 8},     {66, 130, 2, 5, 3, 6},
    {131, 165, 3, 5, 4, 5},  {166, 210, 4, 4, 5, 6},
};
constexpr WetRow kWetFallback{211, INT32_MAX, 5, 10, 10, 9};

const WetRow& WetRowFor(std::int32_t area)
{
    for (const WetRow& row : kWetTable)
        if (area >= row.lowestArea && area <= row.highestArea) return row;
    return kWetFallback;
}

enum class WetLevel { Low, High };

void ApplyWet(TForm1& form, MenuItem& sender, WetLevel level)
{
    sender.SetChecked(true);
    form.State.WetOn = true;
    const std::int32_t area = WrapMul(form.ClientWidth(), form.ClientHeight()) / 1000;
    const WetRow& row = WetRowFor(area);
    form.State.DripRepeat = level == WetLevel::Low ? row.lowRepeat : row.highRepeat;
    form.State.DripLength = level == WetLevel::Low ? row.lowLength : row.highLength;
}

// A Black Out speed: the fade runs at this period and the clear-before-every-step mode ends.
void StartFade(TForm1& form, MenuItem& sender, std::uint32_t interval)
{
    sender.SetChecked(true);
    form.FadeTimer().SetEnabled(true);
    form.FadeTimer().SetInterval(interval);
    form.State.ClearAlways = false;
    ItemNamed(form, "Clearallways2").SetChecked(false);
}

void SetWipePeriod(TForm1& form, MenuItem& sender, std::uint32_t interval)
{
    sender.SetChecked(true);
    form.WipePeriodTimer().SetInterval(interval);
}

void SetBrush(TForm1& form, MenuItem& sender, std::int32_t shape)
{
    sender.SetChecked(true);
    form.State.BrushShape = shape;
}

}  // namespace

void TForm1::Click(MenuItem& item)
{
    if (item.OnClick != nullptr) (this->*item.OnClick)(item);
}

// --- Moving speed: the item's Tag is the step bound, or one of the motions kMoveSineSteps..kMoveTargetJumps.
void TForm1::nomove1Click(MenuItem& sender)
{
    sender.SetChecked(true);
    State.MoveStep = sender.Tag;
}
void TForm1::Ray1Click(MenuItem& sender) { nomove1Click(sender); }
void TForm1::Crazy1Click(MenuItem& sender) { nomove1Click(sender); }
void TForm1::Nonsense1Click(MenuItem& sender) { nomove1Click(sender); }
void TForm1::Experimental1Click(MenuItem& sender) { nomove1Click(sender); }
void TForm1::Experimental21Click(MenuItem& sender) { nomove1Click(sender); }

// --- Color speed
void TForm1::Nochange1Click(MenuItem& sender)
{
    sender.SetChecked(true);
    State.ColorStep = sender.Tag;
}

// --- Refresh rate: the item's Tag is the frame period in milliseconds.
void TForm1::N1fps1Click(MenuItem& sender)
{
    sender.SetChecked(true);
    FrameStepTimer().SetInterval(static_cast<std::uint32_t>(sender.Tag));
}
void TForm1::N50fps1Click(MenuItem& sender) { N1fps1Click(sender); }
void TForm1::N80fps1Click(MenuItem& sender) { N1fps1Click(sender); }

// --- Brush style
void TForm1::dot1Click(MenuItem& sender) { SetBrush(*this, sender, kBrushDot); }
void TForm1::cross1Click(MenuItem& sender) { SetBrush(*this, sender, kBrushCross); }
void TForm1::asteric1Click(MenuItem& sender) { SetBrush(*this, sender, kBrushAsterisk); }
void TForm1::bar1Click(MenuItem& sender) { SetBrush(*this, sender, kBrushBar); }

// --- Clear screen periods. The wipe-period timer stays on; "none" only makes the period very long, and
// "1.5 min" sets two minutes.
void TForm1::none1Click(MenuItem& sender) { SetWipePeriod(*this, sender, 999999999); }
void TForm1::N10sec1Click(MenuItem& sender) { SetWipePeriod(*this, sender, 10000); }
void TForm1::N30sec1Click(MenuItem& sender) { SetWipePeriod(*this, sender, 30000); }
void TForm1::N1min1Click(MenuItem& sender) { SetWipePeriod(*this, sender, 60000); }
void TForm1::N15min1Click(MenuItem& sender) { SetWipePeriod(*this, sender, 120000); }
void TForm1::N5min1Click(MenuItem& sender) { SetWipePeriod(*this, sender, 300000); }

// --- Black Out: the fade and the clear-before-every-step mode exclude each other.
void TForm1::none2Click(MenuItem& sender)
{
    sender.SetChecked(true);
    FadeTimer().SetEnabled(false);
    State.ClearAlways = false;
    ItemNamed(*this, "Clearallways2").SetChecked(false);
}
void TForm1::Slow2Click(MenuItem& sender) { StartFade(*this, sender, 900); }
void TForm1::Normal3Click(MenuItem& sender) { StartFade(*this, sender, 400); }
void TForm1::Fast2Click(MenuItem& sender) { StartFade(*this, sender, 250); }
void TForm1::Veryfast2Click(MenuItem& sender) { StartFade(*this, sender, 100); }

void TForm1::Clearallways1Click(MenuItem& sender)
{
    sender.SetChecked(true);
    FadeTimer().SetEnabled(false);
    State.ClearAlways = true;
    ItemNamed(*this, "Clearallways2").SetChecked(true);
}

// The Clear screen twin of Clearallways1. Switching it off runs none2Click with this item as the
// sender, so the Black Out mark stays where it was and "&none" is not checked.
void TForm1::Clearallways2Click(MenuItem& sender)
{
    sender.Toggle();
    FadeTimer().SetEnabled(!sender.Checked);
    State.ClearAlways = !FadeTimer().Enabled();
    if (!State.ClearAlways) none2Click(sender);
}

void TForm1::Clearnow1Click(MenuItem&)
{
    if (State.RandomBackground) State.BackColor = RandomBackColor();
    FormResize();
}

// --- Top-level switches
void TForm1::Mirror1Click(MenuItem& sender)
{
    sender.Toggle();
    State.MirrorOn = sender.Checked;
    FormResize();
}

void TForm1::Sharpcolor1Click(MenuItem& sender)
{
    sender.Toggle();
    State.SharpColor = sender.Checked;
}

void TForm1::Blur2Click(MenuItem& sender)
{
    sender.Toggle();
    State.BlurOn = sender.Checked;
}

// Takes effect at the next clear; no colour is picked now.
void TForm1::Randombackground1Click(MenuItem& sender)
{
    sender.Toggle();
    State.RandomBackground = sender.Checked;
    ItemNamed(*this, "backgroundcolor1").SetChecked(!State.RandomBackground);
}

// The marks of the first step stand whatever the dialog answers; only a new colour restarts the
// picture. The dialog keeps the colour it was last confirmed with.
void TForm1::backgroundcolor1Click(MenuItem& sender)
{
    sender.SetChecked(true);
    ItemNamed(*this, "Randombackground1").SetChecked(false);
    State.RandomBackground = false;
    Colour chosen = State.BackColor;
    if (const std::optional<Colour> answer = Window().ExecuteColorDialog(ColorDialog1.Color, ColorDialog1.CustomColors)) {
        ColorDialog1.Color = *answer;
        chosen = *answer;
    }
    if (chosen == State.BackColor) return;
    State.BackColor = chosen;
    FormResize();
}

// --- Wet effect. "&none" keeps the drip settings for a later "&low" or "&high".
void TForm1::none3Click(MenuItem& sender)
{
    sender.SetChecked(true);
    State.WetOn = false;
}
void TForm1::low1Click(MenuItem& sender) { ApplyWet(*this, sender, WetLevel::Low); }
void TForm1::high1Click(MenuItem& sender) { ApplyWet(*this, sender, WetLevel::High); }

// --- About and Exit. The box's lines are joined by a lone carriage return.
void TForm1::About2Click(MenuItem&)
{
    Window().ShowMessageBox("Zelvik 1.5", std::string("Zelvik, a generative toy by the Zelvik developers") + "\r" +
                                              "Use arrow key, Home with Ctrl and Shift!" + "\r" +
                                              "Alt-PrintScreen - me to clipboard");
}

void TForm1::exit1Click(MenuItem&)
{
    Window().Close();
}

}  // namespace zelvik
