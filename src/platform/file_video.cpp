#include "platform/file_video.h"

#include <filesystem>

namespace oz::platform {

std::string FileVideoPlayer::localFile(const std::string& address) const {
  size_t at = address.rfind("videos/");
  if (at == std::string::npos) return {};
  std::string name = address.substr(at + 7);
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos)
    return {};
  std::string path = assetDir_ + "/videos/" + name;
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

bool FileVideoPlayer::play(const std::string& address, std::function<void()>) {
  // Without a decoder even a present file cannot be shown.
  (void)localFile(address);
  return false;
}

}  // namespace oz::platform
