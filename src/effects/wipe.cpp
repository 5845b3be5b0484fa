// wipe.cpp - the periodic clear: Timer3 arms a wipe, Timer4 paints it from top and bottom.
#include "app/form.h"

namespace zelvik {

void TForm1::Timer3Timer() {}

void TForm1::Timer4Timer() {}

}  // namespace zelvik
