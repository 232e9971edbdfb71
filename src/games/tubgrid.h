#pragma once
// The grid of tubs shared by the peek-and-hit micro-games (2 in tubs, 39 in pots): three
// columns 150 apart, rows 150 apart, each tub named "tub1", "tub2"… row by row, so that
// whoever watches the screen can tell them apart; a press is told to its tub by the tub's
// touch area `zone`.
#include <functional>
#include <vector>

#include "engine/view.h"

namespace oz::games::tubgrid {

inline constexpr double kStep = 150;
inline constexpr double kLeftX = 330;

// Makes `cols` x `rows` tubs with `makeTub` into `into`, the first row at y
// `firstRowY`; the tubs row by row, left to right.
std::vector<ViewPtr> lay(View& into, const std::function<ViewPtr()>& makeTub, int cols, int rows,
                         double firstRowY);

// The tub of `tubs` whose touch area holds `target`, or null.
ViewPtr tubOf(const std::vector<ViewPtr>& tubs, const View* target);

}  // namespace oz::games::tubgrid
