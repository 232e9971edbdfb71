#pragma once
// Where the game's files are, and the loading of the artwork at start.
#include <string>
#include <vector>

namespace oz::host {

// The asset folder: $OZ_ASSETS when set, else the one the build was made from.
std::string assetDir();
// Every SVG file of the artwork, relative to the asset folder, library views first.
std::vector<std::string> artFiles(const std::string& assetDir);
// Registers the library views: the animated classes, then every art/lib/NAME.svg under
// NAME (unless a class has that name), each parsed on its first use. Idempotent.
void registerArt(const std::string& assetDir);
// Parses one art file into the cache, so that screens later build without parsing.
// False (and a message on stderr) when the file is damaged: the game goes on without it.
bool loadArtFile(const std::string& assetDir, const std::string& relPath);

}  // namespace oz::host
