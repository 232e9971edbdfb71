/*
 * Runs a private PostgreSQL server for a test program and hands out databases on it. The
 * constructor sweeps old folders, makes a new one under /tmp, waits for initdb to fill it, then
 * starts the postmaster and polls until it answers. Both programs go through spawn, which changes
 * user under root and collects their output in one log, whose tail goes into error messages. The
 * folder and the postmaster's process id are the shared state: a restart keeps the first and
 * replaces the second, and the server must be gone before its folder is removed.
 */
#include "server/pg_cluster.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace oz::test {
namespace fs = std::filesystem;
namespace {

// initdb creates this role as the cluster's superuser, and the start-up probe and uri() connect
// under the same name.
constexpr const char* kOwner = "ozzel_test";

// Where Debian keeps the server programs (not on PATH): the newest version,
// unless OZ_PG_BINDIR says otherwise.
fs::path bin_dir() {
  // The override is returned as it is, without looking for the programs there; an empty value
  // counts as unset.
  if (const char* d = std::getenv("OZ_PG_BINDIR"); d && *d) return d;
  std::vector<fs::path> found;
  // With an error code, a missing folder gives an empty loop instead of an exception, and the
  // search goes on to PATH.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec))
    if (fs::exists(e.path() / "bin" / "initdb")) found.push_back(e.path() / "bin");
  // Versions are compared as numbers, because as text "9" would sort after "15". For .../15/bin
  // the parent's last part is "15".
  std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
    return std::atoi(a.parent_path().filename().c_str()) <
           std::atoi(b.parent_path().filename().c_str());
  });
  if (!found.empty()) return found.back();
  if (const char* path = std::getenv("PATH")) {
    std::string p = path;
    // Splits PATH at the colons. With "/a:/b" the first round takes "/a" and moves start to 3; the
    // second finds no colon, takes the rest, "/b", and leaves.
    for (std::size_t start = 0; start <= p.size();) {
      const auto colon = p.find(':', start);
      const fs::path dir = p.substr(start, colon == std::string::npos ? colon : colon - start);
      if (fs::exists(dir / "initdb") && fs::exists(dir / "postgres")) return dir;
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  throw std::runtime_error(
      "no PostgreSQL server programs (initdb, postgres) found: scripts/setup installs "
      "postgresql, or set OZ_PG_BINDIR");
}

// The defaults mean staying the current user, and then the ids are not used.
struct RunAs {
  bool change = false;
  uid_t uid = 0;
  gid_t gid = 0;
};

RunAs unprivileged() {
  if (::geteuid() != 0) return {};
  const passwd* pw = ::getpwnam("nobody");
  if (!pw)
    throw std::runtime_error("running as root, and there is no user 'nobody' to run PostgreSQL");
  return {true, pw->pw_uid, pw->pw_gid};
}

// Starts a program as `who` in `dir`, its output into `log`. With
// die_with_us, it gets SIGQUIT (PostgreSQL's immediate stop) if this process
// ends first.
pid_t spawn(const RunAs& who, const fs::path& dir, const fs::path& log,
            const std::vector<std::string>& args, bool die_with_us) {
  std::vector<char*> argv;
  // The argument array points into this copy, so it must stay alive and unchanged until exec. It
  // is built before the fork because allocating memory in the child could hang on a lock another
  // thread held.
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Appending lets initdb and each later postgres share one log. The descriptor itself closes on
  // exec, but the copies made by dup2 do not inherit that flag and stay open as output and error.
  const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (out < 0) throw std::runtime_error("cannot open " + log.string());
  if (who.change && ::fchown(out, who.uid, who.gid) != 0) {
    ::close(out);
    throw std::runtime_error("cannot hand " + log.string() + " over");
  }
  // Taken before the fork so that the child can tell whether its parent is still the same process.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls until exec.
    ::dup2(out, 1);
    ::dup2(out, 2);
    // Groups go first and the user last, since after setuid the process has no right to change its
    // groups. Exit code 126 is the one the constructor turns into its own message.
    if (who.change) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(who.gid) != 0 || ::setuid(who.uid) != 0)
        ::_exit(126);
    }
    // Set after the change of user, which would clear it.
    if (die_with_us) {
      ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
      // If the parent ended before prctl took effect, no signal would ever come. The child then
      // has another parent, and it leaves here.
      if (::getppid() != parent) ::_exit(125);
    }
    if (::chdir(dir.c_str()) != 0) ::_exit(124);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out);
  if (pid < 0) throw std::runtime_error("fork failed");
  return pid;
}

