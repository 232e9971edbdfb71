#pragma once
// The command line of ozzel-fiesta.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace oz::platform {

// --train N[:L]: micro-game N (1..50) at level L (1..99).
struct TrainStart {
  int game = 1;
  int level = 1;
  bool operator==(const TrainStart&) const = default;
};

struct Options {
  bool headless = false;
  bool showcase = false;                // the engine showcase instead of the game
  std::optional<int64_t> frames;        // stop after this many ticks
  std::optional<uint64_t> seed;         // the game's random generator
  std::string replayFile;               // recorded input to feed
  std::string recordFile;               // where to record the input
  std::string eventsFile;               // where to write the event log
  std::string screenshotFile;           // a PNG of the stage, at the end or at screenshotAt
  std::optional<int64_t> screenshotAt;  // tick (ticks run) of the screenshot
  std::string serverUrl;                // the score server's base address, no trailing "/"
  std::string dataDir;                  // where the local save lives (empty: the default)
  std::string platform;                 // "IOS", "AND" or "WEB" (empty: the desktop's own)
  std::optional<TrainStart> train;
  std::optional<double> autoplay;  // --autoplay[=SKILL]: the game plays itself (0..1)
  // --autoplay-account NAME:PASSWORD: the autoplay signs in with it.
  std::optional<std::pair<std::string, std::string>> autoplayAccount;
  std::string language;             // --language: "fr", "en", "es" or "cn" (empty: "fr")
  std::optional<int64_t> filmFrom;  // --film T:FILE: every tick from T on, drawn small...
  std::string filmFile;             // ... into FILE as raw frames ("-": standard output)
  std::string frameTimesFile;       // per presented frame: tick, update and draw time
};

struct ParseResult {
  enum Kind { Run, Help, Version, Error } kind = Run;
  Options options;
  std::string error;  // one line naming the option, for Error
};

// `args` are the arguments after the program name.
ParseResult parseOptions(const std::vector<std::string>& args);
ParseResult parseOptions(int argc, const char* const* argv);

// An http:// or https:// address with a host (a name, IPv4 or [IPv6]) and perhaps a port
// and a path; `out` gets it without a trailing "/". Otherwise `why` says what is wrong
// ("has a bad port '99999' (1 to 65535)").
bool parseServerUrl(const std::string& s, std::string& out, std::string* why = nullptr);

// What the command line names on disk, checked before the run: no output may be an input
// or another output (compared as files, not as names), and --data-dir must be a folder
// that exists or can be made, and can be written. Returns one line naming the option, or
// "" when all is well.
std::string checkFiles(const Options& o);

std::string usageText();
std::string versionText();  // "ozzel-fiesta 1.6"

// The user's data folder: $XDG_DATA_HOME/ozzel-fiesta, else $HOME/.local/share/ozzel-fiesta
// (null or empty variables count as unset; "." when neither is known).
std::string defaultDataDir(const char* xdgDataHome, const char* home);
// --data-dir if given, else the default for this process's environment.
std::string dataDirOf(const Options& o);

}  // namespace oz::platform
