/*
 * Turns the command line into an Options value, and supplies the help text and the default
 * database path. parse_options walks the arguments once from left to right and writes values
 * straight into their fields, so a repeated option replaces the earlier value, except
 * --trusted-proxy, which adds to a list. The first bad argument ends the walk with a message in
 * err, and fields filled before it keep their new values, so the result is of use only after a
 * return of true. Options left out keep the defaults of the config structs, which the help text
 * repeats and which have to be changed together with it.
 */
#include "server/options.h"

#include <cstdlib>

#include "server/text.h"

namespace oz::server {

// Splits at the last colon, so the colons inside an IPv6 address stay with the host: "[::1]:80"
// gives "::1" and 80. A text without a colon, such as "8080", is refused. host and port are
// written only once both parts are known to be good, so a failure leaves them as they were.
bool parse_listen(const std::string& text, std::string& host, int& port) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  std::string h = text.substr(0, colon);
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  // ":9000" listens on loopback, not on all interfaces; those have to be asked for by address.
  if (h.empty()) h = "127.0.0.1";
  // Port 0 is let through, as it asks for any free port.
  const auto p = parse_int(std::string_view(text).substr(colon + 1), 0, 65535);
  if (!p) return false;
  host = h;
  port = static_cast<int>(*p);
  return true;
}

// The raw string is printed as it stands, so its text starts right after the opening parenthesis
// and its line breaks and column layout are what the user sees.
std::string usage() {
  return R"(Usage: ozzel-scores [OPTION]...
The score server of Ozzel Fiesta: accounts, best scores and high-score tables
at /scoreSave.php, and optionally the browser build's files.

  --listen ADDR:PORT     address to listen on (default 127.0.0.1:8765; port 0
                         picks a free one)
  --db FILE              the SQLite database (default
                         $XDG_DATA_HOME/ozzel-scores/scores.db)
  --db postgresql://...  a PostgreSQL database (a libpq connection URI),
                         shared by any number of servers
  --db-connections N     PostgreSQL sessions for requests (default 8)
  --secret FILE          key for the Facebook id hashes, made at first start
                         (default: the database's name + ".secret"; needed
                         with PostgreSQL, the same file for every server)
  --web-root DIR         serve the files of DIR (the browser build)
  --cert FILE --key FILE serve HTTPS with this certificate and private key
  --threads N            network threads, one event loop each (default: one
                         per usable processor)
  --max-connections N    open connections at most; past it the longest idle
                         one is closed (default 16384)
  --request-timeout SECONDS
                         time for a request's whole head and body (default 5)
  --idle-timeout SECONDS time a kept-alive connection may wait for its next
                         request (default 30)
  --trusted-proxy ADDR   a load balancer whose X-Forwarded-For names the
                         client, for the sign-in limits and the log (may be
                         repeated, or ADDR,ADDR...; default none)
  --hash-cost COST       Argon2id cost of new password hashes: standard
                         (default; m = 19 MiB, t = 2, p = 1), interactive,
                         moderate, or test (minimum, for tests only)
  --hash-threads N       password hashing threads (default: one per usable
                         processor)
  --hash-queue N         password checks waiting at most; past it a request
                         is answered 503 at once (default 8 per hash thread)
  --max-account-failures N
                         failed sign-ins per client address and account and
                         window before refusing (default 10; 0 for no limit)
  --max-failures N       failed sign-ins per client address and window, all
                         accounts together (default 100; 0 for no limit)
  --max-creations N      accounts created per client address and window
                         (default 10; 0 for no limit)
  --limit-window SECONDS length of that window (default 900)
  --help                 show this help
  --version              show the version
)";
}

// A relative XDG_DATA_HOME is ignored and an empty HOME counts as unset. With neither usable, the
// path is "./ozzel-scores/scores.db", which depends on the folder the server is started in.
std::string default_db_path() {
  const std::string tail = "/ozzel-scores/scores.db";
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return x + tail;
  if (const char* home = std::getenv("HOME"); home && *home) return home + ("/.local/share" + tail);
  return "." + tail;
}

