// commands.cpp - the popup menu's commands: what each item does to the drawing state and timers.
#include "app/form.h"

namespace zelvik {

void TForm1::Click(MenuItem& item)
{
    if (item.OnClick != nullptr) (this->*item.OnClick)(item);
}

}  // namespace zelvik
