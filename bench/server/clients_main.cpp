// ozzel-scores-clients: crowds of clients for scripts/bench-server, on
// loopback only.
//
//   --hold N --mode idle|slow|flood   keeps N connections open: idle ones
//       (a request now and then, as a kept-alive game would), slow ones (a
//       header line every 2 s, never finishing), or floods (8000-byte header
//       lines as fast as the server takes them); closed ones are reopened.
//   --probe RATE                      a fresh connection every 1/RATE s,
//       each asking service 0 once; prints latency percentiles, measured
//       from when the probe was due (so a stalled server is not hidden).
//
// Both stop after --seconds S. The server is at 127.0.0.1:--port.
#include <utility>
//
#include <sys/resource.h>

#include <algorithm>
#include <boost/asio.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace asio = boost::asio;
using asio::awaitable;
using asio::use_awaitable;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using boost::system::error_code;

namespace {

// A hold or rate of 0 leaves that kind of client out; main refuses to run with both at 0. The
// coroutines keep references to the one object in main, so it has to outlive io.run().
struct Settings {
  int port = 0;
  int hold = 0;
  std::string mode = "idle";
  double rate = 0;
  double seconds = 10;
  double every = 20;  // idle mode: seconds between requests on one connection
};

// opened only grows, while open goes up and down with the live connections. Plain longs are enough
// because the coroutines that change them all run on the one thread inside io.run().
struct Counts {
  long opened = 0, open = 0, closed_by_server = 0, replies = 0, connect_failures = 0;
};

// With no Connection: close header, HTTP/1.1 keeps the connection up for the next request.
const std::string kRequest = "GET /scoreSave.php?service=0 HTTP/1.1\r\nHost: bench\r\n\r\n";

// Suspends only the calling coroutine, and the others go on. The error goes to ec so that an
// aborted wait does not throw.
awaitable<void> pause_for(Clock::duration d) {
  const auto ex = co_await asio::this_coro::executor;
  asio::steady_timer t(ex, d);
  error_code ec;
  co_await t.async_wait(asio::redirect_error(use_awaitable, ec));
}

// Reads until one reply's head has come (the body is short), or failure.
awaitable<bool> read_reply(tcp::socket& s, std::string& buf) {
  error_code ec;
  char chunk[2048];
  for (;;) {
    // A reply is complete once the blank line and the announced body are in. With the head ending
    // at 120 and a length of 5, that takes 120 + 4 + 5 = 129 bytes. Without a Content-Length in
    // the head, the body counts as empty.
    if (const auto end = buf.find("\r\n\r\n"); end != std::string::npos) {
      const auto at = buf.find("Content-Length: ");
      std::size_t length =
          at != std::string::npos && at < end ? std::stoul(buf.substr(at + 16)) : 0;
      if (buf.size() >= end + 4 + length) {
        // Only this reply is removed: bytes read beyond it stay in buf for the next call, so a
        // caller must pass the same buffer for the life of a connection.
        buf.erase(0, end + 4 + length);
        co_return true;
      }
    }
    const auto buffer = asio::buffer(chunk);
    const std::size_t n =
        co_await s.async_read_some(buffer, asio::redirect_error(use_awaitable, ec));
    // End of stream is an error here too, so a connection closed in the middle of a reply gives
    // false.
    if (ec) co_return false;
    buf.append(chunk, n);
  }
}

// Keeps one place in the crowd filled, connecting again whenever its connection ends before the
// deadline. The deadline is tested between steps, so a pause or read under way finishes first.
awaitable<void> holder(const Settings& st, Counts& c, Clock::time_point until, int index) {
  const auto ex = co_await asio::this_coro::executor;
  const tcp::endpoint server(asio::ip::address_v4::loopback(),
                             static_cast<unsigned short>(st.port));
  // Spread the first requests of idle connections over their period.
  const auto spread = std::chrono::duration<double>(st.every * (index % 1000) / 1000.0);
  const std::string pad(8000, 'a');
  while (Clock::now() < until) {
    tcp::socket s(ex);
    error_code ec;
    co_await s.async_connect(server, asio::redirect_error(use_awaitable, ec));
    if (ec) {
      ++c.connect_failures;
      // Keeps refused connects from turning into a busy loop.
      co_await pause_for(std::chrono::milliseconds(100));
      continue;
    }
    ++c.opened;
    ++c.open;
    std::string buf;
    bool alive = true;
    if (st.mode == "idle") {
      // With a period of 20 s, index 250 waits 5 s; index 1000 starts over at 0. The wait is
      // repeated after a reconnection.
      co_await pause_for(std::chrono::duration_cast<Clock::duration>(spread));
      while (alive && Clock::now() < until) {
        const auto req = asio::buffer(kRequest);
        co_await asio::async_write(s, req, asio::redirect_error(use_awaitable, ec));
        alive = !ec && co_await read_reply(s, buf);
        if (alive) ++c.replies;
        if (alive)
          co_await pause_for(
              std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(st.every)));
      }
    } else {
      // Ends after the Host line without the blank line that would close the head, so the server
      // keeps waiting for more headers.
      const std::string first = "GET /scoreSave.php?service=0 HTTP/1.1\r\nHost: bench\r\n";
      const auto start = asio::buffer(first);
      co_await asio::async_write(s, start, asio::redirect_error(use_awaitable, ec));
      for (int line = 0; !ec && Clock::now() < until; ++line) {
        std::string text = st.mode == "slow"
                               ? "X-Slow-" + std::to_string(line) + ": 1\r\n"
                               : "X-Flood-" + std::to_string(line) + ": " + pad + "\r\n";
        const auto out = asio::buffer(text);
        // In flood mode nothing else slows the loop: the write completes only when the socket has
        // accepted the whole line, so the server's reading sets the pace.
        co_await asio::async_write(s, out, asio::redirect_error(use_awaitable, ec));
        if (st.mode == "slow") co_await pause_for(std::chrono::seconds(2));
      }
      // No error means that the deadline ended the loop, and the connection is not counted as
      // closed by the server.
      alive = !ec;
    }
    --c.open;
    if (!alive) ++c.closed_by_server;
    s.close(ec);
  }
}

