// The HTTP(S) front: "/scoreSave.php" for the game's services and, when a
// web root is given, the browser build's files.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
class Server;
}

namespace oz::server {

class AccessLog;
class ScoreService;

struct HttpConfig {
  std::string host = "127.0.0.1";
  int port = 8765;  // 0: any free port
  std::string web_root;
  std::string cert;
  std::string key;
  int threads = 64;
};

inline constexpr std::size_t kMaxTarget = 8192;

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

  // Binds the listening socket; false with err set on failure.
  bool bind(std::string& err);
  int port() const { return port_; }
  bool https() const { return !config_.cert.empty(); }
  // Serves until stop(); in-flight requests finish first.
  void run();
  void stop();

 private:
  void routes();

  ScoreService& service_;
  AccessLog& log_;
  HttpConfig config_;
  std::filesystem::path root_;
  std::unique_ptr<httplib::Server> http_;
  int port_ = 0;
};

}  // namespace oz::server
