// The game's command line as a hostile user meets it: every mistake gives one clear line
// and the right exit code, and nothing the user already had is overwritten.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;
  std::string err;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs the game in `dir` with its own configuration and data folders there.
Outcome runGame(const std::string& dir, const std::vector<std::string>& args) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string_view v = *e;
    if (v.rfind("XDG_CONFIG_HOME=", 0) != 0 && v.rfind("XDG_DATA_HOME=", 0) != 0)
      env.emplace_back(v);
  }
  env.push_back("XDG_CONFIG_HOME=" + dir + "/config");
  env.push_back("XDG_DATA_HOME=" + dir + "/data");
  std::vector<std::string> argv = {OZ_GAME_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv, cenv;
  for (auto& a : argv) cargv.push_back(a.data());
  for (auto& e : env) cenv.push_back(e.data());
  cargv.push_back(nullptr);
  cenv.push_back(nullptr);

  const std::string errPath = dir + "/stderr.txt";
  pid_t pid = fork();
  if (pid == 0) {
    int fd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || dup2(fd, 2) < 0 || chdir(dir.c_str()) != 0) _exit(127);
    alarm(120);  // a run that never ends fails the case instead of hanging the tests
    execve(cargv[0], cargv.data(), cenv.data());
    _exit(127);
  }
  Outcome out;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    out.code = WEXITSTATUS(status);
  out.err = slurp(errPath);
  fs::remove(errPath);
  return out;
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

const std::string kRecording = "# seed 4\n0 move 10 20\n1 leave\n# ticks 2\n";

}  // namespace

