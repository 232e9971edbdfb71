// ozzel-scores: the score server of Ozzel Fiesta.
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "server/access_log.h"
#include "server/crypto.h"
#include "server/http.h"
#include "server/options.h"
#include "server/scores.h"

#ifndef OZ_VERSION
// Must be a string literal, whoever defines it: the start note joins it to its neighbours at
// compile time.
#define OZ_VERSION "dev"
#endif

using namespace oz::server;

int main(int argc, char** argv) {
  Options opts;
  std::string err;
  if (!parse_options(std::vector<std::string>(argv + 1, argv + argc), opts, err)) {
    std::fprintf(stderr, "ozzel-scores: %s\nTry 'ozzel-scores --help'.\n", err.c_str());
    // Status 2 stands for a command line that cannot be used, 1 for a failure while starting.
    return 2;
  }
  if (opts.help) {
    std::fputs(usage().c_str(), stdout);
    return 0;
  }
  if (opts.version) {
    std::printf("ozzel-scores %s\n", OZ_VERSION);
    return 0;
  }
  if (!crypto_init()) {
    std::fprintf(stderr, "ozzel-scores: libsodium failed to start\n");
    return 1;
  }
  const bool postgres = Store::is_postgres(opts.db);
  // This has to come before the secret gets its default below, which would otherwise make a file
  // name out of the connection URI.
  if (opts.secret.empty() && postgres) {
    std::fprintf(stderr,
                 "ozzel-scores: a PostgreSQL database needs --secret FILE: every server on it "
                 "must use the same file\nTry 'ozzel-scores --help'.\n");
    return 2;
  }
  if (opts.db.empty()) {
    opts.db = default_db_path();
    // The error code is taken so that create_directories does not throw; it is not looked at. The
    // 0700 mode is set on this default folder even when it already exists, while the folder of a
    // path given with --db keeps its mode.
    std::error_code ec;
    const auto dir = std::filesystem::path(opts.db).parent_path();
    std::filesystem::create_directories(dir, ec);
    ::chmod(dir.c_str(), 0700);
  }
  // With the database "/data/scores.db" the key file is "/data/scores.db.secret".
  if (opts.secret.empty()) opts.secret = opts.db + ".secret";

  // Signals go to one waiting thread, which stops the server; every other
  // thread (the request pool included) inherits the blocked mask.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  // A thread started before this call would keep both signals unblocked and could take their
  // default action, which ends the process at once, so the service and the server are made further
  // down.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  // Writing to a connection the peer has closed then fails with an error instead of killing the
  // process.
  signal(SIGPIPE, SIG_IGN);

  // At most this many hashes at once, whoever calls.
  opts.service.hash_parallel =
      opts.http.hash_threads > 0 ? opts.http.hash_threads : usable_processors();
  auto service = ScoreService::open(opts.db, opts.secret, opts.service, err);
  if (!service) {
    std::fprintf(stderr, "ozzel-scores: %s\n", err.c_str());
    return 1;
  }
  AccessLog log(stdout);
  // Declared after the service and the log, which it is given by reference, and so destroyed
  // before them.
  HttpServer http(*service, log, opts.http);
  if (!http.bind(err)) {
    std::fprintf(stderr, "ozzel-scores: %s\n", err.c_str());
    return 1;
  }
  const std::string& h = opts.http.host;
  const bool loopback = h.rfind("127.", 0) == 0 || h == "::1" || h == "localhost";
  if (!http.https() && !loopback)
    std::fprintf(stderr,
                 "ozzel-scores: warning: plain HTTP on %s: passwords travel in the clear; "
                 "use --cert and --key, or a TLS proxy in front\n",
                 h.c_str());
  // An IPv6 address needs brackets to keep its colons apart from the port's: "::1" is shown as
  // "[::1]:8765".
  std::string host =
      opts.http.host.find(':') != std::string::npos ? "[" + opts.http.host + "]" : opts.http.host;
  log.note("ozzel-scores " OZ_VERSION " listening on " +
           std::string(http.https() ? "https" : "http") + "://" + host + ":" +
           std::to_string(http.port()) + " with " + std::to_string(service->account_count()) +
           " accounts from " + service->store_description());
  log.flush();

  std::atomic<bool> done{false};
  std::thread waiter([&] {
    int sig = 0;
    sigwait(&stop_signals, &sig);
    if (!done) http.stop();
  });
  http.run();
  // Set before the signal is sent, so that a waiter woken by it does not call stop() on a server
  // that has already finished.
  done = true;
  // Stopped without a signal: release the waiter.
  pthread_kill(waiter.native_handle(), SIGTERM);
  // The waiter uses locals of main by reference, and destroying a thread that was not joined would
  // end the process through std::terminate.
  waiter.join();
  log.note("ozzel-scores stopped");
  return 0;
}
