#include "server/http.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "server/access_log.h"
#include "server/scores.h"

namespace oz::server {
namespace fs = std::filesystem;

namespace {

constexpr const char* kText = "text/plain; charset=utf-8";

void set_text(httplib::Response& res, int status, std::string body) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(std::move(body), kText);
}

// When the current request began, for the access log; -1 when unknown
// (requests refused before routing).
thread_local std::chrono::steady_clock::time_point request_start{};
thread_local bool request_started = false;

}  // namespace

std::string_view mime_type(const fs::path& file) {
  static const std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".txt", "text/plain; charset=utf-8"},
      {".xml", "application/xml"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/vnd.microsoft.icon"},
      {".mp3", "audio/mpeg"},
      {".ogg", "audio/ogg"},
      {".wav", "audio/wav"},
      {".mp4", "video/mp4"},
      {".webm", "video/webm"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".ttc", "font/collection"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".data", "application/octet-stream"},
  };
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  for (const auto& [e, type] : kTypes)
    if (ext == e) return type;
  return "application/octet-stream";
}

std::optional<fs::path> resolve_under(const fs::path& canonical_root,
                                      std::string_view request_path) {
  if (request_path.empty() || request_path.front() != '/') return std::nullopt;
  fs::path rel;
  std::size_t start = 1;
  while (start <= request_path.size()) {
    const auto at = request_path.find('/', start);
    const auto seg = request_path.substr(
        start, at == std::string_view::npos ? std::string_view::npos : at - start);
    const bool last = at == std::string_view::npos;
    if (seg.empty()) {
      if (!last) return std::nullopt;  // "//" inside the path
      break;
    }
    if (seg.front() == '.') return std::nullopt;  // ".", "..", hidden files
    for (char c : seg)
      if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == 0x7F) return std::nullopt;
    rel /= std::string(seg);
    if (last) break;
    start = at + 1;
  }
  std::error_code ec;
  fs::path file = fs::canonical(canonical_root / rel, ec);
  if (ec) return std::nullopt;
  if (fs::is_directory(file, ec)) file = fs::canonical(file / "index.html", ec);
  if (ec || !fs::is_regular_file(file, ec)) return std::nullopt;
  // Inside the root, after symbolic links are followed.
  auto r = canonical_root.begin();
  auto f = file.begin();
  for (; r != canonical_root.end(); ++r, ++f)
    if (f == file.end() || *r != *f) return std::nullopt;
  return file;
}

HttpServer::HttpServer(ScoreService& service, AccessLog& log, HttpConfig config)
    : service_(service), log_(log), config_(std::move(config)) {}

HttpServer::~HttpServer() = default;

bool HttpServer::bind(std::string& err) {
  if (!config_.web_root.empty()) {
    std::error_code ec;
    root_ = fs::canonical(config_.web_root, ec);
    if (ec || !fs::is_directory(root_)) {
      err = "the web root " + config_.web_root + " is not a folder";
      return false;
    }
  }
  if (https()) {
    auto ssl = std::make_unique<httplib::SSLServer>(config_.cert.c_str(), config_.key.c_str());
    if (!ssl->is_valid()) {
      err = "cannot load the certificate " + config_.cert + " or its key " + config_.key;
      return false;
    }
    http_ = std::move(ssl);
  } else {
    http_ = std::make_unique<httplib::Server>();
  }
  const int threads = std::max(1, config_.threads);
  http_->new_task_queue = [threads] {
    return new httplib::ThreadPool(static_cast<std::size_t>(threads));
  };
  http_->set_keep_alive_max_count(1000);
  http_->set_keep_alive_timeout(2);
  http_->set_read_timeout(5);
  http_->set_write_timeout(5);
  http_->set_payload_max_length(8192);
  http_->set_tcp_nodelay(true);
  routes();
  if (config_.port == 0) {
    port_ = http_->bind_to_any_port(config_.host);
    if (port_ <= 0) {
      err = "cannot listen on " + config_.host;
      return false;
    }
  } else {
    if (!http_->bind_to_port(config_.host, config_.port)) {
      err = "cannot listen on " + config_.host + ":" + std::to_string(config_.port);
      return false;
    }
    port_ = config_.port;
  }
  return true;
}

void HttpServer::routes() {
  http_->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    request_start = std::chrono::steady_clock::now();
    request_started = true;
    if (req.target.size() > kMaxTarget) {
      set_text(res, 414, "query too long");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  http_->Get("/scoreSave.php", [this](const httplib::Request& req, httplib::Response& res) {
    // HEAD reaches GET handlers too: it must not count a run or change an account.
    if (req.method == "HEAD") {
      set_text(res, 405, "use GET");
      return;
    }
    const Reply r = service_.handle(req.params, req.remote_addr);
    set_text(res, r.status, r.body);
  });

  if (!root_.empty()) {
    http_->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      const auto file = resolve_under(root_, req.path);
      std::error_code ec;
      const auto size = file ? fs::file_size(*file, ec) : 0;
      auto in = file && !ec ? std::make_shared<std::ifstream>(*file, std::ios::binary) : nullptr;
      if (!in || !*in) {
        set_text(res, 404, "not found");
        return;
      }
      res.set_header("X-Content-Type-Options", "nosniff");
      res.set_content_provider(
          static_cast<std::size_t>(size), std::string(mime_type(*file)),
          [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            char buf[64 * 1024];
            in->seekg(static_cast<std::streamoff>(offset));
            in->read(buf, static_cast<std::streamsize>(std::min(length, sizeof buf)));
            const auto got = in->gcount();
            if (got <= 0) return false;
            return sink.write(buf, static_cast<std::size_t>(got));
          });
    });
  }

  http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) {
      const char* text = res.status == 404   ? "not found"
                         : res.status == 405 ? "method not allowed"
                                             : "error";
      res.set_content(text, kText);
    }
  });

  http_->set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        try {
          if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
          std::fprintf(stderr, "ozzel-scores: request failed: %s\n", e.what());
        } catch (...) {
          std::fprintf(stderr, "ozzel-scores: request failed\n");
        }
        set_text(res, 500, "server error");
      });

  http_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    const auto took = request_started ? std::chrono::steady_clock::now() - request_start
                                      : std::chrono::steady_clock::duration::zero();
    request_started = false;
    log_.request(req.remote_addr, req.method, req.path, res.status, took);
  });
}

void HttpServer::run() {
  http_->listen_after_bind();
}

void HttpServer::stop() {
  if (http_) http_->stop();
}

}  // namespace oz::server
