#pragma once
// Running the game: the stage, the clock, input recording and replay, the event log and
// screenshots, in a window or headless.
#include <functional>

#include "engine/stage.h"
#include "platform/options.h"

namespace oz::platform {

// Builds the opening display list on a fresh, already seeded stage.
using BuildStage = std::function<void(Stage&)>;

// Runs until the window closes, --frames ticks have run, or (headless) the replay is over.
// Problems are told on stderr in one line; the result is the process's exit code
// (0 fine, 1 a file or device failed).
int run(const Options& options, const BuildStage& build);

}  // namespace oz::platform
