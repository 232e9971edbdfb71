#include "server/http.h"

// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>
//
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/intrusive/list.hpp>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "server/access_log.h"
#include "server/work_pool.h"

namespace oz::server {
namespace fs = std::filesystem;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace bi = boost::intrusive;
using tcp = asio::ip::tcp;
using asio::awaitable;
using asio::use_awaitable;
using beast::error_code;

int usable_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

asio::ip::address unmapped(asio::ip::address addr) {
  if (addr.is_v6() && addr.to_v6().is_v4_mapped())
    addr = asio::ip::make_address_v4(asio::ip::v4_mapped, addr.to_v6());
  return addr;
}

}  // namespace

std::optional<std::string> normal_address(std::string_view text) {
  error_code ec;
  const auto addr = asio::ip::make_address(std::string(text), ec);
  if (ec) return std::nullopt;
  return unmapped(addr).to_string();
}

std::string forwarded_client(const std::string& peer, std::string_view forwarded_for,
                             const std::vector<std::string>& trusted) {
  const auto is_trusted = [&](const std::string& a) {
    return std::find(trusted.begin(), trusted.end(), a) != trusted.end();
  };
  if (forwarded_for.empty() || !is_trusted(peer)) return peer;
  // From the right: each trusted proxy appended the address it was reached
  // from; the first that is not one of them is the client. What lies
  // further left was written by the client and proves nothing.
  std::string_view rest = forwarded_for;
  while (!rest.empty()) {
    const auto comma = rest.rfind(',');
    std::string_view item = comma == std::string_view::npos ? rest : rest.substr(comma + 1);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    const auto addr = normal_address(item);
    if (!addr) return peer;
    if (!is_trusted(*addr)) return *addr;
  }
  return peer;
}

std::string percent_decode(std::string_view text, bool plus_is_space) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += plus_is_space && c == '+' ? ' ' : c;
  }
  return out;
}

Params parse_query(std::string_view query) {
  Params params;
  std::size_t start = 0;
  while (start <= query.size()) {
    auto end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    const auto piece = query.substr(start, end - start);
    if (!piece.empty()) {
      const auto eq = piece.find('=');
      std::string name = percent_decode(piece.substr(0, eq), true);
      std::string value =
          eq == std::string_view::npos ? std::string() : percent_decode(piece.substr(eq + 1), true);
      if (!name.empty()) params.emplace(std::move(name), std::move(value));
    }
    start = end + 1;
  }
  return params;
}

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

namespace {

constexpr const char* kText = "text/plain; charset=utf-8";
// A reply, or a chunk of a file, must be taken by the client within this.
constexpr auto kWriteTimeout = std::chrono::seconds(10);
// After refusing a request, what the client still sends is read and dropped
// for this long, so that it gets to read the refusal before the close.
constexpr auto kLinger = std::chrono::seconds(1);
constexpr std::size_t kLingerBytes = 64 * 1024;

struct AllTag;
struct IdleTag;
using AllHook = bi::list_base_hook<bi::tag<AllTag>>;
using IdleHook = bi::list_base_hook<bi::tag<IdleTag>>;

struct Conn;

// The connections of one network thread. Its lock is taken by that thread
// and, rarely, by the one making room or stopping: never contended in the
// common case.
struct Registry {
  std::mutex mu;
  bi::list<Conn, bi::base_hook<AllHook>> all;
  bi::list<Conn, bi::base_hook<IdleHook>> idle;  // oldest idle first
};

// One open connection. Its fields but the hooks and idle_at belong to its
// own network thread; those to its registry's lock.
struct Conn : AllHook, IdleHook, std::enable_shared_from_this<Conn> {
  asio::any_io_executor ex;
  Registry* reg = nullptr;
  std::chrono::steady_clock::time_point idle_at;
  beast::tcp_stream* tcp = nullptr;  // null once the session is over
  bool idle = false;                 // waiting for a request's first bytes
  bool busy = false;                 // a request is being answered
  std::uint64_t idle_since = 0;      // counts the idle spells

  void close() {
    if (tcp) tcp->close();
  }
};

std::string client_address(const tcp::socket& sock) {
  error_code ec;
  const auto ep = sock.remote_endpoint(ec);
  if (ec) return "-";
  return unmapped(ep.address()).to_string();
}

http::response<http::string_body> text_reply(http::status status, unsigned version,
                                             std::string body, bool keep_alive) {
  http::response<http::string_body> res{status, version};
  res.set(http::field::content_type, kText);
  res.set(http::field::cache_control, "no-store");
  res.keep_alive(keep_alive);
  res.body() = std::move(body);
  res.prepare_payload();
  return res;
}

}  // namespace

