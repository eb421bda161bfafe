#include "tests/standin/StandIn.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace TovraneConnector::Testing {

namespace {

using Clock = std::chrono::steady_clock;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

[[noreturn]] void RaiseSystemError(const std::string& what) {
  throw std::runtime_error("stand-in: " + what + ": " + std::strerror(errno));
}

// Writes all of `bytes`, waiting for the socket to drain; false when the peer is gone or
// nothing could be written for ten seconds.
bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<size_t>(sent));
      continue;
    }
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      pollfd writable{fd, POLLOUT, 0};
      if (poll(&writable, 1, 10'000) <= 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

// Fills in method, target and headers from the head of `request.raw`.
void ParseHead(RecordedRequest& request, size_t headEnd) {
  const std::string_view head(request.raw.data(), headEnd - 4);
  const size_t lineEnd = std::min(head.find("\r\n"), head.size());
  const std::string_view requestLine = head.substr(0, lineEnd);
  const size_t first = requestLine.find(' ');
  const size_t last = requestLine.rfind(' ');
  if (first != std::string_view::npos && last > first) {
    request.method = requestLine.substr(0, first);
    request.target = requestLine.substr(first + 1, last - first - 1);
  }
  size_t pos = lineEnd + 2;
  while (pos < head.size()) {
    const size_t end = std::min(head.find("\r\n", pos), head.size());
    const std::string_view line = head.substr(pos, end - pos);
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      request.headers.emplace_back(line.substr(0, colon), TrimBlanks(line.substr(colon + 1)));
    }
    pos = end + 2;
  }
}

}  // namespace

std::optional<std::string> RecordedRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (EqualsIgnoringCase(key, name)) return value;
  }
  return std::nullopt;
}

std::vector<std::string> RecordedRequest::HeaderNames() const {
  std::vector<std::string> names;
  for (const auto& header : headers) names.push_back(header.first);
  return names;
}

StandInAnswer StandInAnswer::Json(std::string body) {
  StandInAnswer answer;
  answer.headers = {{"Content-Type", "application/json; charset=utf-8"}};
  answer.body = std::move(body);
  return answer;
}

StandInAnswer StandInAnswer::ServerError(std::string body) {
  StandInAnswer answer;
  answer.status = 500;
  answer.reason = "Internal Server Error";
  answer.body = std::move(body);
  return answer;
}

std::string FormatAnswer(const StandInAnswer& answer) {
  std::string bytes = "HTTP/1.1 " + std::to_string(answer.status);
  if (!answer.reason.empty()) bytes += " " + answer.reason;
  bytes += "\r\n";
  bool hasLength = false;
  for (const auto& [name, value] : answer.headers) {
    hasLength = hasLength || EqualsIgnoringCase(name, "Content-Length") ||
                EqualsIgnoringCase(name, "Transfer-Encoding");
    bytes += name + ": " + value + "\r\n";
  }
  if (!hasLength) bytes += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
  bytes += "\r\n";
  bytes += answer.body;
  return bytes;
}

// One accepted connection: the bytes received but not yet parsed, and the answers waiting
// for their time.
struct StandIn::Connection {
  struct Pending {
    Clock::time_point due;
    std::string bytes;
    bool close = false;
  };

  int fd = -1;
  int id = 0;
  std::string buffer;
  size_t scanned = 0;    // where the search for the end of the head goes on
  size_t headEnd = 0;    // 0 until the head of the next request is complete
  size_t needed = 0;     // head plus body
  RecordedRequest head;  // the request whose head is complete, without its body
  std::deque<Pending> pending;
  bool closed = false;

  ~Connection() {
    if (fd >= 0) close(fd);
  }

  // The next complete request in the buffer, if any; Content-Length gives the body.
  std::optional<RecordedRequest> TakeRequest() {
    if (headEnd == 0) {
      const size_t from = scanned >= 3 ? scanned - 3 : 0;
      const size_t end = buffer.find("\r\n\r\n", from);
      if (end == std::string::npos) {
        scanned = buffer.size();
        return std::nullopt;
      }
      headEnd = end + 4;
      head = RecordedRequest();
      head.raw = buffer.substr(0, headEnd);
      ParseHead(head, headEnd);
      size_t length = 0;
      if (const auto value = head.Header("Content-Length")) {
        length = static_cast<size_t>(std::strtoull(value->c_str(), nullptr, 10));
      }
      needed = headEnd + length;
    }
    if (buffer.size() < needed) return std::nullopt;
    RecordedRequest request = std::move(head);
    request.raw = buffer.substr(0, needed);
    buffer.erase(0, needed);
    request.body = request.raw.substr(headEnd);
    request.connection = id;
    scanned = 0;
    headEnd = 0;
    needed = 0;
    return request;
  }
};

