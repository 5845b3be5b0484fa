// keys.cpp - key routing (menu shortcuts first), FormKeyDown and the mouse handlers.
#include <string>

#include "app/form.h"

namespace zelvik {

bool TForm1::KeyPress(std::uint16_t key, ShiftState shift)
{
    FormKeyDown(key, shift);
    return false;
}

void TForm1::FormKeyDown(std::uint16_t& key, ShiftState)
{
    SetCaption(std::to_string(key) + " (n) Zelvik");
}

void TForm1::FormMouseDown(MouseButton, ShiftState shift, int x, int y)
{
    FormMouseMove(shift, x, y);
}

void TForm1::FormMouseMove(ShiftState shift, int x, int y)
{
    if (!(shift & ssLeft)) return;
    State.PenX = x;
    State.PenY = y;
}

}  // namespace zelvik