struct HttpServer::Impl {
  Impl(ScoreService& service, AccessLog& log, const HttpConfig& config)
      : service(service), log(log), config(config) {}

  ScoreService& service;
  AccessLog& log;
  const HttpConfig& config;
  fs::path root;
  std::unique_ptr<asio::ssl::context> ssl;
  std::vector<std::unique_ptr<asio::io_context>> loops;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keep_running;
  std::unique_ptr<tcp::acceptor> acceptor;
  std::unique_ptr<WorkPool> store_pool;
  std::unique_ptr<WorkPool> hash_pool;
  int port = 0;
  std::size_t next_loop = 0;
  std::atomic<bool> stopping{false};
  std::atomic<int> open{0};

  std::vector<std::unique_ptr<Registry>> registries;  // one per loop

  // Runs a copy of fn on a worker pool and resumes on the calling
  // coroutine's executor with its result; nullopt when the pool's queue is
  // full (only when bounded) or fn threw. fn is taken by reference: GCC 12
  // destroys a closure passed by value to a coroutine twice.
  // Runs a copy of fn on a worker pool and resumes on the calling
  // coroutine's executor with its result; nullopt when the pool's queue is
  // full (only when bounded) or fn threw.
  //
  // GCC 12 destroys some temporaries of a co_await expression twice (a
  // closure passed by value to a coroutine, an initiation object), so in
  // this file every such object is a named local instead.
  template <typename T, typename Fn>
  awaitable<std::optional<T>> on_pool(WorkPool& pool, bool bounded, const Fn& fn) {
    const auto here = co_await asio::this_coro::executor;
    // The loop must not run out of work while the job is away.
    const auto ex = asio::prefer(here, asio::execution::outstanding_work.tracked);
    const auto initiate = [&pool, bounded, ex, &fn](auto handler) {
      auto h = std::make_shared<decltype(handler)>(std::move(handler));
      WorkPool::Job job = [h, ex, fn]() mutable {
        std::optional<T> v;
        try {
          v = fn();
        } catch (const std::exception& e) {
          std::fprintf(stderr, "ozzel-scores: request failed: %s\n", e.what());
        }
        asio::post(ex, [h, v = std::move(v)]() mutable { (*h)(std::move(v)); });
      };
      bool queued = true;
      if (bounded)
        queued = pool.try_post(std::move(job));
      else
        pool.post(std::move(job));
      if (!queued) asio::post(ex, [h]() mutable { (*h)(std::optional<T>()); });
    };
    std::optional<T> result =
        co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(std::optional<T>)>(
            initiate, use_awaitable);
    co_return result;
  }

  void enter(Conn& c) {
    std::lock_guard lock(c.reg->mu);
    c.reg->all.push_back(c);
  }
  void leave(Conn& c) {
    Registry& r = *c.reg;
    std::lock_guard lock(r.mu);
    if (c.AllHook::is_linked()) r.all.erase(r.all.iterator_to(c));
    if (c.IdleHook::is_linked()) r.idle.erase(r.idle.iterator_to(c));
  }
  void set_idle(Conn& c, bool on) {
    c.idle = on;
    if (on) ++c.idle_since;
    Registry& r = *c.reg;
    std::lock_guard lock(r.mu);
    if (on && !c.IdleHook::is_linked()) {
      c.idle_at = std::chrono::steady_clock::now();
      r.idle.push_back(c);
    }
    if (!on && c.IdleHook::is_linked()) r.idle.erase(r.idle.iterator_to(c));
  }

  // Closes the connection idle the longest, on its own thread; false when
  // none is idle.
  bool evict_oldest_idle() {
    std::shared_ptr<Conn> victim;
    std::uint64_t spell = 0;
    for (int attempt = 0; attempt < 3 && !victim; ++attempt) {
      // The oldest of each thread's oldest.
      Registry* from = nullptr;
      auto oldest = std::chrono::steady_clock::time_point::max();
      for (auto& r : registries) {
        std::lock_guard lock(r->mu);
        if (!r->idle.empty() && r->idle.front().idle_at < oldest) {
          oldest = r->idle.front().idle_at;
          from = r.get();
        }
      }
      if (!from) return false;
      std::lock_guard lock(from->mu);
      if (from->idle.empty()) continue;  // it began a request meanwhile
      Conn& c = from->idle.front();
      from->idle.pop_front();
      victim = c.shared_from_this();
      spell = c.idle_since;
    }
    if (!victim) return false;
    asio::post(victim->ex, [victim, spell] {
      // Still in the same idle spell: no request has begun since.
      if (victim->idle && victim->idle_since == spell) victim->close();
    });
    return true;
  }

