// sine_motion.cpp - the sine, cosine and target moving modes and the drift of their periods.
#include "app/form.h"

namespace zelvik {

void TForm1::SineMotion() {}

void TForm1::DriftPeriods() {}

}  // namespace zelvik
