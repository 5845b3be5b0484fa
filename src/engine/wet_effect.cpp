// wet_effect.cpp - paint that runs down: drip attempts at random spots and the trailing drip.
#include "app/form.h"

namespace zelvik {

void TForm1::DripAttempts() {}

void TForm1::TrailingDrip(Colour) {}

}  // namespace zelvik