  void log_request(const std::string& addr, std::string_view method, std::string_view path,
                   int status, std::chrono::steady_clock::time_point start) {
    log.request(addr, method, path, status, std::chrono::steady_clock::now() - start);
  }

  awaitable<void> accept_loop();
  void refuse(tcp::socket& sock);
  awaitable<void> session(tcp::socket sock, Registry& reg);
  template <typename Stream>
  awaitable<void> serve(Stream& s, Conn& c, const std::string& addr);
  template <typename Stream, typename Message>
  awaitable<bool> write(Stream& s, Message& msg);
  template <typename Stream>
  awaitable<void> linger(Stream& s);
  template <typename Stream>
  awaitable<int> answer(Stream& s, const http::request<http::string_body>& req,
                        const std::string& addr, bool keep_alive, std::string& path);
  awaitable<Reply> run_service(const Params& params, const std::string& addr);
};

void HttpServer::Impl::refuse(tcp::socket& sock) {
  // Past the cap with no idle connection to close: the newcomer is told at
  // once, without a coroutine (the kernel buffer takes this short reply).
  static const std::string kBusy =
      "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\n"
      "Cache-Control: no-store\r\nContent-Length: 11\r\nConnection: close\r\n\r\nserver busy";
  error_code ec;
  sock.non_blocking(true, ec);
  sock.send(asio::buffer(kBusy), 0, ec);
  sock.shutdown(tcp::socket::shutdown_both, ec);
  sock.close(ec);
}

awaitable<void> HttpServer::Impl::accept_loop() {
  auto last_complaint = std::chrono::steady_clock::time_point{};
  for (;;) {
    const std::size_t index = next_loop++ % loops.size();
    auto& loop = *loops[index];
    tcp::socket sock(loop);
    error_code ec;
    co_await acceptor->async_accept(sock, asio::redirect_error(use_awaitable, ec));
    if (stopping) co_return;
    if (ec) {
      if (ec == asio::error::operation_aborted) co_return;
      // Out of descriptors or memory: say so now and then, and breathe.
      const auto now = std::chrono::steady_clock::now();
      if (now - last_complaint > std::chrono::seconds(10)) {
        std::fprintf(stderr, "ozzel-scores: cannot accept a connection: %s\n",
                     ec.message().c_str());
        last_complaint = now;
      }
      const auto here = co_await asio::this_coro::executor;
      asio::steady_timer pause(here, std::chrono::milliseconds(50));
      co_await pause.async_wait(asio::redirect_error(use_awaitable, ec));
      continue;
    }
    if (open.load() >= config.max_connections && !evict_oldest_idle()) {
      const auto start = std::chrono::steady_clock::now();
      const std::string addr = client_address(sock);
      refuse(sock);
      log_request(addr, "-", "-", 503, start);
      continue;
    }
    ++open;
    asio::co_spawn(loop, session(std::move(sock), *registries[index]), asio::detached);
  }
}

awaitable<void> HttpServer::Impl::session(tcp::socket sock, Registry& reg) {
  const std::string addr = client_address(sock);
  error_code ec;
  sock.set_option(tcp::no_delay(true), ec);
  auto conn = std::make_shared<Conn>();
  const auto here = co_await asio::this_coro::executor;
  conn->ex = here;
  conn->reg = &reg;
  enter(*conn);
  try {
    if (!stopping) {
      if (ssl) {
        beast::ssl_stream<beast::tcp_stream> s(beast::tcp_stream(std::move(sock)), *ssl);
        auto& tcp = beast::get_lowest_layer(s);
        conn->tcp = &tcp;
        tcp.expires_after(config.request_timeout);
        co_await s.async_handshake(asio::ssl::stream_base::server,
                                   asio::redirect_error(use_awaitable, ec));
        if (!ec) {
          co_await serve(s, *conn, addr);
          if (tcp.socket().is_open()) {
            tcp.expires_after(std::chrono::seconds(1));
            co_await s.async_shutdown(asio::redirect_error(use_awaitable, ec));
          }
        }
        conn->tcp = nullptr;
      } else {
        beast::tcp_stream s(std::move(sock));
        conn->tcp = &s;
        co_await serve(s, *conn, addr);
        s.socket().shutdown(tcp::socket::shutdown_send, ec);
        conn->tcp = nullptr;
      }
    }
  } catch (const std::exception& e) {
    conn->tcp = nullptr;
    std::fprintf(stderr, "ozzel-scores: connection failed: %s\n", e.what());
  }
  leave(*conn);
  --open;
}

