// A bare TCP connection to the server on loopback, for clients that
// misbehave: slow, flooding, or silent.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace oz::test {

class RawConnection {
 public:
  // Connects to 127.0.0.1:port; throws when it cannot.
  explicit RawConnection(int port);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // False once the server has closed the connection.
  bool send(std::string_view bytes);
  // One response (head, and a body as long as its Content-Length), or what
  // came before the connection closed or `wait` ran out.
  std::string read_response(std::chrono::milliseconds wait = std::chrono::seconds(10));
  // True when the server closes the connection within `wait`; any bytes
  // it sends first are skipped.
  bool closed_within(std::chrono::milliseconds wait);

 private:
  int fd_ = -1;
  std::string pending_;
};

// The status of a response's first line, 0 when there is none.
int status_of(const std::string& response);

}  // namespace oz::test
