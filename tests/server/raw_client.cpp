/*
 * Drives one blocking TCP socket by hand, so that a test decides which bytes go out and when. Each
 * recv follows a poll whose timeout is what is left until a deadline, so a silent server cannot
 * hang a test. Bytes that arrive beyond one response stay in pending_ for the next read_response,
 * while closed_within throws away what it receives.
 */
#include "server/raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace oz::test {
namespace {

using Clock = std::chrono::steady_clock;

// Stops at 0, because poll takes a negative timeout as "wait for ever".
int remaining_ms(Clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

RawConnection::RawConnection(int port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    // The destructor does not run when a constructor throws, so the socket is closed here.
    if (fd_ >= 0) ::close(fd_);
    throw std::runtime_error("cannot connect to the server");
  }
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) ::close(fd_);
}

bool RawConnection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and end the test
    // program.
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string RawConnection::read_response(std::chrono::milliseconds wait) {
  const auto until = Clock::now() + wait;
  for (;;) {
    const auto head_end = pending_.find("\r\n\r\n");
    if (head_end != std::string::npos) {
      std::size_t length = 0;
      const auto at = pending_.find("Content-Length: ");
      // 16 is the length of "Content-Length: ". A match past head_end lies in the body and does
      // not count.
      if (at != std::string::npos && at < head_end) length = std::stoul(pending_.substr(at + 16));
      // With head_end 40 and a length of 5, the response is complete at 40 + 4 + 5 = 49 bytes.
      if (pending_.size() >= head_end + 4 + length) {
        std::string out = pending_.substr(0, head_end + 4 + length);
        pending_.erase(0, out.size());
        return out;
      }
    }
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, remaining_ms(until)) <= 0) break;
    char buf[4096];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) break;
    pending_.append(buf, static_cast<std::size_t>(n));
  }
  std::string out;
  out.swap(pending_);
  return out;
}

bool RawConnection::closed_within(std::chrono::milliseconds wait) {
  const auto until = Clock::now() + wait;
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, remaining_ms(until)) <= 0) return false;
    char buf[4096];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    // A reset connection counts as closed too; only an interrupted or empty read goes round again.
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return true;
  }
}

int status_of(const std::string& response) {
  // In "HTTP/1.1 200" the status is the three characters from index 9, hence at least 12.
  if (response.rfind("HTTP/1.", 0) != 0 || response.size() < 12) return 0;
  return std::stoi(response.substr(9, 3));
}

}  // namespace oz::test
