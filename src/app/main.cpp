// ozzel-fiesta: the game in a window, or headless for tests and tools.
#include <cstdio>

#include "app/showcase.h"
#include "platform/options.h"
#include "platform/run.h"

int main(int argc, char** argv) {
  using oz::platform::ParseResult;
  ParseResult parsed = oz::platform::parseOptions(argc, argv);
  switch (parsed.kind) {
    case ParseResult::Help:
      std::fputs(oz::platform::usageText().c_str(), stdout);
      return 0;
    case ParseResult::Version:
      std::printf("%s\n", oz::platform::versionText().c_str());
      return 0;
    case ParseResult::Error:
      std::fprintf(stderr, "ozzel-fiesta: %s\n", parsed.error.c_str());
      return 2;
    case ParseResult::Run:
      break;
  }
  return oz::platform::run(parsed.options, [](oz::Stage& stage) {
    oz::app::buildShowcase(stage, OZ_ASSET_DIR);
  });
}
