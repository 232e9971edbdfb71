#pragma once
// Running the game: the stage, the clock, input recording and replay, the event log and
// screenshots, in a window or headless.
#include <functional>

#include "engine/platform.h"
#include "engine/stage.h"
#include "platform/options.h"
#include "platform/session.h"

namespace oz::platform {

// Builds the opening display list on a fresh, already seeded stage. `audio` is the
// window's sound device, or a silent one headless; it lives as long as the stage.
using BuildStage = std::function<void(Stage&, AudioDevice* audio)>;
// Makes what plays instead of a person (--autoplay), once the stage is built; `seed` is
// the run's seed.
using MakeInputSource = std::function<InputSource(Stage&, uint64_t seed)>;

// Runs until the window closes, --frames ticks have run, or (headless) the replay is over.
// Problems are told on stderr in one line; the result is the process's exit code
// (0 fine, 1 a file or device failed).
// `assetDir` holds the sounds the window plays.
int run(const Options& options, const BuildStage& build, const std::string& assetDir,
        const MakeInputSource& player = {});

}  // namespace oz::platform
