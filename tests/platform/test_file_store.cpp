// The record file: typed values survive a restart, a damaged file is kept aside, and a
// folder that cannot be written keeps the values in memory without losing the old record.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <functional>

#include "platform/file_store.h"
#include "platform/store_fixture.h"

using namespace oz;
using oz::platform::FileStore;
using oz::test::inChild;
using oz::test::readFile;
using oz::test::TempFolder;
using oz::test::writeFile;
namespace fs = std::filesystem;

namespace {

// Runs FileStore on real temporary folders: files are prepared by hand, a store is opened on them,
// and its return values, the bytes on disk and the lines it prints on stderr are checked.
// Preparation has to come before the store is built, because opening already reads the record,
// puts a damaged one aside and removes old temporary files. Line counts rest on newline
// characters, so a last line without one would not be counted.
int countLines(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

// Names the temporary files still in a folder. The error code makes a folder that cannot be opened
// give an empty list instead of an exception, which the "missing parent" case needs since its
// folder never comes to exist.
std::vector<std::string> leftovers(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(folder, ec))
    if (e.path().filename().string().find(".tmp-") != std::string::npos)
      names.push_back(e.path().filename().string());
  return names;
}

}  // namespace

TEST(FileStore, TypedValuesComeBackAfterARestart) {
  TempFolder tmp;
  const StoreEntries written = {
      {"flag", true},
      {"whole", 12.0},
      {"fraction", 0.1},
      {"big", 1e300},
      {"text", std::string("Zoé \"quoted\" | 3,x,12")},
      {"list", std::vector<double>{3, 1, 50}},
      {"emptyList", std::vector<double>{}},
      {"nothing", std::monostate{}},
  };
  {
    // The inner scope destroys this store before the next one opens the same file, so the values
    // can only come from disk.
    FileStore store(tmp.path / "save", "ozzelFiesta36");
    EXPECT_TRUE(store.put(written));
    EXPECT_EQ(store.path(), tmp.path / "save" / "ozzelFiesta36.json");
  }
  FileStore again(tmp.path / "save", "ozzelFiesta36");
  for (auto& [key, value] : written) {
    // A stored std::monostate is a value like the others: get returns a filled optional for
    // "nothing" and an empty one for a key that was never written.
    auto got = again.get(key);
    ASSERT_TRUE(got) << key;
    EXPECT_EQ(*got, value) << key;
  }
  EXPECT_FALSE(again.get("never written"));
  EXPECT_TRUE(leftovers(tmp.path / "save").empty());
}

TEST(FileStore, ValuesOfOtherKindsReadAsNothingAndForeignKeysSurviveAWrite) {
  TempFolder tmp;
  writeFile(tmp.path / "r.json", R"({"obj": {"a": 1}, "mixed": [1, "two"], "kept": "yes"})");
  FileStore store(tmp.path, "r");
  EXPECT_FALSE(store.get("obj"));
  EXPECT_FALSE(store.get("mixed"));
  ASSERT_TRUE(store.put({{"new", 1.0}}));
  // Parsed rather than compared as text, so the layout and key order of the rewritten file are
  // free. What counts is that "obj", which get cannot express, is still there after the put.
  auto j = nlohmann::json::parse(readFile(tmp.path / "r.json"));
  EXPECT_EQ(j["obj"]["a"], 1);
  EXPECT_EQ(j["kept"], "yes");
  EXPECT_EQ(j["new"], 1);
}

TEST(FileStore, DamagedFileIsKeptAsideAndAFreshRecordStarts) {
  // Text that is valid JSON counts as damaged too when its top level is no object, as with the
  // list and the bare string; so does an empty file.
  const char* damaged[] = {"{ \"exist\": tru", "", "[1, 2]", "\"just text\"", "\x89PNG\r\n"};
  for (const char* text : damaged) {
    SCOPED_TRACE(testing::Message() << "file: \"" << text << "\"");
    TempFolder tmp;
    writeFile(tmp.path / "ozzelFiesta36.json", text);
    // The capture starts before the store is built because the damage is reported while opening.
    testing::internal::CaptureStderr();
    FileStore store(tmp.path, "ozzelFiesta36");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countLines(err), 1) << err;
    EXPECT_NE(err.find("damaged"), std::string::npos) << err;
    EXPECT_FALSE(store.get("exist"));
    EXPECT_EQ(store.damagedPath(), tmp.path / "ozzelFiesta36.json.damaged");
    EXPECT_EQ(readFile(store.damagedPath()), text);
    EXPECT_TRUE(store.put({{"exist", true}}));
  }

  // A second damaged file never replaces the first one kept aside.
  TempFolder tmp;
  writeFile(tmp.path / "s.json.damaged", "first");
  writeFile(tmp.path / "s.json", "second");
  testing::internal::CaptureStderr();
  FileStore store(tmp.path, "s");
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(readFile(tmp.path / "s.json.damaged"), "first");
  // The name of the second file kept aside is left to the store, so the test asks damagedPath for
  // it.
  EXPECT_EQ(readFile(store.damagedPath()), "second");
}

