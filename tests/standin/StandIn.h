#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace TovraneConnector::Testing {

// One request as the stand-in received it.
struct RecordedRequest {
  // The request line, the header lines and the body, byte for byte.
  std::string raw;
  std::string method;
  std::string target;
  // Header names and values in the order received (values without surrounding blanks).
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Counts the connections the stand-in accepted, from 1; equal numbers share a connection.
  int connection = 0;

  // The value of the first header named `name` (any case); nullopt when there is none.
  std::optional<std::string> Header(std::string_view name) const;
  std::vector<std::string> HeaderNames() const;
};

// One answer of the script.
struct StandInAnswer {
  int status = 200;
  // Written after the status code; an empty reason gives the status line "HTTP/1.1 404".
  std::string reason = "OK";
  // Written in order after the status line. Content-Length is added unless given here.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // How long after the request arrived the answer is written.
  std::chrono::milliseconds delay{0};
  // When set, these bytes are written in place of the answer and the connection is closed.
  std::optional<std::string> raw;

  // A 200 answer with `body` as "application/json; charset=utf-8".
  static StandInAnswer Json(std::string body);
  // A 500 "Internal Server Error" answer with `body` and no content type.
  static StandInAnswer ServerError(std::string body);
  // `bytes` in place of an answer, then the connection closed.
  static StandInAnswer Raw(std::string bytes);
};

// A real HTTP/1.1 server on 127.0.0.1 with an ephemeral port, run by a thread of its own,
// that records every request and answers from a script: the queued answers in order, then
// the default answer (a JSON success) or whatever a responder returns. It stops when it is
// destroyed, or by itself once its lifetime has passed.
class StandIn {
 public:
  using Responder = std::function<StandInAnswer(const RecordedRequest&)>;

  // `port` 0 picks an ephemeral port. `keepRequests` false keeps no request in memory (the
  // responder still sees each one).
  explicit StandIn(uint16_t port = 0,
                   std::chrono::milliseconds lifetime = std::chrono::seconds(120),
                   bool keepRequests = true);
  ~StandIn();
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  uint16_t Port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(std::string_view path = "") const;

  // Queues answers for the next requests, in order.
  void Script(std::vector<StandInAnswer> answers);
  // The answer once the queue is empty.
  void SetDefaultAnswer(StandInAnswer answer);
  // Replaces queue and default answer: every request is answered by `responder`, which runs
  // on the server's thread.
  void SetResponder(Responder responder);

  std::vector<RecordedRequest> Requests() const;
  size_t RequestCount() const;

 private:
  struct Connection;

  void Run(std::chrono::steady_clock::time_point end);
  StandInAnswer AnswerFor(const RecordedRequest& request);

  // A socket: an int on POSIX, a SOCKET (an unsigned pointer-sized handle) on Windows.
#ifdef _WIN32
  using NativeSocket = std::uintptr_t;
#else
  using NativeSocket = int;
#endif
  NativeSocket listener_ = static_cast<NativeSocket>(-1);
  NativeSocket wake_ = static_cast<NativeSocket>(-1);
  uint16_t port_ = 0;
  bool keepRequests_ = true;

  mutable std::mutex mutex_;
  std::deque<StandInAnswer> script_;
  StandInAnswer default_;
  Responder responder_;
  std::vector<RecordedRequest> requests_;
  size_t requestCount_ = 0;

  std::thread thread_;
};

// A loopback port that nothing listens on (bound for a moment, then let go), for a refused
// connection.
uint16_t ClosedLoopbackPort();

// The raw bytes of an answer as the stand-in writes it.
std::string FormatAnswer(const StandInAnswer& answer);

// The raw bytes of an answer made of `head` (its status line and header lines, each ended by
// CR LF) and Transfer-Encoding: chunked, whose `body` follows in one chunk and then the last
// chunk with the trailer lines `trailers`.
std::string ChunkedAnswer(std::string_view head, std::string_view body, std::string_view trailers);

}  // namespace TovraneConnector::Testing