// Returns the raw status, to be read with WIFEXITED and its relatives. A signal that interrupts
// the wait only starts it again.
int wait_exit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Gives at most the last 2000 bytes, where the error usually is, and empty text if the file cannot
// be opened.
std::string tail_of(const fs::path& file) {
  std::string text;
  if (FILE* f = std::fopen(file.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
  }
  return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

// Signal 0 delivers nothing and only tests for existence. EPERM also means the process exists,
// under another user. Zero and negative ids are excluded because kill takes them as process
// groups.
bool alive(pid_t pid) {
  return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// Clusters of test programs that died outright (a timeout's SIGKILL, a
// crash): their postgres went with them, their folders did not. A folder
// is left alone while its postgres runs, and while it is new enough to be
// another program's still starting.
void sweep_leftovers() {
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (const auto& e : fs::directory_iterator("/tmp", ec)) {
    const std::string name = e.path().filename().string();
    // The link test is separate because is_directory follows links, and only real folders may be
    // removed here.
    if (name.rfind("ozpg-", 0) != 0 || !e.is_directory(ec) || e.is_symlink(ec)) continue;
    pid_t pid = 0;
    // Keeps a folder that has no process id yet apart from one whose server has died; a dead
    // server's folder goes whatever its age.
    bool pid_file = false;
    if (FILE* f = std::fopen((e.path() / "data" / "postmaster.pid").c_str(), "r")) {
      pid_file = std::fscanf(f, "%d", &pid) == 1;
      std::fclose(f);
    }
    if (pid_file && alive(pid)) continue;
    if (!pid_file) {
      // Age is taken from the later of the folder's and the log's last change. A folder made 12
      // minutes ago with a log written 3 minutes ago is therefore kept.
      auto newest = fs::last_write_time(e.path(), ec);
      if (ec) continue;
      const auto log = fs::last_write_time(e.path() / "postgres.log", ec);
      if (!ec) newest = std::max(newest, log);
      if (now - newest < std::chrono::minutes(10)) continue;
    }
    // A folder that cannot be removed, such as another user's, is passed over without an error.
    fs::remove_all(e.path(), ec);
  }
}

// The postmaster's own children (its sessions and helpers), from /proc.
std::vector<pid_t> children_of(pid_t parent) {
  std::vector<pid_t> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    FILE* f = std::fopen((e.path() / "stat").c_str(), "r");
    // A process may end between being listed and being opened, so a failed open is normal.
    if (!f) continue;
    char buf[512];
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    // "pid (comm) state ppid ...": comm may hold spaces, so after the last ')'.
    const char* close = std::strrchr(buf, ')');
    char state = 0;
    int ppid = 0;
    // For "42 (a b) S 7" the text after the bracket gives state S and parent 7, so 42 is added
    // when 7 was asked for.
    if (close && std::sscanf(close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
      out.push_back(static_cast<pid_t>(std::atoi(name.c_str())));
  }
  return out;
}

}  // namespace

PgCluster::PgCluster() {
  sweep_leftovers();
  const fs::path bin = bin_dir();
  // In /tmp whatever TMPDIR says: nobody must reach the folder, and the
  // socket's path must stay short.
  std::string tmpl = "/tmp/ozpg-XXXXXX";
  // mkdtemp writes the final name over the X's in the string and makes the folder accessible to
  // its owner alone, which is why it must change hands before anything runs as another user.
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = tmpl;
  const RunAs who = unprivileged();
  if (who.change && ::chown(dir_.c_str(), who.uid, who.gid) != 0) {
    fs::remove_all(dir_);
    throw std::runtime_error("cannot hand " + dir_.string() + " to nobody");
  }
  const fs::path log = dir_ / "postgres.log";
  try {
    const pid_t init = spawn(who, dir_, log,
                             {(bin / "initdb").string(), "-D", (dir_ / "data").string(), "-U",
                              kOwner, "-A", "trust", "-E", "UTF8", "--no-locale", "--no-sync"},
                             false);
    // initdb has to finish first, because postgres needs a complete data folder.
    const int status = wait_exit(init);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 126)
      throw std::runtime_error("cannot run PostgreSQL as nobody (no right to change user?)");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      throw std::runtime_error("initdb failed: " + tail_of(log));
    start_postmaster();
  } catch (...) {
    // A constructor that throws gets no destructor call, so it cleans up here. The server may be
    // running if it was started but did not answer in time.
    if (postmaster_ > 0) {
      ::kill(postmaster_, SIGQUIT);
      wait_exit(postmaster_);
    }
    std::error_code ec;
    // The error code keeps a failed removal from throwing in place of the original error.
    fs::remove_all(dir_, ec);
    throw;
  }
}

void PgCluster::start_postmaster() {
  const fs::path bin = bin_dir();
  const fs::path log = dir_ / "postgres.log";
  // No TCP: the socket in the folder is the only way in. fsync off: the
  // tests kill servers, not the machine.
  postmaster_ =
      spawn(unprivileged(), dir_, log,
            {(bin / "postgres").string(), "-D", (dir_ / "data").string(), "-k", dir_.string(), "-c",
             "listen_addresses=", "-c", "fsync=off", "-c", "full_page_writes=off", "-c",
             "max_connections=300", "-c", "shared_buffers=32MB"},
            true);
  // A host that is a path makes libpq look for the socket in that folder.
  const std::string probe = "host=" + dir_.string() + " user=" + kOwner + " dbname=postgres";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (PQping(probe.c_str()) != PQPING_OK) {
    int status = 0;
    // Noticing an early exit saves waiting out the full minute. The call also reaps the process,
    // so its id is cleared at once and cannot be signalled later, when it may belong to another
    // process.
    if (::waitpid(postmaster_, &status, WNOHANG) == postmaster_) {
      postmaster_ = -1;
      throw std::runtime_error("postgres did not start: " + tail_of(log));
    }
    // The process id stays set here, so the constructor's handler or the destructor can still stop
    // the server.
    if (std::chrono::steady_clock::now() > until)
      throw std::runtime_error("postgres did not answer: " + tail_of(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void PgCluster::stop_postmaster() {
  // Makes the call harmless when no server runs, as after a restart that failed.
  if (postmaster_ <= 0) return;
  // Fast stop: sessions end, nothing is kept.
  ::kill(postmaster_, SIGINT);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  // Zero means the server is still running. The loop ends once it has been reaped, so no process
  // is using the data when this returns.
  while (::waitpid(postmaster_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      // Stuck: its sessions first, so that none outlives it.
      for (const pid_t child : children_of(postmaster_)) ::kill(child, SIGKILL);
      ::kill(postmaster_, SIGKILL);
      wait_exit(postmaster_);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  postmaster_ = -1;
}

// The old server must be gone before a new one can take the data folder. URIs handed out earlier
// remain valid, since the folder and its socket path do not change.
void PgCluster::restart() {
  stop_postmaster();
  start_postmaster();
}

PgCluster::~PgCluster() {
  stop_postmaster();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

PgCluster& PgCluster::shared() {
  // Built on the first call and destroyed at normal program exit. If the constructor throws, the
  // next call tries again.
  static PgCluster cluster;
  return cluster;
}

std::string PgCluster::uri(const std::string& database) const {
  // The folder's characters are safe in a URI (temp paths and XXXXXX).
  std::string host;
  // Slashes in the host value have to be percent-encoded: /tmp/ozpg-ab becomes %2Ftmp%2Fozpg-ab.
  // The database name goes in unencoded, so it must be plain, like the names create_database
  // makes.
  for (const char c : dir_.string()) host += c == '/' ? std::string("%2F") : std::string(1, c);
  return "postgresql:///" + database + "?host=" + host + "&user=" + kOwner;
}

std::string PgCluster::query(const std::string& database, const std::string& sql) const {
  // Each call opens its own connection and closes it on return or throw, so session settings and
  // temporary tables do not last from one call to the next.
  std::unique_ptr<PGconn, decltype(&PQfinish)> c(PQconnectdb(uri(database).c_str()), &PQfinish);
  if (PQstatus(c.get()) != CONNECTION_OK)
    throw std::runtime_error(std::string("cannot connect: ") + PQerrorMessage(c.get()));
  std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(c.get(), sql.c_str()), &PQclear);
  const auto st = PQresultStatus(r.get());
  if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK)
    throw std::runtime_error(sql + ": " + PQresultErrorMessage(r.get()));
  // A command without rows, an empty result and a NULL all come back as "", the same as an empty
  // text value.
  if (st != PGRES_TUPLES_OK || PQntuples(r.get()) == 0 || PQgetisnull(r.get(), 0, 0)) return "";
  return PQgetvalue(r.get(), 0, 0);
}

std::string PgCluster::create_database() {
  // The counter only goes up, and a restart keeps both it and the data, so t1, t2 and so on do not
  // repeat within a cluster.
  const std::string name = "t" + std::to_string(++databases_);
  query("postgres", "CREATE DATABASE " + name);
  return name;
}

}  // namespace oz::test
