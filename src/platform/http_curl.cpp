/*
 * Sends GET requests through one curl multi handle and hands their replies to callbacks. get()
 * queues a Request and returns its id, poll() moves the transfers on, turns the finished ones into
 * an HttpResult and then calls their completions, and cancel() drops one by id. The map requests_
 * and the multi handle hold the same transfers, so code that changes one must change the other. No
 * completion runs outside poll().
 */
#include "platform/http_curl.h"

#include <curl/curl.h>

#include <chrono>
#include <vector>

namespace oz::platform {

// curl keeps pointers to body and error, so a Request must not move while its transfer lives; the
// unique_ptr in requests_ keeps its address fixed.
struct CurlHttpClient::Request {
  CURL* easy = nullptr;
  std::string body;
  std::function<void(const HttpResult&)> done;
  char error[CURL_ERROR_SIZE] = {0};
};

namespace {
// A return value other than size * n makes curl end the transfer with a write error, which poll()
// reports as a network error. The bound is on the whole body: 1048576 bytes pass, one more does
// not.
size_t collect(char* data, size_t size, size_t n, void* user) {
  auto* body = static_cast<std::string*>(user);
  // Replies of this game are short texts; refuse to buffer anything huge.
  if (body->size() + size * n > (1u << 20)) return 0;
  body->append(data, size * n);
  return size * n;
}

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlGlobal() { curl_global_cleanup(); }
};
}  // namespace

CurlHttpClient::CurlHttpClient(long timeoutMs) : timeoutMs_(timeoutMs) {
  static CurlGlobal global;
  multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
  // Open requests are dropped without calling their completions. Easy handles leave the multi
  // handle before they are freed, as curl requires.
  for (auto& [id, r] : requests_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), r->easy);
    curl_easy_cleanup(r->easy);
  }
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

uint64_t CurlHttpClient::get(const std::string& url, const QueryVars& vars,
                             std::function<void(const HttpResult&)> done) {
  auto r = std::make_unique<Request>();
  r->done = std::move(done);
  r->easy = curl_easy_init();
  std::string full = url;
  if (!vars.empty()) {
    // With x=1 to add, "/a" becomes "/a?x=1" and "/a?k=2" becomes "/a?k=2&x=1".
    full += url.find('?') == std::string::npos ? '?' : '&';
    full += formEncode(vars);
  }
  curl_easy_setopt(r->easy, CURLOPT_URL, full.c_str());
  curl_easy_setopt(r->easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(r->easy, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(r->easy, CURLOPT_WRITEDATA, &r->body);
  curl_easy_setopt(r->easy, CURLOPT_ERRORBUFFER, r->error);
  curl_easy_setopt(r->easy, CURLOPT_TIMEOUT_MS, timeoutMs_);
  curl_easy_setopt(r->easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(r->easy, CURLOPT_FOLLOWLOCATION, 0L);
  // Only the web protocols: an address from a setting never reaches a file or a shell.
  curl_easy_setopt(r->easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // The server's certificate and name are always checked: passwords travel this way.
  curl_easy_setopt(r->easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(r->easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(r->easy, CURLOPT_USERAGENT, "ozzel-fiesta/" OZ_VERSION);
  curl_multi_add_handle(static_cast<CURLM*>(multi_), r->easy);
  uint64_t id = nextId_++;
  requests_[id] = std::move(r);
  return id;
}

void CurlHttpClient::cancel(uint64_t id) {
  auto it = requests_.find(id);
  if (it == requests_.end()) return;
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
  curl_easy_cleanup(it->second->easy);
  requests_.erase(it);
}

void CurlHttpClient::poll() {
  if (requests_.empty()) return;
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(multi, &running);
  if (waitMs_ > 0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs_);
    // A running count below the map's size means some transfer has ended, so the wait stops early
    // to deliver it; with three requests out, it goes on while running is 3.
    while (running > 0 && static_cast<size_t>(running) == requests_.size()) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      until - std::chrono::steady_clock::now())
                      .count();
      if (left <= 0) break;
      curl_multi_poll(multi, nullptr, 0, static_cast<int>(left), nullptr);
      curl_multi_perform(multi, &running);
    }
  }
  int left = 0;
  std::vector<std::pair<std::function<void(const HttpResult&)>, HttpResult>> finished;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    for (auto it = requests_.begin(); it != requests_.end(); ++it) {
      if (it->second->easy != msg->easy_handle) continue;
      HttpResult res;
      if (msg->data.result != CURLE_OK) {
        res.networkError = true;
        // curl may leave the error buffer empty, and then the general text for the result code
        // stands in.
        res.error = it->second->error[0] ? it->second->error : curl_easy_strerror(msg->data.result);
      } else {
        long code = 0;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &code);
        res.status = static_cast<int>(code);
        // Every service answers 200; a redirect, an error page or a proxy's reply is no
        // answer of the score server, so it fails the way a broken connection does.
        if (code != 200) {
          res.networkError = true;
          res.error = "HTTP status " + std::to_string(code);
        } else {
          res.body = std::move(it->second->body);
        }
      }
      finished.emplace_back(std::move(it->second->done), std::move(res));
      // msg is no longer valid once its handle is removed, so the result and the status are read
      // before this.
      curl_multi_remove_handle(multi, it->second->easy);
      curl_easy_cleanup(it->second->easy);
      requests_.erase(it);
      break;
    }
  }
  // Completions run after curl's bookkeeping, so they may start new requests.
  for (auto& [done, res] : finished)
    if (done) done(res);
}

}  // namespace oz::platform