template <typename Stream, typename Message>
awaitable<bool> HttpServer::Impl::write(Stream& s, Message& msg) {
  // The deadline is for each piece, so a large file may take its time as
  // long as the client keeps reading.
  http::serializer<false, typename Message::body_type> sr{msg};
  error_code ec;
  do {
    beast::get_lowest_layer(s).expires_after(kWriteTimeout);
    co_await http::async_write_some(s, sr, asio::redirect_error(use_awaitable, ec));
  } while (!ec && !sr.is_done());
  co_return !ec;
}

template <typename Stream>
awaitable<void> HttpServer::Impl::linger(Stream& s) {
  auto& tcp = beast::get_lowest_layer(s);
  error_code ec;
  tcp.socket().shutdown(tcp::socket::shutdown_send, ec);
  tcp.expires_after(kLinger);
  char sink[4096];
  std::size_t dropped = 0;
  while (!ec && dropped < kLingerBytes) {
    dropped +=
        co_await tcp.async_read_some(asio::buffer(sink), asio::redirect_error(use_awaitable, ec));
  }
  tcp.close();
}

template <typename Stream>
awaitable<void> HttpServer::Impl::serve(Stream& s, Conn& c, const std::string& addr) {
  auto& tcp = beast::get_lowest_layer(s);
  beast::flat_buffer buf;
  error_code ec;
  for (;;) {
    if (stopping) co_return;
    if (buf.size() == 0) {
      // A long-idle connection keeps no large buffer.
      if (buf.capacity() > 4096) buf.shrink_to_fit();
      set_idle(c, true);
      tcp.expires_after(config.idle_timeout);
      const std::size_t n =
          co_await s.async_read_some(buf.prepare(2048), asio::redirect_error(use_awaitable, ec));
      set_idle(c, false);
      if (ec) co_return;  // closed, idle too long, or closed to make room
      buf.commit(n);
    }
    const auto start = std::chrono::steady_clock::now();
    // One deadline for the whole head and body, however they trickle in.
    tcp.expires_after(config.request_timeout);
    http::request_parser<http::string_body> parser;
    parser.header_limit(static_cast<std::uint32_t>(kMaxHead));
    parser.body_limit(kMaxBody);
    co_await http::async_read(s, buf, parser, asio::redirect_error(use_awaitable, ec));
    if (ec) {
      http::status status = http::status::bad_request;
      std::string text = "bad request";
      if (ec == beast::error::timeout) {
        // The stream is closed by now: nothing more can be said.
        log_request(addr, "-", "-", 408, start);
        co_return;
      }
      if (ec == http::error::end_of_stream || ec == asio::error::eof ||
          ec == asio::error::connection_reset || ec == asio::error::operation_aborted ||
          ec == asio::ssl::error::stream_truncated)
        co_return;  // the client went away
      if (ec == http::error::header_limit) {
        status = http::status::request_header_fields_too_large;
        text = "request head too large";
      } else if (ec == http::error::body_limit) {
        status = http::status::payload_too_large;
        text = "request body too large";
      }
      // The request line, when it came, says what was refused.
      const auto& partial = parser.get();
      std::string method(partial.method_string()), path;
      if (method.empty()) method = "-";
      const std::string_view target = partial.target();
      path = target.empty() ? "-" : percent_decode(target.substr(0, target.find('?')), false);
      log_request(addr, method, path, static_cast<int>(status), start);
      auto res = text_reply(status, 11, std::move(text), false);
      c.busy = true;
      if (co_await write(s, res)) co_await linger(s);
      co_return;
    }
    c.busy = true;
    const auto& req = parser.get();
    const bool keep_alive = req.keep_alive() && !stopping;
    std::string path = "-";
    std::string client = addr;
    if (!config.trusted_proxies.empty()) {
      std::string fields;
      const auto [first, last] = req.equal_range("X-Forwarded-For");
      for (auto f = first; f != last; ++f) {
        if (!fields.empty()) fields += ',';
        fields += f->value();
      }
      client = forwarded_client(addr, fields, config.trusted_proxies);
    }
    const int status = co_await answer(s, req, client, keep_alive, path);
    c.busy = false;
    log_request(client, req.method_string(), path, status < 0 ? -status : status, start);
    if (status < 0 || !keep_alive) co_return;
  }
}

