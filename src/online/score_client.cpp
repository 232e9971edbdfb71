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

int serviceOf(const QueryVars& vars) {
  for (auto& [k, v] : vars)
    if (k == "service") return std::atoi(v.c_str());
  return -1;
}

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
  auto finish = [m, alive, req](const char* outcome, Outcome o) {
    if (req->settled || alive.expired()) return;
    req->settled = true;
    if (req->timer) req->timer->stop();
    m->logEvent("reply", {{"service", req->service}, {"outcome", outcome}});
    if (req->done) req->done(o);
  };

  main_.logEvent("request", requestFields(vars));
  HttpClient* http = main_.config().http;
  if (!available() || !http) {
    finish("error", {});
    return;
  }
  std::string url = main_.theURL + "/scoreSave.php";
  if (carriesPassword(vars) && !passwordMayTravel(url)) {
    main_.setLogs("a password needs an HTTPS server");
    finish("refused", {});
    return;
  }
  if (timeoutMs > 0) {
    req->timer = main_.createTimer(timeoutMs, [finish, req, http](Timer& t) {
      t.stop();
      if (req->settled) return;
      http->cancel(req->id);
      Outcome o;
      o.timedOut = true;
      finish("timeout", o);
    });
    req->timer->start();
  }
  req->id = http->get(url, vars, [finish](const HttpResult& r) {
    Outcome o;
    // Every service answers 200: anything else is no answer of the score server.
    if (!r.networkError && r.status == 200) {
      o.answered = true;
      o.body = r.body;
      finish("ok", o);
    } else {
      finish("error", o);
    }
  });
}

}  // namespace oz::online
