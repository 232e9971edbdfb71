#pragma once
// Mistakes in the game's own code that the engine can see, such as a tween of a property
// no view has or a goto to a label the art lacks. Debug builds stop at once with a clear
// message, so the mistake is found where it is made; release builds go on as before (the
// call does nothing), as a player's game should.
#include <string_view>

namespace oz {

// Debug builds: writes "ozzel-fiesta: programming error: MESSAGE" to stderr and aborts.
// Release builds: nothing.
void programmingError(std::string_view message);

}  // namespace oz
