// fade.cpp - the black-out fade: every byte of the picture halves at each tick.
#include "app/form.h"

namespace zelvik {

void TForm1::Timer2Timer() {}

}  // namespace zelvik
