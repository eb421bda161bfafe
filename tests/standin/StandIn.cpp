#include "tests/standin/StandIn.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

// ---- Sockets: everything below this line up to the matching end differs between POSIX and
// Windows (Winsock); the server itself is written once against these few names.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace TovraneConnector::Testing {
namespace {

#ifdef _WIN32
using Socket = SOCKET;
constexpr Socket kNoSocket = INVALID_SOCKET;

// Winsock is started once per process, before the first socket, and left running.
void StartSockets() {
  // A function-local static is initialised once even when several threads arrive together. If the
  // lambda throws, the next call tries again.
  static const bool started = [] {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("stand-in: WSAStartup");
    return true;
  }();
  (void)started;
}

int LastSocketError() { return WSAGetLastError(); }
// These errors mean "try again later" on a non-blocking socket; callers treat other errors as the
// end of the connection or of the server.
bool IsTransient(int error) { return error == WSAEWOULDBLOCK || error == WSAEINTR; }
std::string SocketErrorText(int error) { return "Winsock error " + std::to_string(error); }
void CloseSocket(Socket socket) { closesocket(socket); }
int PollSockets(pollfd* fds, size_t count, int timeoutMs) {
  return WSAPoll(fds, static_cast<ULONG>(count), timeoutMs);
}
long SendSome(Socket socket, std::string_view bytes) {
  // Winsock takes the length as an int, so one call offers at most 1 GiB. SendAll loops over
  // whatever is left.
  return send(socket, bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), 1 << 30)), 0);
}
long ReceiveSome(Socket socket, char* buffer, size_t size) {
  return recv(socket, buffer, static_cast<int>(size), 0);
}

