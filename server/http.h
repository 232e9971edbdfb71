// The HTTP(S) front: "/scoreSave.php" for the game's services and, when a
// web root is given, the browser build's files. Event-driven: one event loop
// per network thread, every connection a coroutine, so idle and slow
// connections cost memory, not threads. Store work and password hashing run
// on their own worker threads, never on a network thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/scores.h"

namespace oz::server {

class AccessLog;

struct HttpConfig {
  std::string host = "127.0.0.1";
  int port = 8765;  // 0: any free port
  std::string web_root;
  std::string cert;
  std::string key;
  int threads = 0;       // network threads (one event loop each); 0: one per usable processor
  int hash_threads = 0;  // password hashing threads; 0: one per usable processor
  int hash_queue = 0;    // password checks waiting at most; 0: 8 per hashing thread
  int max_connections = 16384;
  std::chrono::seconds request_timeout{5};  // for a request's whole head and body
  std::chrono::seconds idle_timeout{30};    // for the next request on a kept-alive connection
  // Balancers whose X-Forwarded-For names the client (addresses in the
  // form client_address gives); from anyone else the header is ignored.
  std::vector<std::string> trusted_proxies;
};

inline constexpr std::size_t kMaxTarget = 8192;
inline constexpr std::size_t kMaxHead = 16 * 1024;  // request line and header fields together
inline constexpr std::size_t kMaxBody = 8 * 1024;
// Queued password work not started within this is answered "busy".
inline constexpr std::chrono::milliseconds kMaxHashWait{500};

// The processors this process may run on.
int usable_processors();

// The client a request comes from: its peer, or, when the peer is one of
// the trusted proxies, the last address in X-Forwarded-For (the fields
// joined, as sent) that is not itself a trusted proxy. Anything in it that
// is not an address leaves the peer as the client.
std::string forwarded_client(const std::string& peer, std::string_view forwarded_for,
                             const std::vector<std::string>& trusted);
// An IP address in the form the server reports clients in (an IPv4-mapped
// IPv6 address as IPv4); nullopt for anything else.
std::optional<std::string> normal_address(std::string_view text);

// %XX decoded; a "%" not followed by two hex digits stays as it is; "+" is a
// blank when plus_is_space (query strings).
std::string percent_decode(std::string_view text, bool plus_is_space);
// "a=1&b=2": split at "&", each at its first "=" (none: an empty value),
// both sides decoded; empty pieces and empty names are skipped.
Params parse_query(std::string_view query);

// The MIME type of a served file, by its extension.
std::string_view mime_type(const std::filesystem::path& file);

// The file under root that a request path names, or nullopt when the path
// is not a plain one (dot segments, hidden names, backslashes, control
// characters) or leads outside root, symbolic links included.
std::optional<std::filesystem::path> resolve_under(const std::filesystem::path& canonical_root,
                                                   std::string_view request_path);

class HttpServer {
 public:
  HttpServer(ScoreService& service, AccessLog& log, HttpConfig config);
  ~HttpServer();

  // Binds the listening socket (exclusively: a port in use is an error);
  // false with err set on failure.
  bool bind(std::string& err);
  int port() const;
  bool https() const { return !config_.cert.empty(); }
  const HttpConfig& config() const { return config_; }
  // Serves until stop(); requests under way finish first.
  void run();
  // From any thread.
  void stop();

 private:
  struct Impl;
  HttpConfig config_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace oz::server
