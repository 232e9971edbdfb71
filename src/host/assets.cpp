/*
 * Finds the asset folder, lists its SVG files, and registers or preloads the artwork they hold.
 */
#include "host/assets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/library.h"
#include "engine/svg.h"
#include "host/looks.h"
#include "host/transition.h"

namespace oz::host {

namespace fs = std::filesystem;

std::string assetDir() {
  // An empty variable counts as unset.
  if (const char* env = std::getenv("OZ_ASSETS"); env && *env) return env;
  return OZ_ASSET_DIR;
}

std::vector<std::string> artFiles(const std::string& dir) {
  std::vector<std::string> out;
  for (const char* sub : {"art/lib", "art/games", "art"}) {
    std::vector<std::string> files;
    std::error_code ec;
    // Not recursive, so the last pass over "art" does not list the two subfolders' files again.
    // With the error code, a folder that cannot be opened adds nothing instead of throwing.
    for (auto& e : fs::directory_iterator(fs::path(dir) / sub, ec)) {
      if (e.is_regular_file() && e.path().extension() == ".svg")
        files.push_back(std::string(sub) + "/" + e.path().filename().string());
    }
    // Directory order is unspecified; sorting within each folder keeps the list stable.
    std::sort(files.begin(), files.end());
    out.insert(out.end(), files.begin(), files.end());
  }
  return out;
}

void registerArt(const std::string& dir) {
  registerLooks();
  registerScreenLooks(dir + "/art/lib");
  registerArtLibrary(dir + "/art/lib");
}

bool loadArtFile(const std::string& dir, const std::string& rel) {
  svg::SvgError err;
  if (svg::Document::cachedFile(dir + "/" + rel, &err)) return true;
  std::fprintf(stderr, "ozzel-fiesta: %s\n", err.toString().c_str());
  return false;
}

}  // namespace oz::host
