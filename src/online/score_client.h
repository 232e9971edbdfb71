#pragma once
// The requests to the score server: one GET of "/scoreSave.php" a service, sent through
// the game's non-blocking HTTP client, each ending once: with its answer, a transport
// failure, or its own time-out on the game clock. Whatever comes after that is dropped.
#include <functional>
#include <memory>
#include <string>

#include "engine/platform.h"
#include "host/mainstage.h"

namespace oz::online {

struct Outcome {
  bool answered = false;  // an HTTP 200 with its body
  bool timedOut = false;  // our own timer ended it first
  std::string body;
};

class ScoreClient {
 public:
  explicit ScoreClient(host::MainStage& main) : main_(main) {}

  // False when no request can be made at all (no server configured, no HTTP client).
  bool available() const;
  // Sends `vars` (the service first). `timeoutMs` 0: only the transport ends it. `done`
  // runs exactly once, never after MainStage is gone. A password never goes out over
  // plain HTTP to another machine: such a request fails at once.
  void send(QueryVars vars, double timeoutMs, std::function<void(const Outcome&)> done);

  // Time-outs of the requests (game clock).
  static constexpr double kCheckTimeoutMs = 3000;  // connection and account checks
  static constexpr double kFormTimeoutMs = 10000;  // login, creation, Facebook account

 private:
  host::MainStage& main_;
};

}  // namespace oz::online