// A non-blocking socket that no child process inherits (the connector is started with
// inherited handles; a copy of a connection there would keep it open).
Socket OpenSocket(int type, int protocol) {
  const Socket socket = WSASocketW(AF_INET, type, protocol, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  u_long on = 1;
  if (socket != kNoSocket && ioctlsocket(socket, FIONBIO, &on) != 0) {
    closesocket(socket);
    return kNoSocket;
  }
  return socket;
}

// An accepted socket takes the listener's non-blocking mode; it is made private to this
// process as above.
Socket AcceptSocket(Socket listener) {
  const Socket socket = accept(listener, nullptr, nullptr);
  if (socket != kNoSocket)
    SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
  return socket;
}

// SO_REUSEADDR would let a second server take the same port on Windows: nothing to set.
void AllowQuickRebind(Socket) {}
#else
using Socket = int;
constexpr Socket kNoSocket = -1;

void StartSockets() {}
int LastSocketError() { return errno; }
bool IsTransient(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }
std::string SocketErrorText(int error) { return std::strerror(error); }
void CloseSocket(Socket socket) { close(socket); }
int PollSockets(pollfd* fds, size_t count, int timeoutMs) { return poll(fds, count, timeoutMs); }
long SendSome(Socket socket, std::string_view bytes) {
  // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE, which
  // by default ends the process. With it the call just fails.
  return send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}
long ReceiveSome(Socket socket, char* buffer, size_t size) { return recv(socket, buffer, size, 0); }
Socket OpenSocket(int type, int protocol) {
  // Setting both flags at creation leaves no moment in which a child started by another thread
  // could inherit the socket.
  return socket(AF_INET, type | SOCK_CLOEXEC | SOCK_NONBLOCK, protocol);
}
Socket AcceptSocket(Socket listener) {
  // On Linux an accepted socket does not take over the listener's non-blocking mode, so both flags
  // are asked for again. The read loop in Run relies on that mode to stop.
  return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
}
void AllowQuickRebind(Socket socket) {
  // Lets a fixed port be bound again while connections of an earlier server on it are still in
  // TIME_WAIT.
  const int on = 1;
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}
#endif
// ---- End of the part that differs.

using Clock = std::chrono::steady_clock;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The four-iterator form also compares lengths, so a prefix does not match. The casts matter
  // because tolower is undefined for negative char values.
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

[[noreturn]] void RaiseSocketError(const std::string& what) {
  throw std::runtime_error("stand-in: " + what + ": " + SocketErrorText(LastSocketError()));
}

sockaddr_in LoopbackAddress(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

// A socket of `type` bound to 127.0.0.1:`port` (0: an ephemeral port); `bound` is the port
// it got.
Socket BindLoopback(int type, int protocol, uint16_t port, uint16_t& bound) {
  StartSockets();
  const Socket socket = OpenSocket(type, protocol);
  if (socket == kNoSocket) RaiseSocketError("socket");
  if (type == SOCK_STREAM) AllowQuickRebind(socket);
  sockaddr_in address = LoopbackAddress(port);
  socklen_t length = sizeof address;
  // getsockname overwrites the address with the one really bound, which is how a request for port
  // 0 learns its port.
  if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // Read the error before closing the socket, as closing may replace it.
    const int error = LastSocketError();
    CloseSocket(socket);
    throw std::runtime_error("stand-in: bind 127.0.0.1:" + std::to_string(port) + ": " +
                             SocketErrorText(error));
  }
  bound = ntohs(address.sin_port);
  return socket;
}

// Writes all of `bytes`, waiting for the socket to drain; false when the peer is gone or
// nothing could be written for ten seconds.
bool SendAll(Socket fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const long sent = SendSome(fd, bytes);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<size_t>(sent));
      continue;
    }
    if (sent < 0 && IsTransient(LastSocketError())) {
      // This wait happens on the server's thread, so no other connection is served until the peer
      // reads on or the wait ends.
      pollfd writable{fd, POLLOUT, 0};
      if (PollSockets(&writable, 1, 10'000) <= 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

// Fills in method, target and headers from the head of `request.raw`.
void ParseHead(RecordedRequest& request, size_t headEnd) {
  // headEnd counts the four bytes of the closing blank line, so it must be at least 4. For "GET /a
  // HTTP/1.1" it is 19 and the head is 15 bytes long.
  const std::string_view head(request.raw.data(), headEnd - 4);
  const size_t lineEnd = std::min(head.find("\r\n"), head.size());
  const std::string_view requestLine = head.substr(0, lineEnd);
  // The target lies between the first and the last blank: in "GET /a HTTP/1.1" these are at 3 and
  // 6, which gives "/a". With fewer than two blanks, method and target stay empty.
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
    // Splitting at the first colon keeps later ones in the value, such as the port in a Host
    // header. A line without a colon is left out of the headers but remains in raw.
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

std::string ChunkedAnswer(std::string_view head, std::string_view body, std::string_view trailers) {
  std::string bytes(head);
  bytes += "Transfer-Encoding: chunked\r\n\r\n";
  if (!body.empty()) {
    char size[20];
    std::snprintf(size, sizeof size, "%lx\r\n", static_cast<unsigned long>(body.size()));
    bytes.append(size).append(body).append("\r\n");
  }
  bytes.append("0\r\n").append(trailers).append("\r\n");
  return bytes;
}

StandInAnswer StandInAnswer::Raw(std::string bytes) {
  StandInAnswer answer;
  answer.raw = std::move(bytes);
  return answer;
}

std::string FormatAnswer(const StandInAnswer& answer) {
  std::string bytes = "HTTP/1.1 " + std::to_string(answer.status);
  if (!answer.reason.empty()) bytes += " " + answer.reason;
  bytes += "\r\n";
  // A Transfer-Encoding header also holds back the computed length, since a message should not
  // carry both. The body is then written as given, so the caller must supply it already encoded.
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

  // Owned by this object and closed by its destructor. A copy would close the same handle twice,
  // which is why Run holds connections through unique_ptr.
  Socket fd = kNoSocket;
  int id = 0;
  std::string buffer;
  size_t scanned = 0;    // where the search for the end of the head goes on
  size_t headEnd = 0;    // 0 until the head of the next request is complete
  size_t needed = 0;     // head plus body
  RecordedRequest head;  // the request whose head is complete, without its body
  std::deque<Pending> pending;
  bool closed = false;

  ~Connection() {
    if (fd != kNoSocket) CloseSocket(fd);
  }

  // The next complete request in the buffer, if any; Content-Length gives the body.
  std::optional<RecordedRequest> TakeRequest() {
    if (headEnd == 0) {
      // The four-byte terminator may be split between two reads, so the search steps back three
      // bytes. If 10 bytes were scanned and the last three were the start of the terminator, it
      // resumes at 7.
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
      // Without a Content-Length the request is taken to have no body, and it is complete as soon
      // as its head is.
      if (const auto value = head.Header("Content-Length")) {
        length = static_cast<size_t>(std::strtoull(value->c_str(), nullptr, 10));
      }
      // A 60-byte head with Content-Length 5 needs 65 bytes. The value is kept between calls, so a
      // body that arrives in pieces does not cause the head to be parsed again.
      needed = headEnd + length;
    }
    if (buffer.size() < needed) return std::nullopt;
    RecordedRequest request = std::move(head);
    request.raw = buffer.substr(0, needed);
    // Bytes past this request stay in the buffer as the start of the next one.
    buffer.erase(0, needed);
    // Needs headEnd, so it must run before the reset below, which makes the next call look for a
    // new head.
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
  listener_ = BindLoopback(SOCK_STREAM, IPPROTO_TCP, port, port_);
  // When a constructor throws, the destructor does not run, so each failure path from here on
  // closes the sockets opened so far.
  if (listen(listener_, 64) != 0) {
    CloseSocket(listener_);
    RaiseSocketError("listen");
  }
  // The destructor wakes the server's thread by a datagram that this socket sends itself.
  uint16_t wakePort = 0;
  try {
    wake_ = BindLoopback(SOCK_DGRAM, IPPROTO_UDP, 0, wakePort);
  } catch (...) {
    CloseSocket(listener_);
    throw;
  }
  // Connecting the datagram socket to its own address lets the destructor send without naming a
  // destination, and the datagram arrives on the same socket.
  const sockaddr_in self = LoopbackAddress(wakePort);
  if (connect(wake_, reinterpret_cast<const sockaddr*>(&self), sizeof self) != 0) {
    CloseSocket(wake_);
    CloseSocket(listener_);
    RaiseSocketError("connect");
  }
  // Started last, because the thread uses the sockets and members prepared above at once.
  thread_ = std::thread(&StandIn::Run, this, Clock::now() + lifetime);
}

StandIn::~StandIn() {
  // The order matters: the thread polls these sockets until it has been joined. The join is also
  // needed when the lifetime has already ended the loop, as destroying a joinable std::thread
  // terminates the process.
  SendSome(wake_, "x");
  thread_.join();
  CloseSocket(wake_);
  CloseSocket(listener_);
}

uint16_t ClosedLoopbackPort() {
  uint16_t port = 0;
  CloseSocket(BindLoopback(SOCK_STREAM, IPPROTO_TCP, 0, port));
  return port;
}

std::string StandIn::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void StandIn::Script(std::vector<StandInAnswer> answers) {
  const std::lock_guard lock(mutex_);
  // Answers are appended, so repeated calls extend what is still queued.
  for (auto& answer : answers) script_.push_back(std::move(answer));
}

void StandIn::SetDefaultAnswer(StandInAnswer answer) {
  const std::lock_guard lock(mutex_);
  default_ = std::move(answer);
}

void StandIn::SetResponder(Responder responder) {
  const std::lock_guard lock(mutex_);
  // The queue and the default answer are left in place; setting an empty responder brings them
  // back into use.
  responder_ = std::move(responder);
}

std::vector<RecordedRequest> StandIn::Requests() const {
  const std::lock_guard lock(mutex_);
  // Returns a copy made under the lock, so the caller can read it while the server records further
  // requests.
  return requests_;
}

size_t StandIn::RequestCount() const {
  const std::lock_guard lock(mutex_);
  // Counted separately from requests_, so the number is right even when requests are not kept.
  return requestCount_;
}

StandInAnswer StandIn::AnswerFor(const RecordedRequest& request) {
  // The responder is copied under the lock and called after its release. It may therefore call
  // Script, Requests and the like on this object without a deadlock.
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
    // Rebuilt each turn, as connections come and go. Entry 0 is the wake-up socket, entry 1 the
    // listener, and connection i sits at i + 2.
    std::vector<pollfd> watched{{wake_, POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const auto& connection : connections) watched.push_back({connection->fd, POLLIN, 0});
    const int ready =
        PollSockets(watched.data(), watched.size(), static_cast<int>(wait.count()) + 1);
    if (ready < 0 && !IsTransient(LastSocketError())) break;
    // Answers still waiting for their time are dropped here, and the connections are closed when
    // the vector goes out of scope.
    if (watched[0].revents != 0) break;

    if (watched[1].revents & POLLIN) {
      // One connection is accepted per turn. Others stay in the listener's queue, and the next
      // poll reports them at once.
      const Socket fd = AcceptSocket(listener_);
      if (fd != kNoSocket) {
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->id = ++accepted;
        connections.push_back(std::move(connection));
      }
    }

    // A connection accepted in this turn has no entry in watched yet. With three polled
    // connections watched holds five entries, so index 3, the new one, is left for the next turn.
    for (size_t i = 0; i + 2 < watched.size() && i < connections.size(); ++i) {
      Connection& connection = *connections[i];
      if (watched[i + 2].revents == 0) continue;
      // Reads until the socket has nothing more, which ends only because it is non-blocking.
      for (;;) {
        const long got = ReceiveSome(connection.fd, chunk.data(), chunk.size());
        if (got > 0) {
          connection.buffer.append(chunk.data(), static_cast<size_t>(got));
          continue;
        }
        // Zero means the peer has finished sending. Requests already complete in the buffer are
        // still recorded below, but a closed connection gets no more answers.
        if (got == 0 || !IsTransient(LastSocketError())) {
          connection.closed = true;
        }
        break;
      }
      // One read may bring several requests; they are answered in the order they came.
      while (auto request = connection.TakeRequest()) {
        // Taken before the answer is made, so time spent in a responder counts towards the delay.
        const auto arrival = Clock::now();
        StandInAnswer answer = AnswerFor(*request);
        const bool close = answer.raw.has_value() ||
                           EqualsIgnoringCase(request->Header("Connection").value_or(""), "close");
        connection.pending.push_back(
            {arrival + answer.delay, answer.raw ? *answer.raw : FormatAnswer(answer), close});
        {
          // Recorded before the answer is sent further down, so a client that has its answer can
          // rely on its request being in the record. The move comes last because the request is
          // still needed above.
          const std::lock_guard lock(mutex_);
          ++requestCount_;
          if (keepRequests_) requests_.push_back(std::move(*request));
        }
      }
    }

    // Read again, as responders may have taken time; an answer without delay is then due in this
    // same turn.
    now = Clock::now();
    for (auto& connection : connections) {
      // Only the front of the queue is looked at, so answers keep the order of their requests. If
      // the first waits 500 ms and the second has no delay, the second still goes out after the
      // first.
      while (!connection->closed && !connection->pending.empty() &&
             connection->pending.front().due <= now) {
        const auto pending = std::move(connection->pending.front());
        connection->pending.pop_front();
        if (!SendAll(connection->fd, pending.bytes) || pending.close) connection->closed = true;
      }
    }
    // Removing a connection closes its socket. This waits until the loops are done, because the
    // indexes above must keep matching watched.
    std::erase_if(connections, [](const auto& connection) { return connection->closed; });
  }
}

}  // namespace TovraneConnector::Testing
