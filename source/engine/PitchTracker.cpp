#include "PitchTracker.h"

void PitchTracker::prepare (double) {}
void PitchTracker::push (float) noexcept {}
void PitchTracker::analyse() noexcept {}