TEST(CommandLine, HostileCommandLinesGetOneClearLineAndTheRightExitCode) {
  struct Case {
    const char* line;
    int code;
    const char* says;              // part of the one line on stderr; "" when quiet
    const char* config = nullptr;  // "folder" or the text of config.json
  };
  // Each case runs in a fresh folder holding p.txt (a recording), a folder sub/, a hard
  // link hard.txt and a link link.txt to p.txt, and a dangling link to new.jsonl.
  const Case cases[] = {
      // Outputs that would destroy an input or mix with each other.
      {"--headless --replay p.txt --events p.txt", 2,
       "--events 'p.txt' is the same file as --replay 'p.txt': it would be lost"},
      {"--headless --replay p.txt --record ./p.txt", 2,
       "--record './p.txt' is the same file as --replay"},
      {"--headless --replay link.txt --screenshot p.txt.png --events hard.txt", 2,
       "--events 'hard.txt' is the same file as --replay 'link.txt'"},
      {"--headless --frames 1 --events x.jsonl --record x.jsonl", 2,
       "--events 'x.jsonl' is the same file as --record 'x.jsonl': each needs a file of its own"},
      {"--headless --frames 1 --record dangling --events sub/../new.jsonl", 2,
       "is the same file as --record 'dangling'"},
      {"--headless --frames 1 --screenshot a.png --events ./a.png", 2, "--events './a.png'"},
      {"--headless --replay p.txt --frame-times hard.txt", 2,
       "--frame-times 'hard.txt' is the same file as --replay 'p.txt': it would be lost"},
      {"--headless --frames 1 --events /dev/null --record /dev/null", 0, ""},
      // Inputs that are no recording.
      {"--headless --replay sub", 1, "--replay sub: cannot be read: it is a folder"},
      {"--headless --replay missing.txt", 1, "--replay missing.txt: cannot be read: No such file"},
      {"--headless --replay huge.txt", 1,
       "--replay huge.txt:1: tick 9223372036854775807 is past one day of play"},
      {"--headless --replay forever.txt", 1, "forever.txt:2: # ticks '9223372036854775807'"},
      // Folders and addresses checked at start.
      {"--data-dir /etc/passwd --headless --frames 1", 2,
       "--data-dir: '/etc/passwd' cannot hold the save: it is not a folder"},
      {"--data-dir p.txt/save --headless --frames 1", 2, "cannot be made"},
      {"--server http://[::1 --headless --frames 1", 2, "has an unclosed '['"},
      {"--server http://:99999 --headless --frames 1", 2, "has no host"},
      // Writes that fail are failures.
      {"--headless --frames 1 --events /dev/full", 1,
       "--events: writing '/dev/full' failed: No space left on device"},
      {"--headless --frames 1 --record /dev/full", 1,
       "--record: writing '/dev/full' failed: No space left on device"},
      {"--headless --frames 1 --events sub", 1, "--events: cannot write 'sub': Is a directory"},
      // Told, not silent.
      {"--headless --replay p.txt --screenshot s.png --screenshot-at 50", 0,
       "--screenshot-at 50: the run ended after 2 ticks; the screenshot shows its last tick"},
      {"--headless --frames 1", 0,
       "config/ozzel-fiesta/config.json: cannot be read (it is a folder); using the defaults",
       "folder"},
      {"--headless --frames 1", 0,
       "config.json: \"server\" has a bad port '99999' (1 to 65535); playing offline",
       R"({"server": "http://h:99999"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    oz::testsupport::TempDir dir("oz-command-line");
    const std::string p = dir.file("p.txt");
    std::ofstream(p) << kRecording;
    std::ofstream(dir.file("huge.txt")) << "9223372036854775807 down 1 2\n";
    std::ofstream(dir.file("forever.txt")) << "0 leave\n# ticks 9223372036854775807\n";
    fs::create_directory(dir.file("sub"));
    fs::create_hard_link(p, dir.file("hard.txt"));
    fs::create_symlink("p.txt", dir.file("link.txt"));
    fs::create_symlink("new.jsonl", dir.file("dangling"));
    if (c.config) {
      fs::create_directories(dir.file("config/ozzel-fiesta"));
      if (std::string(c.config) == "folder")
        fs::create_directory(dir.file("config/ozzel-fiesta/config.json"));
      else
        std::ofstream(dir.file("config/ozzel-fiesta/config.json")) << c.config;
    }

    Outcome r = runGame(dir.path(), words(c.line));
    EXPECT_EQ(r.code, c.code) << r.err;
    // The game's own lines (the sanitizers may add their report after them).
    std::string ours;
    std::istringstream lines(r.err);
    for (std::string l; std::getline(lines, l);)
      if (l.rfind("ozzel-fiesta: ", 0) == 0) ours += l + "\n";
    if (*c.says) {
      EXPECT_NE(ours.find(c.says), std::string::npos) << ours;
      EXPECT_EQ(std::count(ours.begin(), ours.end(), '\n'), 1) << ours;
    } else {
      EXPECT_EQ(ours, "");
    }
    EXPECT_EQ(slurp(p), kRecording) << "the recording was overwritten";
    EXPECT_FALSE(fs::exists(dir.file("x.jsonl")) || fs::exists(dir.file("new.jsonl")));
  }
}

TEST(CommandLine, DataDirIsMadeWhenMissing) {
  oz::testsupport::TempDir dir("oz-command-line");
  Outcome r = runGame(dir.path(), {"--data-dir", "made/here", "--headless", "--frames", "1"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::is_directory(dir.file("made/here")));
}

// The film holds one whole frame a tick from the tick asked for, of the stage drawn small:
// its size says how many frames, and they are not empty.
TEST(CommandLine, FilmWritesEveryTickFromItsStart) {
  oz::testsupport::TempDir dir("oz-command-line");
  Outcome r = runGame(dir.path(), {"--headless", "--train", "1:1", "--autoplay", "--frames", "90",
                                   "--film", "80:film.raw"});
  EXPECT_EQ(r.code, 0) << r.err;
  std::string film = slurp(dir.file("film.raw"));
  const size_t frame = 330 * 220 * 4;
  ASSERT_EQ(film.size() % frame, 0u);
  EXPECT_EQ(film.size() / frame, 10u);
  size_t lit = 0;
  for (size_t i = 0; i < frame; i += 4) lit += film[i] != 0 || film[i + 1] != 0 || film[i + 2] != 0;
  EXPECT_GT(lit, frame / 4 / 2);  // most of the picture is drawn
  Outcome bad = runGame(dir.path(), {"--headless", "--frames", "5", "--film", "0:no/such/dir/f.raw"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("--film: cannot write 'no/such/dir/f.raw'"), std::string::npos) << bad.err;
}