StandIn::StandIn(uint16_t port, std::chrono::milliseconds lifetime, bool keepRequests)
    : keepRequests_(keepRequests),
      default_(StandInAnswer::Json(
          R"({"Status":true,"StatusCode":0,"Message":"OK","Data":"standin"})")) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener_ < 0) RaiseSystemError("socket");
  const int on = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(listener_);
    RaiseSystemError("bind 127.0.0.1:" + std::to_string(port));
  }
  socklen_t length = sizeof address;
  if (listen(listener_, 64) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(listener_);
    RaiseSystemError("listen");
  }
  port_ = ntohs(address.sin_port);
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    close(listener_);
    RaiseSystemError("pipe");
  }
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
  thread_ = std::thread(&StandIn::Run, this, Clock::now() + lifetime);
}

StandIn::~StandIn() {
  const char stop = 'x';
  [[maybe_unused]] const ssize_t written = write(wakeWrite_, &stop, 1);
  thread_.join();
  close(wakeRead_);
  close(wakeWrite_);
  close(listener_);
}

std::string StandIn::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void StandIn::Script(std::vector<StandInAnswer> answers) {
  const std::lock_guard lock(mutex_);
  for (auto& answer : answers) script_.push_back(std::move(answer));
}

void StandIn::SetDefaultAnswer(StandInAnswer answer) {
  const std::lock_guard lock(mutex_);
  default_ = std::move(answer);
}

void StandIn::SetResponder(Responder responder) {
  const std::lock_guard lock(mutex_);
  responder_ = std::move(responder);
}

std::vector<RecordedRequest> StandIn::Requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

size_t StandIn::RequestCount() const {
  const std::lock_guard lock(mutex_);
  return requestCount_;
}

StandInAnswer StandIn::AnswerFor(const RecordedRequest& request) {
  Responder responder;
  {
    const std::lock_guard lock(mutex_);
    if (responder_) {
      responder = responder_;
    } else if (!script_.empty()) {
      StandInAnswer answer = std::move(script_.front());
      script_.pop_front();
      return answer;
    } else {
      return default_;
    }
  }
  return responder(request);
}

void StandIn::Run(Clock::time_point end) {
  std::vector<std::unique_ptr<Connection>> connections;
  int accepted = 0;
  std::string chunk(256 * 1024, '\0');
  for (;;) {
    auto now = Clock::now();
    if (now >= end) break;
    auto wakeAt = end;
    for (const auto& connection : connections) {
      if (!connection->pending.empty()) wakeAt = std::min(wakeAt, connection->pending.front().due);
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - now);
    std::vector<pollfd> watched{{wakeRead_, POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const auto& connection : connections) watched.push_back({connection->fd, POLLIN, 0});
    const int ready = poll(watched.data(), watched.size(), static_cast<int>(wait.count()) + 1);
    if (ready < 0 && errno != EINTR) break;
    if (watched[0].revents != 0) break;

    if (watched[1].revents & POLLIN) {
      const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd >= 0) {
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->id = ++accepted;
        connections.push_back(std::move(connection));
      }
    }

    for (size_t i = 0; i + 2 < watched.size() && i < connections.size(); ++i) {
      Connection& connection = *connections[i];
      if (watched[i + 2].revents == 0) continue;
      for (;;) {
        const ssize_t got = recv(connection.fd, chunk.data(), chunk.size(), 0);
        if (got > 0) {
          connection.buffer.append(chunk.data(), static_cast<size_t>(got));
          continue;
        }
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
          connection.closed = true;
        }
        break;
      }
      while (auto request = connection.TakeRequest()) {
        const auto arrival = Clock::now();
        StandInAnswer answer = AnswerFor(*request);
        const bool close = answer.raw.has_value() ||
                           EqualsIgnoringCase(request->Header("Connection").value_or(""), "close");
        connection.pending.push_back(
            {arrival + answer.delay, answer.raw ? *answer.raw : FormatAnswer(answer), close});
        {
          const std::lock_guard lock(mutex_);
          ++requestCount_;
          if (keepRequests_) requests_.push_back(std::move(*request));
        }
      }
    }

    now = Clock::now();
    for (auto& connection : connections) {
      while (!connection->closed && !connection->pending.empty() &&
             connection->pending.front().due <= now) {
        const auto pending = std::move(connection->pending.front());
        connection->pending.pop_front();
        if (!SendAll(connection->fd, pending.bytes) || pending.close) connection->closed = true;
      }
    }
    std::erase_if(connections, [](const auto& connection) { return connection->closed; });
  }
}

}  // namespace TovraneConnector::Testing
