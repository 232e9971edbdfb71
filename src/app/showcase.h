#pragma once
// The engine's showcase stage, shown at start-up until the game's host takes over:
// an under-the-sea scene from assets/art/showcase.svg, brought to life by code.
#include <string>

#include "engine/stage.h"

namespace oz::app {

// Builds the scene under `stage`. `assetDir` is the folder holding art/ and fonts/.
// An unreadable scene is reported on stderr and replaced by a plain sea.
void buildShowcase(Stage& stage, const std::string& assetDir);

}  // namespace oz::app