bool parse_options(const std::vector<std::string>& args, Options& o, std::string& err) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Bound to the option's own name before a value is taken, so messages still name the option
    // after i has moved on.
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like, so "--db --help" names a database "--help".
    // Moving i here makes the loop pass over the value; when there is none, out keeps its content.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        err = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    // Both bounds are allowed values. A refused number leaves out alone and gives a message such
    // as "--threads needs a number from 1 to 1024".
    auto number = [&](int& out, int lo, int hi) {
      std::string v;
      if (!value(v)) return false;
      const auto n = parse_int(v, lo, hi);
      if (!n) {
        err = a + " needs a number from " + std::to_string(lo) + " to " + std::to_string(hi);
        return false;
      }
      out = static_cast<int>(*n);
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--listen") {
      if (!value(v)) return false;
      if (!parse_listen(v, o.http.host, o.http.port)) {
        err = "--listen needs ADDR:PORT";
        return false;
      }
    } else if (a == "--db") {
      if (!value(o.db)) return false;
    } else if (a == "--db-connections") {
      if (!number(o.service.db_connections, 1, 256)) return false;
    } else if (a == "--secret") {
      if (!value(o.secret)) return false;
    } else if (a == "--web-root") {
      if (!value(o.http.web_root)) return false;
    } else if (a == "--cert") {
      if (!value(o.http.cert)) return false;
    } else if (a == "--key") {
      if (!value(o.http.key)) return false;
    } else if (a == "--threads") {
      // The 0 that means one per usable processor in the config cannot be typed; leaving the
      // option out gives it. The hashing threads and their queue work the same way.
      if (!number(o.http.threads, 1, 1024)) return false;
    } else if (a == "--trusted-proxy") {
      if (!value(v)) return false;
      for (std::size_t start = 0; start <= v.size();) {
        const auto comma = v.find(',', start);
        const auto item = v.substr(start, comma == std::string::npos ? comma : comma - start);
        const auto addr = normal_address(item);
        if (!addr) {
          err = "--trusted-proxy needs IP addresses, not '" + item + "'";
          return false;
        }
        o.http.trusted_proxies.push_back(*addr);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (a == "--max-connections") {
      if (!number(o.http.max_connections, 1, 1'000'000)) return false;
    } else if (a == "--request-timeout" || a == "--idle-timeout") {
      int s = 0;
      if (!number(s, 1, 3600)) return false;
      (a == "--request-timeout" ? o.http.request_timeout : o.http.idle_timeout) =
          std::chrono::seconds(s);
    } else if (a == "--hash-cost") {
      if (!value(v)) return false;
      const auto c = parse_hash_cost(v);
      if (!c) {
        err = "--hash-cost is standard, interactive, moderate or test";
        return false;
      }
      o.service.hash_cost = *c;
    } else if (a == "--hash-threads") {
      if (!number(o.http.hash_threads, 1, 256)) return false;
    } else if (a == "--hash-queue") {
      if (!number(o.http.hash_queue, 1, 100'000)) return false;
    } else if (a == "--max-account-failures") {
      // Unlike the thread counts, the three limits accept 0, which switches the limit off.
      if (!number(o.service.max_account_failures, 0, 1'000'000)) return false;
    } else if (a == "--max-failures") {
      if (!number(o.service.max_failures, 0, 1'000'000)) return false;
    } else if (a == "--max-creations") {
      if (!number(o.service.max_creations, 0, 1'000'000)) return false;
    } else if (a == "--limit-window") {
      int s = 0;
      // At most 604800 seconds, which is seven days; 0 is refused, since a window needs a length.
      if (!number(s, 1, 86'400 * 7)) return false;
      o.service.limit_window = std::chrono::seconds(s);
    } else {
      err = "unknown option " + a;
      return false;
    }
  }
  // True when exactly one of the two is given. It waits for the end of the walk because they may
  // come in either order, and it matters because HttpServer::https() looks at the certificate
  // alone.
  if (o.http.cert.empty() != o.http.key.empty()) {
    err = "--cert and --key go together";
    return false;
  }
  return true;
}

}  // namespace oz::server