TEST(FileStore, UnwritableFolderKeepsValuesInMemoryAndTheOldRecordOnDisk) {
  struct Case {
    const char* name;
    // Makes the folder (with the old record in it where there can be one) unwritable.
    std::function<fs::path(const fs::path& tmp)> prepare;
    // Root passes over permission bits, so the two permission cases would not fail there.
    bool unprivileged;  // the fault holds only for a user other than root
    std::function<void()> inTheChild;
  };
  auto withRecord = [](const fs::path& folder) {
    fs::create_directories(folder);
    FileStore(folder, "rec").put({{"level", 7.0}, {"pseudo", std::string("ana")}});
  };
  const Case cases[] = {
      {"missing parent",
       [](const fs::path& tmp) {
         writeFile(tmp / "not-a-folder", "x");
         return tmp / "not-a-folder" / "save";
       },
       false, [] {}},
      {"full disk",
       [&](const fs::path& tmp) {
         withRecord(tmp / "save");
         return tmp / "save";
       },
       false,
       [] {
         // A file size limit makes writes fail part-way, as a full disk does.
         std::signal(SIGXFSZ, SIG_IGN);
         // With SIGXFSZ ignored, going past 1024 bytes makes the write return an error instead of
         // killing the process. The old record is far smaller than that; the 4000-character pad is
         // not.
         rlimit lim{1024, 1024};
         setrlimit(RLIMIT_FSIZE, &lim);
       }},
      {"read-only folder",
       [&](const fs::path& tmp) {
         withRecord(tmp / "save");
         // Opens the temporary folder to other users, so that a child without root's rights can
         // still reach the record below it.
         fs::permissions(tmp, fs::perms(0755));
         fs::permissions(tmp / "save" / "rec.json", fs::perms(0644));
         fs::permissions(tmp / "save", fs::perms(0555));
         return tmp / "save";
       },
       true, [] {}},
      {"unreadable record in a writable folder",
       [&](const fs::path& tmp) {
         withRecord(tmp / "save");
         fs::permissions(tmp, fs::perms(0755));
         fs::permissions(tmp / "save", fs::perms(0777));
         // The folder would allow a new file to replace this one, yet put must fail: values that
         // could not be read would be lost.
         fs::permissions(tmp / "save" / "rec.json", fs::perms(0000));
         return tmp / "save";
       },
       true, [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    fs::path folder = c.prepare(tmp.path);
    const std::string before = readFile(folder / "rec.json");
    // The child keeps the file size limit and the ignored signal to itself, so they do not reach
    // the cases that follow.
    inChild(
        [&] {
          c.inTheChild();
          testing::internal::CaptureStderr();
          FileStore store(folder, "rec");
          // Larger than the file size limit of the full disk.
          EXPECT_FALSE(store.put({{"level", 8.0}, {"pad", std::string(4000, 'x')}}));
          // This small entry fails on the full disk as well, because the pad from the first put is
          // still held in memory and belongs to the record.
          EXPECT_FALSE(store.put({{"score", 5.0}}));
          std::string err = testing::internal::GetCapturedStderr();
          // The game plays on with what it has in memory.
          EXPECT_EQ(store.get("level"), StoreValue{8.0});
          EXPECT_EQ(store.get("score"), StoreValue{5.0});
          // Two failed puts give one line in all: a lasting fault is told once.
          EXPECT_EQ(countLines(err), 1) << err;
        },
        c.unprivileged);
    EXPECT_EQ(readFile(folder / "rec.json"), before);
    EXPECT_TRUE(leftovers(folder).empty());
  }
}

TEST(FileStore, AWriteAfterAFailureSucceedsAndReportsAgainOnlyAfterANewFailure) {
  TempFolder tmp;
  writeFile(tmp.path / "blocker", "x");
  fs::path folder = tmp.path / "blocker" / "save";
  testing::internal::CaptureStderr();
  FileStore store(folder, "rec");
  EXPECT_FALSE(store.put({{"a", 1.0}}));
  // The obstacle goes: the values kept in memory reach the disk with the next write.
  fs::remove(tmp.path / "blocker");
  EXPECT_TRUE(store.put({{"b", 2.0}}));
  // The successful put has made a folder here; it must go before a plain file can block the path
  // again. The first and third puts fail with a success between them, hence two lines.
  fs::remove_all(tmp.path / "blocker");
  writeFile(tmp.path / "blocker", "x");
  EXPECT_FALSE(store.put({{"c", 3.0}}));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(countLines(err), 2) << err;
}

TEST(FileStore, TemporaryFilesOfAnInterruptedWriteAreCleanedOnOpening) {
  TempFolder tmp;
  FileStore(tmp.path, "rec").put({{"level", 3.0}});
  writeFile(tmp.path / "rec.json.tmp-abc123", "{\"level\": 4");
  // Shares the folder and the ".tmp-" mark but belongs to another record, so the cleaning has to
  // go by the record's own file name.
  writeFile(tmp.path / "other.json.tmp-abc123", "not ours");
  FileStore store(tmp.path, "rec");
  EXPECT_EQ(store.get("level"), StoreValue{3.0});
  EXPECT_EQ(leftovers(tmp.path), std::vector<std::string>{"other.json.tmp-abc123"});
}
