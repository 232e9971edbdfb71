#pragma once
// A temporary folder of one test's own (mkdtemp under $TMPDIR, else /tmp), removed with
// everything in it when the test ends, so two test runs on one machine never share a file:
//
//   oz::testsupport::TempDir dir("replay");
//   std::string log = dir.file("events.jsonl");
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace oz::testsupport {

class TempDir {
 public:
  // `tag` starts the folder's name, to tell whose folder a leftover was.
  explicit TempDir(const std::string& tag = "oz-test") {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string tmpl = (base / (tag + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed for " + tmpl);
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    // A test may have taken rights away inside; give them back so everything goes.
    for (auto it = std::filesystem::recursive_directory_iterator(
             path_, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      std::error_code ignore;
      if (it->is_directory(ignore) && !it->is_symlink(ignore))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignore);
    }
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of `name` inside the folder (nothing is created).
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace oz::testsupport
