/*
 * Turns one query into one asynchronous GET whose ending reaches the caller through a callback.
 * Each send() makes a shared Request that the transport's callback, the optional time-out and the
 * early refusals all close through the same finish step, so whichever comes first wins. Once the
 * stage is gone that step does nothing, and the caller's callback is not run.
 */
#include "online/score_client.h"

#include "engine/timer.h"
#include "online/protocol.h"

namespace oz::online {

namespace {

struct Request {
  bool settled = false;
  uint64_t id = 0;
  std::shared_ptr<Timer> timer;
  std::function<void(const Outcome&)> done;
  int service = 0;
};

// Gives -1 when no service is named; a value that is not a number reads 0, as atoi gives.
int serviceOf(const QueryVars& vars) {
  for (auto& [k, v] : vars)
    if (k == "service") return std::atoi(v.c_str());
  return -1;
}

// An empty password counts as none, so it does not bring in the HTTPS rule.
bool carriesPassword(const QueryVars& vars) {
  for (auto& [k, v] : vars)
    if (k == "password" && !v.empty()) return true;
  return false;
}

}  // namespace

bool ScoreClient::available() const {
  return !main_.theURL.empty() && main_.config().http != nullptr;
}

void ScoreClient::send(QueryVars vars, double timeoutMs, std::function<void(const Outcome&)> done) {
  auto req = std::make_shared<Request>();
  req->done = std::move(done);
  req->service = serviceOf(vars);
  host::MainStage* m = &main_;
  std::weak_ptr<View> alive = main_.weak_from_this();
  // Ends the request once; later endings are dropped.
  // The transport's callback holds the request; its timer only looks at it.
  auto finish = [m, alive](const std::shared_ptr<Request>& req, const char* outcome, Outcome o) {
    if (req->settled || alive.expired()) return;
    req->settled = true;
    if (req->timer) req->timer->stop();
    req->timer.reset();
    m->logEvent("reply", {{"service", req->service}, {"outcome", outcome}});
    // Moved out first, so the request no longer holds the callback while it runs.
    auto done = std::move(req->done);
    req->done = nullptr;
    if (done) done(o);
  };

  main_.logEvent("request", requestFields(vars));
  HttpClient* http = main_.config().http;
  if (!available() || !http) {
    finish(req, "error", {});
    return;
  }
  std::string url = main_.theURL + "/scoreSave.php";
  if (carriesPassword(vars) && !passwordMayTravel(url)) {
    main_.setLogs("a password needs an HTTPS server");
    finish(req, "refused", {});
    return;
  }
  // Set up before the request goes out: an answer arriving within get() would already find the
  // timer to stop.
  if (timeoutMs > 0) {
    std::weak_ptr<Request> weak = req;
    req->timer = main_.createTimer(timeoutMs, [finish, weak, http](Timer& t) {
      t.stop();
      auto req = weak.lock();
      if (!req || req->settled) return;
      http->cancel(req->id);
      Outcome o;
      o.timedOut = true;
      finish(req, "timeout", o);
    });
    req->timer->start();
  }
  req->id = http->get(url, vars, [finish, req](const HttpResult& r) {
    Outcome o;
    // Every service answers 200: anything else is no answer of the score server.
    if (!r.networkError && r.status == 200) {
      o.answered = true;
      o.body = r.body;
      finish(req, "ok", o);
    } else {
      finish(req, "error", o);
    }
  });
}

}  // namespace oz::online
