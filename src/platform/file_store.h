#pragma once
// The local record: typed values under text keys. The interface is all the game sees, so the
// browser build can keep the same record in its own storage; the desktop keeps it in one JSON
// file that every write replaces atomically.
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace oz {

// One stored value: empty, a truth value, a number, a text or a list of numbers.
using StoreValue = std::variant<std::monostate, bool, double, std::string, std::vector<double>>;
using StoreEntries = std::vector<std::pair<std::string, StoreValue>>;

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  // The value under `key`; nothing when it was never written or holds no value of the kinds
  // above.
  virtual std::optional<StoreValue> get(const std::string& key) const = 0;
  // Sets every entry and commits them together, at once. False when they could not be kept on
  // the device: they are still kept in memory, and what was kept before is untouched.
  virtual bool put(const StoreEntries& entries) = 0;
};

// A record in memory only (tests, and the fallback when nothing else can be opened).
class MemoryStore : public KeyValueStore {
 public:
  std::optional<StoreValue> get(const std::string& key) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  bool put(const StoreEntries& entries) override {
    for (auto& [k, v] : entries) values_[k] = v;
    ++commits_;
    return true;
  }
  void erase(const std::string& key) { values_.erase(key); }
  int commits() const { return commits_; }

 private:
  std::map<std::string, StoreValue> values_;
  int commits_ = 0;
};

}  // namespace oz

namespace oz::platform {

// The record as `folder/NAME.json`. Opening reads it; a file that is not a JSON object is
// moved aside as NAME.json.damaged (never deleted) and the record starts empty. A folder that
// cannot be written leaves the values in memory; each of these says so in one stderr line.
class FileStore : public KeyValueStore {
 public:
  FileStore(std::filesystem::path folder, const std::string& name);

  std::optional<StoreValue> get(const std::string& key) const override;
  // Temporary file in the same folder, write, flush, fsync, rename over the record, fsync of
  // the folder: a crash at any moment leaves either the old record or the new one.
  bool put(const StoreEntries& entries) override;

  const std::filesystem::path& path() const { return path_; }
  // Where a damaged record was moved, if it was.
  const std::filesystem::path& damagedPath() const { return damaged_; }

 private:
  void open();
  bool commit();
  void warn(const std::string& what);

  std::filesystem::path folder_;
  std::filesystem::path path_;
  std::filesystem::path damaged_;
  nlohmann::ordered_json doc_ = nlohmann::ordered_json::object();
  // The file exists but could not be read or moved aside: never write over it.
  bool memoryOnly_ = false;
  // A write failure has been reported and none has succeeded since.
  bool warned_ = false;
};

}  // namespace oz::platform
