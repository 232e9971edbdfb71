// Runs the real ozzel-scores on a free loopback port with a private
// database, and talks HTTP to it.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace oz::test {

using Query = std::vector<std::pair<std::string, std::string>>;

// Percent-encodes every byte but the unreserved ones.
std::string encode_query(const Query& q);

// A fresh folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

struct Answer {
  int status = 0;  // 0: no answer
  std::string body;
};

class ServerProcess {
 public:
  // Starts ozzel-scores with the given options (plus, unless given, --listen
  // 127.0.0.1:0, a cheap password hash and room for many account creations)
  // and waits until it listens. It is killed if the thread that made it
  // ends first, as the test program does when it dies.
  explicit ServerProcess(std::vector<std::string> args, bool https = false);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }

  // GET /scoreSave.php with the variables in order.
  Answer call(const Query& q) const;
  // GET of a raw target ("/index.html", "/scoreSave.php?service=0").
  Answer get(const std::string& target, std::string* content_type = nullptr) const;

  // Sends sig and waits for the exit; returns the wait status.
  int stop(int sig = SIGTERM);
  bool running() const { return pid_ > 0; }

  // Everything written to standard output and error so far.
  std::string output() const;

 private:
  std::unique_ptr<httplib::Client> client() const;

  pid_t pid_ = -1;
  int port_ = 0;
  bool https_ = false;
  int out_fd_ = -1;
  std::thread reader_;
  mutable std::mutex mu_;
  std::condition_variable changed_;
  std::string output_;
  bool closed_ = false;
};

// The records text of 50 micro-games, with the given ones replaced:
// {{7, "3,100"}} gives "1,1,0|...|7,3,100|...|50,1,0".
std::string records_text(const std::vector<std::pair<int, std::string>>& changed = {});

}  // namespace oz::test