// Answers one request; the status sent, negated when the write failed.
template <typename Stream>
awaitable<int> HttpServer::Impl::answer(Stream& s, const http::request<http::string_body>& req,
                                        const std::string& addr, bool keep_alive,
                                        std::string& path) {
  const unsigned version = req.version();
  const std::string_view target = req.target();
  const auto verb = req.method();
  const auto q = target.find('?');
  path = percent_decode(target.substr(0, q), false);
  Reply reply{404, "not found"};
  std::optional<fs::path> file;
  if (target.size() > kMaxTarget) {
    reply = {414, "query too long"};
  } else if (path == "/scoreSave.php") {
    if (verb == http::verb::head) {
      reply = {405, "use GET"};
    } else if (verb != http::verb::get) {
      reply = {405, "method not allowed"};
    } else {
      const Params params =
          parse_query(q == std::string_view::npos ? std::string_view() : target.substr(q + 1));
      if (service.answered_from_memory(params))
        reply = service.handle(params, addr);
      else
        reply = co_await run_service(params, addr);
    }
  } else if (!root.empty()) {
    if (verb != http::verb::get && verb != http::verb::head)
      reply = {405, "method not allowed"};
    else
      file = resolve_under(root, path);
  }

  http::file_body::value_type body;
  error_code ec;
  if (file) body.open(file->c_str(), beast::file_mode::scan, ec);
  if (!file || ec) {
    auto res = text_reply(static_cast<http::status>(reply.status), version, std::move(reply.body),
                          keep_alive);
    const bool ok = co_await write(s, res);
    co_return ok ? reply.status : -reply.status;
  }
  const auto size = body.size();
  const auto type = mime_type(*file);
  bool ok = false;
  if (verb == http::verb::head) {
    http::response<http::empty_body> res{http::status::ok, version};
    res.set(http::field::content_type, type);
    res.set("X-Content-Type-Options", "nosniff");
    res.keep_alive(keep_alive);
    res.content_length(size);
    ok = co_await write(s, res);
  } else {
    http::response<http::file_body> res{http::status::ok, version};
    res.set(http::field::content_type, type);
    res.set("X-Content-Type-Options", "nosniff");
    res.keep_alive(keep_alive);
    res.body() = std::move(body);
    res.prepare_payload();
    ok = co_await write(s, res);
  }
  co_return ok ? 200 : -200;
}

awaitable<Reply> HttpServer::Impl::run_service(const Params& params, const std::string& addr) {
  const auto start = std::chrono::steady_clock::now();
  const auto begin = [&] { return service.begin(params, addr); };
  auto step = co_await on_pool<Step>(*store_pool, true, begin);
  if (!step) co_return ScoreService::busy(params);
  Reply reply = std::move(step->reply);
  if (step->work) {
    const auto work = step->work;
    const auto queued = std::chrono::steady_clock::now();
    // Refused at once when the queue is full; dropped unrun when it waited
    // too long. Either way finish() answers "busy".
    const auto hash = [this, work, queued] {
      if (std::chrono::steady_clock::now() - queued > kMaxHashWait) return false;
      service.run(*work);
      return true;
    };
    co_await on_pool<bool>(*hash_pool, true, hash);
    const auto finish = [&] { return step->finish(*work); };
    auto done = co_await on_pool<Reply>(*store_pool, false, finish);
    reply = done ? std::move(*done) : Reply{500, "server error"};
  }
  if (step->delay.count() > 0) {
    const auto here = co_await asio::this_coro::executor;
    asio::steady_timer wait(here, start + step->delay);
    error_code ec;
    co_await wait.async_wait(asio::redirect_error(use_awaitable, ec));
  }
  co_return reply;
}

HttpServer::HttpServer(ScoreService& service, AccessLog& log, HttpConfig config)
    : config_(std::move(config)), impl_(std::make_unique<Impl>(service, log, config_)) {}

HttpServer::~HttpServer() = default;

int HttpServer::port() const {
  return impl_->port;
}