// The endpoint is taken by value because a probe may still run after the prober that owns the
// original has finished. The two results are references into main.
awaitable<void> probe(tcp::endpoint server, Clock::time_point due, std::vector<double>& latencies,
                      long& failures) {
  const auto ex = co_await asio::this_coro::executor;
  tcp::socket s(ex);
  error_code ec;
  asio::steady_timer limit(ex, due + std::chrono::seconds(10));
  // Closing the socket makes the pending connect, write or read fail, so a stuck probe ends as a
  // failure 10 s after it was due. A cancelled wait arrives with e set and leaves the socket
  // alone.
  limit.async_wait([&s](error_code e) {
    if (!e) s.close();
  });
  co_await s.async_connect(server, asio::redirect_error(use_awaitable, ec));
  const std::string req =
      "GET /scoreSave.php?service=0 HTTP/1.1\r\nHost: bench\r\nConnection: close\r\n\r\n";
  const auto out = asio::buffer(req);
  if (!ec) co_await asio::async_write(s, out, asio::redirect_error(use_awaitable, ec));
  std::string buf;
  const bool ok = !ec && co_await read_reply(s, buf);
  limit.cancel();
  // Bytes left over after the one expected reply count as a failure.
  if (ok && buf.empty())
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - due).count());
  else
    ++failures;
}

awaitable<void> prober(const Settings& st, Clock::time_point until, std::vector<double>& latencies,
                       long& failures) {
  const auto ex = co_await asio::this_coro::executor;
  const tcp::endpoint server(asio::ip::address_v4::loopback(),
                             static_cast<unsigned short>(st.port));
  const auto start = Clock::now();
  for (long i = 0;; ++i) {
    // Due times are computed from the start, not from the previous probe, so delays do not add up:
    // at 50 a second, probe 100 is due at 2 s. A due time already past fires at once.
    const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(i / st.rate));
    if (due >= until) break;
    asio::steady_timer t(ex, due);
    error_code ec;
    co_await t.async_wait(asio::redirect_error(use_awaitable, ec));
    // Detached, so a slow reply does not hold back the next probe.
    asio::co_spawn(ex, probe(server, due, latencies, failures), asio::detached);
  }
}

// Sorts the caller's vector in place, which main relies on for the maximum.
double percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Rounds to the nearest position: for 200 values and p = 99, 0.99 * 199 + 0.5 = 197.51 gives
  // index 197. The empty case has returned already, as size() - 1 would wrap around.
  const auto at = static_cast<std::size_t>(p / 100.0 * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(at, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  Settings st;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--port")
      st.port = std::stoi(v);
    else if (a == "--hold")
      st.hold = std::stoi(v);
    else if (a == "--mode")
      st.mode = v;
    else if (a == "--probe")
      st.rate = std::stod(v);
    else if (a == "--seconds")
      st.seconds = std::stod(v);
    else if (a == "--every")
      st.every = std::stod(v);
    else {
      std::fprintf(stderr, "ozzel-scores-clients: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (st.port <= 0 || (st.hold <= 0 && st.rate <= 0) ||
      (st.mode != "idle" && st.mode != "slow" && st.mode != "flood") || st.seconds > 600) {
    std::fprintf(stderr,
                 "usage: ozzel-scores-clients --port P (--hold N [--mode idle|slow|flood] "
                 "[--every S] | --probe RATE) [--seconds S (at most 600)]\n");
    return 2;
  }
  rlimit files{};
  // Each held connection takes a file descriptor, so the soft limit is raised to the hard one
  // before any is opened.
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  asio::io_context io(1);
  const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(st.seconds));
  Counts c;
  std::vector<double> latencies;
  long failures = 0;
  for (int i = 0; i < st.hold; ++i) asio::co_spawn(io, holder(st, c, until, i), asio::detached);
  if (st.rate > 0) asio::co_spawn(io, prober(st, until, latencies, failures), asio::detached);
  // Report the crowd once it stands, then at the end.
  asio::steady_timer report(io, std::chrono::seconds(3));
  // This pending wait also keeps io.run() going for 3 s when --seconds is shorter.
  report.async_wait([&](error_code) {
    if (st.hold > 0) std::printf("after 3 s: %ld of %d connections open\n", c.open, st.hold);
    std::fflush(stdout);
  });
  // Returns once the coroutines and the report timer are done, so the figures below are final.
  io.run();
  if (st.hold > 0)
    std::printf(
        "held %d %s connections: %ld opened, %ld closed by the server, %ld replies, "
        "%ld failed connects\n",
        st.hold, st.mode.c_str(), c.opened, c.closed_by_server, c.replies, c.connect_failures);
  if (st.rate > 0) {
    const auto n = latencies.size();
    // The order matters: back() is the maximum only because the percentile calls before it have
    // sorted latencies.
    const double p50 = percentile(latencies, 50), p90 = percentile(latencies, 90),
                 p99 = percentile(latencies, 99), max = latencies.empty() ? 0 : latencies.back();
    std::printf(
        "fresh clients: %zu answered, %ld failed; p50 %.2f ms  p90 %.2f ms  p99 %.2f ms  "
        "max %.2f ms\n",
        n, failures, p50, p90, p99, max);
  }
  return 0;
}
