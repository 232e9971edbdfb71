#pragma once
// What the game needs from the platform it runs on, as small interfaces: the window,
// the headless runner and the tests each plug their own implementations in.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace oz {

using QueryVars = std::vector<std::pair<std::string, std::string>>;

struct HttpResult {
  bool networkError = false;  // no HTTP answer at all (refused, DNS, TLS, time-out...)
  int status = 0;             // HTTP status when there was an answer
  std::string body;
  std::string error;  // short description of a network error
};

// Non-blocking HTTP GET. Completions are delivered on the game thread by poll(), which
// the stage calls once per tick (step 2).
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // GET url + "?" + the form-encoded variables, in their order. Returns a request id.
  virtual uint64_t get(const std::string& url, const QueryVars& vars,
                       std::function<void(const HttpResult&)> done) = 0;
  // The completion of that request will not be delivered.
  virtual void cancel(uint64_t id) = 0;
  virtual void poll() = 0;
};

// Percent-encoding of a query value (RFC 3986 unreserved characters kept).
std::string percentEncode(std::string_view s);
// "a=1&b=x%20y"
std::string formEncode(const QueryVars& vars);

// Sound effects by name and one streamed music track.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Plays the named effect once; returns its channel, or -1 when nothing plays (an
  // unknown name plays nothing and never fails).
  virtual int playSound(const std::string& name, double volume) = 0;
  virtual void setChannelVolume(int channel, double volume) = 0;
  // Streams a music file from its start, repeated `loops` times; false on failure.
  virtual bool playMusic(const std::string& file, int loops, double volume) = 0;
  virtual void setMusicVolume(double volume) = 0;
  virtual void stopMusic() = 0;
};

class View;

// Plays a video file from an address and reports its end (on the game thread). Playing
// the same address again from its completion goes on from the start without a seam.
class VideoPlayer {
 public:
  virtual ~VideoPlayer() = default;
  // false when the file cannot be played.
  virtual bool play(const std::string& address, std::function<void()> onComplete) = 0;
  virtual void stop() = 0;
  // The view showing the video's picture, for the caller to place where the video
  // belongs; null when the player shows none. It has no picture until a frame is ready.
  virtual std::shared_ptr<View> picture() { return nullptr; }
};

}  // namespace oz