bool HttpServer::bind(std::string& err) {
  Impl& m = *impl_;
  if (!config_.web_root.empty()) {
    std::error_code ec;
    m.root = fs::canonical(config_.web_root, ec);
    if (ec || !fs::is_directory(m.root)) {
      err = "the web root " + config_.web_root + " is not a folder";
      return false;
    }
  }
  if (https()) {
    try {
      auto ctx = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
      ctx->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                       asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                       asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
      ctx->use_certificate_chain_file(config_.cert);
      ctx->use_private_key_file(config_.key, asio::ssl::context::pem);
      if (SSL_CTX_check_private_key(ctx->native_handle()) != 1)
        throw std::runtime_error("the key does not match");
      m.ssl = std::move(ctx);
    } catch (const std::exception&) {
      err = "cannot load the certificate " + config_.cert + " or its key " + config_.key;
      return false;
    }
  }

  // Room for every connection the cap allows, if the system lets us.
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(config_.max_connections) + 64 > files.rlim_cur) {
    const int fit = std::max(16, static_cast<int>(files.rlim_cur) - 64);
    std::fprintf(stderr,
                 "ozzel-scores: warning: only %llu open files allowed: at most %d connections\n",
                 static_cast<unsigned long long>(files.rlim_cur), fit);
    config_.max_connections = fit;
  }

  const int cores = usable_processors();
  const int threads = config_.threads > 0 ? config_.threads : cores;
  for (int i = 0; i < threads; ++i) {
    m.loops.push_back(std::make_unique<asio::io_context>(1));
    m.registries.push_back(std::make_unique<Registry>());
    m.keep_running.push_back(asio::make_work_guard(*m.loops.back()));
  }
  const int hash_threads = config_.hash_threads > 0 ? config_.hash_threads : cores;
  const int hash_queue = config_.hash_queue > 0 ? config_.hash_queue : 8 * hash_threads;
  // One store thread per session the store can lend at once.
  m.store_pool = std::make_unique<WorkPool>(m.service.store_parallel(), 4096);
  m.hash_pool = std::make_unique<WorkPool>(hash_threads, static_cast<std::size_t>(hash_queue), 5);

  error_code ec;
  auto address = asio::ip::make_address(config_.host, ec);
  if (ec) {
    // A host name ("localhost"): its first address.
    tcp::resolver resolver(*m.loops[0]);
    const auto found = resolver.resolve(config_.host, "", ec);
    if (ec || found.empty()) {
      err = "cannot listen on " + config_.host + ": no such address";
      return false;
    }
    address = found.begin()->endpoint().address();
  }
  const tcp::endpoint ep(address, static_cast<unsigned short>(config_.port));
  m.acceptor = std::make_unique<tcp::acceptor>(*m.loops[0]);
  const std::string where = (address.is_v6() ? "[" + config_.host + "]" : config_.host) + ":" +
                            std::to_string(config_.port);
  m.acceptor->open(ep.protocol(), ec);
  // SO_REUSEADDR lets a restart bind beside connections still closing; it
  // never lets two servers listen on one port (no SO_REUSEPORT).
  if (!ec) m.acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) m.acceptor->bind(ep, ec);
  if (!ec) m.acceptor->listen(std::max(511, SOMAXCONN), ec);
  if (ec) {
    err = "cannot listen on " + where + ": " + ec.message();
    return false;
  }
  m.port = m.acceptor->local_endpoint().port();
  return true;
}

void HttpServer::run() {
  Impl& m = *impl_;
  asio::co_spawn(*m.loops[0], m.accept_loop(), asio::detached);
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < m.loops.size(); ++i)
    threads.emplace_back([&m, i] { m.loops[i]->run(); });
  m.loops[0]->run();
  for (auto& t : threads) t.join();
  // Every connection is over: the pools have nothing left for anyone.
  m.hash_pool.reset();
  m.store_pool.reset();
}

void HttpServer::stop() {
  Impl& m = *impl_;
  if (m.stopping.exchange(true)) return;
  asio::post(*m.loops[0], [&m] {
    error_code ec;
    if (m.acceptor) m.acceptor->close(ec);
  });
  // Connections not answering a request close now; the others after their reply.
  for (auto& r : m.registries) {
    std::lock_guard lock(r->mu);
    for (Conn& c : r->all)
      asio::post(c.ex, [conn = c.shared_from_this()] {
        if (!conn->busy) conn->close();
      });
  }
  for (auto& guard : m.keep_running) guard.reset();
}

}  // namespace oz::server
