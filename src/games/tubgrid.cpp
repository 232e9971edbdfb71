/*
 * Lays out tubs row by row and traces a pressed view back to its tub.
 */
#include "games/tubgrid.h"

#include <string>

namespace oz::games::tubgrid {

std::vector<ViewPtr> lay(View& into, const std::function<ViewPtr()>& makeTub, int cols, int rows,
                         double firstRowY) {
  std::vector<ViewPtr> tubs;
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < cols; ++i) {
      ViewPtr tub = makeTub();
      // With 3 columns, i = 1 and j = 1 give tub5 at x = 480.
      tub->name = "tub" + std::to_string(tubs.size() + 1);
      tub->x = kLeftX + i * kStep;
      tub->y = firstRowY + j * kStep;
      into.addChild(tub);
      tubs.push_back(tub);
    }
  }
  return tubs;
}

ViewPtr tubOf(const std::vector<ViewPtr>& tubs, const View* target) {
  for (const View* v = target; v; v = v->parent()) {
    // A zone whose parent is not in the list is passed over and the climb goes on.
    if (v->name != "zone") continue;
    for (const ViewPtr& tub : tubs)
      if (tub.get() == v->parent()) return tub;
  }
  return nullptr;
}

}  // namespace oz::games::tubgrid
