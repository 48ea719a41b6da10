// The record of every draw (--record FILE).
#pragma once

#include "app/program.h"
#include "draw/draw.h"

namespace zelto {

// "#" and the time, the list, its name count, the seed and whether the draw
// continues a saved one.
void record_start(Program& p, bool continued);
// The time, cycle, draw in the cycle, number and name of the draw just made.
void record_draw(Program& p, DrawStep step);

}  // namespace zelto
