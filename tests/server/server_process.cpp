/*
 * Starts the server as a child process whose standard output and error go into one pipe. A reader
 * thread gathers that text in output_, and the constructor waits there for the line that names the
 * port. output_ and closed_ are shared with the reader and guarded by mu_, with changed_
 * announcing news. Stopping the child ends the pipe, which in turn ends the reader.
 */
#include "server/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <regex>

extern char** environ;

namespace oz::test {

std::string encode_query(const Query& q) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const auto& [k, v] : q) {
    if (!out.empty()) out += '&';
    for (const std::string* s : {&k, &v}) {
      // unsigned char keeps isalnum and the shift in range for bytes above 127: 0xE2 gives hex[14]
      // and hex[2], so "%E2".
      for (unsigned char c : *s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
          out += static_cast<char>(c);
        } else {
          out += '%';
          out += hex[c >> 4];
          out += hex[c & 15];
        }
      }
      if (s == &k) out += '=';
    }
  }
  return out;
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "ozscores-XXXXXX").string();
  // mkdtemp replaces the X's in place, so tmpl then holds the real path.
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

ServerProcess::ServerProcess(std::vector<std::string> args, bool https) : https_(https) {
  const auto has = [&](const char* opt) {
    return std::find(args.begin(), args.end(), opt) != args.end();
  };
  // Options are matched as whole words, so "--listen=..." would not count as given. Port 0 lets
  // the system pick a free one.
  if (!has("--listen")) args.insert(args.end(), {"--listen", "127.0.0.1:0"});
  if (!has("--hash-cost")) args.insert(args.end(), {"--hash-cost", "test"});
  if (!has("--max-creations")) args.insert(args.end(), {"--max-creations", "1000"});
  args.insert(args.begin(), OZ_SCORES_BIN);

  int fds[2];
  // O_CLOEXEC keeps servers started later from inheriting the write end, which would hold back
  // this reader's end of file. The copies dup2 makes on 1 and 2 stay open across exec.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<char*> argv;
  // The pointers lead into args, which must not change from here on. The list is built before fork
  // because allocating is not allowed in the child.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ == 0) {
    // Only async-signal-safe calls until exec. A test program killed
    // outright (a timeout, a crash) takes its servers with it, or they
    // would keep a port and a database's sessions for good.
    ::dup2(fds[1], 1);
    ::dup2(fds[1], 2);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no signal would come; a changed parent id shows
    // it.
    if (::getppid() != parent) ::_exit(125);
    ::execve(OZ_SCORES_BIN, argv.data(), environ);
    ::_exit(127);
  }
  ::close(fds[1]);
  if (pid_ < 0) {
    ::close(fds[0]);
    pid_ = -1;
    throw std::runtime_error("cannot start " OZ_SCORES_BIN);
  }
  out_fd_ = fds[0];
  reader_ = std::thread([this] {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(out_fd_, buf, sizeof buf);
      if (n <= 0) break;
      std::lock_guard lock(mu_);
      output_.append(buf, static_cast<std::size_t>(n));
      changed_.notify_all();
    }
    std::lock_guard lock(mu_);
    closed_ = true;
    changed_.notify_all();
  });

  // The first line tells the port.
  static const std::regex listening(R"(listening on https?://[^ ]*:(\d+) )");
  std::unique_lock lock(mu_);
  std::smatch m;
  // The pattern ends in a space, so a port number that has only partly arrived does not match.
  const bool up = changed_.wait_for(lock, std::chrono::seconds(20), [&] {
    return closed_ || std::regex_search(output_, m, listening);
  });
  if (!up || closed_) {
    const std::string out = output_;
    // stop joins the reader, which needs mu_ to finish; holding the lock here would deadlock.
    lock.unlock();
    stop(SIGKILL);
    throw std::runtime_error("ozzel-scores did not start: " + out);
  }
  // m points into output_, so it is read while the lock still keeps the reader from appending.
  port_ = std::stoi(m[1].str());
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) stop(SIGKILL);
  // The reader must end before out_fd_ is closed, as it reads from it.
  if (reader_.joinable()) reader_.join();
  if (out_fd_ >= 0) ::close(out_fd_);
}

int ServerProcess::stop(int sig) {
  if (pid_ <= 0) return -1;
  ::kill(pid_, sig);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  // Makes a second stop return -1 instead of signalling a process id that may have been reused.
  pid_ = -1;
  if (reader_.joinable()) reader_.join();
  return status;
}

std::string ServerProcess::output() const {
  std::lock_guard lock(mu_);
  return output_;
}

std::unique_ptr<httplib::Client> ServerProcess::client() const {
  auto c = std::make_unique<httplib::Client>(std::string(https_ ? "https" : "http") +
                                             "://127.0.0.1:" + std::to_string(port_));
  if (https_) c->enable_server_certificate_verification(false);
  c->set_connection_timeout(10);
  c->set_read_timeout(20);
  return c;
}

Answer ServerProcess::call(const Query& q) const {
  return get("/scoreSave.php?" + encode_query(q));
}

Answer ServerProcess::get(const std::string& target, std::string* content_type) const {
  auto res = client()->Get(target);
  // Leaves status at 0 and *content_type untouched.
  if (!res) return {};
  if (content_type) *content_type = res->get_header_value("Content-Type");
  return {res->status, res->body};
}

std::string records_text(const std::vector<std::pair<int, std::string>>& changed) {
  std::string out;
  for (int n = 1; n <= 50; ++n) {
    if (n > 1) out += '|';
    std::string rec = "1,0";
    // The last entry for a game wins, and numbers outside 1 to 50 have no effect.
    for (const auto& [game, text] : changed)
      if (game == n) rec = text;
    out += std::to_string(n) + "," + rec;
  }
  return out;
}

}  // namespace oz::test
